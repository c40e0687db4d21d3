#include "graphics/gdi/cGdiGraphics.h"
#include "graphics/gdi/cEffect.h"

CGDIGRAPHICS g_GdiGraphics;
CGDISPRITE g_GdiBackBuffer;

CGDIGRAPHICS::CGDIGRAPHICS()
  : m_DrawTarget(nullptr),
    m_BackBuffer(nullptr),
    m_FrameWait(kNoFrameWait),
    m_Windowed(false),
    m_Width(0),
    m_Height(0),
    m_Frequency(0)
{
}

// The full-screen part puts back a desktop mode it changed when it goes. Sprites that outlive
// the display at exit then find no target of theirs in it.
CGDIGRAPHICS::~CGDIGRAPHICS()
{
  m_DrawTarget = nullptr;
  m_BackBuffer = nullptr;
}

bool CGDIGRAPHICS::Create(HWND window, int width, int height, int frequency)
{
  m_Width = width;
  m_Height = height;
  m_FullScreen.m_Window.SetHandle(window);
  m_FullScreen.m_DisplayMode.GetCurrent();
  m_FullScreen.m_ClientWidth = width;
  m_FullScreen.m_ClientHeight = height;
  m_FullScreen.m_WindowMode = true;
  m_Windowed = true;
  m_Frequency = frequency;
  m_FullScreen.m_Refresh = frequency;
  m_FullScreen.SaveStyles();
  return true;
}

void CGDIGRAPHICS::Bind(CGDISPRITE* sprite)
{
  CEFFECT::Initialize();
  sprite->m_Owner = this;
}

bool CGDIGRAPHICS::CreateSprite(CGDISPRITE* sprite, int width, int height, int bitsPerPixel)
{
  if (!sprite || !sprite->m_Canvas.Create(width, height, bitsPerPixel)) return false;
  Bind(sprite);
  sprite->m_Animation.Clear();  // frames of an earlier picture would read this one
  sprite->TakeRect(sprite->GetSoftSpriteFullRect());
  sprite->m_EffectType = bitsPerPixel == 32 ? CEFFECT::TYPE_ALPHA : CEFFECT::TYPE_COPY;
  return true;
}

bool CGDIGRAPHICS::CreateFillSprite(CGDISPRITE* sprite, int width, int height, uint32_t argb)
{
  if (!sprite) return false;
  // No picture: an earlier one would be drawn in place of the colour.
  sprite->m_Canvas.Release();
  sprite->m_Animation.Clear();
  Bind(sprite);
  sprite->TakeRect(CRECT(0, 0, width, height));
  sprite->SetSoftSpriteColor(argb);
  sprite->m_EffectType = CEFFECT::TYPE_FILL_BLEND;
  return true;
}

bool CGDIGRAPHICS::LoadSprite(CGDISPRITE* sprite, const char* name, const char* pack, const PACK_ENTRY* entry)
{
  if (!sprite || !sprite->m_Canvas.Load(name, pack, entry)) return false;
  // A picture without a trailer has no frames. Cells reaching past the sheet are kept: drawing
  // reads only the part on the sheet.
  sprite->m_Animation.LoadFromFile(name, pack);
  sprite->m_FileName = name;
  sprite->m_ArchiveName = pack ? pack : "";
  Bind(sprite);
  sprite->m_Position = POINT{0, 0};
  sprite->ResetSoftSpriteSize();
  sprite->m_EffectType = sprite->GetBitmap().GetBitsPerPixel() == 32 ? CEFFECT::TYPE_ALPHA : CEFFECT::TYPE_COPY;
  return true;
}

bool CGDIGRAPHICS::CreateSpriteFont(CGDISPRITEFONT* font, const char* face, int height, int weight, bool italic)
{
  return font && font->Create(this, face, height, weight, italic);
}

CGDIDC* CGDIGRAPHICS::GetDrawTargetDC()
{
  if (!m_DrawTarget || !m_DrawTarget->HasPicture()) return nullptr;
  return &m_DrawTarget->GetCanvas().GetDC();
}

bool CGDIGRAPHICS::Present()
{
  const bool drawn = PresentWithoutWait();
  // With GDI the frame wait belongs to the present; the Direct3D present leaves it to its command.
  if (drawn && m_FrameWait != kNoFrameWait) Sleep(static_cast<DWORD>(m_FrameWait));
  return drawn;
}

bool CGDIGRAPHICS::PresentWithoutWait()
{
  if (!m_BackBuffer || !m_BackBuffer->HasPicture()) return false;
  CWINDC& windowDC = m_FullScreen.m_Window.m_DC;
  if (!windowDC.Begin(false)) return false;
  CGDIDC window;
  window.Attach(windowDC.Get());
  const bool drawn = window.BitBlt(&m_BackBuffer->GetCanvas().GetDC(), 0, 0, m_BackBuffer->GetSoftSpriteFullRect());
  window.Detach();
  windowDC.End();
  return drawn;
}

bool CGDIGRAPHICS::ToggleFullScreen()
{
  const bool switched = m_FullScreen.Toggle();
  m_Windowed = m_FullScreen.m_WindowMode;
  return switched;
}
