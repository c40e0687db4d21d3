/*
 * Copies result sets field by field between the staging registers and a ring of slots, written at
 * the tail and read at the head; equal indices mean empty.
 */
#include "script/ResultQueue.h"
#include "game/ErrorReport.h"

const char kResultQueueFullMessage[] = "受け取るキューが存在しません(内部ｴﾗｰ)";
const char kResultQueueEmptyMessage[] = "取り出すキューが存在しません(内部ｴﾗｰ)";

CRESULTQUEUE g_ResultQueue;

void CRESULTQUEUE::Push()
{
  // One slot stays unused: with head 0 and tail 255, (255 + 1) % 256 gives 0, the head, so the
  // queue counts as full.
  if ((m_tail + 1) % kSlots == m_head) {
    // The put would leave the queue looking empty: 255 sets are the most it holds.
    StopWithError("%s", kResultQueueFullMessage);
  }
  RESULTSET& slot = m_slots[m_tail];
  slot.intValue = staging.intValue;
  slot.boolValue = staging.boolValue;
  slot.floatValue = staging.floatValue;
  slot.stringValue = staging.stringValue;
  m_tail = (m_tail + 1) % kSlots;
}

void CRESULTQUEUE::Pop()
{
  if (m_head == m_tail) {
    StopWithError("%s", kResultQueueEmptyMessage);
  }
  const RESULTSET& slot = m_slots[m_head];
  staging.intValue = slot.intValue;
  staging.boolValue = slot.boolValue;
  staging.floatValue = slot.floatValue;
  staging.stringValue = slot.stringValue;
  m_head = (m_head + 1) % kSlots;
}
