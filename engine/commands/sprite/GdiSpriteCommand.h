// The GDI twin of command group 1: the same codes and arguments, drawn in software on the GDI
// display with the soft-sprite half of each element. Rotation, cross-fades, transitions and the
// reduction copy have no software form and do nothing here.
#pragma once
#include "commands/sprite/SpriteCommand.h"

class CGDISPRITECOMMAND : public CCOMMANDGROUP<CGDISPRITECOMMAND, CSPRITECOMMANDBASE> {
public:
  CGDISPRITECOMMAND() { takeArguments = true; }
  // From SPRITE_COMMAND_LIST, as the Direct3D group's.
  static const CCOMMANDTABLE<CGDISPRITECOMMAND>& Table();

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
  int SetPosition();
  int SetSourceRect();
  int SetSourceRectVar();
  int SetRenderTarget();
  int SetScale();
  int SetVertexUV();
  int SetVertexPos();
  int ReleaseSurface();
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

protected:
  void DrawDigit(int frame, int x, int y) override;
  bool LoadPicture(SPRITE_OBJ& s, const char* name) override;
  bool LoadPictureFile(SPRITE_OBJ& s, const char* path, bool alpha) override;
  bool& ShowLoadErrors() override;

private:
  // The soft sprite's picture as a loaded picture shows it: whole, from (0, 0).
  void TakeWholePicture(SPRITE_OBJ& s);
};

// The object the dispatcher's g_GdiSpriteCommand points at while GDI drawing is on.
extern CGDISPRITECOMMAND g_GdiSpriteCommandGroup;
// The twin's own copy of g_ShowSpriteLoadErrors; the two are independent.
extern bool g_ShowGdiSpriteLoadErrors;
// What GetTextureMemory answers on the GDI display.
constexpr int32_t kGdiTextureMemory = static_cast<int32_t>(0x8FFFFFFFu);
