// A Direct3D texture made from the bytes of a picture file, with the picture's animation frames.
// The picture's own size is the image information's; the texture's is level 0's (the device
// rounds up to powers of two). A default-pool texture survives a device reset.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include <memory>
#include <vector>
#include "graphics/cDgDisplay.h"
#include "core/cError.h"
#include "core/cRect.h"
#include "core/cString.h"
#include "graphics/cAnimation.h"
#include "graphics/cBuffer.h"
#include "graphics/cDgStatus.h"
#include "graphics/cPixelBuffer.h"
#include "graphics/cSurface.h"
#include "graphics/gdi/cPixelFormat.h"

class CDGRAPHICS;

class CTEXTURE : public CDGRESETHOOK {
public:
  CTEXTURE();
  ~CTEXTURE();
  CTEXTURE(const CTEXTURE&) = delete;
  CTEXTURE& operator=(const CTEXTURE&) = delete;

  void Release();
  // Lets go of the texture (and its registry entry) but keeps the names and the animation: a
  // load that fails half-way.
  void ReleaseTexture();
  bool IsEmpty() const { return m_Texture == nullptr; }
  bool HasAnimation() const;
  bool GetLevelDesc(int level);
  CRECT GetImageRect() const
  {
    return CRECT(0, 0, static_cast<int>(m_ImageInfo.Width), static_cast<int>(m_ImageInfo.Height));
  }
  CRECT GetLevelRect() const
  {
    return CRECT(0, 0, static_cast<int>(m_LevelDesc.Width), static_cast<int>(m_LevelDesc.Height));
  }
  bool GetSurfaceLevel(CSURFACE* target, int level);
  // An all-zero rectangle locks the whole level 0.
  bool Lock(CRECT rect);
  bool Unlock();
  bool IsLockable() const;

  // Level 0 of both textures through temporary surfaces, by the route the pools allow.
  bool CopyRect(CTEXTURE* source, CRECT dest, CRECT src);
  bool CopyFromSurface(CSURFACE* source, CRECT dest, CRECT src);
  // One level as a DDS image in memory. Wine's D3DX cannot save a whole texture to memory, so
  // textures keep their levels one surface image each.
  bool SaveToMemory(CBUFFER* out, int level = 0);
  // An all-zero rectangle saves the picture's own size, not the padded texture.
  bool SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format, CRECT rect);
  bool FillAlpha(int value);

  void SaveForReset() override;
  bool RestoreAfterReset() override;
  // The surfaces on its levels forget the device with it.
  void DetachDevice() override;

  // The channel layout of a texture format (21, 26 or 28; others keep theirs).
  void SetPixelFormatFor(D3DFORMAT format);

  IDirect3DTexture9* GetInterface() const { return m_Texture; }
  CDGRAPHICS* GetDevice() const { return m_Device; }
  const D3DXIMAGE_INFO& GetImageInfo() const { return m_ImageInfo; }
  const D3DSURFACE_DESC& GetLevelDescription() const { return m_LevelDesc; }
  CANIMATION& GetAnimation() { return m_Animation; }
  CPIXELBUFFER& GetPixels() { return m_Pixels; }
  const CSTRING& GetFileName() const { return m_FileName; }
  const CSTRING& GetArchiveName() const { return m_ArchiveName; }
  // The names of the picture a copy was made from.
  void SetSourceNames(const CSTRING& file, const CSTRING& archive)
  {
    m_FileName = file;
    m_ArchiveName = archive;
  }
  bool IsLocked() const { return m_Locked; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }
  CTEXTUREERROR& GetErrorRecord() { return m_Status.GetRecord(); }

  bool m_Locked;
  CPIXELFORMAT m_PixelFormat;

private:
  friend class CDGRAPHICS;
  friend class CSURFACE;
  bool CheckRects(const CRECT& destWhole, const CRECT& srcWhole, CRECT& dest, CRECT& src);
  void DropInterface();
  // The surfaces bound to this texture's levels: they go with the texture, and a reset gives
  // them the levels of the texture made again.
  void ForgetLevel(CSURFACE* surface);
  void ReleaseLevels();
  void RebindLevels();
  bool IsRenderTarget() const { return (m_LevelDesc.Usage & D3DUSAGE_RENDERTARGET) != 0; }

  CDGRAPHICS* m_Device;
  std::vector<std::unique_ptr<CBUFFER>> m_ResetCopy;  // one image per level
  CSURFACE m_ResetSurface;
  IDirect3DTexture9* m_Texture;
  CDGSTATUS<CTEXTUREERROR> m_Status;
  CSTRING m_FileName;
  CSTRING m_ArchiveName;
  D3DXIMAGE_INFO m_ImageInfo;
  D3DSURFACE_DESC m_LevelDesc;
  CPIXELBUFFER m_Pixels;
  CANIMATION m_Animation;
  std::vector<CSURFACE*> m_Levels;  // bound by GetSurfaceLevel, not owned
};
