// The GDI display: the software back end's screen. Sprites draw into its draw target (the back
// buffer, or another sprite while the engine renders into it); Present copies the back buffer's
// DIB into the game window with BitBlt and then sleeps the frame wait.
#pragma once
#include <windows.h>
#include <cstdint>
#include "graphics/font/cGdiSpriteFont.h"
#include "graphics/gdi/cGdiSprite.h"
#include "window/cDisplayMode.h"

struct PACK_ENTRY;

class CGDIGRAPHICS final : public CGDIFONTTARGET {
public:
  static constexpr int32_t kNoFrameWait = -1;

  CGDIGRAPHICS();
  ~CGDIGRAPHICS();
  CGDIGRAPHICS(const CGDIGRAPHICS&) = delete;
  CGDIGRAPHICS& operator=(const CGDIGRAPHICS&) = delete;

  // Takes the game window and the screen size; windowed from here on.
  bool Create(HWND window, int width, int height, int frequency);
  // A blank picture of that size and depth; effect 0 at 32 bits, else 10.
  bool CreateSprite(CGDISPRITE* sprite, int width, int height, int bitsPerPixel);
  // A sprite without picture that fills its rectangle with the colour (effect 3).
  bool CreateFillSprite(CGDISPRITE* sprite, int width, int height, uint32_t argb);
  // A Windows bitmap, loose or from the pack, with its animation trailer. The source rectangle is
  // the caller's to set.
  bool LoadSprite(CGDISPRITE* sprite, const char* name, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  // Binds the font to this display: its GDI font from face, height, weight and italic.
  bool CreateSpriteFont(CGDISPRITEFONT* font, const char* face, int height, int weight, bool italic);
  // The back buffer into the window at (0, 0), unscaled, then the frame wait.
  bool Present();
  // The same copy without the wait: a repaint that is no frame of the game's.
  bool PresentWithoutWait();
  // Between the window and full screen at the display's size; the windowed flag follows.
  bool ToggleFullScreen();

  // The draw target is the display's first member and the back buffer its second. Fonts and
  // sprites draw into the draw target; only Present reads the back buffer.
  void SetDrawTarget(CGDISPRITE* sprite) { m_DrawTarget = sprite; }
  void SetBackBuffer(CGDISPRITE* sprite) { m_BackBuffer = sprite; }
  CGDISPRITE* GetDrawTarget() const { return m_DrawTarget; }
  CGDISPRITE* GetBackBuffer() const { return m_BackBuffer; }
  // What the GDI sprite font writes its text into: the draw target's device context (null
  // without a target picture). Text follows the sprites into a sprite being rendered into.
  CGDIDC* GetDrawTargetDC() override;

  void SetFrameWait(int32_t milliseconds) { m_FrameWait = milliseconds; }
  int32_t GetFrameWait() const { return m_FrameWait; }
  bool IsGdiDisplayWindowed() const { return m_Windowed; }
  int GetWidth() const { return m_Width; }
  int GetHeight() const { return m_Height; }
  int GetFrequency() const { return m_Frequency; }
  HWND GetWindow() { return m_FullScreen.m_Window.GetHandle(); }
  CFULLSCREEN& GetFullScreen() { return m_FullScreen; }

private:
  // A sprite of this display: the effects are ready before its first draw.
  void Bind(CGDISPRITE* sprite);

  CGDISPRITE* m_DrawTarget;
  CGDISPRITE* m_BackBuffer;
  int32_t m_FrameWait;
  CFULLSCREEN m_FullScreen;
  bool m_Windowed;
  int32_t m_Width, m_Height, m_Frequency;
};

// The engine's display and its back buffer, used when drawing goes through GDI.
extern CGDIGRAPHICS g_GdiGraphics;
extern CGDISPRITE g_GdiBackBuffer;
