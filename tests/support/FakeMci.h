// An MCI sender standing in for a CD drive with a disc: it answers the CD player's commands,
// records them, and tells the play's callback window with MM_MCINOTIFY as MCI does: when a play
// ends (EndTrack, the test's call), is stopped, or is replaced by another play.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <cstdint>
#include <mutex>
#include <vector>
#include "SwapIn.h"
#include "audio/cMci.h"

namespace halvotest {

class FakeMci : public CMCI {
public:
  struct COMMAND {
    uint32_t device;
    uint32_t message;
    uintptr_t flags;
    DWORD from, to;  // of a play
  };
  uint32_t openResult = 0;  // what MCI_OPEN answers
  uint32_t setResult = 0;   // what MCI_SET answers
  uint32_t deviceId = 7;
  int tracks = 5;

  uint32_t Send(uint32_t device, uint32_t message, uintptr_t flags, void* parameters) override
  {
    std::lock_guard<std::mutex> g(lock_);
    COMMAND c{device, message, flags, 0, 0};
    uint32_t answer = 0;
    switch (message) {
      case MCI_OPEN: {
        // As winmm does for a missing driver: an id is written even when the open fails.
        static_cast<MCI_OPEN_PARMSA*>(parameters)->wDeviceID = openResult ? 1 : static_cast<MCIDEVICEID>(deviceId);
        answer = openResult;
        break;
      }
      case MCI_SET: answer = setResult; break;
      case MCI_PLAY: {
        auto* p = static_cast<MCI_PLAY_PARMS*>(parameters);
        c.from = p->dwFrom;
        c.to = p->dwTo;
        Notify(MCI_NOTIFY_SUPERSEDED);
        if (flags & MCI_NOTIFY) notify_ = reinterpret_cast<HWND>(p->dwCallback);
        mode_ = MCI_MODE_PLAY;
        break;
      }
      case MCI_STOP:
        mode_ = MCI_MODE_STOP;
        Notify(MCI_NOTIFY_ABORTED);
        break;
      case MCI_STATUS: {
        auto* p = static_cast<MCI_STATUS_PARMS*>(parameters);
        p->dwReturn = p->dwItem == MCI_STATUS_NUMBER_OF_TRACKS ? static_cast<DWORD_PTR>(tracks) : mode_;
        break;
      }
      default: break;
    }
    commands_.push_back(c);
    return answer;
  }
  // The track playing has reached its end.
  void EndTrack()
  {
    std::lock_guard<std::mutex> g(lock_);
    mode_ = MCI_MODE_STOP;
    Notify(MCI_NOTIFY_SUCCESSFUL);
  }
  std::vector<COMMAND> Commands()
  {
    std::lock_guard<std::mutex> g(lock_);
    return commands_;
  }
  std::vector<COMMAND> Plays()
  {
    std::vector<COMMAND> plays;
    for (const COMMAND& c : Commands())
      if (c.message == MCI_PLAY) plays.push_back(c);
    return plays;
  }
  size_t Count(uint32_t message)
  {
    size_t n = 0;
    for (const COMMAND& c : Commands()) n += c.message == message ? 1 : 0;
    return n;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> g(lock_);
    commands_.clear();
  }

private:
  // Under lock_: the pending play's window hears how it ended.
  void Notify(WPARAM how)
  {
    if (notify_) PostMessageA(notify_, MM_MCINOTIFY, how, static_cast<LPARAM>(deviceId));
    notify_ = nullptr;
  }
  std::mutex lock_;
  std::vector<COMMAND> commands_;
  HWND notify_ = nullptr;
  DWORD_PTR mode_ = MCI_MODE_STOP;
};

// Puts the sender in for the scope's length.
using UseMci = SwapIn<CMCI, g_Mci>;

}  // namespace halvotest
