// The Direct3D 9 device.
#include "graphics/cDgraphics.h"
#include <algorithm>
#include <cstring>
#include <new>
#include "core/cDebugLog.h"
#include "core/cRange.h"
#include "core/cTextUtil.h"
#include "graphics/cBitmap.h"
#include "graphics/cBuffer.h"
#include "graphics/cPictureDecoder.h"
#include "graphics/cPictureHeader.h"
#include "graphics/cPolygon.h"
#include "graphics/cSpriteCursor.h"
#include "graphics/cSurface.h"
#include "graphics/cTexture.h"
#include "graphics/font/cSpriteFont.h"
#include "graphics/font/cSpriteFont2.h"
#include "system/cPack.h"

// Owns the Direct3D 9 interface and device, and does the drawing calls, the mode switch and the
// making of surfaces, textures, fonts and buffers through them. Operations commonly start with
// HasDevice, which clears the last result and code, and pass Direct3D results through Check, which
// turns a failure into false plus a code. Create has to come first and Release undoes it.
// Default-pool textures and surfaces are entered in the registries of m_Display, because
// ToggleFullScreen must have them let go before the device reset and made again after it.
CDGRAPHICS g_DGraphics;

namespace {

const D3DCOLOR kOpaqueBlack = 0xFF000000u;

// Used for an exclusive full-screen device only; a windowed one passes D3DFMT_UNKNOWN and takes
// the desktop's format. 16 bits means the 5-6-5 layout, and a depth not listed also gives
// D3DFMT_UNKNOWN.
D3DFORMAT BackBufferFormat(int bitsPerPixel)
{
  switch (bitsPerPixel) {
    case 8: return D3DFMT_P8;
    case 16: return D3DFMT_R5G6B5;
    case 24: return D3DFMT_R8G8B8;
    case 32: return D3DFMT_A8R8G8B8;
    default: return D3DFMT_UNKNOWN;
  }
}

}  // namespace

// The smallest power of two not below n: 100 gives 128, 64 stays 64, and zero or a negative n
// gives 1. The comparison is made in 64 bits so that a negative n is not taken for a huge unsigned
// number.
DWORD NextPowerOfTwo(int n)
{
  DWORD p = 1;
  while (static_cast<long long>(p) < n && p < 0x80000000u) p <<= 1;
  return p;
}

void TextureLevelSize(DWORD textureCaps, int width, int height, DWORD& levelWidth, DWORD& levelHeight)
{
  // Textures always have a full mip chain at power-of-two sizes, whatever else the device takes.
  levelWidth = NextPowerOfTwo(width);
  levelHeight = NextPowerOfTwo(height);
  // A 300 x 100 picture gets a 512 x 128 level; on a device that takes square textures only, both
  // sides become 512.
  if (textureCaps & D3DPTEXTURECAPS_SQUAREONLY) levelWidth = levelHeight = std::max(levelWidth, levelHeight);
}

CDGRAPHICS::CDGRAPHICS()
  : m_StagesInUse(0),
    m_StageTexturesBound(false),
    m_D3D(nullptr),
    m_Device(nullptr),
    m_FrameWait(kNoFrameWait),
    m_CreationFlags(0),
    m_DisplayFrequency(0),
    m_ClearColor(kOpaqueBlack),
    m_SpriteCursor(nullptr),
    m_Result(0),
    m_StatePort(CDSTATEPORT::Device())
{
  m_Error.SetClassName("CDGRAPHICS");
  // These are plain structures without constructors; zeroing them gives defined values to calls
  // that come before Create.
  std::memset(&m_Present, 0, sizeof m_Present);
  std::memset(&m_Caps, 0, sizeof m_Caps);
  std::memset(&m_BackBuffer, 0, sizeof m_BackBuffer);
}

CDGRAPHICS::~CDGRAPHICS() { Release(); }

void CDGRAPHICS::Begin()
{
  m_Result = 0;
  m_Error.SetError(0);
}

bool CDGRAPHICS::Fail(int code)
{
  m_Error.SetError(code);
  return false;
}

// The raw result is kept on success too, but the code is only written on failure. A later success
// therefore does not wipe an earlier code, which lasts until the next Begin.
bool CDGRAPHICS::Check(HRESULT result, int code)
{
  m_Result = result;
  return SUCCEEDED(result) || Fail(code);
}

// Calls Begin itself, so calling it halfway through an operation also forgets the result and code
// recorded up to there.
bool CDGRAPHICS::HasDevice()
{
  Begin();
  return m_Device || Fail(DGERROR_NULL);
}

bool CDGRAPHICS::Create(HWND focus, int width, int height, int bitsPerPixel, DWORD flags, int frequency)
{
  const DWORD behaviour = (flags & DGFLAG_MULTITHREADED) ? D3DCREATE_MULTITHREADED : 0;
  Begin();
  m_Display.SetWindow(focus);
  // Has to come before SetFullScreenFrame below, which overwrites the styles that
  // RestoreWindowFrame later puts back.
  m_Display.SaveStyle();

  // The interface survives a Create that fails further down, so another attempt, for example with
  // a different device type, uses it again.
  if (!m_D3D) m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_D3D) return Fail(DGERROR_CREATE);

  D3DDEVTYPE type;
  // With several type flags set, HAL wins over SW and SW over REF; with none the call fails.
  if (flags & DGFLAG_HAL) type = D3DDEVTYPE_HAL;
  else if (flags & DGFLAG_SW) type = D3DDEVTYPE_SW;
  else if (flags & DGFLAG_REF) type = D3DDEVTYPE_REF;
  else return Fail(DGERROR_FLAG);

  if (!Check(m_D3D->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &m_Caps), DGERROR_GETDEVICECAPS)) return false;
  // Without hardware transform and lighting the device can only be made with software vertex
  // processing. The flag is kept in m_CreationFlags as well.
  if (!(m_Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) flags |= DGFLAG_SOFTWAREVP;

  // Full screen by mode change is a windowed device to Direct3D: the desktop takes the game's size
  // and a borderless window covers it. Only full screen without DGFLAG_MODECHANGE is exclusive.
  const bool windowed = (flags & DGFLAG_WINDOWED) || ((flags & DGFLAG_FULLSCREEN) && (flags & DGFLAG_MODECHANGE));
  std::memset(&m_Present, 0, sizeof m_Present);
  m_Present.BackBufferWidth = width;
  m_Present.BackBufferHeight = height;
  m_Present.BackBufferFormat = windowed ? D3DFMT_UNKNOWN : BackBufferFormat(bitsPerPixel);
  m_Present.BackBufferCount = 1;
  m_Present.MultiSampleType = D3DMULTISAMPLE_NONE;
  // Present looks at the same flag: the copy effect is what allows it to show just a part of the
  // back buffer.
  m_Present.SwapEffect = (flags & DGFLAG_COPY) ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
  m_Present.hDeviceWindow = nullptr;
  m_Present.Windowed = windowed;
  m_Present.EnableAutoDepthStencil = FALSE;
  // Direct3D lets a back buffer be locked only when this is asked for at creation, and only
  // without multisampling, hence D3DMULTISAMPLE_NONE above.
  m_Present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  m_DisplayFrequency = frequency;
  if (flags & DGFLAG_FULLSCREEN) {
    m_Display.SetFullScreenFrame();
    if (flags & DGFLAG_MODECHANGE) {
      m_Display.SetClientSize(width, height);
      // Fills in the whole mode first; size and refresh rate are then replaced, and the remaining
      // settings stay those of the desktop.
      m_DisplayMode.GetCurrent();
      m_DisplayMode.m_Width = width;
      m_DisplayMode.m_Height = height;
      m_DisplayMode.m_Refresh = m_DisplayFrequency;
      m_DisplayMode.Change();
      m_DisplayFrequency = m_DisplayMode.m_Refresh;
    }
  }

  // The kept parameters themselves: the device fills in the windowed back-buffer format.
  HRESULT hr;
  if (type == D3DDEVTYPE_HAL && !(flags & DGFLAG_SOFTWAREVP)) {
    hr = m_D3D->CreateDevice(D3DADAPTER_DEFAULT, type, focus, behaviour | D3DCREATE_HARDWARE_VERTEXPROCESSING,
                             &m_Present, &m_Device);
    // A device that reports hardware vertex processing may still refuse to be made with it; the
    // second try uses software processing.
    if (FAILED(hr))
      hr = m_D3D->CreateDevice(D3DADAPTER_DEFAULT, type, focus, behaviour | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                               &m_Present, &m_Device);
  } else {
    hr = m_D3D->CreateDevice(D3DADAPTER_DEFAULT, type, focus, behaviour | D3DCREATE_SOFTWARE_VERTEXPROCESSING,
                             &m_Present, &m_Device);
  }
  if (!Check(hr, DGERROR_CREATE)) {
    m_Device = nullptr;
    return false;
  }

  IDirect3DSurface9* back = nullptr;
  if (Check(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), DGERROR_GETBACKBUFFER)) {
    Check(back->GetDesc(&m_BackBuffer), DGERROR_GETDESC);
    // GetBackBuffer adds a reference. Kept, it would make every later device reset fail.
    back->Release();
  }
  // Either of the two checks above may have recorded a code, so the record is asked rather than
  // the last result. The device stays in place until Release.
  if (m_Error.GetError()) return false;

  // Dialog box mode belongs to exclusive full screen; with a mode change the device is windowed
  // and GDI dialogs show anyway.
  if ((flags & DGFLAG_FULLSCREEN) && (flags & DGFLAG_DIALOGBOXMODE) && !(flags & DGFLAG_MODECHANGE))
    SetDialogBoxMode(true);
  // Stored only now that the device stands, since Present, IsWindowed and ToggleFullScreen decide
  // by these flags. The state caches below likewise refuse to be bound without a device.
  m_CreationFlags = flags;
  BindRenderStates(&m_RenderStates);
  BindSamplerStates(&m_SamplerStates);
  BindTextureStageStates(&m_StageStates);
  m_FontTextures.Attach(this, (flags & DGFLAG_REVERSEFORMATS) != 0);
  return m_RenderStates.AlphaBlendEnable().Set(TRUE);
}

void CDGRAPHICS::Release()
{
  // The glyph textures belong to this device: they go with it, not with the next one.
  m_FontTextures.ReleaseAll();
  UnbindStageTextures();
  // The hooks have to run while the registries still list the objects; with the lists cleared
  // first, the objects would go on holding a released device.
  m_Display.DetachAll();
  // Objects that outlive the device must not reach back into these lists.
  m_Display.ClearRegistries();
  if (m_Device) m_Device->Release();
  m_Device = nullptr;
  if (m_D3D) m_D3D->Release();
  m_D3D = nullptr;
  // The cursor is only let go of, not deleted: the device merely points to it.
  m_SpriteCursor = nullptr;
  m_ClearColor = kOpaqueBlack;
  if (m_DisplayMode.IsChanged()) m_DisplayMode.Restore();
}

// Refused while there is no device, so Create binds the caches after CreateDevice. A failure sets
// the code without clearing the last result, as Begin is not called here.
bool CDGRAPHICS::BindRenderStates(CRENDERSTATE* cache)
{
  if (!m_Device || !cache) return Fail(DGERROR_NULL);
  cache->Bind(this);
  return true;
}

bool CDGRAPHICS::BindSamplerStates(CSAMPLESTATE* cache)
{
  if (!m_Device || !cache) return Fail(DGERROR_NULL);
  cache->Bind(this);
  return true;
}

bool CDGRAPHICS::BindTextureStageStates(CTEXTURESTAGESTATE* cache)
{
  if (!m_Device || !cache) return Fail(DGERROR_NULL);
  cache->Bind(this);
  return true;
}

bool CDGRAPHICS::BeginScene() { return HasDevice() && Check(m_Device->BeginScene(), DGERROR_BEGINSCENE); }

bool CDGRAPHICS::EndScene()
{
  if (!HasDevice()) return false;
  UnbindStageTextures();
  return Check(m_Device->EndScene(), DGERROR_ENDSCENE);
}

// A stage holds a reference on its texture and would keep it alive after its owner released it.
// The flag spares the device calls when nothing is bound; otherwise stages 0 to m_StagesInUse - 1
// are emptied.
void CDGRAPHICS::UnbindStageTextures()
{
  if (!m_Device || !m_StageTexturesBound) return;
  for (int s = 0; s < m_StagesInUse; ++s) m_Device->SetTexture(s, nullptr);
  m_StageTexturesBound = false;
}

HRESULT CDGRAPHICS::SetVertexFormat(DWORD fvf)
{
  if (!m_Device) return D3DERR_INVALIDCALL;
  DWORD current = 0;
  // The device itself is asked, so a format set by other code is noticed. If the question fails,
  // the format is simply set.
  if (SUCCEEDED(m_Device->GetFVF(&current)) && current == fvf) return D3D_OK;
  return m_Device->SetFVF(fvf);
}

bool CDGRAPHICS::Clear(D3DCOLOR color, DWORD flags)
{
  // No rectangles means the whole target; depth is cleared to 1.0, the far end, and stencil to 0,
  // as far as the flags select them.
  return HasDevice() && Check(m_Device->Clear(0, nullptr, flags, color, 1.0f, 0), DGERROR_CLEAR);
}

bool CDGRAPHICS::Present(bool clearAfter, const RECT& rect)
{
  if (!HasDevice()) return false;
  // Advanced here, so the cursor's animation moves on once per presented frame and by time, not by
  // frame count.
  if (m_SpriteCursor) m_SpriteCursor->Update(0, CSPRITEENUMS::ADVANCE_BY_TIME);
  HRESULT hr;
  if (m_CreationFlags & DGFLAG_COPY) {
    RECT r = rect;
    // An all-zero rectangle stands for the whole back buffer. Source and destination are the same,
    // so nothing is scaled.
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
      r = RECT{0, 0, static_cast<LONG>(m_BackBuffer.Width), static_cast<LONG>(m_BackBuffer.Height)};
    hr = m_Device->Present(&r, &r, nullptr, nullptr);
  } else {
    // Direct3D accepts rectangles only with the copy swap effect, so rect is ignored here.
    hr = m_Device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  if (!Check(hr, DGERROR_PRESENT)) return false;
  // The discard effect leaves the back buffer undefined after a present; clearing gives the next
  // frame a known start. The target alone is cleared, not depth.
  if (clearAfter && !Clear(m_ClearColor, D3DCLEAR_TARGET)) return false;
  if (m_FrameWait != kNoFrameWait) Sleep(m_FrameWait);
  return true;
}

bool CDGRAPHICS::IsWindowed()
{
  // In mode-change operation the device is windowed the whole time, so m_Present.Windowed says
  // nothing; whether the desktop mode is changed decides.
  if (m_CreationFlags & DGFLAG_MODECHANGE) return !m_DisplayMode.IsChanged();
  return m_Present.Windowed != FALSE;
}

bool CDGRAPHICS::SetDialogBoxMode(bool on)
{
  return HasDevice() && Check(m_Device->SetDialogBoxMode(on), DGERROR_DIALOGBOXMODE);
}

bool CDGRAPHICS::CheckTextureFormat(D3DFORMAT format)
{
  Begin();
  if (!m_D3D) return Fail(DGERROR_NULL);
  // Relies on what Create left behind: the device type from the capabilities and the back-buffer
  // format, which the device filled in for a windowed one.
  return Check(m_D3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, m_Caps.DeviceType, m_Present.BackBufferFormat, 0,
                                        D3DRTYPE_TEXTURE, format),
               DGERROR_CHECKDEVICEFORMAT);
}

bool CDGRAPHICS::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
  if (!HasDevice()) return false;
  if (!matrix) return Fail(DGERROR_NULL);
  return Check(m_Device->SetTransform(state, matrix), DGERROR_SETTRANSFORM);
}

bool CDGRAPHICS::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
  if (!HasDevice()) return false;
  if (!matrix) return Fail(DGERROR_NULL);
  return Check(m_Device->GetTransform(state, matrix), DGERROR_GETTRANSFORM);
}

bool CDGRAPHICS::SetMaterial(const D3DMATERIAL9* material)
{
  if (!HasDevice()) return false;
  if (!material) return Fail(DGERROR_NULL);
  return Check(m_Device->SetMaterial(material), DGERROR_SETMATERIAL);
}

bool CDGRAPHICS::SetViewport(float x, float y, float width, float height, float minZ, float maxZ)
{
  if (!HasDevice()) return false;
  D3DVIEWPORT9 viewport;
  // The conversion drops fractions, so 99.9 becomes 99; a value of -1 or below has no defined
  // result.
  viewport.X = static_cast<DWORD>(x);
  viewport.Y = static_cast<DWORD>(y);
  viewport.Width = static_cast<DWORD>(width);
  viewport.Height = static_cast<DWORD>(height);
  viewport.MinZ = minZ;
  viewport.MaxZ = maxZ;
  return Check(m_Device->SetViewport(&viewport), DGERROR_SETVIEWPORT);
}

bool CDGRAPHICS::SetLight(const D3DLIGHT9* light, DWORD index)
{
  if (!HasDevice()) return false;
  if (!light) return Fail(DGERROR_NULL);
  return Check(m_Device->SetLight(index, light), DGERROR_SETLIGHT);
}

bool CDGRAPHICS::LightEnable(DWORD index, bool on)
{
  return HasDevice() && Check(m_Device->LightEnable(index, on), DGERROR_LIGHTENABLE);
}

bool CDGRAPHICS::SetBlend(DWORD source, DWORD destination)
{
  // The entries keep their own codes; the device takes over only their results.
  CRS_INOUT* entries[] = {&m_RenderStates.SrcBlend(), &m_RenderStates.DestBlend()};
  const DWORD values[] = {source, destination};
  for (int i = 0; i < 2; ++i) {
    const bool set = entries[i]->Set(values[i]);
    m_Result = entries[i]->GetResult();
    // Stops at the first failure: when the destination factor is refused, the new source factor is
    // already in force.
    if (!set) return false;
  }
  return true;
}

bool CDGRAPHICS::SetStages(int stage, D3DTEXTURESTAGESTATETYPE arg1Type, DWORD arg1, D3DTEXTURESTAGESTATETYPE opType,
                           DWORD op, D3DTEXTURESTAGESTATETYPE arg2Type, DWORD arg2)
{
  const D3DTEXTURESTAGESTATETYPE types[] = {arg1Type, opType, arg2Type};
  const DWORD values[] = {arg1, op, arg2};
  for (int i = 0; i < 3; ++i) {
    // The result of Find is used at once, so the three types must be ones the cache knows. A
    // failure shows in m_Result only; no code is recorded, and settings made before it remain.
    m_Result = m_StageStates.Find(types[i])->Set(values[i], stage);
    if (FAILED(m_Result)) return false;
  }
  return true;
}

bool CDGRAPHICS::SetColorStage(int stage, DWORD argument1, DWORD operation, DWORD argument2)
{
  return SetStages(stage, D3DTSS_COLORARG1, argument1, D3DTSS_COLOROP, operation, D3DTSS_COLORARG2, argument2);
}

bool CDGRAPHICS::SetAlphaStage(int stage, DWORD argument1, DWORD operation, DWORD argument2)
{
  return SetStages(stage, D3DTSS_ALPHAARG1, argument1, D3DTSS_ALPHAOP, operation, D3DTSS_ALPHAARG2, argument2);
}

bool CDGRAPHICS::SetSamplerFilters(int sampler, DWORD magnification, DWORD minification, DWORD mip)
{
  Begin();
  const D3DSAMPLERSTATETYPE types[] = {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER};
  const DWORD values[] = {magnification, minification, mip};
  for (int i = 0; i < 3; ++i) {
    m_Result = m_SamplerStates.Find(types[i])->Set(values[i], sampler);
    // A filter the hardware lacks is passed over: the others are still set.
    if (FAILED(m_Result) && m_Result != D3DERR_UNSUPPORTEDTEXTUREFILTER) return false;
  }
  // The result of the last filter stays in m_Result, so true can come with
  // D3DERR_UNSUPPORTEDTEXTUREFILTER there when the mip filter was passed over.
  return true;
}

bool CDGRAPHICS::ChangeDesktopMode(bool toWindow)
{
  if (toWindow) return m_DisplayMode.Restore();
  m_DisplayMode.GetCurrent();  // keeps the desktop's colour depth
  // The desktop takes the size of the back buffer, so the picture fills the screen without
  // scaling.
  m_DisplayMode.m_Width = static_cast<int>(m_Present.BackBufferWidth);
  m_DisplayMode.m_Height = static_cast<int>(m_Present.BackBufferHeight);
  m_DisplayMode.m_Refresh = m_DisplayFrequency;
  const bool changed = m_DisplayMode.Change();
  m_DisplayFrequency = m_DisplayMode.m_Refresh;
  return changed;
}

bool CDGRAPHICS::ToggleFullScreen()
{
  CSTOPWATCH watch;
  watch.Start();
  const int step = 0;
  auto timing = [&] {
    DebugPrintf("%d time %d\n", step, static_cast<int>(watch.Elapsed()));
    watch.Start();
  };

  if (!HasDevice()) return false;
  const bool modeChange = (m_CreationFlags & DGFLAG_MODECHANGE) != 0;
  // Read once before anything changes: ChangeDesktopMode and m_Present.Windowed alter the answer
  // of IsWindowed, and the steps below need the state the switch started from.
  const bool windowed = IsWindowed();
  // Saved only on leaving the desktop; on the way back this would replace the saved places with
  // those of the full-screen state.
  if (windowed) {
    m_Display.SavePosition();
    m_Display.SaveOtherWindows();
  }
  timing();
  // Stages are emptied before the hooks run, so no stage still holds a texture that a hook lets
  // go. Direct3D refuses a reset while default-pool objects exist.
  UnbindStageTextures();
  m_Display.SaveAllForReset();
  timing();

  if (modeChange) {
    if (windowed) m_Display.RemoveMenu();
    else m_Display.RestoreMenu();
  } else if (!windowed && (m_CreationFlags & DGFLAG_DIALOGBOXMODE)) {
    // The mode belongs to exclusive full screen, so it is ended before the device is reset to a
    // window.
    SetDialogBoxMode(false);
  }

  const bool toWindow = !windowed;
  if (modeChange) {
    // A refused mode would leave a borderless window over the unchanged desktop while the
    // device still counts as windowed: the switch is called off and reported instead.
    if (!ChangeDesktopMode(toWindow)) {
      // Undoes the menu step made above. The hooks then make their objects again; null tells the
      // walk that the device was not reset and its state caches remain valid.
      if (windowed) m_Display.RestoreMenu();
      else m_Display.RemoveMenu();
      m_Display.RestoreAllAfterReset(nullptr);
      return Fail(DGERROR_MODECHANGE);
    }
  } else {
    m_Present.Windowed = toWindow;
  }

  timing();
  // Needed in both cases: one changes m_Present.Windowed, while the other changes the desktop mode
  // under a windowed device, which can lose it.
  if (!Check(m_Device->Reset(&m_Present), DGERROR_RESET)) return false;
  timing();
  m_Display.RestoreAllAfterReset(this);
  timing();

  if (toWindow) {
    // The game window's own style, size and position are not put back here but in
    // RestoreWindowFrame, which refuses to act until IsWindowed is true.
    m_Display.RestoreOtherWindows();
  } else {
    m_Display.SetFullScreenFrame();
    if (modeChange) {
      m_Display.SetClientSize(static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
      m_Display.MoveToOrigin();
    }
  }
  // Blending is off by default after a reset, so it is switched on again as in Create. This comes
  // after the caches were invalidated, so the value reaches the device.
  m_RenderStates.AlphaBlendEnable().Set(TRUE);
  if (!modeChange && !toWindow && (m_CreationFlags & DGFLAG_DIALOGBOXMODE)) SetDialogBoxMode(true);
  timing();
  return true;
}

bool CDGRAPHICS::RestoreWindowFrame(CWINDOWCONTROL& window)
{
  Begin();
  if (!IsWindowed()) return false;
  // The order matters: the style decides how thick the frame is, so it comes before the client
  // size, and the position is put back last. In full screen the method returns false without
  // recording a code.
  m_Display.RestoreStyle();
  window.m_Menu.Redraw();
  m_Display.SetClientSize(static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
  return m_Display.RestorePosition();
}

bool CDGRAPHICS::HasDeviceAnd(const void* object) { return HasDevice() && (object || Fail(DGERROR_NULL)); }

// ---- targets

bool CDGRAPHICS::GetBackBuffer(CSURFACE* surface)
{
  if (!HasDeviceAnd(surface)) return false;
  surface->Release();
  IDirect3DSurface9* back = nullptr;
  if (!Check(m_Device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), DGERROR_GETBACKBUFFER)) return false;
  // The reference that GetBackBuffer added is not released here but handed on to the surface.
  surface->Bind(back, this, SURFACEBIND_BACKBUFFER);
  if (!surface->GetDesc()) return false;
  // Pixel access needs the channel masks: 0xF800, 0x7E0 and 0x1F are the 5, 6 and 5 bits of red,
  // green and blue with no alpha, and 0x8000 is the spare top bit of the 1-5-5-5 layout. For
  // another format the masks are left as they were.
  switch (surface->GetDescription().Format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8: surface->m_PixelFormat.Setup(32, 0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu); break;
    case D3DFMT_R5G6B5: surface->m_PixelFormat.Setup(16, 0, 0xF800u, 0x7E0u, 0x1Fu); break;
    case D3DFMT_X1R5G5B5: surface->m_PixelFormat.Setup(16, 0x8000u, 0x7C00u, 0x3E0u, 0x1Fu); break;
    default: break;
  }
  // A back buffer held across a reset would make the reset fail: it is let go and taken again.
  m_Display.m_Surfaces.Add(surface);
  return true;
}

bool CDGRAPHICS::GetRenderTarget(CSURFACE* surface, DWORD index)
{
  Begin();
  if (!m_Device || !surface) return false;
  surface->Release();
  IDirect3DSurface9* target = nullptr;
  m_Result = m_Device->GetRenderTarget(index, &target);
  if (FAILED(m_Result)) return false;
  surface->Bind(target, this, SURFACEBIND_RENDERTARGET, static_cast<int>(index));
  if (!surface->GetDesc()) return false;
  // The pool is known only after GetDesc. Surfaces of other pools survive a reset and need no
  // registering.
  if (surface->GetDescription().Pool == D3DPOOL_DEFAULT) m_Display.m_Surfaces.Add(surface);
  return true;
}

bool CDGRAPHICS::GetRenderTargetData(CSURFACE* target, CSURFACE* destination)
{
  Begin();
  if (!m_Device || !target || !destination || target->IsEmpty()) return Fail(DGERROR_NULL);
  // The destination is emptied first, so it must not be the same object as the target.
  destination->Release();
  const D3DSURFACE_DESC& desc = target->GetDescription();
  // Direct3D copies a render target only into a system-memory surface of the same size and format,
  // so one is made to match.
  if (!CreateOffscreenSurface(destination, desc.Width, desc.Height, D3DPOOL_SYSTEMMEM, desc.Format)) return false;
  m_Result = m_Device->GetRenderTargetData(target->GetInterface(), destination->GetInterface());
  if (FAILED(m_Result)) return false;
  return destination->GetDesc();
}

bool CDGRAPHICS::SetRenderTarget(CSURFACE* surface, DWORD index)
{
  if (!HasDeviceAnd(surface)) return false;
  return Check(m_Device->SetRenderTarget(index, surface->GetInterface()), DGERROR_SETRENDERTARGET);
}

bool CDGRAPHICS::CopyBackBufferToTexture(CTEXTURE* texture)
{
  CSURFACE back, level;
  if (!HasDeviceAnd(texture)) return false;
  if (!GetBackBuffer(&back)) return false;
  texture->m_Device = this;
  if (!texture->GetSurfaceLevel(&level, 0)) return false;
  // The same rectangle on both sides asks for a one-to-one copy, so level 0 of the texture has to
  // be at least as large as the back buffer.
  const CRECT whole(0, 0, static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
  return level.CopyRect(&back, whole, whole);
}

// ---- resources

bool CDGRAPHICS::CreateSprite(CTEXTURE_STAGES* object)
{
  // Makes no Direct3D object: it only ties the sprite to the device.
  if (!HasDeviceAnd(object)) return false;
  object->m_Device = this;
  return true;
}

bool CDGRAPHICS::CreateSpriteFont(CSPRITEFONT* font, const char* face, int height, int weight, bool italic)
{
  if (!HasDeviceAnd(font) || !HasDeviceAnd(face)) return false;
  // A font made again lets go of what it held first.
  font->Release();
  D3DXFONT_DESCA description{};
  description.Height = height;
  description.Width = 0;
  description.Weight = static_cast<UINT>(weight);
  description.MipLevels = 1;
  description.Italic = italic;
  description.CharSet = DEFAULT_CHARSET;
  // The limit leaves out the last byte of FaceName; the description was zeroed, so that byte ends
  // the name.
  const size_t faceBytes = FitCharBoundary(face, sizeof(description.FaceName) - 1);
  std::memcpy(description.FaceName, face, faceBytes);
  font->m_Description = description;
  // What was made before a failure stays in the font for its release.
  if (!Check(D3DXCreateFontIndirectA(m_Device, &description, &font->m_Font), DGERROR_CREATE)) return false;
  // 0 asks D3DX for a full mip chain, where the first font has a single level. Apart from that the
  // two fonts are alike.
  description.MipLevels = 0;
  if (!Check(D3DXCreateFontIndirectA(m_Device, &description, &font->m_MipFont), DGERROR_CREATE)) return false;
  if (!Check(D3DXCreateSprite(m_Device, &font->m_Sprite), DGERROR_CREATE)) return false;
  font->SetClipRect(0, 0, static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
  // Registered only once both fonts and the sprite exist, so a half-made font is not walked at a
  // reset.
  m_Display.m_SpriteFonts.Add(font);
  font->m_Device = this;
  return true;
}

bool CDGRAPHICS::CreateSpriteFont2(CSPRITEFONT2* font, const char* face, int height, int weight, bool italic)
{
  if (!HasDeviceAnd(font) || !HasDeviceAnd(face)) return false;
  font->Reset();
  // A cell of no pixels, or one larger than a glyph texture, fails the font here and not each draw.
  int width, textureHeight;
  m_FontTextures.GetTextureSize(width, textureHeight);
  // In GDI a negative height means character height and a positive one cell height; the magnitude
  // is compared, so -24 and 24 both count as 24 pixels.
  const int cell = height < 0 ? -height : height;
  if (cell == 0 || cell > width || cell > textureHeight) return Fail(DGERROR_CREATE);
  if (!font->m_Outline.m_Font.Create(face, height, weight, italic, false, false)) return false;
  if (!CreateSprite(&font->m_Quad)) return false;
  font->m_Device = this;
  // The glyph cache belongs to the device and is shared, not copied; Release empties it.
  font->m_Cache = &m_FontTextures;
  font->m_Quad.SetBlendPreset(BLENDPRESET_GLYPH);
  return true;
}

bool CDGRAPHICS::CreateTexture(CTEXTURE* texture, int width, int height, D3DPOOL pool, DWORD usage, D3DFORMAT format)
{
  // A level larger than the picture costs memory that the first lock fills and nothing draws.
  DWORD w, h;
  TextureLevelSize(m_Caps.TextureCaps, width, height, w, h);
  return CreateTextureAt(texture, width, height, w, h, pool, usage, format);
}

bool CDGRAPHICS::CreateTextureAt(CTEXTURE* texture, int width, int height, DWORD levelWidth, DWORD levelHeight,
                                 D3DPOOL pool, DWORD usage, D3DFORMAT format)
{
  if (!HasDeviceAnd(texture)) return false;
  if (!texture->IsEmpty()) texture->Release();
  // A level count of 0 asks for the complete mip chain.
  if (!Check(m_Device->CreateTexture(levelWidth, levelHeight, 0, usage, format, pool, &texture->m_Texture, nullptr),
             DGERROR_CREATE)) {
    texture->m_Texture = nullptr;
    return false;
  }
  texture->SetPixelFormatFor(format);
  D3DXIMAGE_INFO& info = texture->m_ImageInfo;
  std::memset(&info, 0, sizeof info);
  // The picture's own size, not that of the level: a 300 x 100 picture in a 512 x 128 level is
  // recorded as 300 x 100.
  info.Width = width;
  info.Height = height;
  info.Depth = 1;
  info.MipLevels = 1;
  info.Format = format;
  info.ResourceType = D3DRTYPE_TEXTURE;
  info.ImageFileFormat = D3DXIFF_BMP;
  texture->m_Device = this;
  if (!texture->GetLevelDesc(0)) return false;
  if (pool == D3DPOOL_DEFAULT) m_Display.m_Textures.Add(texture);
  return true;
}

bool CDGRAPHICS::CreateOffscreenSurface(CSURFACE* surface, int width, int height, D3DPOOL pool, D3DFORMAT format)
{
  if (!HasDeviceAnd(surface)) return false;
  if (!surface->IsEmpty()) surface->Release();
  IDirect3DSurface9* made = nullptr;
  if (!Check(m_Device->CreateOffscreenPlainSurface(width, height, format, pool, &made, nullptr), DGERROR_CREATE))
    return false;
  surface->Bind(made, this, SURFACEBIND_OFFSCREEN);
  if (format == D3DFMT_A8R8G8B8) surface->SetArgbFormat();
  if (!surface->GetDesc()) return false;
  if (pool == D3DPOOL_DEFAULT) m_Display.m_Surfaces.Add(surface);
  return true;
}

namespace {

// A pool whose textures the program can lock.
bool IsLockablePool(D3DPOOL pool)
{
  // Default-pool textures are left out because Direct3D lets them be locked only when made with
  // dynamic usage.
  return pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM || pool == D3DPOOL_SCRATCH;
}

// 32-bit formats laid out blue, green, red, alpha (or nothing) by byte.
bool IsWideFormat(D3DFORMAT format) { return format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8; }

}  // namespace

bool CDGRAPHICS::FillFromBitmap(CTEXTURE* texture, CBITMAP& bitmap, D3DFORMAT format)
{
  if (!bitmap.Lock(CRECT())) return false;
  bool filled = false;
  if (IsWideFormat(format)) {
    // The texture's own lock refuses X8R8G8B8: level 0 is locked here directly.
    CPIXELFORMAT wide;
    wide.Setup(32, 0xFF000000u, 0xFF0000u, 0xFF00u, 0xFFu);
    D3DLOCKED_RECT locked{};
    const CRECT area = bitmap.GetRect();
    // Only the picture's area is locked; the level may be larger, being rounded up to powers of
    // two.
    const RECT rect{0, 0, area.right, area.bottom};
    if (SUCCEEDED(texture->m_Texture->LockRect(0, &locked, &rect, D3DLOCK_NOSYSLOCK))) {
      CPIXELBUFFER level;
      // The step between rows is the pitch the lock returned, which may be more than width x 4.
      level.Attach(static_cast<unsigned char*>(locked.pBits), area.right, area.bottom, 32, locked.Pitch, &wide, false,
                   area);
      filled = CopyPixels(level, bitmap.GetPixelBuffer());
      texture->m_Texture->UnlockRect(0);
    }
  } else if (texture->Lock(bitmap.GetRect())) {
    filled = CopyPixels(texture->GetPixels(), bitmap.GetPixelBuffer());
    texture->Unlock();
  }
  bitmap.Unlock();
  return filled;
}

bool CDGRAPHICS::LoadTextureFromBitmap(CTEXTURE* texture, unsigned char* bytes, size_t size, D3DPOOL pool, DWORD usage,
                                       D3DFORMAT format)
{
  CBITMAP bitmap;
  bool filled = false;
  if (!bitmap.LoadFromMemory(bytes, size)) {
    // No code is set here, only the result; LoadTexture then reports DGERROR_CREATE.
    m_Result = D3DXERR_INVALIDDATA;
  } else if (IsLockablePool(pool)) {
    if (CreateTexture(texture, bitmap.GetWidth(), bitmap.GetHeight(), pool, usage, format)) {
      filled = FillFromBitmap(texture, bitmap, format);
      if (!filled) Fail(DGERROR_LOCK);
    }
  } else {
    // A texture the program cannot lock is filled from a system-memory copy of the same levels.
    CTEXTURE staging;
    if (CreateTexture(&staging, bitmap.GetWidth(), bitmap.GetHeight(), D3DPOOL_SYSTEMMEM, 0, format)) {
      if (!FillFromBitmap(&staging, bitmap, format)) {
        Fail(DGERROR_LOCK);
      } else if (CreateTexture(texture, bitmap.GetWidth(), bitmap.GetHeight(), pool, usage, format)) {
        // UpdateTexture copies from system memory to the default pool and needs matching formats
        // and levels; both textures come from CreateTexture with the same picture size and format.
        filled = Check(m_Device->UpdateTexture(staging.m_Texture, texture->m_Texture), DGERROR_LOCK);
      }
    }
  }
  // The file's own format, as D3DX reports it.
  const int bits = bitmap.GetBitsPerPixel();
  // Written after CreateTexture, which had put the requested format into this field.
  texture->m_ImageInfo.Format = bits == 8    ? D3DFMT_P8
                                : bits == 16 ? D3DFMT_X1R5G5B5
                                : bits == 24 ? D3DFMT_R8G8B8
                                             : D3DFMT_A8R8G8B8;
  // The bytes belong to the file object.
  bitmap.Forget();
  // A texture that could not be filled is no picture: the load fails rather than show garbage.
  if (!filled && !texture->IsEmpty()) texture->ReleaseTexture();
  return filled;
}

// False means that the picture was not handled, not that the load failed: LoadTexture goes on to
// D3DX. So nothing of the attempt may stay behind, neither a texture nor a result or code.
bool CDGRAPHICS::LoadTextureByDecoder(CTEXTURE* texture, const unsigned char* bytes, size_t size, D3DPOOL pool,
                                      DWORD usage, D3DFORMAT format)
{
  PICTUREINFO picture;
  if (!IsLockablePool(pool) || !IsWideFormat(format) || (usage & D3DUSAGE_RENDERTARGET)) return false;
  if (!ProbePicture(bytes, size, picture)) return false;
  const HRESULT before = m_Result;
  if (!CreateTexture(texture, picture.width, picture.height, pool, usage, format)) {
    // CreateTexture may have recorded a failure; Begin clears the code, and the earlier result is
    // then put back.
    Begin();
    m_Result = before;
    return false;
  }
  // The texture's own lock refuses X8R8G8B8; level 0 is locked here directly.
  bool decoded = false;
  D3DLOCKED_RECT locked{};
  const RECT area{0, 0, picture.width, picture.height};
  if (SUCCEEDED(texture->m_Texture->LockRect(0, &locked, &area, D3DLOCK_NOSYSLOCK))) {
    decoded = DecodePicture(bytes, size, picture, static_cast<unsigned char*>(locked.pBits), locked.Pitch);
    texture->m_Texture->UnlockRect(0);
  }
  if (!decoded) {
    // The level may be partly written, and the next reader must find the texture empty.
    texture->ReleaseTexture();
    m_Result = before;
    return false;
  }
  D3DXIMAGE_INFO& info = texture->m_ImageInfo;
  info.Format = picture.alpha ? D3DFMT_A8R8G8B8 : D3DFMT_R8G8B8;  // the file's own, as D3DX reports it
  info.ImageFileFormat = picture.fileFormat;
  return true;
}

bool CDGRAPHICS::LoadTexture(CTEXTURE* texture, const char* name, const char* archive, const PACK_ENTRY* entry,
                             D3DPOOL pool, DWORD usage, D3DFORMAT format)
{
  if (!HasDeviceAnd(texture)) return false;
  // Done before the name and file are checked, so a failed load leaves an empty texture and not
  // the previous picture.
  texture->Release();
  if (!name) return Fail(DGERROR_NULL);
  CFILE file;
  bool read;
  if (!archive || !*archive) {
    texture->m_FileName = name;
    texture->m_ArchiveName = "";
    read = file.Load(name, nullptr, -1, nullptr, false);
  } else if (!entry) {
    texture->m_FileName = name;
    texture->m_ArchiveName = archive;
    read = file.Load(name, archive, -1, nullptr, false);
  } else {
    // With an entry given, name is the path of the pack and the entry supplies the member's name.
    // archive then only has to be non-empty to reach this branch.
    texture->m_FileName = entry->name;
    texture->m_ArchiveName = name;
    read = file.Load(nullptr, name, -1, entry, false);
  }
  if (!read || !file.GetData()) return Fail(DGERROR_LOAD);

  // The trailer is read from the bytes as stored, before any expansion.
  texture->m_Animation.LoadFromMemory(file.GetData(), static_cast<DWORD>(file.GetDataSize()));
  if (!file.Decompress()) return Fail(DGERROR_LOAD);

  // Pointer and size are taken after Decompress, since expansion can change both.
  unsigned char* bytes = file.GetData();
  const size_t size = static_cast<size_t>(file.GetDataSize());
  if (PictureKindOf(bytes, size) == PICTUREKIND_BMP) {
    // Bitmaps are read by the engine's own reader only: the platform's decoder is not safe on
    // damaged bitmap headers.
    if (!LoadTextureFromBitmap(texture, bytes, size, pool, usage, format))
      return Fail(m_Error.GetError() ? m_Error.GetError() : DGERROR_CREATE);
    m_Result = D3D_OK;
  } else if (LoadTextureByDecoder(texture, bytes, size, pool, usage, format)) {
    m_Result = D3D_OK;
  } else {
    PICTUREINFO header;
    if (!CheckPictureHeader(bytes, size, header)) {
      m_Result = D3DXERR_INVALIDDATA;
      return Fail(DGERROR_CREATE);
    }
    // Default sizes are rounded up to powers of two, and without a filter the picture is not
    // stretched into them, which agrees with the levels CreateTexture makes.
    m_Result = D3DXCreateTextureFromFileInMemoryEx(
        m_Device, bytes, static_cast<UINT>(size), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, usage, format, pool,
        D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &texture->m_ImageInfo, nullptr, &texture->m_Texture);
    if (FAILED(m_Result)) texture->m_Texture = nullptr;
  }
  if (FAILED(m_Result) || texture->IsEmpty()) return Fail(DGERROR_CREATE);
  texture->m_Device = this;
  if (format == D3DFMT_A8R8G8B8) texture->SetPixelFormatFor(format);
  if (!texture->GetLevelDesc(0)) return false;
  if (pool == D3DPOOL_DEFAULT) m_Display.m_Textures.Add(texture);
  return true;
}

bool CDGRAPHICS::CreatePolygon(CPOLYGON* polygon, DWORD stride, DWORD vertexCount, DWORD fvf, DWORD indexCount)
{
  if (!HasDeviceAnd(polygon)) return false;
  polygon->m_Device = this;
  polygon->m_Stride = stride;
  polygon->m_VertexCount = vertexCount;
  polygon->m_FVF = fvf;
  // Plain memory, no device buffer. Vertices are sized in bytes, so 4 vertices of 24 bytes take
  // 96, while indices are given by number. With an indexCount of 0 the index storage is not
  // touched.
  polygon->m_Vertices.Allocate(static_cast<int>(stride * vertexCount), "cDgraphics", __LINE__);
  if (indexCount) polygon->m_Indices.Allocate(static_cast<int>(indexCount), "cDgraphics", __LINE__);
  return true;
}

bool CDGRAPHICS::CreateVertexBuffer(CVERTEXBUFFER* buffer, DWORD count, DWORD stride, DWORD fvf)
{
  if (!HasDeviceAnd(buffer)) return false;
  buffer->Release();
  // The managed pool survives a device reset, so the buffer is entered in no registry.
  if (!Check(m_Device->CreateVertexBuffer(count * stride, 0, fvf, D3DPOOL_MANAGED, &buffer->m_Buffer, nullptr),
             DGERROR_CREATE)) {
    buffer->m_Buffer = nullptr;
    return false;
  }
  if (!buffer->GetDesc()) return false;
  buffer->m_Count = count;
  buffer->m_Stride = stride;
  buffer->m_FVF = fvf;
  return true;
}

bool CDGRAPHICS::CreateIndexBuffer(CINDEXBUFFER* buffer, DWORD count)
{
  if (!HasDeviceAnd(buffer)) return false;
  buffer->Release();
  // A 16-bit index takes 2 bytes, so 6 indices need 12.
  if (!Check(m_Device->CreateIndexBuffer(count * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &buffer->m_Buffer, nullptr),
             DGERROR_CREATE)) {
    buffer->m_Buffer = nullptr;
    return false;
  }
  if (!buffer->GetDesc()) return false;
  buffer->m_Count = count;
  return true;
}

bool CDGRAPHICS::LoadSpriteCursor(CSPRITECURSOR* cursor, const char* name, const char* archive, const PACK_ENTRY* entry)
{
  Begin();
  if (!cursor) return Fail(DGERROR_NULL);
  // Two records are in use: a picture unfit for a cursor is reported in the cursor's status, a
  // failure of LoadTexture or CreateTexture in the device's.
  CDGSTATUS<CSPRITECURSORERROR>& status = cursor->m_Status;
  status.Begin();
  CTEXTURE picture;
  // The managed pool is lockable, which the frame copies below need.
  if (!LoadTexture(&picture, name, archive, entry, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8)) return false;
  CANIMATION& animation = picture.GetAnimation();
  if (animation.totalFrame.Get() == 0) return status.Fail(CERRORCODE::ERR_ZERO);
  if (animation.cellWidth.Get() != CSPRITECURSOR::kCellSize || animation.cellHeight.Get() != CSPRITECURSOR::kCellSize)
    return status.Fail(CERRORCODE::ERR_INVALID_VALUE);
  // Only after the picture has passed its checks, so a bad one leaves the old cursor in place.
  cursor->Reset();
  if (!animation.CopyFrom(&cursor->m_Animation)) return false;
  const int frames = animation.totalFrame.Get();
  for (int i = 0; i < frames; ++i) {
    CTEXTURE* cell = new (std::nothrow) CTEXTURE;
    if (!cell) {
      cursor->Reset();
      return status.Fail(CERRORCODE::ERR_MEMORY_ALLOCATION);
    }
    // Each frame gets a texture of its own in the scratch pool, which can be locked and is
    // unaffected by a device reset.
    if (!CreateTexture(cell, CSPRITECURSOR::kCellSize, CSPRITECURSOR::kCellSize, D3DPOOL_SCRATCH, 0, D3DFMT_A8R8G8B8)) {
      delete cell;
      cursor->Reset();
      return false;
    }
    ANIMEBLTINFO blit;
    bool copied = false;
    // The frame's rectangle in the sheet is looked up first and only that part is locked, so the
    // copy fills the cell from its own frame.
    if (animation.bltInfoProperty.Get(&blit, i) && picture.Lock(blit.sheet)) {
      if (cell->Lock(CRECT())) {
        copied = CopyPixels(cell->GetPixels(), picture.GetPixels());
        cell->Unlock();
      }
      picture.Unlock();
    }
    // A frame that could not be looked up, locked or copied is left out without failing the load,
    // so the list can be shorter than the frame count.
    if (copied) {
      cursor->AddTail(cell);
    } else {
      cell->Release();
      delete cell;
    }
  }
  cursor->m_Device = this;
  return true;
}
