// Surfaces.
#include "graphics/cSurface.h"
#include <algorithm>
#include <cstring>
#include "graphics/cDgraphics.h"
#include "graphics/cTexture.h"
#include "graphics/gdi/cEffect.h"

namespace {

// Wraps one Direct3D surface through binding, locking, copying, saving and device resets. Whoever
// binds a surface calls GetDesc next, since m_Desc supplies the size, format and pool that the
// other methods check and choose by. CopyRect fills in and checks the rectangles, then goes by
// StretchRect, by a DDS image in memory or by locked pixels, depending on the two pools. Around a
// reset SaveForReset comes first and lets the interface go, and RestoreAfterReset makes it again
// from the binding and description that stayed behind.
bool IsZero(const CRECT& r) { return r.IsEqual(0, 0, 0, 0); }

DWORD FilterFor(const CRECT& dest, const CRECT& src)
{
  // Equal sizes are copied pixel for pixel; only a change of size, say 64 x 64 to 32 x 32, is
  // filtered.
  return dest.IsSameSize(src) ? D3DX_FILTER_NONE : D3DX_FILTER_LINEAR;
}

}  // namespace

// Only four zeros count as zero: an empty rectangle such as (5, 5, 5, 5) comes back unchanged.
CRECT WholeIfZero(const CRECT& rect, const CRECT& whole) { return IsZero(rect) ? whole : rect; }

// Clipping to the area must change nothing: (32, 0, 96, 64) in a 64 x 64 area clips to (32, 0, 64,
// 64), so it fails.
bool LiesInside(const CRECT& rect, const CRECT& area) { return rect.Intersect(area).IsEqual(rect); }

bool CopyPixels(CPIXELBUFFER& destination, CPIXELBUFFER& source)
{
  CEFFECT copy;
  copy.SetBuffers(&destination, &source);
  return copy.Run(CEFFECT::TYPE_COPY);
}

CSURFACE::CSURFACE()
  : m_Locked(false),
    m_BackBufferBound(false),
    m_Device(nullptr),
    m_Surface(nullptr),
    m_Status("CSURFACE"),
    m_Binding(SURFACEBIND_NONE),
    m_TargetIndex(0),
    m_LevelOf(nullptr)
{
  std::memset(&m_Desc, 0, sizeof m_Desc);
}

CSURFACE::~CSURFACE() { Release(); }

// m_Device, m_Desc and m_Binding are left alone, because RestoreAfterReset rebuilds the surface
// from them. The unlock needs the interface, so it comes before the release.
void CSURFACE::DropInterface()
{
  if (m_Locked && m_Surface) m_Surface->UnlockRect();
  if (m_Surface) m_Surface->Release();
  m_Surface = nullptr;
  m_Locked = false;
  m_Pixels.Clear();
}

void CSURFACE::Release()
{
  // This test reads the interface and the device, so it runs before they are cleared below.
  if (m_Surface && m_Device && m_Desc.Pool == D3DPOOL_DEFAULT) m_Device->GetDisplay().m_Surfaces.Remove(this);
  if (m_LevelOf) m_LevelOf->ForgetLevel(this);
  m_LevelOf = nullptr;
  DropInterface();
  m_ResetCopy.Release();
  m_Device = nullptr;
  m_BackBufferBound = false;
  m_Binding = SURFACEBIND_NONE;
}

void CSURFACE::Bind(IDirect3DSurface9* surface, CDGRAPHICS* device, CSURFACEBINDING binding, int index)
{
  // The old pointer is overwritten, not released, so the surface must be empty when it is bound.
  m_Surface = surface;
  m_Device = device;
  m_Binding = binding;
  m_TargetIndex = index;
  m_BackBufferBound = binding == SURFACEBIND_BACKBUFFER;
}

bool CSURFACE::GetDesc()
{
  m_Status.Begin();
  if (!m_Surface) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  return m_Status.Check(m_Surface->GetDesc(&m_Desc), CERRORCODE::ERR_GETDESC);
}

bool CSURFACE::Lock(CRECT rect)
{
  m_Status.Begin();
  if (!m_Surface) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (m_Locked) return m_Status.Fail(CERRORCODE::ERR_LOCK_ALREADY);
  const D3DFORMAT format = m_Desc.Format;
  const bool wide = format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8;
  // Surfaces other than the back buffer must be 32-bit; the back buffer may also have one of the
  // 16-bit formats tested next.
  if (!m_BackBufferBound && !wide) return false;
  const int bits = (format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5) ? 16 : 32;
  rect = WholeIfZero(rect, GetRect());
  // A rectangle outside the surface would hand out memory that is not there.
  if (!rect.IsValid() || !LiesInside(rect, GetRect())) return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
  D3DLOCKED_RECT locked{};
  if (!m_Status.Check(m_Surface->LockRect(&locked, &rect, D3DLOCK_NOSYSLOCK), CERRORCODE::ERR_LOCK)) return false;
  // pBits points at the corner of the locked rectangle, but the pitch is that of the surface's own
  // rows, so rows are stepped by pitch and not by width times pixel size.
  m_Pixels.Attach(static_cast<BYTE*>(locked.pBits), rect.Width(), rect.Height(), bits, locked.Pitch, &m_PixelFormat,
                  false, rect);
  m_Locked = true;
  return true;
}

bool CSURFACE::Unlock()
{
  m_Status.Begin();
  if (!m_Surface) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Locked) return m_Status.Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  // A failed unlock keeps m_Locked and the pixel buffer, so the call can be repeated.
  if (!m_Status.Check(m_Surface->UnlockRect(), CERRORCODE::ERR_UNLOCK)) return false;
  m_Pixels.Clear();
  m_Locked = false;
  return true;
}

bool IsLockablePool(D3DPOOL pool, DWORD usage)
{
  switch (pool) {
    case D3DPOOL_MANAGED:
    case D3DPOOL_SYSTEMMEM:
    case D3DPOOL_SCRATCH: return true;
    case D3DPOOL_DEFAULT: return usage == D3DUSAGE_DYNAMIC;
    default: return false;
  }
}

bool CSURFACE::IsLockable() const { return IsLockablePool(m_Desc.Pool, m_Desc.Usage); }

bool CSURFACE::CheckRects(CSURFACE* source, CRECT& dest, CRECT& src)
{
  if (!m_Device || !source || !m_Device->GetDevice() || !m_Surface || !source->m_Surface)
    return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // The caller's rectangles are filled in place. A second check in StretchFrom or
  // CopyThroughMemory then finds them whole and leaves them.
  dest = WholeIfZero(dest, GetRect());
  src = WholeIfZero(src, source->GetRect());
  if (!LiesInside(dest, GetRect())) return m_Status.Fail(CSURFACEERROR::ERR_DEST_RECT);
  if (!LiesInside(src, source->GetRect())) return m_Status.Fail(CSURFACEERROR::ERR_SRC_RECT);
  return true;
}

bool CSURFACE::CopyRect(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!CheckRects(source, dest, src)) return false;
  const bool destDefault = m_Desc.Pool == D3DPOOL_DEFAULT;
  const bool srcDefault = source->m_Desc.Pool == D3DPOOL_DEFAULT;
  if (destDefault && srcDefault) return StretchFrom(source, dest, src);
  // StretchRect wants both surfaces in the default pool, so a mixed pair goes through memory.
  if (destDefault || srcDefault) return CopyThroughMemory(source, dest, src);
  if (IsLockable() && source->IsLockable()) return CopyBySoftware(source, dest, src);
  return false;
}

bool CSURFACE::StretchFrom(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!CheckRects(source, dest, src)) return false;
  return m_Status.Check(m_Device->GetDevice()->StretchRect(source->m_Surface, &src, m_Surface, &dest, D3DTEXF_NONE),
                        CSURFACEERROR::ERR_STRETCHRECT);
}

bool CSURFACE::CopyThroughMemory(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!CheckRects(source, dest, src)) return false;
  CBUFFER image;
  if (!source->SaveToMemory(&image)) {
    m_Status.SetResult(source->GetResult());
    return m_Status.Fail(CSURFACEERROR::ERR_SAVETOFILEINMEMORY);
  }
  // The image holds the whole source, so src needs no shift.
  return LoadFromBuffer(image, dest, src);
}

bool CSURFACE::UpdateFrom(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!CheckRects(source, dest, src)) return false;
  // UpdateSurface takes only a corner for the destination; the size copied is that of src.
  const POINT at{dest.left, dest.top};
  return m_Status.Check(m_Device->GetDevice()->UpdateSurface(source->m_Surface, &src, m_Surface, &at),
                        CSURFACEERROR::ERR_UPDATESURFACE);
}

bool CSURFACE::CopyBySoftware(CSURFACE* source, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!source) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!Lock(dest)) return false;
  bool copied = false;
  // A surface cannot be its own source here: its second Lock fails because the first one is still
  // held.
  if (source->Lock(src)) {
    copied = CopyPixels(m_Pixels, source->m_Pixels);
    source->Unlock();
  }
  Unlock();
  return copied;
}

bool CSURFACE::LoadFromBuffer(CBUFFER& data, CRECT dest, CRECT src)
{
  m_Status.Begin();
  if (!m_Surface || !data.GetPointer()) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // Zero rectangles are not widened here, so callers pass filled ones. D3DX converts to the
  // surface's format, and colour key 0 turns keying off.
  return m_Status.Check(D3DXLoadSurfaceFromFileInMemory(m_Surface, nullptr, &dest, data.GetPointer(), data.GetSize(),
                                                        &src, FilterFor(dest, src), 0, nullptr),
                        CSURFACEERROR::ERR_LOADFROMFILEINMEMORY);
}

bool CSURFACE::SaveToMemory(CBUFFER* out)
{
  m_Status.Begin();
  if (!out || !m_Surface) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  return m_Status.Check(D3DXSaveSurfaceToFileInMemory(out->Receive(), D3DXIFF_DDS, m_Surface, nullptr, nullptr),
                        CSURFACEERROR::ERR_SAVETOFILEINMEMORY);
}

bool CSURFACE::SaveToFile(const char* path, D3DXIMAGE_FILEFORMAT format, CRECT rect)
{
  m_Status.Begin();
  if (!m_Surface || !path) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  rect = WholeIfZero(rect, GetRect());
  // The picture is made in memory and written through the safe save, so that a failed write
  // never leaves half a file in place of the old one.
  CBUFFER image;
  if (!m_Status.Check(D3DXSaveSurfaceToFileInMemory(image.Receive(), format, m_Surface, nullptr, &rect),
                      CSURFACEERROR::ERR_SAVETOFILE))
    return false;
  return image.SaveToFile(path) || m_Status.Fail(CSURFACEERROR::ERR_SAVETOFILE);
}

void CSURFACE::SaveForReset()
{
  m_Status.Begin();
  // Back-buffer and render-target bindings have no contents of their own worth keeping.
  if (m_Binding == SURFACEBIND_OFFSCREEN) SaveToMemory(&m_ResetCopy);
  // The copy is taken first, as it needs the interface.
  DropInterface();
}

bool CSURFACE::RestoreAfterReset()
{
  m_Status.Begin();
  if (!m_Device) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  CDGRAPHICS* device = m_Device;
  bool made = false;
  switch (m_Binding) {
    case SURFACEBIND_BACKBUFFER: made = device->GetBackBuffer(this); break;
    case SURFACEBIND_RENDERTARGET: made = device->GetRenderTarget(this, m_TargetIndex); break;
    default:
      // The format it had, not a fixed one.
      made = device->CreateOffscreenSurface(this, m_Desc.Width, m_Desc.Height, m_Desc.Pool, m_Desc.Format);
      // An empty copy means nothing was saved; the surface then comes back without its old
      // contents.
      if (made && !m_ResetCopy.IsEmpty()) LoadFromBuffer(m_ResetCopy, GetRect(), GetRect());
      break;
  }
  m_ResetCopy.Release();
  if (!made) {
    m_Device = nullptr;
    m_Binding = SURFACEBIND_NONE;
  }
  return made;
}
