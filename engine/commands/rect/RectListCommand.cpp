/*
 * Fills, edits and hit-tests rect lists held in script variables. BindOperands has to set m_List
 * before a statement runs, since the statements do not check it again. Entries come from files,
 * arguments, rect variables or a sprite's animation frames. RectListLoadList and RectListRelease
 * can reach beyond that one list: they use the variable's declaration to walk the array m_List
 * belongs to.
 */
#include "commands/rect/RectListCommand.h"
#include "core/cRect.h"
#include "elements/Sprite.h"
#include "graphics/cAnimation.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/RectArgument.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "window/cWindow.h"

CRECTLISTCOMMAND g_RectListCommand;

COMMAND_TABLE(CRECTLISTCOMMAND, RECTLIST_COMMAND_LIST)

bool CRECTLISTCOMMAND::BindOperands()
{
  m_List = GetArgRectList(0);
  // Every statement works on the list of argument 0: without one there is nothing to do.
  return m_List != nullptr;
}

const char kListFileLoadMessage[] = "ﾘｽﾄﾌｧｲﾙ%sのﾛｰﾄﾞに失敗しました";
const char kListedFileLoadMessage[] = "ﾘｽﾄﾌｧｲﾙの%d番目の[ %s ]のﾛｰﾄﾞに失敗しました";
const char kRectListReleaseMessage[] = "ﾚｸﾄﾘｽﾄｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";
const char kNotAnimatedSpriteMessage[] = "第２引数で指定されたスプライトはアニメーションではありません";

namespace {

using RL = CRECTLISTCOMMAND;

// The messages print the name with %s, which must not be given a null pointer.
const char* OrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

int CRECTLISTCOMMAND::RectListLoad()
{
  // Appended: the list is not cleared first.
  const char* name = script->FormatArgument(1);
  if (!name || !g_Environment.LoadRectListFile(*m_List, name)) StopWithError(kFileLoadMessage, OrEmpty(name));
  return resultCode;
}

int CRECTLISTCOMMAND::RectListLoadList()
{
  const char* name = script->FormatArgument(1);
  CSTRING text;
  if (!name || !g_Environment.LoadTextFile(text, name)) StopWithError(kListFileLoadMessage, OrEmpty(name));
  // Line i fills element i of the array from argument 0's element on; lines past the array's
  // last element are not loaded.
  const VARIABLE_DECL* decl = GetArgRectListDecl(0);
  // These values are the fallback for a list without a usable declaration: a single pass that
  // loads the first line into m_List. Otherwise RunFrom replaces them; starting at element 3 of an
  // array of 5, they become 3 and 5, and at most two lines are loaded.
  int64_t element = 0, end = 1;
  if (!decl || !decl->RunFrom(m_List, 0, element, end)) {
    decl = nullptr;
    element = 0;
  }
  const int lines = text.GetLineBreakCount();
  for (int i = 0; i < lines && element < end; ++i, ++element) {
    CRECTLIST* list = decl ? static_cast<CRECTLIST*>(decl->ElementAt(element)) : m_List;
    const CSTRING file(text.GetLine(i));
    // The message counts lines from 1, hence i + 1.
    if (!g_Environment.LoadRectListFile(*list, file.GetString()))
      StopWithError(kListedFileLoadMessage, i + 1, OrEmpty(file.GetString()));
  }
  return resultCode;
}

int CRECTLISTCOMMAND::RectListClear()
{
  m_List->Clear();
  return resultCode;
}

int CRECTLISTCOMMAND::RectListRelease()
{
  const VARIABLE_DECL* decl = GetArgRectListDecl(0);
  int64_t first = 0, end = 0;
  // Argument 1 limits the run of elements to release. Unlike RectListLoadList, a list that is not
  // found in a declaration is an error here.
  if (!decl || !decl->RunFrom(m_List, GetArgInt(1), first, end)) StopWithError("%s", kRectListReleaseMessage);
  // Releasing only empties the lists; the list objects stay in the variable.
  for (int64_t j = first; j < end; ++j) static_cast<CRECTLIST*>(decl->ElementAt(j))->Clear();
  return resultCode;
}

int CRECTLISTCOMMAND::RectListSet()
{
  CRECT r;
  GetRectArguments(r, *this, 2);
  m_List->SetRect(GetArgInt(1), r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListSetVar()
{
  // Without a rect variable in argument 2 the entry stays as it is.
  if (const CRECT* r = GetArgRect(2)) m_List->SetRect(GetArgInt(1), r->left, r->top, r->right, r->bottom);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListGet()
{
  SetRectArguments(m_List->GetRect(GetArgInt(1)), *this, 2);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListGetVar()
{
  SetArgRect(2, m_List->GetRect(GetArgInt(1)));
  return resultCode;
}

int CRECTLISTCOMMAND::RectListHitTest()
{
  // Set before the foreground check, so a window in the background answers as a miss.
  g_ResultQueue.staging.intValue = -1;
  if (!g_MainWindow.m_Foreground.Get()) return resultCode;
  // Only the entries of the range take part, and they stay so afterwards; (0, -1) is every entry.
  const int first = GetArgInt(1), end = GetArgInt(2);
  // All entries are switched off first, or those enabled by an earlier test would still take part.
  m_List->EnableRange(-1, -1, false);
  if (first == 0 && end == -1) m_List->EnableRange(-1, -1, true);
  else m_List->EnableRange(first, end, true);
  g_ResultQueue.staging.intValue = m_List->HitTestPoint(g_MainWindow.m_Mouse.GetPos());
  return resultCode;
}

int CRECTLISTCOMMAND::RectListAdd()
{
  CRECT r;
  GetRectArguments(r, *this, 1);
  m_List->Add(r.left, r.top, r.right, r.bottom);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListAddVar()
{
  if (const CRECT* r = GetArgRect(1)) m_List->Add(r->left, r->top, r->right, r->bottom);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListRemove()
{
  m_List->Remove(GetArgInt(1));
  return resultCode;
}

void RectListFromFrames(CRECTLIST& list, CANIMATION& animation, int first, int count, bool sheet)
{
  // The frames replace the list's entries, whereas RectListLoad appends.
  list.Clear();
  const int total = animation.totalFrame.Get();
  // With 10 frames, a first of 12 or -1 starts at 0; a first of 10 is kept and gives an empty
  // list.
  if (first < 0 || first > total) first = 0;
  // In 64 bits: first + count may pass the int range.
  int64_t end = static_cast<int64_t>(first) + count;
  // With 10 frames and first 4, a count of 3 ends at 7 and takes frames 4 to 6; a count of 0, -2
  // or 20 takes frames 4 to 9.
  if (end < 0 || end > total || end <= first) end = total;
  ANIMEBLTINFO blt;
  for (int f = first; f < end; ++f) {
    // A frame without info is skipped and leaves no gap, so a list index can be lower than its
    // frame's number.
    if (!animation.bltInfoProperty.Get(&blt, f)) continue;
    const CRECT& r = sheet ? blt.sheet : blt.offset;
    list.Add(r.left, r.top, r.right, r.bottom);
  }
}

int CRECTLISTCOMMAND::FromAnimation(bool sheet)
{
  SPRITE_OBJ* sprite = GetArgSprite(1);
  if (!sprite || !sprite->animated) StopWithError("%s", kNotAnimatedSpriteMessage);
  RectListFromFrames(*m_List, sprite->GetAnimation(), GetArgInt(2), GetArgInt(3), sheet);
  return resultCode;
}

int CRECTLISTCOMMAND::RectListFromAnimation() { return FromAnimation(false); }
int CRECTLISTCOMMAND::RectListFromAnimation2() { return FromAnimation(true); }
