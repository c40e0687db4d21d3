// Textures.
#include "graphics/cTexture.h"
#include <algorithm>
#include <cstring>
#include "graphics/cDgraphics.h"

// Holds one Direct3D texture with its names, animation and size records, and lends its mip levels
// to surfaces. Copying and saving bind a temporary surface to a level with GetSurfaceLevel and let
// CSURFACE do the work; Lock and FillAlpha reach the pixels of level 0 directly. m_Levels lists
// the bound surfaces without owning them, and a surface's own Release takes it out again. For a
// reset, SaveForReset copies the contents and drops the interfaces, then RestoreAfterReset makes
// the texture again, refills it and binds the listed surfaces to the new levels.
CTEXTURE::CTEXTURE() : m_Locked(false), m_Device(nullptr), m_Texture(nullptr), m_Status("CTEXTURE")
{
  std::memset(&m_ImageInfo, 0, sizeof m_ImageInfo);
  std::memset(&m_LevelDesc, 0, sizeof m_LevelDesc);
  Release();
}

CTEXTURE::~CTEXTURE() { Release(); }

// The description, image information and level list stay, since RestoreAfterReset builds the new
// texture from them.
void CTEXTURE::DropInterface()
{
  if (m_Locked && m_Texture) m_Texture->UnlockRect(0);
  if (m_Texture) m_Texture->Release();
  m_Texture = nullptr;
  m_Locked = false;
  m_Pixels.Clear();
}

void CTEXTURE::ForgetLevel(CSURFACE* surface)
{
  m_Levels.erase(std::remove(m_Levels.begin(), m_Levels.end(), surface), m_Levels.end());
}

void CTEXTURE::ReleaseLevels()
{
  // The list is swapped out and m_LevelOf cleared first, so that a surface's Release does not call
  // ForgetLevel and change a list being walked.
  std::vector<CSURFACE*> levels;
  levels.swap(m_Levels);
  for (CSURFACE* surface : levels) {
    surface->m_LevelOf = nullptr;
    surface->Release();
  }
}

void CTEXTURE::RebindLevels()
{
  // Binding a surface again takes it out of the list and puts it back.
  const std::vector<CSURFACE*> levels = m_Levels;
  // The walk is over a copy because GetSurfaceLevel edits m_Levels. The level index survives the
  // surface's Release.
  for (CSURFACE* surface : levels) GetSurfaceLevel(surface, surface->m_TargetIndex);
}

void CTEXTURE::DetachDevice()
{
  m_Device = nullptr;
  for (CSURFACE* surface : m_Levels) surface->DetachDevice();
}

void CTEXTURE::ReleaseTexture()
{
  if (m_Texture && m_Device && m_LevelDesc.Pool == D3DPOOL_DEFAULT) m_Device->GetDisplay().m_Textures.Remove(this);
  // A surface left on a level would keep the old texture alive behind this object's back.
  ReleaseLevels();
  DropInterface();
  m_ResetCopy.clear();
  m_ResetSurface.Release();
  std::memset(&m_ImageInfo, 0, sizeof m_ImageInfo);
  std::memset(&m_LevelDesc, 0, sizeof m_LevelDesc);
}

void CTEXTURE::Release()
{
  ReleaseTexture();
  m_FileName = "";
  m_ArchiveName = "";
  m_Animation.Clear();
  // ReleaseTexture needs the device to leave the display's list, so it is cleared last.
  m_Device = nullptr;
}

bool CTEXTURE::HasAnimation() const { return m_Animation.totalFrame.Get() > 0; }

void CTEXTURE::SetPixelFormatFor(D3DFORMAT format)
{
  switch (format) {
    case D3DFMT_A8R8G8B8: m_PixelFormat.Setup(32, 0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu); break;
    case D3DFMT_A4R4G4B4: m_PixelFormat.Setup(16, 0xF000u, 0xF00u, 0xF0u, 0xFu); break;
    case D3DFMT_A8: m_PixelFormat.Setup(8, 0xFFu, 0, 0, 0); break;
    default: break;
  }
}

bool CTEXTURE::GetLevelDesc(int level)
{
  m_Status.Begin();
  if (!m_Texture) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // m_LevelDesc is overwritten by whichever level is asked for. GetLevelRect, Lock and
  // RestoreAfterReset take it for level 0, so level 0 should be the last one read.
  m_Status.SetResult(m_Texture->GetLevelDesc(level, &m_LevelDesc));
  return SUCCEEDED(m_Status.GetResult());
}

bool CTEXTURE::GetSurfaceLevel(CSURFACE* target, int level)
{
  m_Status.Begin();
  if (!m_Device || !m_Texture || !target) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // This takes the target out of the level list it was in, so it is not listed twice.
  target->Release();
  IDirect3DSurface9* surface = nullptr;
  if (!m_Status.Check(m_Texture->GetSurfaceLevel(level, &surface), CTEXTUREERROR::ERR_GETSURFACELEVEL)) return false;
  // Direct3D added a reference for this pointer, and Bind takes it over; the surface's Release
  // gives it back.
  target->Bind(surface, m_Device, SURFACEBIND_LEVEL, level);
  target->m_LevelOf = this;
  m_Levels.push_back(target);
  if (!target->GetDesc()) return false;
  target->SetArgbFormat();
  return true;
}

bool CTEXTURE::Lock(CRECT rect)
{
  m_Status.Begin();
  if (!m_Texture) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (m_Locked) return m_Status.Fail(CERRORCODE::ERR_LOCK_ALREADY);
  int bits;
  // The bit count must fit the channel masks, so only formats known to SetPixelFormatFor can be
  // locked.
  switch (m_LevelDesc.Format) {
    case D3DFMT_A8R8G8B8: bits = 32; break;
    case D3DFMT_A4R4G4B4: bits = 16; break;
    case D3DFMT_A8: bits = 8; break;
    default: return m_Status.Fail(CTEXTUREERROR::ERR_INVALID_FORMAT);
  }
  // The level is meant, not the picture: for a 100 x 60 picture in a 128 x 64 texture all 128 x 64
  // pixels are locked, while SaveToFile takes 100 x 60.
  rect = WholeIfZero(rect, GetLevelRect());
  if (!rect.IsValid() || !LiesInside(rect, GetLevelRect())) return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
  D3DLOCKED_RECT locked{};
  if (!m_Status.Check(m_Texture->LockRect(0, &locked, &rect, D3DLOCK_NOSYSLOCK), CERRORCODE::ERR_LOCK)) return false;
  m_Pixels.Attach(static_cast<BYTE*>(locked.pBits), rect.Width(), rect.Height(), bits, locked.Pitch, &m_PixelFormat,
                  false, rect);
  m_Locked = true;
  return true;
}

bool CTEXTURE::Unlock()
{
  m_Status.Begin();
  if (!m_Texture) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Locked) return m_Status.Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  if (!m_Status.Check(m_Texture->UnlockRect(0), CERRORCODE::ERR_UNLOCK)) return false;
  m_Pixels.Clear();
  m_Locked = false;
  return true;
}

bool CTEXTURE::IsLockable() const { return IsLockablePool(m_LevelDesc.Pool, m_LevelDesc.Usage); }

bool CTEXTURE::CheckRects(const CRECT& destWhole, const CRECT& srcWhole, CRECT& dest, CRECT& src)
{
  dest = WholeIfZero(dest, destWhole);
  src = WholeIfZero(src, srcWhole);
  if (!LiesInside(dest, destWhole)) return m_Status.Fail(CTEXTUREERROR::ERR_DEST_RECT);
  if (!LiesInside(src, srcWhole)) return m_Status.Fail(CTEXTUREERROR::ERR_SRC_RECT);
  return true;
}

bool CTEXTURE::CopyRect(CTEXTURE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!m_Device || !source || !m_Device->GetDevice() || !m_Texture || !source->m_Texture)
    return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!CheckRects(GetLevelRect(), source->GetLevelRect(), dest, src)) return false;
  // Both leave their textures' level lists when they go out of scope.
  CSURFACE to, from;
  if (!GetSurfaceLevel(&to, 0)) return false;
  if (!source->GetSurfaceLevel(&from, 0)) return m_Status.Fail(source->GetError());
  if (to.CopyRect(&from, dest, src)) return true;
  m_Status.SetResult(to.GetResult());
  return false;
}

bool CTEXTURE::CopyFromSurface(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!source) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  CSURFACE level;
  if (!GetSurfaceLevel(&level, 0)) return false;
  if (level.CopyRect(source, dest, src)) return true;
  m_Status.SetResult(level.GetResult());
  return false;
}

bool CTEXTURE::SaveToMemory(CBUFFER* out, int level)
{
  m_Status.Begin();
  if (!out || !m_Texture) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  CSURFACE surface;
  if (!GetSurfaceLevel(&surface, level)) return false;
  if (surface.SaveToMemory(out)) return true;
  // The surface and its record end with this call, so the result is copied out.
  m_Status.SetResult(surface.GetResult());
  return m_Status.Fail(CTEXTUREERROR::ERR_SAVETOFILEINMEMORY);
}

bool CTEXTURE::SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format, CRECT rect)
{
  m_Status.Begin();
  if (!m_Texture) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  rect = WholeIfZero(rect, GetImageRect());
  CSURFACE surface;
  if (!GetSurfaceLevel(&surface, 0)) return false;
  if (surface.SaveToFile(path, format, rect)) return true;
  m_Status.SetResult(surface.GetResult());
  return false;
}

bool CTEXTURE::FillAlpha(int value)
{
  m_Status.Begin();
  if (!m_Device) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!Lock(CRECT())) return false;
  // 16-bit and 8-bit textures lock too but are left as they are and reported as an invalid format.
  if (m_Pixels.bitsPerPixel == 32) {
    // With alpha mask 0xFF000000 and value 0x80, pixel 0xFF102030 becomes 0x80102030. Bits above
    // the low eight are dropped, so 256 counts as 0.
    const DWORD keep = ~m_PixelFormat.alpha.mask, alpha = m_PixelFormat.alpha.From8(value & 0xFF);
    BYTE* row = m_Pixels.row;
    for (int y = 0; y < m_Pixels.height; ++y, row += m_Pixels.pitch) {
      DWORD* pixel = reinterpret_cast<DWORD*>(row);
      for (int x = 0; x < m_Pixels.width; ++x) pixel[x] = (pixel[x] & keep) | alpha;
    }
  }
  // Read before Unlock, which clears the pixel buffer.
  const bool wide = m_Pixels.bitsPerPixel == 32;
  Unlock();
  return wide || m_Status.Fail(CTEXTUREERROR::ERR_INVALID_FORMAT);
}

void CTEXTURE::SaveForReset()
{
  m_Status.Begin();
  if (!m_Texture || !m_Device) return;
  m_ResetCopy.clear();
  if (!IsRenderTarget()) {
    const DWORD levels = m_Texture->GetLevelCount();
    for (DWORD level = 0; level < levels; ++level) {
      // A buffer is added even if the save then fails, so that the index in m_ResetCopy stays the
      // level number.
      m_ResetCopy.emplace_back(new CBUFFER);
      SaveToMemory(m_ResetCopy.back().get(), static_cast<int>(level));
    }
  } else {
    // A render target's contents exist only in video memory: they wait in system memory.
    CSURFACE level;
    // GetRenderTargetData needs a system-memory surface of the same size and format, hence the
    // values from m_LevelDesc. Only level 0 is kept.
    if (GetSurfaceLevel(&level, 0) &&
        m_Device->CreateOffscreenSurface(&m_ResetSurface, m_LevelDesc.Width, m_LevelDesc.Height, D3DPOOL_SYSTEMMEM,
                                         m_LevelDesc.Format))
      m_Status.SetResult(
          m_Device->GetDevice()->GetRenderTargetData(level.GetInterface(), m_ResetSurface.GetInterface()));
  }
  // A level still held elsewhere would keep the texture referenced and the reset refused.
  for (CSURFACE* surface : m_Levels) surface->DropInterface();
  DropInterface();
}

bool CTEXTURE::RestoreAfterReset()
{
  m_Status.Begin();
  if (!m_Device) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  CDGRAPHICS* device = m_Device;
  // Both records are copied out because this object is handed to the creation call; the picture's
  // own size is put back right after it.
  const D3DXIMAGE_INFO info = m_ImageInfo;
  const D3DSURFACE_DESC before = m_LevelDesc;
  // In the format and at the level size it had, not fixed ones: D3DX may have chosen the size.
  const bool made = device->CreateTextureAt(this, info.Width, info.Height, before.Width, before.Height, before.Pool,
                                            before.Usage, before.Format);
  m_ImageInfo = info;
  if (made) {
    if (!IsRenderTarget()) {
      // The new texture may have fewer levels than were saved; the extra images are skipped.
      for (size_t level = 0; level < m_ResetCopy.size() && level < m_Texture->GetLevelCount(); ++level) {
        CSURFACE surface;
        if (!m_ResetCopy[level]->IsEmpty() && GetSurfaceLevel(&surface, static_cast<int>(level)))
          surface.LoadFromBuffer(*m_ResetCopy[level], surface.GetRect(), surface.GetRect());
      }
    } else if (!m_ResetSurface.IsEmpty()) {
      CSURFACE level;
      if (GetSurfaceLevel(&level, 0))
        m_Status.SetResult(
            device->GetDevice()->UpdateSurface(m_ResetSurface.GetInterface(), nullptr, level.GetInterface(), nullptr));
    }
  }
  m_ResetCopy.clear();
  m_ResetSurface.Release();
  if (made) {
    // Surfaces held elsewhere get the new levels only now; on failure they are released, and the
    // cleared device makes a further restore stop at once.
    RebindLevels();
  } else {
    ReleaseLevels();
    m_Device = nullptr;
  }
  return made;
}
