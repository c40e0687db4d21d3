// A worker thread with a stop handshake, and a critical section that may be used before it is
// initialised.
#pragma once
#include <windows.h>
#include <atomic>
#include <cstdint>

class CTHREAD {
public:
  typedef unsigned(__stdcall* THREADFUNC)(void*);

  // Longest time Stop waits for a thread that was asked to end (the window keeps its messages
  // flowing meanwhile).
  static constexpr DWORD kStopTimeoutMs = 10000;

  CTHREAD() = default;
  ~CTHREAD() { Stop(); }
  CTHREAD(const CTHREAD&) = delete;
  CTHREAD& operator=(const CTHREAD&) = delete;

  // Sets the run flag and starts the thread; false (run flag 0, no thread) when it cannot start.
  bool Start(THREADFUNC function, void* argument);
  // Resumes, clears the run flag and, when the wait flag is set, waits for the thread to end
  // (pumping the calling thread's messages, at most kStopTimeoutMs). Closes the handle and
  // clears every field. A thread held by Hold stays held and is not waited for.
  void Stop();
  // For a shutdown: asks the thread to stop and to hold still at its next safe point
  // (HoldIfAsked), then waits, pumping the caller's messages, until it has ended or holds; only
  // a thread that reaches neither within kStopTimeoutMs is suspended where it is. Nothing of the
  // thread runs afterwards.
  void Hold();
  // Lets a held thread go on (its run flag stays 0) and waits for its end, as Stop does.
  void LiftHold();
  // On the thread, where it holds no lock: when a hold was asked for, tells the owner and waits
  // until the hold is lifted. True when it held.
  bool HoldIfAsked();
  // On the thread: sets the run flag again, unless a hold was asked for (false, run flag 0).
  bool Rearm();
  bool IsHeld() const { return heldFlag.load() != 0; }
  void Suspend();
  void Resume();
  // 0 without a thread, 1 when suspended, 2 when running.
  int GetState() const;
  // Index 0-4: highest, above normal, normal, below normal, lowest. 0 without a thread or for
  // an index outside the table, else the system's result.
  int SetPriority(int index);
  // Ends the calling thread; for use on the thread itself.
  [[noreturn]] static void Exit(unsigned code);

  HANDLE GetHandle() const { return m_Handle; }
  unsigned GetId() const { return m_ThreadId; }

  // The protocol between owner and thread: the owner writes run and wait, the thread writes exit.
  std::atomic<int32_t> runFlag{0};
  std::atomic<int32_t> exitFlag{0};
  std::atomic<int32_t> waitFlag{0};
  std::atomic<int32_t> holdFlag{0};  // owner: the thread is to hold
  std::atomic<int32_t> heldFlag{0};  // thread: it holds

private:
  // Waits for the end (or the hold, when orHeld) while pumping messages; false on time-out.
  bool Await(bool orHeld);

  int32_t m_Suspended = 0;
  unsigned m_ThreadId = 0;
  HANDLE m_Handle = nullptr;
};

class CCRITICALSECTION {
public:
  CCRITICALSECTION() = default;
  ~CCRITICALSECTION() { Delete(); }
  CCRITICALSECTION(const CCRITICALSECTION&) = delete;
  CCRITICALSECTION& operator=(const CCRITICALSECTION&) = delete;

  void Initialize();
  void Enter();
  void Leave();
  void Delete();
  bool IsInitialized() const { return m_Initialized; }

private:
  CRITICAL_SECTION m_Section{};
  bool m_Initialized = false;
};
