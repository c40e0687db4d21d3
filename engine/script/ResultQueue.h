// The result registers and the first-in first-out queue of result sets between them and the
// scripts: commands write the registers (the staging set), a push puts the set into the queue,
// and every read of a result register takes the oldest waiting set back into the registers.
#pragma once
#include <cstdint>
#include "script/Variable.h"
#include "core/cString.h"

struct RESULTSET {
  int32_t intValue = 0;
  BOOLVALUE boolValue = 0;
  float floatValue = 0.0f;
  CSTRING stringValue;
};

class CRESULTQUEUE {
public:
  static constexpr int kSlots = 256;  // at most 255 sets wait

  CRESULTQUEUE() = default;
  CRESULTQUEUE(const CRESULTQUEUE&) = delete;
  CRESULTQUEUE& operator=(const CRESULTQUEUE&) = delete;

  // Puts the staging set at the tail. A put that would leave 256 sets waiting stops the program.
  void Push();
  // Takes the head set into the staging set. A take from an empty queue stops the program.
  void Pop();
  // Empties the queue; the slots' texts stay until overwritten.
  void Clear() { m_head = m_tail = 0; }

  int WaitingCount() const { return (m_tail - m_head + kSlots) % kSlots; }

  // The result registers.
  RESULTSET staging;

private:
  int32_t m_head = 0;
  int32_t m_tail = 0;
  RESULTSET m_slots[kSlots];
};

extern CRESULTQUEUE g_ResultQueue;

extern const char kResultQueueFullMessage[];   // "受け取るキューが存在しません(内部ｴﾗｰ)"
extern const char kResultQueueEmptyMessage[];  // "取り出すキューが存在しません(内部ｴﾗｰ)"
