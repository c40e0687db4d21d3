// Command group 13: rectangle lists: loaded from rect-list files, built from a sprite's animation
// frames, edited, and hit-tested against the mouse over the game window.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/rect/RectListCodes.h"
#include "script/Command.h"

class CANIMATION;
class CRECTLIST;

class CRECTLISTCOMMAND : public CCOMMANDGROUP<CRECTLISTCOMMAND> {
public:
  // From RECTLIST_COMMAND_LIST.
  static const CCOMMANDTABLE<CRECTLISTCOMMAND>& Table();
  // The list of argument 0; false without one.
  bool BindOperands();

  int RectListLoad();
  int RectListLoadList();
  int RectListClear();
  int RectListRelease();
  int RectListSet();
  int RectListSetVar();
  int RectListGet();
  int RectListGetVar();
  int RectListHitTest();
  int RectListAdd();
  int RectListAddVar();
  int RectListRemove();
  int RectListFromAnimation();
  int RectListFromAnimation2();

private:
  int FromAnimation(bool sheet);

  // The list of argument 0. A statement without arguments has none: a list kept from an earlier
  // statement may have gone with its script.
  CRECTLIST* m_List = nullptr;
};

extern CRECTLISTCOMMAND g_RectListCommand;

// Replaces the list by one rectangle per frame of a range of the animation: frames first to
// first + count - 1, first out of [0, total] meaning 0 and an end out of (first, total] meaning
// the last frame. Each frame gives its drawn rectangle (offset by its draw offset), or with sheet
// its cell in the picture.
void RectListFromFrames(CRECTLIST& list, CANIMATION& animation, int first, int count, bool sheet);

extern const char kListFileLoadMessage[];  // "ﾘｽﾄﾌｧｲﾙ%sのﾛｰﾄﾞに失敗しました"
extern const char kListedFileLoadMessage[];  // "ﾘｽﾄﾌｧｲﾙの%d番目の[ %s ]のﾛｰﾄﾞに失敗しました"
extern const char kRectListReleaseMessage[];  // "ﾚｸﾄﾘｽﾄｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)"
extern const char kNotAnimatedSpriteMessage[];  // "第２引数で指定されたスプライトはアニメーションではありません"
