/*
 * Hands out request records for two kinds of box, each from its own fixed pool. Take claims a
 * record for a script and position, Find returns it when the same statement runs again, and
 * Release ends the claim.
 */
#include "commands/global/BoxRecords.h"
#include "script/CallStack.h"

CBOXRECORDS g_InfoBoxRecords(REQUEST_INFOBOX);
CBOXRECORDS g_MessageBoxRecords(REQUEST_MESSAGEBOX);

namespace {

bool OnCallStack(const void* script)
{
  // The entry at depth itself is in use, hence the <=.
  for (int i = 0; i <= g_CallStack.depth && i < CALLSTACK::kEntries; ++i)
    if (g_CallStack.entries[i] == script) return true;
  return false;
}

}  // namespace

CBOXRECORDS::CBOXRECORDS(WINDOWREQUEST number)
{
  for (SLOT& slot : m_Slots) slot.request.code = number;
}

REQUEST_TEXTBOX* CBOXRECORDS::Find(const void* script, int32_t position)
{
  for (SLOT& slot : m_Slots)
    if (slot.taken && slot.script == script && slot.position == position) return &slot.request;
  return nullptr;
}

REQUEST_TEXTBOX* CBOXRECORDS::Take(const void* script, int32_t position)
{
  for (SLOT& slot : m_Slots) {
    // A script stopped while it waited left its record behind.
    if (slot.taken && !OnCallStack(slot.script)) slot.taken = false;
    // A released record can still have its box open, so being unclaimed is not enough for reuse.
    if (slot.taken || slot.request.IsOpen()) continue;
    slot.taken = true;
    slot.script = script;
    slot.position = position;
    slot.request.pending = false;
    return &slot.request;
  }
  return nullptr;
}

void CBOXRECORDS::Release(REQUEST_TEXTBOX* record)
{
  for (SLOT& slot : m_Slots) {
    // The record is matched by address; a pointer from the other pool, or null, changes nothing.
    if (&slot.request != record) continue;
    slot.taken = false;
    slot.script = nullptr;
    slot.position = -1;
  }
}

bool CBOXRECORDS::AnyShowing() const
{
  for (const SLOT& slot : m_Slots)
    if (slot.request.IsShowing()) return true;
  return false;
}
