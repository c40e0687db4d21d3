/*
 * Keeps codes in first-in, first-out order, each queue holding its own mutex for the whole of an
 * operation.
 */
#include "host/InputQueue.h"

CINPUTQUEUE g_KeyDownQueue;
CINPUTQUEUE g_KeyUpQueue;
CINPUTQUEUE g_InputEventList;

void CINPUTQUEUE::Push(int code)
{
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Codes.push_back(code);
}

bool CINPUTQUEUE::Take(int& code)
{
  std::lock_guard<std::mutex> hold(m_Lock);
  // Test and removal share one lock, so no other taker can empty the deque between them.
  if (m_Codes.empty()) return false;
  code = m_Codes.front();
  m_Codes.pop_front();
  return true;
}

void CINPUTQUEUE::Clear()
{
  std::lock_guard<std::mutex> hold(m_Lock);
  m_Codes.clear();
}

int CINPUTQUEUE::GetCount() const
{
  std::lock_guard<std::mutex> hold(m_Lock);
  return static_cast<int>(m_Codes.size());
}
