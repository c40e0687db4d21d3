// The Direct3D 9 device.
#include "graphics/cDgraphics.h"
#include <cstring>
#include "core/cDebugLog.h"
#include "core/cRange.h"

CDGRAPHICS g_DGraphics;

namespace {

const D3DCOLOR kOpaqueBlack = 0xFF000000u;

D3DFORMAT BackBufferFormat(int bitsPerPixel)
{
  switch (bitsPerPixel) {
    case 8:
      return D3DFMT_P8;
    case 16:
      return D3DFMT_R5G6B5;
    case 24:
      return D3DFMT_R8G8B8;
    case 32:
      return D3DFMT_A8R8G8B8;
    default:
      return D3DFMT_UNKNOWN;
  }
}

}  // namespace

DWORD NextPowerOfTwo(int n)
{
  DWORD p = 1;
  while (static_cast<long long>(p) < n && p < 0x80000000u) p <<= 1;
  return p;
}

CDGRAPHICS::CDGRAPHICS()
    : m_StagesInUse(0),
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

bool CDGRAPHICS::Check(HRESULT result, int code)
{
  m_Result = result;
  return SUCCEEDED(result) || Fail(code);
}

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
  m_Display.SaveStyle();

  if (!m_D3D) m_D3D = Direct3DCreate9(D3D_SDK_VERSION);
  if (!m_D3D) return Fail(DGERROR_CREATE);

  D3DDEVTYPE type;
  if (flags & DGFLAG_HAL)
    type = D3DDEVTYPE_HAL;
  else if (flags & DGFLAG_SW)
    type = D3DDEVTYPE_SW;
  else if (flags & DGFLAG_REF)
    type = D3DDEVTYPE_REF;
  else
    return Fail(DGERROR_FLAG);

  if (!Check(m_D3D->GetDeviceCaps(D3DADAPTER_DEFAULT, type, &m_Caps), DGERROR_GETDEVICECAPS)) return false;
  if (!(m_Caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT)) flags |= DGFLAG_SOFTWAREVP;

  const bool windowed = (flags & DGFLAG_WINDOWED) ||
                        ((flags & DGFLAG_FULLSCREEN) && (flags & DGFLAG_MODECHANGE));
  std::memset(&m_Present, 0, sizeof m_Present);
  m_Present.BackBufferWidth = width;
  m_Present.BackBufferHeight = height;
  m_Present.BackBufferFormat = windowed ? D3DFMT_UNKNOWN : BackBufferFormat(bitsPerPixel);
  m_Present.BackBufferCount = 1;
  m_Present.MultiSampleType = D3DMULTISAMPLE_NONE;
  m_Present.SwapEffect = (flags & DGFLAG_COPY) ? D3DSWAPEFFECT_COPY : D3DSWAPEFFECT_DISCARD;
  m_Present.hDeviceWindow = nullptr;
  m_Present.Windowed = windowed;
  m_Present.EnableAutoDepthStencil = FALSE;
  m_Present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;

  m_DisplayFrequency = frequency;
  if (flags & DGFLAG_FULLSCREEN) {
    m_Display.SetFullScreenFrame();
    if (flags & DGFLAG_MODECHANGE) {
      m_Display.SetClientSize(width, height);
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
    back->Release();
  }
  if (m_Error.GetError()) return false;

  if ((flags & DGFLAG_FULLSCREEN) && (flags & DGFLAG_DIALOGBOXMODE) && !(flags & DGFLAG_MODECHANGE))
    SetDialogBoxMode(true);
  m_CreationFlags = flags;
  BindRenderStates(&m_RenderStates);
  BindSamplerStates(&m_SamplerStates);
  BindTextureStageStates(&m_StageStates);
  return m_RenderStates.AlphaBlendEnable().Set(TRUE);
}

void CDGRAPHICS::Release()
{
  m_Display.DetachAll();
  if (m_Device) m_Device->Release();
  m_Device = nullptr;
  if (m_D3D) m_D3D->Release();
  m_D3D = nullptr;
  m_SpriteCursor = nullptr;
  m_ClearColor = kOpaqueBlack;
  if (m_DisplayMode.IsChanged()) m_DisplayMode.Restore();
}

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

bool CDGRAPHICS::EndScene() { return HasDevice() && Check(m_Device->EndScene(), DGERROR_ENDSCENE); }

bool CDGRAPHICS::Clear(D3DCOLOR color, DWORD flags)
{
  return HasDevice() && Check(m_Device->Clear(0, nullptr, flags, color, 1.0f, 0), DGERROR_CLEAR);
}

bool CDGRAPHICS::Present(bool clearAfter, const RECT& rect)
{
  if (!HasDevice()) return false;
  // The sprite cursor is advanced here once its class exists.
  HRESULT hr;
  if (m_CreationFlags & DGFLAG_COPY) {
    RECT r = rect;
    if (r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0)
      r = RECT{0, 0, static_cast<LONG>(m_BackBuffer.Width), static_cast<LONG>(m_BackBuffer.Height)};
    hr = m_Device->Present(&r, &r, nullptr, nullptr);
  } else {
    hr = m_Device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  if (!Check(hr, DGERROR_PRESENT)) return false;
  if (clearAfter && !Clear(m_ClearColor, D3DCLEAR_TARGET)) return false;
  if (m_FrameWait != kNoFrameWait) Sleep(m_FrameWait);
  return true;
}

bool CDGRAPHICS::IsWindowed()
{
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
    if (!set) return false;
  }
  return true;
}

bool CDGRAPHICS::SetStages(int stage, D3DTEXTURESTAGESTATETYPE arg1Type, DWORD arg1,
                           D3DTEXTURESTAGESTATETYPE opType, DWORD op, D3DTEXTURESTAGESTATETYPE arg2Type, DWORD arg2)
{
  const D3DTEXTURESTAGESTATETYPE types[] = {arg1Type, opType, arg2Type};
  const DWORD values[] = {arg1, op, arg2};
  for (int i = 0; i < 3; ++i) {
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
  return true;
}

bool CDGRAPHICS::ChangeDesktopMode(bool toWindow)
{
  if (toWindow) return m_DisplayMode.Restore();
  m_DisplayMode.GetCurrent();  // keeps the desktop's colour depth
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
  const bool windowed = IsWindowed();
  if (windowed) {
    m_Display.SavePosition();
    m_Display.SaveOtherWindows();
  }
  timing();
  m_Display.SaveAllForReset();
  timing();

  if (modeChange) {
    if (windowed) m_Display.RemoveMenu();
    else m_Display.RestoreMenu();
  } else if (!windowed && (m_CreationFlags & DGFLAG_DIALOGBOXMODE)) {
    SetDialogBoxMode(false);
  }

  const bool toWindow = !windowed;
  if (modeChange) {
    // A refused mode would leave a borderless window over the unchanged desktop while the
    // device still counts as windowed: the switch is called off and reported instead.
    if (!ChangeDesktopMode(toWindow)) {
      if (windowed) m_Display.RestoreMenu();
      else m_Display.RemoveMenu();
      m_Display.RestoreAllAfterReset(nullptr);
      return Fail(DGERROR_MODECHANGE);
    }
  } else {
    m_Present.Windowed = toWindow;
  }

  timing();
  if (!Check(m_Device->Reset(&m_Present), DGERROR_RESET)) return false;
  timing();
  m_Display.RestoreAllAfterReset(this);
  timing();

  if (toWindow) {
    m_Display.RestoreOtherWindows();
  } else {
    m_Display.SetFullScreenFrame();
    if (modeChange) {
      m_Display.SetClientSize(static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
      m_Display.MoveToOrigin();
    }
  }
  m_RenderStates.AlphaBlendEnable().Set(TRUE);
  if (!modeChange && !toWindow && (m_CreationFlags & DGFLAG_DIALOGBOXMODE)) SetDialogBoxMode(true);
  timing();
  return true;
}

bool CDGRAPHICS::RestoreWindowFrame(CWINDOWCONTROL& window)
{
  Begin();
  if (!IsWindowed()) return false;
  m_Display.RestoreStyle();
  window.m_Menu.Redraw();
  m_Display.SetClientSize(static_cast<int>(m_BackBuffer.Width), static_cast<int>(m_BackBuffer.Height));
  return m_Display.RestorePosition();
}
