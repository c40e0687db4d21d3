/*
 * Plays one movie file through a DirectShow filter graph. Create builds the graph and queries its
 * control interfaces, Open renders a file into it, and Play, Stop and PollState then drive it
 * through the interface pointers kept in the common base. The windowless kinds add their renderer
 * during Create, so that Open connects the file to it, while CNOVMR renders first and rewires the
 * finished graph afterwards. Failed turns an HRESULT into a bool and remembers the failure, which
 * lets setup steps chain with && and ||. Release stops playback before it drops the interfaces and
 * can be repeated.
 */
#include "video/cMovie.h"
#include <cwchar>

namespace {

template <class T>
void Free(T*& p)
{
  if (p) p->Release();
  p = nullptr;
}

// An interface taken for the length of a scope.
template <class T>
class HELD {
public:
  HELD() = default;
  explicit HELD(T* p) : m_P(p) {}
  ~HELD() { Free(m_P); }
  HELD(const HELD&) = delete;
  HELD& operator=(const HELD&) = delete;
  // The held interface is released before its slot is handed out, so one holder can serve a whole
  // enumeration loop without leaking the previous item.
  T** Out()
  {
    Free(m_P);
    return &m_P;
  }
  void** OutVoid() { return reinterpret_cast<void**>(Out()); }
  T* operator->() const { return m_P; }
  T* Get() const { return m_P; }
  explicit operator bool() const { return m_P != nullptr; }

private:
  T* m_P = nullptr;
};

const WCHAR kVideoRendererName[] = L"Video Renderer";
const WCHAR kMixingPinMark[] = L"VMR";

// The caller owns the reference that Next put on the pin. An empty enumeration answers S_FALSE,
// which is why only S_OK counts.
IPin* FirstPin(IBaseFilter* filter)
{
  HELD<IEnumPins> pins;
  IPin* pin = nullptr;
  if (FAILED(filter->EnumPins(pins.Out())) || !pins) return nullptr;
  if (pins->Next(1, &pin, nullptr) != S_OK) return nullptr;
  return pin;
}

// QueryPinInfo adds a reference to the owning filter, released here because only the name is used.
// The match is a case-sensitive substring: "VMR Input0" passes, "Input" does not.
bool IsMixingPin(IPin* pin)
{
  PIN_INFO info = {};
  if (FAILED(pin->QueryPinInfo(&info))) return false;
  if (info.pFilter) info.pFilter->Release();
  return std::wcsstr(info.achName, kMixingPinMark) != nullptr;
}

// The graph in FILTER_INFO arrives with a reference of its own; keeping it would stop the graph
// from ever being destroyed.
bool HasName(IBaseFilter* filter, const WCHAR* name)
{
  FILTER_INFO info = {};
  if (FAILED(filter->QueryFilterInfo(&info))) return false;
  if (info.pGraph) info.pGraph->Release();
  return std::wcscmp(info.achName, name) == 0;
}

}  // namespace

// ---- CMOVIECOMMON

bool CMOVIECOMMON::Failed(HRESULT hr)
{
  // Success codes other than S_OK, such as S_FALSE, pass as success. A later success leaves the
  // earlier failure in m_LastResult.
  if (SUCCEEDED(hr)) return false;
  m_LastResult = hr;
  return true;
}

bool CMOVIECOMMON::CreateGraph()
{
  return !Failed(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                  reinterpret_cast<void**>(&m_Graph)));
}

bool CMOVIECOMMON::Query(REFIID iid, void** out) { return m_Graph && !Failed(m_Graph->QueryInterface(iid, out)); }

bool CMOVIECOMMON::QueryPlaybackControls()
{
  return Query(IID_IMediaControl, reinterpret_cast<void**>(&m_Control)) &&
         Query(IID_IMediaEventEx, reinterpret_cast<void**>(&m_Event)) &&
         Query(IID_IMediaSeeking, reinterpret_cast<void**>(&m_Seeking)) &&
         Query(IID_IMediaPosition, reinterpret_cast<void**>(&m_Position)) &&
         Query(IID_IBasicAudio, reinterpret_cast<void**>(&m_Audio));
}

bool CMOVIECOMMON::WideName(const char* fileName, WCHAR (&wide)[kMaxNameChars])
{
  if (!fileName) return false;
  // The length -1 converts the terminating NUL as well, and it takes one of the MAX_PATH (260)
  // places, so a name has at most 259 wide characters.
  return MultiByteToWideChar(CP_ACP, 0, fileName, -1, wide, kMaxNameChars) > 0;
}

bool CMOVIECOMMON::Play() { return m_Control && !Failed(m_Control->Run()); }

bool CMOVIECOMMON::Stop()
{
  if (!m_Control || !m_Position) return false;
  // The rewind is tried even when stopping failed, but the answer is true only if both worked.
  const bool stopped = !Failed(m_Control->Stop());
  return !Failed(m_Position->put_CurrentPosition(0)) && stopped;
}

bool CMOVIECOMMON::Pause() { return m_Control && !Failed(m_Control->Pause()); }

int CMOVIECOMMON::PollState()
{
  if (!m_Event) return STATE_NONE;
  long code;
  LONG_PTR first, second;
  // GetEvent waits up to 100 ms for each event and fails once the queue stays empty, which ends
  // the loop. Stop is virtual, so at the end of a movie CNOVMR also collapses its video window.
  // Each event's parameters must be freed, whatever its code.
  while (m_Event->GetEvent(&code, &first, &second, 100) == S_OK) {
    if (code == EC_COMPLETE) Stop();
    m_Event->FreeEventParams(code, first, second);
  }
  OAFilterState state;
  // While a state change is still under way GetState succeeds with a code other than S_OK; this
  // counts as STATE_NONE, so IsRunning is false until the change completes.
  if (!m_Control || m_Control->GetState(100, &state) != S_OK) return STATE_NONE;
  return static_cast<int>(state);
}

// Two straight lines with fixed ends. From 48 up each step is 25: 48 gives -2000, 100 gives -700,
// 126 gives -50. Below 48 each step is about 41.67: 1 gives 41 - 4000 = -3959 and 47 gives 1958 -
// 4000 = -2042. Volume 0 or less is DirectShow's silence, -10000, and 127 or more is full volume.
long CMOVIECOMMON::VolumeToAttenuation(int volume)
{
  if (volume <= 0) return -10000;
  if (volume >= 127) return 0;
  if (volume >= 48) return (volume - 48) * 25 - 2000;
  return static_cast<long>(static_cast<float>(volume) * 41.666668f) - 4000;
}

// A single straight line over the whole range, 10000 / 127 = 78.74 per step, unlike the two pieces
// used for setting. Volume 48 is set as -2000 and reads back as 127 - 25 = 102; only the ends, 0
// and 127, are matched exactly by the first two tests.
int CMOVIECOMMON::AttenuationToVolume(long attenuation)
{
  if (attenuation == -10000) return 0;
  if (attenuation == 0) return 127;
  return 127 - static_cast<int>(static_cast<float>(-attenuation) / 78.74016f);
}

bool CMOVIECOMMON::SetVolume(int volume) { return m_Audio && m_Audio->put_Volume(VolumeToAttenuation(volume)) == S_OK; }

int CMOVIECOMMON::GetVolume()
{
  long attenuation;
  if (!m_Audio || Failed(m_Audio->get_Volume(&attenuation))) return 0;
  return AttenuationToVolume(attenuation);
}

// Free nulls each pointer, so a second call does nothing. That matters because the derived
// destructors call Release and the base destructor then comes here again. The graph goes after the
// interfaces queried from it.
void CMOVIECOMMON::ReleaseAll()
{
  Free(m_Audio);
  Free(m_Position);
  Free(m_Seeking);
  Free(m_Event);
  Free(m_Control);
  Free(m_Graph);
  m_Window = nullptr;
}

// ---- CNOVMR

bool CNOVMR::Create(HWND window)
{
  Release();
  // Set after Release, which clears m_Window through ReleaseAll.
  m_Window = window;
  if (CreateGraph() && Query(IID_IMediaControl, reinterpret_cast<void**>(&m_Control)) &&
      Query(IID_IMediaSeeking, reinterpret_cast<void**>(&m_Seeking)) &&
      Query(IID_IMediaPosition, reinterpret_cast<void**>(&m_Position)) &&
      Query(IID_IVideoWindow, reinterpret_cast<void**>(&m_VideoWindow)) &&
      Query(IID_IBasicAudio, reinterpret_cast<void**>(&m_Audio)) &&
      Query(IID_IMediaEventEx, reinterpret_cast<void**>(&m_Event)))
    return true;
  // A partly built graph is not kept: after a failed Create, HasGraph is false and the other calls
  // find null pointers.
  Release();
  return false;
}

bool CNOVMR::Open(const char* fileName)
{
  m_Replaced = false;
  WCHAR wide[kMaxNameChars];
  if (!m_Graph || !WideName(fileName, wide) || Failed(m_Graph->RenderFile(wide, nullptr))) return false;
  // The file has already rendered by now, so a swap that does not happen only shows in m_Replaced
  // and does not fail Open.
  m_Replaced = ReplaceRenderer();
  return true;
}

bool CNOVMR::Play()
{
  // Owner and position are applied at every Play because Stop shrinks the window to nothing.
  // Neither result is checked: playback starts even if the window could not be placed.
  AttachWindow(true);
  SetWindowRect(m_VideoRect);
  return CMOVIECOMMON::Play();
}

bool CNOVMR::Stop()
{
  CMOVIECOMMON::Stop();
  // An empty rectangle takes the last frame off the screen. m_VideoRect is left alone, so the next
  // Play restores the position. The answer is true even without a graph.
  SetWindowRect(CRECT(0, 0, 0, 0));
  return true;
}

bool CNOVMR::SetVideoRect(const CRECT& rect)
{
  m_VideoRect = rect;
  return true;
}

bool CNOVMR::Repaint(bool) { return IsRunning(); }

void CNOVMR::Release()
{
  // Must come before the interfaces are freed, since it uses the control, position and video
  // window. On an object never created it finds them null and does nothing.
  Stop();
  // The video window leaves the game window before the renderer goes.
  if (m_VideoWindow) {
    m_VideoWindow->put_Visible(OAFALSE);
    m_VideoWindow->put_Owner(0);
  }
  Free(m_VideoWindow);
  ReleaseAll();
  m_Replaced = false;
}

// The owner is also the message drain, so mouse and keyboard messages sent to the video window
// reach the game window. The style is set only if both earlier calls succeeded.
bool CNOVMR::AttachWindow(bool attach)
{
  if (!m_VideoWindow) return false;
  const OAHWND owner = attach ? reinterpret_cast<OAHWND>(m_Window) : 0;
  return !Failed(m_VideoWindow->put_Owner(owner)) && !Failed(m_VideoWindow->put_MessageDrain(owner)) &&
         !Failed(m_VideoWindow->put_WindowStyle(kVideoWindowStyle));
}

bool CNOVMR::SetWindowRect(const CRECT& rect)
{
  return m_VideoWindow && m_VideoWindow->SetWindowPosition(rect.left, rect.top, rect.Width(), rect.Height()) == S_OK;
}

bool CNOVMR::ReplaceRenderer()
{
  // The mixing renderer the default graph put in, and the pin that feeds it.
  HELD<IBaseFilter> mixing;
  HELD<IPin> mixingPin, upstream;
  {
    // The enumerator lives only in this block: adding or removing filters later would put it out
    // of step with the graph.
    HELD<IEnumFilters> filters;
    if (Failed(m_Graph->EnumFilters(filters.Out())) || !filters) return false;
    HELD<IBaseFilter> filter;
    while (filters->Next(1, filter.Out(), nullptr) == S_OK) {
      if (!HasName(filter.Get(), kVideoRendererName)) continue;
      HELD<IPin> pin(FirstPin(filter.Get()));
      // ConnectedTo fails on an unconnected pin, so a renderer that nothing feeds is passed over.
      // On success upstream holds the pin to reconnect later.
      if (!pin || !IsMixingPin(pin.Get()) || FAILED(pin->ConnectedTo(upstream.Out()))) continue;
      // Two holders will now release the same filter, so it needs a second reference; the pin
      // below is handled the same way.
      filter->AddRef();
      *mixing.Out() = filter.Get();
      pin->AddRef();
      *mixingPin.Out() = pin.Get();
      break;
    }
  }
  if (!mixing) return false;
  // Looked up before the graph is touched: without an old renderer the graph stays as RenderFile
  // built it.
  HELD<IBaseFilter> old(FindOldVideoRenderer());
  if (!old) return false;
  HELD<IPin> oldPin(FirstPin(old.Get()));
  // Removing the filter breaks its connection, which is why the upstream pin was fetched
  // beforehand. The reference in mixing keeps the filter alive outside the graph in case it has to
  // go back.
  if (!oldPin || Failed(m_Graph->RemoveFilter(mixing.Get()))) return false;
  // The upstream pin is the one that connects (the input pin refuses); a refused format puts the
  // mixing renderer back as it was.
  if (!Failed(m_Graph->AddFilter(old.Get(), kVideoRendererName))) {
    // The null media type lets the two pins negotiate a format themselves.
    if (!Failed(upstream->Connect(oldPin.Get(), nullptr))) return true;
    m_Graph->RemoveFilter(old.Get());
  }
  if (SUCCEEDED(m_Graph->AddFilter(mixing.Get(), kVideoRendererName))) upstream->Connect(mixingPin.Get(), nullptr);
  return false;
}

IBaseFilter* CNOVMR::FindOldVideoRenderer()
{
  HELD<ICreateDevEnum> devices;
  HELD<IEnumMoniker> monikers;
  // An empty category answers S_FALSE with a null enumerator, so a plain success test would not be
  // enough.
  if (FAILED(CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum,
                              devices.OutVoid())) ||
      devices->CreateClassEnumerator(CLSID_LegacyAmFilterCategory, monikers.Out(), 0) != S_OK || !monikers)
    return nullptr;
  HELD<IMoniker> moniker;
  while (monikers->Next(1, moniker.Out(), nullptr) == S_OK) {
    HELD<IPropertyBag> bag;
    if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.OutVoid()))) continue;
    VARIANT name;
    VariantInit(&name);
    // The type is checked before bstrVal is read, because the property could hold something other
    // than a string.
    const bool named = SUCCEEDED(bag->Read(L"FriendlyName", &name, nullptr)) && name.vt == VT_BSTR &&
                       std::wcscmp(name.bstrVal, kVideoRendererName) == 0;
    // Cleared before the continue below, so the string is freed for devices that do not match too.
    VariantClear(&name);
    if (!named) continue;
    HELD<IBaseFilter> filter;
    if (FAILED(moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.OutVoid()))) continue;
    HELD<IPin> pin(FirstPin(filter.Get()));
    // The name alone does not decide, since the mixing renderer can carry it as well; the first
    // pin tells them apart, and this requires creating the filter.
    if (!pin || IsMixingPin(pin.Get())) continue;
    IBaseFilter* kept = filter.Get();
    // This reference belongs to the caller; the holder drops its own on return.
    kept->AddRef();
    return kept;
  }
  return nullptr;
}

// ---- CWINDOWLESSMOVIE

template <class CONFIG, class WINDOWLESS>
bool CWINDOWLESSMOVIE<CONFIG, WINDOWLESS>::AddRenderer()
{
  HELD<IBaseFilter> filter;
  HELD<CONFIG> config;
  // The order matters: windowless mode has to be chosen before the windowless interface is
  // requested and before any pin is connected. m_Windowless is a member, so if the clipping window
  // is refused, the Release in Create frees it.
  if (Failed(CoCreateInstance(*m_Kind.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, filter.OutVoid())) ||
      Failed(m_Graph->AddFilter(filter.Get(), m_Kind.name)) ||
      Failed(filter->QueryInterface(*m_Kind.configIid, config.OutVoid())) ||
      Failed(config->SetRenderingMode(m_Kind.mode)) ||
      Failed(filter->QueryInterface(*m_Kind.windowlessIid, reinterpret_cast<void**>(&m_Windowless))) ||
      Failed(m_Windowless->SetVideoClippingWindow(m_Window)))
    return false;
  // Not every renderer paints a border: the movie shows without one.
  m_Windowless->SetBorderColor(RGB(0, 0, 0));
  return true;
}

template <class CONFIG, class WINDOWLESS>
bool CWINDOWLESSMOVIE<CONFIG, WINDOWLESS>::Create(HWND window)
{
  Release();
  // AddRenderer clips the video to m_Window, so it must be set before the chain below, and after
  // Release, which clears it.
  m_Window = window;
  if (CreateGraph() && AddRenderer() && QueryPlaybackControls()) return true;
  Release();
  return false;
}

template <class CONFIG, class WINDOWLESS>
bool CWINDOWLESSMOVIE<CONFIG, WINDOWLESS>::SetVideoRect(const CRECT& rect)
{
  if (!m_Windowless) return false;
  // SetVideoPosition takes a non-const pointer, hence the copy. The null source rectangle shows
  // the whole picture.
  RECT target = rect;
  return !Failed(m_Windowless->SetVideoPosition(nullptr, &target));
}

template <class CONFIG, class WINDOWLESS>
bool CWINDOWLESSMOVIE<CONFIG, WINDOWLESS>::Repaint(bool useWindowDc)
{
  // IsRunning polls the graph, so a repaint can wait 100 ms and can stop a movie that has just
  // ended. When it answers false here BeginPaint has not run, and the window's update region is
  // still invalid.
  if (!m_Windowless || !IsRunning()) return false;
  HRESULT hr;
  if (useWindowDc) {
    HDC dc = GetDC(m_Window);
    if (!dc) return false;
    hr = m_Windowless->RepaintVideo(m_Window, dc);
    ReleaseDC(m_Window, dc);
  } else {
    // BeginPaint validates the update region, so this branch belongs in the handling of WM_PAINT;
    // the GetDC branch can run at any time but validates nothing.
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_Window, &paint);
    hr = m_Windowless->RepaintVideo(m_Window, dc);
    EndPaint(m_Window, &paint);
  }
  return hr == S_OK;
}

template <class CONFIG, class WINDOWLESS>
void CWINDOWLESSMOVIE<CONFIG, WINDOWLESS>::Release()
{
  Stop();
  Free(m_Windowless);
  ReleaseAll();
}

// The member bodies exist only in this source file, so other sources can link only against these
// two instantiations.
template class CWINDOWLESSMOVIE<IVMRFilterConfig, IVMRWindowlessControl>;
template class CWINDOWLESSMOVIE<IVMRFilterConfig9, IVMRWindowlessControl9>;

// ---- CVMR7

CVMR7::CVMR7()
  : CWINDOWLESSMOVIE({&CLSID_VideoMixingRenderer, L"Video Mixing Renderer", &IID_IVMRFilterConfig,
                      &IID_IVMRWindowlessControl, VMRMode_Windowless})
{
}

bool CVMR7::Open(const char* fileName)
{
  WCHAR wide[kMaxNameChars];
  // RenderFile tries filters already in the graph before it adds others, which is how the video
  // finds the renderer added by Create.
  return m_Graph && WideName(fileName, wide) && !Failed(m_Graph->RenderFile(wide, nullptr));
}

// ---- CVMR9

CVMR9::CVMR9()
  : CWINDOWLESSMOVIE({&CLSID_VideoMixingRenderer9, L"Video Mixing Renderer9", &IID_IVMRFilterConfig9,
                      &IID_IVMRWindowlessControl9, VMR9Mode_Windowless})
{
}

bool CVMR9::Open(const char* fileName)
{
  WCHAR wide[kMaxNameChars];
  HELD<IBaseFilter> source;
  if (!m_Graph || !WideName(fileName, wide) || Failed(m_Graph->AddSourceFilter(wide, L"SOURCE", source.Out())))
    return false;
  // A source with nothing to render plays nothing: that is no movie.
  HELD<IPin> pin(FindFreeOutputPin(source.Get()));
  if (!pin) return false;
  // RenderEx below may use only renderers already in the graph, so the sound renderer has to be
  // added first or the sound would have nowhere to go.
  HELD<IBaseFilter> sound;
  HELD<IFilterGraph2> graph;
  return !Failed(
             CoCreateInstance(CLSID_DSoundRender, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, sound.OutVoid())) &&
         !Failed(m_Graph->AddFilter(sound.Get(), L"Audio Renderer")) &&
         !Failed(m_Graph->QueryInterface(IID_IFilterGraph2, graph.OutVoid())) &&
         !Failed(graph->RenderEx(pin.Get(), AM_RENDEREX_RENDERTOEXISTINGRENDERERS, nullptr));
}

// A successful ConnectedTo means the pin is taken; other then releases the peer at the end of each
// pass. The extra reference on the found pin passes to the caller.
IPin* CVMR9::FindFreeOutputPin(IBaseFilter* filter)
{
  HELD<IEnumPins> pins;
  if (!filter || FAILED(filter->EnumPins(pins.Out())) || !pins) return nullptr;
  HELD<IPin> pin;
  while (pins->Next(1, pin.Out(), nullptr) == S_OK) {
    PIN_DIRECTION direction;
    HELD<IPin> other;
    if (FAILED(pin->QueryDirection(&direction)) || direction != PINDIR_OUTPUT ||
        SUCCEEDED(pin->ConnectedTo(other.Out())))
      continue;
    IPin* found = pin.Get();
    found->AddRef();
    return found;
  }
  return nullptr;
}
