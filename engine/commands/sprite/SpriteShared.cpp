// The statements of group 1 that both back ends run alike: they read and write the element
// through its back-end-neutral accessors.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include "commands/rect/RectListCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "core/cRect.h"
#include "core/cTextUtil.h"
#include "script/Debugger.h"
#include "elements/Sprite.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "script/Variable.h"

const char kSpriteLoadFailedMessage[] = "ﾌｧｲﾙ[ %s ]のﾛｰﾄﾞに失敗しました";
const char kSuppressLoadErrorsQuestion[] = "同じｴﾗｰﾒｯｾｰｼﾞをこれ以後出さないようにしますか？";
const char kListFileFailedMessage[] = "ﾘｽﾄﾌｧｲﾙ%sのﾛｰﾄﾞに失敗しました";
// Takes the line number first and the name second, while kListTooLongMessage takes the list name
// first. Callers must pass the arguments in that order, since the format string fixes their types.
const char kListLineFailedMessage[] = "ﾘｽﾄﾌｧｲﾙの%d番目の[ %s ]のﾛｰﾄﾞに失敗しました";
const char kListTooLongMessage[] = "ﾘｽﾄﾌｧｲﾙ%sの%d番目の名前を入れる要素がありません";
const char kRenderTargetWithoutTextureMessage[] = "テクスチャのないレンダリングターゲットは作成できません";
const char kFrameValueTooLargeMessage[] = "フレーム以上の値が指定されました";
const char kNegativeWithoutMergeMessage[] = "マージモードでないマイナス表示はサポートしていません";
const char kNoMinusFrameMessage[] = "マイナス記号がアニメーションに存在しない可能性があります";
const char kReleaseNotSpriteMessage[] = "ｽﾌﾟﾗｲﾄｵﾌﾞｼﾞｪｸﾄ以外の解放(内部ｴﾗｰ)";
const char kNotSystemLockedMessage[] = "システムロックされていません";
const char kReduceIntoRenderTargetMessage[] = "出力先がレンダーターゲットのスプライトは使用できません";
const char kReduceLargerMessage[] = "転送先が転送元よりも大きいです";

namespace {

constexpr const char kQuestionCaption[] = "質問";
constexpr int kMinusFrame = 10;  // the digit frames 0-9, then the minus sign
// Eleven, the fewest frames an animation needs to draw a negative number.
constexpr int kMinusFrames = kMinusFrame + 1;

}  // namespace

// Fetches the sprites of arguments 0 and 1 only when the statement has them; with fewer arguments
// the members keep what they held. Most statements below work on current and do nothing when it is
// null.
void CSPRITECOMMANDBASE::BindSprites()
{
  if (GetArgCount() >= 1) current = GetArgSprite(0);
  if (GetArgCount() >= 2) second = GetArgSprite(1);
}

// The upper bound is exclusive: an animation of 8 frames accepts 0 to 7. It uses current without a
// test, so callers check it first.
bool CSPRITECOMMANDBASE::CheckFrame(int n) { return CheckArgumentRange(0, current->GetTotalFrames(), n, 2); }

// Shared front of the frame getters: the record of the frame named by argument 1, or null when
// there is no sprite, no animation or the frame is out of range. The short-circuit order matters,
// as CheckFrame needs a sprite.
const ANIMEFRAMEDATA* CSPRITECOMMANDBASE::FrameRecord()
{
  if (!current || !current->CheckAnimated() || !CheckFrame(GetArgInt(1))) return nullptr;
  return current->GetAnimation().frameProperty.GetPointer(GetArgInt(1));
}

// Fills only the boolean slot of the staged result; the integer, float and string slots stay as
// they are.
void CSPRITECOMMANDBASE::SetBoolResult(bool value) { g_ResultQueue.staging.boolValue = value ? 1 : 0; }

// The text lives in the member buffer m_FileName, so the next call overwrites it; callers that
// keep a name copy it into a std::string. A null argument text becomes an empty string, and a name
// longer than the buffer is cut.
const char* CSPRITECOMMANDBASE::FileName(int i)
{
  const char* formatted = script ? script->FormatArgument(i) : nullptr;
  std::snprintf(m_FileName, sizeof m_FileName, "%s", formatted ? formatted : "");
  return m_FileName;
}

// The debugger gets the message in every case, with the script's name and line where known. The
// message boxes come only while showErrors is set, and a Yes to the question clears it through the
// reference, which silences later failures for whoever shares that flag.
void CSPRITECOMMANDBASE::ReportLoadFailure(const char* name, bool& showErrors)
{
  char text[kRuntimeMessageSize];
  std::snprintf(text, sizeof text, kSpriteLoadFailedMessage, name);
  g_Debugger.AddSystemMessage(script ? script->GetName() : "", text, statement ? statement->line : 0);
  if (!showErrors) return;
  if (!ReportRuntimeError(kSpriteLoadFailedMessage, name)) StopOnFatalError();
  if (ShowGameBox(kSuppressLoadErrorsQuestion, kQuestionCaption, MB_YESNO | MB_ICONINFORMATION) == IDYES)
    showErrors = false;
}

void CSPRITECOMMANDBASE::RequireSystemLock()
{
  if (g_SystemLock.load() == 0) StopWithError("%s", kNotSystemLockedMessage);
}

// Splits a text file into names, one per line, dropping a trailing carriage return and skipping
// empty lines. False means the file itself could not be read, which has then been reported.
bool CSPRITECOMMANDBASE::LoadPictureList(std::vector<LISTLINE>& lines, const char* name)
{
  // The result starts out false, so each early exit here and in the caller leaves the script a
  // failure; the caller sets true at its end.
  SetBoolResult(false);
  CSTRING text;
  if (!g_Environment.LoadTextFile(text, name)) {
    ReportOrStop(kListFileFailedMessage, name);
    return false;
  }
  const char* p = text.GetString() ? text.GetString() : "";
  // Skipped lines are counted too, so messages give the position in the file: "a", an empty line
  // and "b" yield numbers 1 and 3.
  for (int number = 1; *p; ++number) {
    const char* end = std::strchr(p, '\n');
    std::string line = end ? std::string(p, end) : std::string(p);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty()) lines.push_back(LISTLINE{number, line});
    if (!end) break;
    p = end + 1;
  }
  return true;
}

// Finds where current stands in the array passed as argument 0, and that array's full length, not
// the number left after current. A sprite that is not found in an array is treated as an array of
// one, at index 0.
bool CSPRITECOMMANDBASE::ElementsFrom(int64_t& index, int64_t& count)
{
  VARIABLE_DECL* decl = GetArgSpriteDecl(0);
  if (!decl || !decl->PositionOf(current, index)) {
    index = 0;
    count = 1;
    return current != nullptr;
  }
  count = decl->count;
  return true;
}

// Follows the same rule as ElementsFrom: without an array only index 0 exists, and it is current.
// Null marks an index past the end, which callers use as their stop.
SPRITE_OBJ* CSPRITECOMMANDBASE::ElementAt(int64_t index)
{
  VARIABLE_DECL* decl = GetArgSpriteDecl(0);
  int64_t first = 0;
  if (!decl || !decl->PositionOf(current, first)) return index == 0 ? current : nullptr;
  return decl->Contains(index) ? static_cast<SPRITE_OBJ*>(decl->ElementAt(index)) : nullptr;
}

// Turns the boolean arguments 1 to 3 into drawing flags. DRAW_AS_SET and ADVANCE_BY_TIME exclude
// each other: with argument 1 false the first is set and argument 3 has no effect; with it true,
// time advances unless argument 3 is true.
uint32_t CSPRITECOMMANDBASE::DrawFlags() const
{
  const bool animate = GetArgBool(1);
  uint32_t flags = 0;
  if (!animate) flags |= CSPRITEENUMS::DRAW_AS_SET;
  if (GetArgBool(2)) flags |= CSPRITEENUMS::ADD_FRAME_OFFSET;
  if (animate && !GetArgBool(3)) flags |= CSPRITEENUMS::ADVANCE_BY_TIME;
  return flags;
}

int CSPRITECOMMANDBASE::Ignore() { return resultCode; }

int CSPRITECOMMANDBASE::SetFont()
{
  if (current) current->font = GetArgFont(1);
  return resultCode;
}

int CSPRITECOMMANDBASE::Reset()
{
  if (current) current->Reset();
  return resultCode;
}

// Resets a run of array elements from current up to, but not including, the end in argument 1.
// From element 2, an end of 5 resets 2, 3 and 4; an end at or below the start resets nothing.
int CSPRITECOMMANDBASE::Release()
{
  VARIABLE_DECL* decl = GetArgSpriteDecl(0);
  int64_t index = -1;
  if (!current || !decl || !decl->PositionOf(current, index)) StopWithError("%s", kReleaseNotSpriteMessage);
  int32_t end = GetArgInt(1);
  // Zero stands for the whole rest of the array.
  if (end == 0) end = decl->count;
  // An end past the array is a range error, never a walk beyond it.
  if (!CheckArgumentRange(0, decl->count + 1, end, 2)) return resultCode;
  for (int64_t i = index; i < end; ++i) static_cast<SPRITE_OBJ*>(decl->ElementAt(i))->Reset();
  return resultCode;
}

// Without an animation the staged integer is left untouched, as in GetTotalFrames.
int CSPRITECOMMANDBASE::GetCurrentFrame()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  g_ResultQueue.staging.intValue = current->GetAnimation().currentFrame.Get();
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameOrigin()
{
  const ANIMEFRAMEDATA* frame = FrameRecord();
  if (!frame) return resultCode;
  SetArgInt(2, frame->x);
  SetArgInt(3, frame->y);
  return resultCode;
}

// The argument count selects the form: 2 appends the rectangles of all frames to a list, 3 stores
// one frame's rectangle, 6 stores its four edges in separate variables. Other counts write
// nothing.
int CSPRITECOMMANDBASE::GetFrameRect()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  CANIMATION& animation = current->GetAnimation();
  const int count = GetArgCount();
  if (count == 2) {
    // Appended after what the list holds: scripts gather the frames of several sprites in one list.
    CRECTLIST* list = GetArgRectList(1);
    if (!list) return resultCode;
    ANIMEBLTINFO blt;
    // A frame whose blit record cannot be fetched is skipped, so the list may grow by less than
    // the frame count and its positions need not match frame numbers.
    for (int f = 0; f < animation.totalFrame.Get(); ++f)
      if (animation.bltInfoProperty.Get(&blt, f))
        list->Add(blt.offset.left, blt.offset.top, blt.offset.right, blt.offset.bottom);
    return resultCode;
  }
  const int n = GetArgInt(1);
  if (!CheckFrame(n)) return resultCode;
  const ANIMEBLTINFO* blt = animation.bltInfoProperty.GetPointer(n);
  if (!blt) return resultCode;
  if (count == 3) {
    SetArgRect(2, blt->offset);
  } else if (count == 6) {
    SetArgInt(2, blt->offset.left);
    SetArgInt(3, blt->offset.top);
    SetArgInt(4, blt->offset.right);
    SetArgInt(5, blt->offset.bottom);
  }
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameRange()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  SetArgInt(1, current->GetAnimation().FirstFrame().value);
  SetArgInt(2, current->GetAnimation().LastFrame().value);
  return resultCode;
}

int CSPRITECOMMANDBASE::GetCellSize()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  SetArgInt(1, current->GetAnimation().cellWidth.Get());
  SetArgInt(2, current->GetAnimation().cellHeight.Get());
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameOrigin2()
{
  const ANIMEFRAMEDATA* frame = FrameRecord();
  if (!frame) return resultCode;
  SetArgInt(2, frame->u);
  SetArgInt(3, frame->v);
  return resultCode;
}

// Gives the frame's sheet rectangle, where GetFrameRect gives the offset rectangle of the same
// record.
int CSPRITECOMMANDBASE::GetFrameRectVar()
{
  if (!current || !current->CheckAnimated() || !CheckFrame(GetArgInt(1))) return resultCode;
  if (const ANIMEBLTINFO* blt = current->GetAnimation().bltInfoProperty.GetPointer(GetArgInt(1)))
    SetArgRect(2, blt->sheet);
  return resultCode;
}

int CSPRITECOMMANDBASE::GetTotalFrames()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  g_ResultQueue.staging.intValue = current->GetTotalFrames();
  return resultCode;
}

// This getter and the three after it stage a result only when FrameRecord finds the frame;
// otherwise the staged value stays as it was.
int CSPRITECOMMANDBASE::GetFrameFlag()
{
  if (const ANIMEFRAMEDATA* frame = FrameRecord()) SetBoolResult(frame->flag != 0);
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameFloat()
{
  if (const ANIMEFRAMEDATA* frame = FrameRecord()) g_ResultQueue.staging.floatValue = frame->real;
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameInt()
{
  if (const ANIMEFRAMEDATA* frame = FrameRecord()) g_ResultQueue.staging.intValue = frame->value;
  return resultCode;
}

int CSPRITECOMMANDBASE::GetFrameText()
{
  if (const ANIMEFRAMEDATA* frame = FrameRecord()) g_ResultQueue.staging.stringValue = frame->text;
  return resultCode;
}

int CSPRITECOMMANDBASE::SetFrameRange()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  const int total = current->GetTotalFrames();
  const int first = GetArgInt(1);
  const int last = GetArgInt(2);
  // Both ends are checked before either is assigned, so a bad last frame cannot leave a
  // half-changed range.
  if (!CheckArgumentRange(0, total, first, 2) || !CheckArgumentRange(0, total, last, 3)) return resultCode;
  current->GetAnimation().FirstFrame().Assign(first);
  current->GetAnimation().LastFrame().Assign(last);
  return resultCode;
}

// Draws a number from digit frames. With merge off, the value is itself a frame number and one
// frame is drawn; with merge on, the value is printed as text and each character drawn as its own
// frame, moving by stepX and stepY.
int CSPRITECOMMANDBASE::DrawNumber()
{
  if (!current || !current->CheckAnimated()) return resultCode;
  const bool merge = GetArgBool(1);
  const bool zeroFill = GetArgBool(2);
  const int digits = GetArgInt(3);
  const int value = GetArgInt(4);
  int x = GetArgInt(5);
  int y = GetArgInt(6);
  int stepX = GetArgInt(7);
  int stepY = GetArgInt(8);
  const int total = current->GetTotalFrames();
  if (!merge) {
    if (value >= total) {
      ReportOrStop("%s", kFrameValueTooLargeMessage);
      return resultCode;
    }
    if (value < 0) {
      ReportOrStop("%s", kNegativeWithoutMergeMessage);
      return resultCode;
    }
    DrawDigit(value, x, y);
    return resultCode;
  }
  // The minus sign is frame 10, so a negative value needs at least 11 frames; a positive one can
  // do with fewer.
  if (value < 0 && total < kMinusFrames) {
    ReportOrStop("%s", kNoMinusFrameMessage);
    return resultCode;
  }
  // With no step given, the digits run to the right, one cell width apart.
  if (stepX == 0 && stepY == 0) stepX = current->GetAnimation().cellWidth.Get();
  // For value -5 and 3 digits, zero fill gives "-05", drawn as frames 10, 0 and 5; without it the
  // text is " -5". The width is a minimum: 1234 with 3 digits still prints all four.
  char text[64];
  if (digits == 0) std::snprintf(text, sizeof text, "%d", value);
  else if (zeroFill) std::snprintf(text, sizeof text, "%0*d", digits, value);
  else std::snprintf(text, sizeof text, "%*d", digits, value);
  // Every digit's frame is checked before anything is drawn, as for a single frame.
  for (const char* c = text; *c; ++c) {
    const int frame = *c == '-' ? kMinusFrame : *c - '0';
    if (*c != ' ' && frame >= total) {
      ReportOrStop("%s", kFrameValueTooLargeMessage);
      return resultCode;
    }
  }
  for (const char* c = text; *c; ++c) {
    // A space draws nothing but still moves the position, which keeps padded numbers aligned to
    // the right.
    if (*c != ' ') DrawDigit(*c == '-' ? kMinusFrame : *c - '0', x, y);
    x += stepX;
    y += stepY;
  }
  return resultCode;
}

// The old picture is dropped before the new one is tried, so a failed load leaves the sprite
// reset. The position goes to 0, 0 only after a success.
int CSPRITECOMMANDBASE::Load()
{
  if (!current) return resultCode;
  const std::string name = FileName(1);
  current->Reset();
  if (!LoadPicture(*current, name.c_str())) {
    SetBoolResult(false);
    ReportLoadFailure(name.c_str(), ShowLoadErrors());
    return resultCode;
  }
  current->SetPosition(0, 0);
  SetBoolResult(true);
  return resultCode;
}

// Loads the pictures named in a list file into successive array elements, starting at current. The
// result is true once the whole list has been walked, even if single pictures failed and were
// reported; an unreadable list or too few elements leaves it false.
int CSPRITECOMMANDBASE::LoadList()
{
  if (!current) return resultCode;
  const std::string listName = FileName(1);
  std::vector<LISTLINE> lines;
  if (!LoadPictureList(lines, listName.c_str())) return resultCode;
  int64_t index = 0, count = 1;
  if (!ElementsFrom(index, count)) return resultCode;
  for (const LISTLINE& line : lines) {
    SPRITE_OBJ* element = ElementAt(index);
    // More names than elements is a range error, never a write past the array.
    if (!element) {
      ReportOrStop(kListTooLongMessage, listName.c_str(), line.number);
      return resultCode;
    }
    element->Reset();
    if (!LoadPicture(*element, line.name.c_str())) {
      ReportOrStop(kListLineFailedMessage, line.number, line.name.c_str());
      // The index stays put, so the next name is loaded into this same element. With names a, b, c
      // and b failing, c lands right after a.
      continue;
    }
    ++index;
  }
  SetBoolResult(true);
  return resultCode;
}

int CSPRITECOMMANDBASE::LoadImage()
{
  if (!current) return resultCode;
  const std::string name = FileName(2);
  current->Reset();
  // No result and no report: a script tells a failed load by SpriteIsEmpty.
  if (LoadPictureFile(*current, name.c_str(), GetArgBool(1))) current->SetPosition(0, 0);
  return resultCode;
}

// A picture from an archive gives its stored name whole; otherwise only the part after the last
// backslash is staged, so "data\a.png" gives "a.png".
int CSPRITECOMMANDBASE::GetFileName()
{
  if (!current) return resultCode;
  const char* name = current->GetFileName().GetString();
  if (!name) name = "";
  if (!current->GetArchiveName().IsEmpty()) {
    g_ResultQueue.staging.stringValue = name;
    return resultCode;
  }
  // After the last backslash, stepping whole characters so a trail byte is never taken for one.
  const char* after = nullptr;
  for (const char* p = name; *p; p += CharBytes(p))
    if (*p == '\\') after = p + 1;
  g_ResultQueue.staging.stringValue = after ? after : "";
  return resultCode;
}
