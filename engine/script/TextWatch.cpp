/*
 * Keeps one registered pair of variables in globals together with the declarations that own them;
 * both addresses are checked on registration, so later writes go straight through the pointers.
 */
#include "script/TextWatch.h"
#include "script/Script.h"
#include "script/VariableFrame.h"

int32_t* g_WatchTextPosition = nullptr;
CSTRING* g_WatchTextScript = nullptr;

namespace {

const VARIABLE_DECL* g_PositionDecl = nullptr;
const VARIABLE_DECL* g_NameDecl = nullptr;

bool IsElementOf(const void* p, const VARIABLE_DECL* decl)
{
  int64_t at = 0;
  // A reference declaration is refused because its storage holds cells, not the int or string that
  // gets written.
  return p && decl && !decl->reference && decl->PositionOf(p, at);
}

}  // namespace

bool WatchTextLocation(int32_t* position, const VARIABLE_DECL* positionDecl, CSTRING* name,
                       const VARIABLE_DECL* nameDecl)
{
  if (!IsElementOf(position, positionDecl) || !IsElementOf(name, nameDecl)) return false;
  g_WatchTextPosition = position;
  g_WatchTextScript = name;
  g_PositionDecl = positionDecl;
  g_NameDecl = nameDecl;
  return true;
}

void WriteWatchedTextLocation(const CSCRIPT& script)
{
  if (!g_WatchTextPosition || !g_WatchTextScript) return;
  *g_WatchTextPosition = script.position;
  *g_WatchTextScript = script.name;
}

void DropTextWatchIn(const CVARIABLEFRAME& frame)
{
  if (!g_WatchTextPosition) return;
  // One owned variable is enough to drop the pair, since a write needs both pointers.
  if (!frame.Owns(g_PositionDecl) && !frame.Owns(g_NameDecl)) return;
  g_WatchTextPosition = nullptr;
  g_WatchTextScript = nullptr;
  g_PositionDecl = g_NameDecl = nullptr;
}
