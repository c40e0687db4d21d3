// The input the window procedure hands to the script thread: one bounded queue of typed events,
// filled on the UI thread and taken on the script thread in one locked swap. The key queues and
// the input-event list the commands read are views of it: each keeps the events of its kinds, as
// codes (a key's virtual-key code; buttons 1 left, 2 right, 4 middle; the wheel -1 forward, -2
// backward) with the client position of a button event.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

enum INPUTEVENTKIND : int32_t {
  INPUT_KEYDOWN = 0,
  INPUT_KEYUP = 1,
  INPUT_BUTTONDOWN = 2,
  INPUT_BUTTONUP = 3,
  INPUT_WHEEL = 4,
};

// Input codes of the buttons and the wheel.
constexpr int32_t kInputLeftButton = 1;
constexpr int32_t kInputRightButton = 2;
constexpr int32_t kInputMiddleButton = 4;
constexpr int32_t kInputWheelForward = -1;
constexpr int32_t kInputWheelBackward = -2;

struct INPUTEVENT {
  INPUTEVENTKIND kind = INPUT_KEYDOWN;
  int32_t code = 0;
  int32_t x = 0;  // client coordinates of a button event; 0 for the others
  int32_t y = 0;
};

// The one queue. At most kCapacity events wait; a push to a full queue drops the oldest event
// and counts it.
class CINPUTEVENTS {
public:
  static constexpr size_t kCapacity = 1024;

  // UI thread.
  void Push(const INPUTEVENT& event);
  // The taking thread: every waiting event, oldest first, appended to into; the queue is left empty.
  void TakeAll(std::deque<INPUTEVENT>& into);
  void Clear();
  // Events dropped since the start, from the queue or from a full view.
  uint32_t GetDropped() const { return m_Dropped.load(); }
  void CountDropped() { ++m_Dropped; }

private:
  std::mutex m_Lock;
  std::deque<INPUTEVENT> m_Events;
  std::atomic<uint32_t> m_Dropped{0};
};

extern CINPUTEVENTS g_InputEvents;

// A view of the queue for one reader, taken from the front: the events of the kinds it keeps. A
// view that nobody reads keeps at most CINPUTEVENTS::kCapacity events, the oldest dropped. Every
// operation first moves what waits in the queue into all views, so the views see the events in
// the order they came; the views are the taking side and share one lock of their own, so a take
// never holds the UI thread's push.
class CINPUTQUEUE {
public:
  enum : uint32_t {
    KEEPS_KEYDOWN = 1u << INPUT_KEYDOWN,
    KEEPS_KEYUP = 1u << INPUT_KEYUP,
    KEEPS_BUTTONDOWN = 1u << INPUT_BUTTONDOWN,
    KEEPS_BUTTONUP = 1u << INPUT_BUTTONUP,
    KEEPS_WHEEL = 1u << INPUT_WHEEL,
  };
  explicit CINPUTQUEUE(uint32_t kinds);
  ~CINPUTQUEUE();
  CINPUTQUEUE(const CINPUTQUEUE&) = delete;
  CINPUTQUEUE& operator=(const CINPUTQUEUE&) = delete;

  // False when the view is empty.
  bool Take(int& code);
  bool Take(INPUTEVENT& event);
  // Every event of the view, oldest first, in one locked swap: what comes meanwhile waits for
  // the next take.
  void TakeAll(std::deque<INPUTEVENT>& into);
  void Clear();
  int GetCount();

  // For the distribution from the queue, under the views' lock.
  void Keep(const INPUTEVENT& event);
  CINPUTQUEUE* Next() const { return m_Next; }

private:
  uint32_t m_Kinds;
  std::deque<INPUTEVENT> m_Events;
  CINPUTQUEUE* m_Next = nullptr;  // the chain of every view
};

// Key downs, button presses and wheel turns.
extern CINPUTQUEUE g_KeyDownQueue;
// Key ups, button releases and wheel turns.
extern CINPUTQUEUE g_KeyUpQueue;
// The same as g_KeyUpQueue, read and emptied by the button groups.
extern CINPUTQUEUE g_InputEventList;
