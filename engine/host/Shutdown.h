// The shutdown sequence (CINI::Shutdown) and what surrounds it: stopping the script thread
// first, running the sequence on the UI thread when another thread asks for it, and putting the
// desktop's font smoothing back on every way out.
#pragma once
#include <windows.h>

// Sent to the game window by a thread that wants the sequence run on the UI thread.
constexpr UINT kShutdownMessage = WM_APP + 1;

// WM_DESTROY: stops the script thread, which ends or holds at its next pass (one stuck elsewhere
// is suspended after the stop time-out), then the shutdown sequence.
void StopScriptThreadAndShutDown();
// UI thread, on kShutdownMessage: the sequence, then the signal to the asking thread, whose
// process ends; the UI thread takes no further message.
void RunForwardedShutdown(LPARAM doneEvent);

// Connects the error report to the engine above it: the places it names come from the call
// stack, and its fatal stop runs the debugger's dump and then the shutdown sequence. The first
// start-up step, before anything can stop.
void ConnectErrorReport();

// Turns the desktop's font smoothing on and restores the earlier setting once, at the first
// Restore or at destruction, whichever comes first.
class CFONTSMOOTHING {
public:
  ~CFONTSMOOTHING() { Restore(); }
  void Begin();
  void Restore();

private:
  BOOL m_Saved = FALSE;
  bool m_Active = false;
};

extern CFONTSMOOTHING g_FontSmoothing;
