// The element of a sprite variable: both back ends side by side, the software sprite that the GDI
// display draws and the Direct3D sprite with its texture, surface and cross-fade. Which half is in
// use is decided at every access by the GDI drawing option; the halves are never kept in step.
#pragma once
#include <cstdint>
#include "graphics/cSprite.h"
#include "graphics/cSpriteEffect.h"
#include "graphics/cSurface.h"
#include "graphics/cTexture.h"
#include "graphics/gdi/cGdiSprite.h"

struct FONT;

struct SPRITE_OBJ {
  int32_t header[8];        // copied with the record; no sprite operation reads them
  bool animated;            // the loaded picture carries animation frames
  CGDISPRITE soft;          // the GDI back end's sprite
  CGDISPRITE* savedTarget;  // GDI back end: the drawing target remembered by SpriteGetRenderTarget (SaveTarget)
  CSPRITE sprite;           // the Direct3D quad
  CTEXTURE texture;         // its picture
  CSURFACE surface;         // the remembered back buffer, or level 0 while the sprite is the target
  CSPRITEEFFECT effect;     // the cross-fade SpriteStartEffect starts
  FONT* font;               // font variable element set for the sprite; not owned

  SPRITE_OBJ();
  ~SPRITE_OBJ();
  SPRITE_OBJ(const SPRITE_OBJ&) = delete;
  SPRITE_OBJ& operator=(const SPRITE_OBJ&) = delete;

  // The empty state: header 0, 0, 0, -1, -1, 0, 0, 0, not animated, no font, no saved target, the
  // quad, texture, surface and soft sprite empty. The effect record is left as it is, but a
  // reveal under way gives the quad its own stages and corners back first, and so do the reveals
  // of other elements through this element's texture, which end.
  void Reset();
  // Deep copy: the pictures are copied into pictures of this element's own, nothing is shared.
  void CopyFrom(const SPRITE_OBJ& other);

  // S's quad shows the lender's texture (SpriteSetTextureFrom) or reveals through it
  // (SpriteStartEffect). A reset of the lender ends the reveal but keeps the texture shown (it
  // shows whatever the lender loads next); only the lender's destruction takes it away.
  void Borrow(SPRITE_OBJ* lender);
  // GDI back end: remembers the drawing target. When the element whose soft sprite it is goes,
  // the saved target becomes the back buffer, as the display's drawing target does.
  void SaveTarget(CGDISPRITE* target);

  // Back-end-neutral accessors.
  bool CheckAnimated();
  CANIMATION& GetAnimation();
  const CSTRING& GetFileName() const;
  const CSTRING& GetArchiveName() const;
  int GetTotalFrames();
  int GetTextureWidth() const;
  int GetTextureHeight() const;
  int GetImageWidth() const;
  int GetImageHeight() const;
  int GetX() const;
  int GetY() const;
  void SetPosition(float x, float y);
  bool Draw(int frame, uint32_t flags, int extra1 = 0, int extra2 = 0);

private:
  void LetGoOfLenders();
  // Borrowers revealing through this texture put their own stages back; with takeTexture, those
  // showing it let go of it too.
  void RecallLoans(bool takeTexture);
  void ForgetAsTarget();
};

extern const char kNotAnimatedMessage[];
