// An animated hardware mouse cursor made of 32 x 32 textures cut from one picture and shown
// through the device's cursor calls; the device advances it on every present.
#pragma once
#include <d3d9.h>
#include "core/cError.h"
#include "core/cList.h"
#include "graphics/cAnimation.h"
#include "graphics/cDgStatus.h"
#include "graphics/cSprite.h"

class CDGRAPHICS;
class CTEXTURE;

class CSPRITECURSOR : public CLISTTEMPLATE<CTEXTURE*>, public CSPRITEENUMS {
public:
  static const int kCellSize = 32;
  static const WORD kShowMode = 1;

  CSPRITECURSOR();
  ~CSPRITECURSOR();
  CSPRITECURSOR(const CSPRITECURSOR&) = delete;
  CSPRITECURSOR& operator=(const CSPRITECURSOR&) = delete;

  void Reset();
  bool Show(int unused, WORD mode);
  bool MoveToMouse(int unused1 = 0, int unused2 = 0);
  bool Update(int frame, DWORD flags);
  void Invalidate() { m_CurrentFrame = -1; }
  CTEXTURE* GetFrameTexture(int index);

  CANIMATION& GetAnimation() { return m_Animation; }
  int GetCurrentFrame() const { return m_CurrentFrame; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

private:
  friend class CDGRAPHICS;
  CDGRAPHICS* m_Device;
  CANIMATION m_Animation;
  int m_CurrentFrame;
  CDGSTATUS<CSPRITECURSORERROR> m_Status;
};
