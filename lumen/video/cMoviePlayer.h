// The movie player (g_MoviePlayer): one renderer of each kind, of which the one created last is in
// use; every call goes to it and answers false (0) while none is.
#pragma once
#include <windows.h>
#include "core/cRect.h"
#include "video/cMovie.h"

class CMOVIEPLAYER {
public:
  enum RENDERER { RENDERER_NOVMR = 0, RENDERER_VMR7 = 1, RENDERER_VMR9 = 2 };

  CMOVIEPLAYER() = default;
  CMOVIEPLAYER(const CMOVIEPLAYER&) = delete;
  CMOVIEPLAYER& operator=(const CMOVIEPLAYER&) = delete;

  // Releases every renderer, then creates the one of that number for the window; false (and none
  // in use) for another number or a failed create.
  bool Create(HWND window, int renderer);
  void Release();

  bool Open(const char* fileName);
  bool Play();
  bool Stop();
  bool Pause();
  bool SetVideoRect(const CRECT& rect);
  // Through the window's DC.
  bool Repaint();
  int PollState();
  bool IsRunning();
  bool SetVolume(int volume);
  int GetVolume();

  // The renderer in use, null when none.
  CMOVIECOMMON* InUse() const { return m_InUse; }

private:
  CMOVIECOMMON* m_InUse = nullptr;
  CNOVMR m_NoVmr;
  CVMR7 m_Vmr7;
  CVMR9 m_Vmr9;
};

extern CMOVIEPLAYER g_MoviePlayer;
