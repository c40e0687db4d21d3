/*
 * Passes input events from one shared queue to several views, each keeping only its own kinds.
 * Push just appends; a view's Take, TakeAll, Clear or GetCount first runs Distribute, which
 * empties the shared queue into the whole chain of views. The views' lock is taken before the
 * queue's lock, and new code must keep that order. A full queue or view loses its oldest event,
 * and the loss is counted.
 */
#include "bridge/InputEvents.h"
#include "core/cDebugLog.h"

namespace {

// The views' side: the chain of views and the lock every taking operation holds.
std::mutex& ViewLock()
{
  // Being local to the function, the lock exists as soon as the first global view registers
  // itself, whatever the order in which globals are constructed.
  static std::mutex lock;
  return lock;
}

CINPUTQUEUE*& FirstView()
{
  static CINPUTQUEUE* first = nullptr;
  return first;
}

uint32_t s_DroppedTold = 0;  // under the views' lock

}  // namespace

CINPUTEVENTS g_InputEvents;
CINPUTQUEUE g_KeyDownQueue(CINPUTQUEUE::KEEPS_KEYDOWN | CINPUTQUEUE::KEEPS_BUTTONDOWN | CINPUTQUEUE::KEEPS_WHEEL);
CINPUTQUEUE g_KeyUpQueue(CINPUTQUEUE::KEEPS_KEYUP | CINPUTQUEUE::KEEPS_BUTTONUP | CINPUTQUEUE::KEEPS_WHEEL);
CINPUTQUEUE g_InputEventList(CINPUTQUEUE::KEEPS_KEYUP | CINPUTQUEUE::KEEPS_BUTTONUP | CINPUTQUEUE::KEEPS_WHEEL);

void CINPUTEVENTS::Push(const INPUTEVENT& event)
{
  std::lock_guard<std::mutex> hold(m_Lock);
  if (m_Events.size() >= kCapacity) {
    m_Events.pop_front();
    CountDropped();
  }
  m_Events.push_back(event);
}

void CINPUTEVENTS::TakeAll(std::deque<INPUTEVENT>& into)
{
  std::deque<INPUTEVENT> taken;
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    // Swapping under the lock and copying after it keeps Push from waiting on the copy.
    taken.swap(m_Events);
  }
  into.insert(into.end(), taken.begin(), taken.end());
}

void CINPUTEVENTS::Clear()
{
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Events.clear();
}

namespace {

// Under the views' lock: what waits in the queue goes to every view that keeps its kind.
void Distribute()
{
  std::deque<INPUTEVENT> batch;
  g_InputEvents.TakeAll(batch);
  // Each view gets its own copy, so taking an event from one leaves it in the others; an event
  // that no view keeps is gone.
  for (const INPUTEVENT& event : batch)
    for (CINPUTQUEUE* view = FirstView(); view; view = view->Next()) view->Keep(event);
  // A game that does not read its input fast enough is told once per loss, not per event.
  const uint32_t dropped = g_InputEvents.GetDropped();
  if (dropped != s_DroppedTold) {
    DebugPrintf("input events dropped: %u", dropped);
    s_DroppedTold = dropped;
  }
}

}  // namespace

CINPUTQUEUE::CINPUTQUEUE(uint32_t kinds) : m_Kinds(kinds)
{
  std::lock_guard<std::mutex> hold(ViewLock());
  m_Next = FirstView();
  FirstView() = this;
}

CINPUTQUEUE::~CINPUTQUEUE()
{
  std::lock_guard<std::mutex> hold(ViewLock());
  // link is the address of the pointer that leads to a view, so the first view and a later one are
  // unlinked alike.
  for (CINPUTQUEUE** link = &FirstView(); *link; link = &(*link)->m_Next)
    if (*link == this) {
      *link = m_Next;
      break;
    }
}

void CINPUTQUEUE::Keep(const INPUTEVENT& event)
{
  // The kind is a bit number in the mask: kind 2 tests bit value 4.
  if (!(m_Kinds & (1u << event.kind))) return;
  if (m_Events.size() >= CINPUTEVENTS::kCapacity) {
    m_Events.pop_front();
    g_InputEvents.CountDropped();
  }
  m_Events.push_back(event);
}

bool CINPUTQUEUE::Take(INPUTEVENT& event)
{
  std::lock_guard<std::mutex> hold(ViewLock());
  Distribute();
  if (m_Events.empty()) return false;
  event = m_Events.front();
  m_Events.pop_front();
  return true;
}

// Gives only the code of the next event and drops its other fields; code is untouched when nothing
// waits.
bool CINPUTQUEUE::Take(int& code)
{
  INPUTEVENT event;
  if (!Take(event)) return false;
  code = event.code;
  return true;
}

void CINPUTQUEUE::TakeAll(std::deque<INPUTEVENT>& into)
{
  std::deque<INPUTEVENT> taken;
  {
    std::lock_guard<std::mutex> hold(ViewLock());
    Distribute();
    taken.swap(m_Events);
  }
  into.insert(into.end(), taken.begin(), taken.end());
}

void CINPUTQUEUE::Clear()
{
  std::lock_guard<std::mutex> hold(ViewLock());
  // Distributing first hands the other views their share and lets this view drop events still in
  // the shared queue, which would otherwise turn up at its next Take.
  Distribute();
  m_Events.clear();
}

int CINPUTQUEUE::GetCount()
{
  std::lock_guard<std::mutex> hold(ViewLock());
  Distribute();
  return static_cast<int>(m_Events.size());
}
