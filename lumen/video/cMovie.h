// Movies through DirectShow in a window: the filter graph and its controls (CMOVIECOMMON) and the
// three ways the video reaches the window. CNOVMR renders the file with DirectShow's defaults and
// swaps the old "Video Renderer" in for the mixing one, shown as a child window; CVMR7 and CVMR9
// put a mixing renderer into the graph first, windowless and clipped to the window, and repaint it
// on request. Every DirectShow failure is a false (or -1) answer; nothing is reported here.
#pragma once
#include <windows.h>
#include <d3d9.h>
#include <dshow.h>
#include <vmr9.h>
#include "core/cRect.h"

class CMOVIESTATE {};

class CMOVIECOMMON : public CMOVIESTATE {
public:
  // Longest file name a movie opens, in characters.
  enum { kMaxNameChars = MAX_PATH };
  // Play states of PollState.
  enum { STATE_NONE = -1, STATE_STOPPED = 0, STATE_PAUSED = 1, STATE_RUNNING = 2 };

  CMOVIECOMMON() = default;
  virtual ~CMOVIECOMMON() { ReleaseAll(); }
  CMOVIECOMMON(const CMOVIECOMMON&) = delete;
  CMOVIECOMMON& operator=(const CMOVIECOMMON&) = delete;

  virtual bool Create(HWND window) = 0;
  virtual bool Open(const char* fileName) = 0;
  virtual bool Play();
  // Stops and rewinds.
  virtual bool Stop();
  virtual bool SetVideoRect(const CRECT& rect) = 0;
  virtual bool Repaint(bool useWindowDc) = 0;
  virtual void Release() = 0;

  bool Pause();
  // Drains the graph's events (an end stops and rewinds the movie), then the play state;
  // STATE_NONE without a graph or when the state cannot be read. Waits 100 ms when no event is
  // queued.
  int PollState();
  bool IsRunning() { return PollState() == STATE_RUNNING; }
  // Volume 0..127 to the graph's sound, and back. The two mappings are not inverse.
  bool SetVolume(int volume);
  int GetVolume();
  // In hundredths of a decibel.
  static long VolumeToAttenuation(int volume);
  static int AttenuationToVolume(long attenuation);

  bool HasGraph() const { return m_Graph != nullptr; }
  // The result of the last DirectShow call that failed (S_OK when none did), for diagnostics.
  HRESULT GetLastResult() const { return m_LastResult; }

protected:
  // A new filter graph; false (and m_LastResult) on failure.
  bool CreateGraph();
  // The graph's interface iid into *out; false on failure.
  bool Query(REFIID iid, void** out);
  // Controls, events, seeking, position and sound, in that order; false at the first failure.
  bool QueryPlaybackControls();
  // The ANSI name as a wide name, at most kMaxNameChars characters with its NUL; false for a
  // longer or unconvertible name.
  static bool WideName(const char* fileName, WCHAR (&wide)[kMaxNameChars]);
  bool Failed(HRESULT hr);
  void ReleaseAll();

  IGraphBuilder* m_Graph = nullptr;
  IMediaControl* m_Control = nullptr;
  IMediaEventEx* m_Event = nullptr;
  IMediaSeeking* m_Seeking = nullptr;
  IMediaPosition* m_Position = nullptr;
  IBasicAudio* m_Audio = nullptr;
  HWND m_Window = nullptr;
  HRESULT m_LastResult = S_OK;
};

// Renderer 0: the graph DirectShow builds, its mixing renderer swapped for the old one, whose
// video window is a child of the window.
class CNOVMR : public CMOVIECOMMON {
public:
  // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN.
  enum : LONG { kVideoWindowStyle = 0x46000000 };

  ~CNOVMR() override { Release(); }
  bool Create(HWND window) override;
  // True when the file rendered; the old renderer takes the video when it can.
  bool Open(const char* fileName) override;
  bool Play() override;
  bool Stop() override;
  // Kept for the next Play.
  bool SetVideoRect(const CRECT& rect) override;
  // The video window paints itself: only whether the movie runs.
  bool Repaint(bool useWindowDc) override;
  void Release() override;

  // Whether the last Open put the old renderer in.
  bool ReplacedRenderer() const { return m_Replaced; }

private:
  bool AttachWindow(bool attach);
  bool SetWindowRect(const CRECT& rect);
  bool ReplaceRenderer();
  // The old "Video Renderer" from the system's filters (one whose first pin is not a VMR pin);
  // null when there is none. The caller releases it.
  static IBaseFilter* FindOldVideoRenderer();

  IVideoWindow* m_VideoWindow = nullptr;
  CRECT m_VideoRect;
  bool m_Replaced = false;
};

// Renderers 1 and 2: a mixing renderer put into the graph first, windowless and clipped to the
// window, repainted on request; CONFIG and WINDOWLESS are that renderer's interfaces.
template <class CONFIG, class WINDOWLESS>
class CWINDOWLESSMOVIE : public CMOVIECOMMON {
public:
  ~CWINDOWLESSMOVIE() override { Release(); }
  bool Create(HWND window) override;
  bool SetVideoRect(const CRECT& rect) override;
  bool Repaint(bool useWindowDc) override;
  void Release() override;

protected:
  // The renderer's filter, its name in the graph, its two interfaces and its windowless mode.
  struct KIND {
    const CLSID* clsid;
    const WCHAR* name;
    const IID* configIid;
    const IID* windowlessIid;
    DWORD mode;
  };
  explicit CWINDOWLESSMOVIE(const KIND& kind) : m_Kind(kind) {}

private:
  // The renderer added to the graph and clipped to the window; false at the first failure.
  bool AddRenderer();

  const KIND m_Kind;
  WINDOWLESS* m_Windowless = nullptr;
};

// Renderer 1: the Video Mixing Renderer 7.
class CVMR7 : public CWINDOWLESSMOVIE<IVMRFilterConfig, IVMRWindowlessControl> {
public:
  CVMR7();
  bool Open(const char* fileName) override;
};

// Renderer 2: the Video Mixing Renderer 9; the file goes only to the renderers already in the
// graph (the mixing renderer and a DirectSound renderer).
class CVMR9 : public CWINDOWLESSMOVIE<IVMRFilterConfig9, IVMRWindowlessControl9> {
public:
  CVMR9();
  bool Open(const char* fileName) override;

private:
  // The filter's first output pin that is not connected; null when none. The caller releases it.
  static IPin* FindFreeOutputPin(IBaseFilter* filter);
};
