// A Direct3D surface: an offscreen plain surface, the back buffer, a render target or one mip
// level of a texture. It locks into a pixel buffer, copies rectangles by the route the two pools
// allow, saves as a picture file, and a default-pool one survives a device reset.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include "graphics/cDgDisplay.h"
#include "core/cError.h"
#include "core/cRect.h"
#include "graphics/cBuffer.h"
#include "graphics/cDgStatus.h"
#include "graphics/cPixelBuffer.h"
#include "graphics/gdi/cPixelFormat.h"

class CDGRAPHICS;
class CTEXTURE;

// What a surface is bound to, which decides how it comes back after a device reset.
enum CSURFACEBINDING {
  SURFACEBIND_NONE,
  SURFACEBIND_OFFSCREEN,     // made by CreateOffscreenSurface: contents kept across a reset
  SURFACEBIND_BACKBUFFER,    // GetBackBuffer: let go and taken again
  SURFACEBIND_RENDERTARGET,  // GetRenderTarget: let go and taken again
  SURFACEBIND_LEVEL,         // a texture's mip level, sharing the texture's lifetime: the texture
                             // lets go of it around a reset and binds it to its new level after
};

class CSURFACE : public CDGRESETHOOK {
public:
  CSURFACE();
  ~CSURFACE();
  CSURFACE(const CSURFACE&) = delete;
  CSURFACE& operator=(const CSURFACE&) = delete;

  void Release();
  bool IsEmpty() const { return m_Surface == nullptr; }
  bool GetDesc();
  CRECT GetRect() const { return CRECT(0, 0, static_cast<int>(m_Desc.Width), static_cast<int>(m_Desc.Height)); }
  // An all-zero rectangle locks the whole surface.
  bool Lock(CRECT rect);
  bool Unlock();
  bool IsLockable() const;

  // All-zero rectangles stand for the whole surfaces; the pools choose the route.
  bool CopyRect(CSURFACE* source, CRECT dest, CRECT src);
  bool StretchFrom(CSURFACE* source, CRECT dest, CRECT src);
  bool CopyThroughMemory(CSURFACE* source, CRECT dest, CRECT src);
  bool UpdateFrom(CSURFACE* source, CRECT dest, CRECT src);
  bool CopyBySoftware(CSURFACE* source, CRECT dest, CRECT src);

  bool LoadFromBuffer(CBUFFER& data, CRECT dest, CRECT src);
  bool SaveToMemory(CBUFFER* out);
  bool SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format, CRECT rect);

  void SaveForReset() override;
  bool RestoreAfterReset() override;
  void DetachDevice() override { m_Device = nullptr; }

  // Takes over one reference of a surface the binder got; the binder reads the description next.
  void Bind(IDirect3DSurface9* surface, CDGRAPHICS* device, CSURFACEBINDING binding, int index = 0);
  // The 32-bit A8R8G8B8 channel layout of texture levels and offscreen surfaces.
  void SetArgbFormat() { m_PixelFormat.Setup(32, 0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu); }

  IDirect3DSurface9* GetInterface() const { return m_Surface; }
  CDGRAPHICS* GetDevice() const { return m_Device; }
  const D3DSURFACE_DESC& GetDescription() const { return m_Desc; }
  CSURFACEBINDING GetBinding() const { return m_Binding; }
  bool IsLocked() const { return m_Locked; }
  CPIXELBUFFER& GetPixels() { return m_Pixels; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }
  CSURFACEERROR& GetErrorRecord() { return m_Status.GetRecord(); }

  bool m_Locked;
  bool m_BackBufferBound;
  CPIXELFORMAT m_PixelFormat;

private:
  friend class CDGRAPHICS;
  friend class CTEXTURE;
  bool CheckRects(CSURFACE* source, CRECT& dest, CRECT& src);
  void DropInterface();

  CDGRAPHICS* m_Device;
  CBUFFER m_ResetCopy;
  IDirect3DSurface9* m_Surface;
  CDGSTATUS<CSURFACEERROR> m_Status;
  D3DSURFACE_DESC m_Desc;
  CPIXELBUFFER m_Pixels;
  CSURFACEBINDING m_Binding;
  int m_TargetIndex;    // the render target's index, or the texture level's
  CTEXTURE* m_LevelOf;  // the texture whose level this is
};

// The plain copy (software effect type 10) of one locked picture into another.
bool CopyPixels(CPIXELBUFFER& destination, CPIXELBUFFER& source);

// Managed, system-memory and scratch memory, and default-pool memory of exactly the dynamic usage.
bool IsLockablePool(D3DPOOL pool, DWORD usage);
// An all-zero rectangle stands for the whole area.
CRECT WholeIfZero(const CRECT& rect, const CRECT& whole);
// True when the rectangle lies inside the area.
bool LiesInside(const CRECT& rect, const CRECT& area);
