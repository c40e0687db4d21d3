// The one crossing by which the script thread asks the window (UI) thread for work that needs the
// window: a typed request record posted as WM_USER (the number in wParam, the record in lParam),
// answered on the UI thread through one table of handlers, and waited for on one condition that
// also ends when the program is shutting down. A request that cannot reach the window (none
// yet, the post refused, the program shutting down) is answered at once with its default answer.
#pragma once
#include <windows.h>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>
#include "bridge/RequestCodes.h"

// The part every request record shares; a typed request derives it and adds its own fields,
// written by the sender before the post and by the handler before the answer.
class CWINDOWREQUEST {
public:
  enum STATE : int32_t { IDLE = 0, POSTED = 1, SHOWING = 2, ANSWERED = 3 };

  explicit CWINDOWREQUEST(WINDOWREQUEST number) : code(number) {}
  CWINDOWREQUEST(const CWINDOWREQUEST&) = delete;
  CWINDOWREQUEST& operator=(const CWINDOWREQUEST&) = delete;

  // Posted and not answered yet.
  bool IsOpen() const
  {
    const int32_t s = state.load();
    return s == POSTED || s == SHOWING;
  }
  // The UI thread is working on it (its box or dialog is up).
  bool IsShowing() const { return state.load() == SHOWING; }

  WINDOWREQUEST code;  // set once, before the first post
  std::atomic<int32_t> state{IDLE};
  int32_t argument = 0;  // a plain value the request carries (a track number, a part of the work)
  int32_t answer = 0;    // the handler's result; 0 when it was answered without the UI thread
};

// UI thread: does the work of a request and returns its answer. The record is null for a request
// that came with no record (the window's own start-up and frame requests, a number posted from
// outside).
typedef int32_t (*REQUESTHANDLER)(CWINDOWREQUEST* request);

class CREQUESTCHANNEL {
public:
  // UI thread: the window that serves the requests, on the calling thread; opens the channel.
  // Null closes it.
  void Open(HWND window);
  // The program is shutting down: every wait ends at once and every request is answered at once
  // from now on, until the channel is opened again.
  void Close();
  bool IsClosed() const { return m_Closed.load(); }
  HWND GetWindow() const { return m_Window.load(); }

  // The one table of handlers; null: the number does nothing.
  void SetHandler(WINDOWREQUEST number, REQUESTHANDLER handler);
  REQUESTHANDLER GetHandler(int number) const;

  // Sender: posts the request and goes on. False when it was answered at once.
  bool Post(CWINDOWREQUEST& request);
  // Sender: waits at most milliseconds for the answer. True when the request is answered (by the
  // UI thread, or at once because the channel closed meanwhile); false while it is still open.
  bool Wait(CWINDOWREQUEST& request, DWORD milliseconds);
  // Sender: posts and waits until the request is answered or the channel closes; on the UI
  // thread itself the handler runs at once. The answer.
  int32_t Send(CWINDOWREQUEST& request);

  // UI thread, on WM_USER: the handler of number. A record is taken from lParam only when it is
  // one this channel posted and has not answered yet.
  void Serve(int number, LPARAM lParam);

  // Wakes every waiting sender, for a sender that waits on a state of its own (the debugger's
  // pause) beside its request.
  void Notify();
  // Sender: waits at most milliseconds, or until woken (Notify, an answer, the close).
  void WaitForChange(DWORD milliseconds);

private:
  void Answer(CWINDOWREQUEST& request, int32_t answer);
  // Under m_Lock: removes the record from the posted ones; false when it was not there.
  bool Forget(CWINDOWREQUEST* request);

  std::mutex m_Lock;
  std::condition_variable m_Changed;
  std::vector<CWINDOWREQUEST*> m_Posted;  // posted, not answered; under m_Lock
  uint64_t m_Changes = 0;                 // under m_Lock: counts Notify and answers
  std::atomic<HWND> m_Window{nullptr};
  std::atomic<DWORD> m_WindowThread{0};
  std::atomic<bool> m_Closed{false};
  std::atomic<REQUESTHANDLER> m_Handlers[REQUEST_LAST + 1] = {};
};

extern CREQUESTCHANNEL g_RequestChannel;
