// The sprite cursor.
#include "graphics/cSpriteCursor.h"
#include "graphics/cDgraphics.h"
#include "graphics/cSurface.h"
#include "graphics/cTexture.h"

// Keeps a list of textures as cursor frames and hands the picture of the current one to the
// Direct3D device. Show swaps the Windows cursor for the device's, MoveToMouse copies the mouse
// position to it, and Update picks a frame and uploads it only when its number has changed. They
// share m_Device, which starts null, and the list, which owns its textures.
CSPRITECURSOR::CSPRITECURSOR() : m_Device(nullptr), m_CurrentFrame(-1), m_Status("CSPRITECURSOR") { Reset(); }

CSPRITECURSOR::~CSPRITECURSOR() { Reset(); }

void CSPRITECURSOR::Reset()
{
  // The list holds bare pointers, so each texture is deleted here before Clear forgets them.
  for (CTEXTURE* frame : GetList()) {
    frame->Release();
    delete frame;
  }
  Clear();
  m_Device = nullptr;
  m_CurrentFrame = -1;
}

CTEXTURE* CSPRITECURSOR::GetFrameTexture(int index)
{
  if (!MoveTo(index) || IsAtEnd()) return nullptr;
  return GetCurrent();
}

bool CSPRITECURSOR::Show(int, WORD mode)
{
  m_Status.Begin();
  if (mode != kShowMode) return m_Status.Fail(CERRORCODE::ERR_INVALID_FLAG);
  if (!m_Device || !m_Device->GetDevice()) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!GetCount()) return m_Status.Fail(CERRORCODE::ERR_ZERO);
  SetCursor(nullptr);
  // ShowCursor answers the previous state, not a result code.
  m_Device->GetDevice()->ShowCursor(TRUE);
  return true;
}

bool CSPRITECURSOR::MoveToMouse(int, int)
{
  m_Status.Begin();
  if (!m_Device || !m_Device->GetDevice()) return !m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!GetCount()) return !m_Status.Fail(CERRORCODE::ERR_ZERO);
  POINT p{};
  GetCursorPos(&p);
  m_Device->GetDevice()->SetCursorPosition(p.x, p.y, 0);
  return true;
}

bool CSPRITECURSOR::Update(int frame, DWORD flags)
{
  m_Status.Begin();
  if (!GetCount()) return !m_Status.Fail(CERRORCODE::ERR_ZERO);
  if (flags & ADVANCE_BY_TIME) {
    m_Animation.AdvanceByTime();
    frame = m_Animation.currentFrame.Get();
  }
  // m_CurrentFrame is -1 after Reset or Invalidate, so the next frame from 0 up is uploaded even
  // if it was the last one shown.
  if (frame == m_CurrentFrame) return true;
  m_CurrentFrame = frame;
  CTEXTURE* texture = GetFrameTexture(frame);
  if (!texture || !m_Device || !m_Device->GetDevice()) return !m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  CSURFACE surface;
  if (!texture->GetSurfaceLevel(&surface, 0)) return true;
  m_Status.Check(m_Device->GetDevice()->SetCursorProperties(0, 0, surface.GetInterface()),
                 CSPRITECURSORERROR::ERR_SETCURSORPROPERTIES);
  return true;
}
