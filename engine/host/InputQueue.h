// The input the UI thread hands to the script thread: key codes, button codes (1 left, 2 right,
// 4 middle) and wheel codes (-1 forward, -2 backward), taken from the front. Push and take may
// run on different threads.
#pragma once
#include <deque>
#include <mutex>

class CINPUTQUEUE {
public:
  void Push(int code);
  // False when the queue is empty.
  bool Take(int& code);
  void Clear();
  int GetCount() const;

private:
  mutable std::mutex m_Lock;
  std::deque<int> m_Codes;
};

extern CINPUTQUEUE g_KeyDownQueue;
extern CINPUTQUEUE g_KeyUpQueue;
extern CINPUTQUEUE g_InputEventList;
