// Command group 1: sprite elements are created, loaded, placed, queried, drawn and copied, numbers
// are drawn with a sprite's frames, drawing is redirected into sprites, the screen transitions
// start and the frame is presented. CSPRITECOMMAND draws with Direct3D; CGDISPRITECOMMAND
// (GdiSpriteCommand.h) answers the same codes on the GDI display. The statements that only read
// or write the element through its back-end-neutral accessors are shared by both.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "script/CommandTable.h"
#include "commands/sprite/SpriteCodes.h"
#include "script/Command.h"

struct SPRITE_OBJ;
struct ANIMEFRAMEDATA;

class CSPRITECOMMANDBASE : public CCOMMAND {
public:
  // S from argument 0 when the statement has one, T from argument 1 when it has two; otherwise
  // they keep their previous values.
  void BindSprites();
  // Every statement of the group binds its sprites first.
  bool BindOperands()
  {
    BindSprites();
    return true;
  }

  int SetFont();
  int Reset();
  int Release();
  int GetCurrentFrame();
  int GetFrameOrigin();
  int GetFrameRect();
  int GetFrameRange();
  int GetCellSize();
  int GetFrameOrigin2();
  int GetFrameRectVar();
  int GetTotalFrames();
  int GetFrameFlag();
  int GetFrameFloat();
  int GetFrameInt();
  int GetFrameText();
  int SetFrameRange();
  int DrawNumber();
  int GetFileName();
  int Load();
  int LoadList();
  int LoadImage();
  int Ignore();  // a statement the back end has nothing to do for

  // Rotation, cross-fades, transitions and the reduction copy: drawn by the Direct3D group, which
  // hides these with its own; the GDI display has no software form of them.
  int StartEffect() { return Ignore(); }
  int SetAngle() { return Ignore(); }
  int SetTextureFrom() { return Ignore(); }
  int Shatter() { return Ignore(); }
  int RowMesh() { return Ignore(); }
  int Grid() { return Ignore(); }
  int Fade() { return Ignore(); }
  int Iris() { return Ignore(); }
  int Kind6Setup() { return Ignore(); }
  int Kind7() { return Ignore(); }
  int Blocks() { return Ignore(); }
  int StretchCopy() { return Ignore(); }
  int StretchCopyVar() { return Ignore(); }

  SPRITE_OBJ* current = nullptr;  // S: argument 0
  SPRITE_OBJ* second = nullptr;   // T: argument 1

protected:
  // Frame n of S's animation after the range check (argument number 2); false ends the statement.
  bool CheckFrame(int n);
  // The record of frame argument 1 of an animated S after both checks; null ends the statement.
  const ANIMEFRAMEDATA* FrameRecord();
  // Reports a failed picture load: always to the debugger's system messages, to the player
  // while showErrors is set (Yes to the question clears it).
  void ReportLoadFailure(const char* name, bool& showErrors);
  // The render-target statements: without the system lock, the report and the fatal stop.
  void RequireSystemLock();
  // The name argument i and the ones after it make, kept past the next formatting.
  const char* FileName(int i);
  void SetBoolResult(bool value);
  // A picture name of a list file and its line number in the file, counted from 1.
  struct LISTLINE {
    int number;
    std::string name;
  };
  // The picture names of a list file, one a line; empty lines are passed over, and the last line
  // counts also without a line feed. A missing file: bool result false and the report; false
  // ends the statement.
  bool LoadPictureList(std::vector<LISTLINE>& lines, const char* name);
  // S's position in its array and the array's element count (0 and 1 for a lone element).
  bool ElementsFrom(int64_t& index, int64_t& count);
  SPRITE_OBJ* ElementAt(int64_t index);
  // The draw flags of SpriteDraw's arguments 1-3.
  uint32_t DrawFlags() const;
  // One digit frame of the number drawing at (x, y).
  virtual void DrawDigit(int frame, int x, int y) = 0;
  // The back end's half of an element reset first: a picture of the picture category, bound and
  // showing the whole picture, animated when it has frames; or a plain file path (alpha: keep
  // the file's alpha channel), not animated.
  virtual bool LoadPicture(SPRITE_OBJ& s, const char* name) = 0;
  virtual bool LoadPictureFile(SPRITE_OBJ& s, const char* path, bool alpha) = 0;
  // The back end's own flag of the load reports.
  virtual bool& ShowLoadErrors() = 0;

private:
  char m_FileName[1024] = {};
};

class CSPRITECOMMAND : public CCOMMANDGROUP<CSPRITECOMMAND, CSPRITECOMMANDBASE> {
public:
  CSPRITECOMMAND() { takeArguments = true; }
  // From SPRITE_COMMAND_LIST.
  static const CCOMMANDTABLE<CSPRITECOMMAND>& Table();

  int CopyRect();
  int CopyRectVar();
  int Create();
  int Present();
  int GetRenderTarget();
  int HasEffect();
  int IsEmpty();
  int Draw();
  int SetBlend();
  int SetVertexColor();
  int StartEffect();
  int SetPosition();
  int SetSourceRect();
  int SetSourceRectVar();
  int SetRenderTarget();
  int SetAngle();
  int SetScale();
  int SetVertexUV();
  int SetVertexPos();
  int SetTextureFrom();
  int ReleaseSurface();
  int Shatter();
  int RowMesh();
  int Grid();
  int Fade();
  int Iris();
  int GetVertexUV();
  int GetVertexPos();
  int SetCenter();
  int GetCenter();
  int GetAngle();
  int GetScale();
  int GetPosition();
  int CaptureScreen();
  int SaveTexture();
  int GetTextureMemory();
  int Kind6Setup();
  int Kind7();
  int Blocks();
  int StretchCopy();
  int StretchCopyVar();

protected:
  void DrawDigit(int frame, int x, int y) override;
  bool LoadPicture(SPRITE_OBJ& s, const char* name) override;
  bool LoadPictureFile(SPRITE_OBJ& s, const char* path, bool alpha) override;
  bool& ShowLoadErrors() override;

private:
  void CopyRects(const CRECT& dest, const CRECT& src);
  void Reduce(const CRECT& dest, const CRECT& src, bool reportRenderTarget);
};

extern CSPRITECOMMAND g_SpriteCommand;
// While set, a failed SpriteLoad is shown to the player; Yes to the suppress question clears it.
extern bool g_ShowSpriteLoadErrors;

// Group 1 as the run loop finds it: the GDI twin when drawing goes through GDI.
void RegisterSpriteCommands();

extern const char kSpriteLoadFailedMessage[];
extern const char kSuppressLoadErrorsQuestion[];
extern const char kListFileFailedMessage[];
extern const char kListLineFailedMessage[];
extern const char kListTooLongMessage[];
extern const char kRenderTargetWithoutTextureMessage[];
extern const char kFrameValueTooLargeMessage[];
extern const char kNegativeWithoutMergeMessage[];
extern const char kNoMinusFrameMessage[];
extern const char kReleaseNotSpriteMessage[];
extern const char kNotSystemLockedMessage[];
extern const char kReduceIntoRenderTargetMessage[];
extern const char kReduceLargerMessage[];
