/*
 * Copies a rectangle's edges out of and back into consecutive statement arguments.
 */
#include "script/RectArgument.h"
#include "script/Command.h"
#include "core/cRect.h"

void GetRectArguments(CRECT& rect, const CCOMMAND& command, int first)
{
  rect.left = command.GetArgInt(first);
  rect.top = command.GetArgInt(first + 1);
  rect.right = command.GetArgInt(first + 2);
  rect.bottom = command.GetArgInt(first + 3);
}

bool SetRectArguments(const CRECT& rect, const CCOMMAND& command, int first)
{
  const LONG edges[4] = {rect.left, rect.top, rect.right, rect.bottom};
  bool all = true;
  for (int k = 0; k < 4; ++k) {
    // The declaration is checked before the pointer is fetched, and a miss skips only its own
    // edge: if just the second fails, left, right and bottom are still written.
    int32_t* target = command.GetArgIntDecl(first + k) ? command.GetArgIntPtr(first + k) : nullptr;
    if (target) *target = static_cast<int32_t>(edges[k]);
    else all = false;
  }
  return all;
}
