/*
 * Collects run times in one row per pair of script and caller names, and hands the changed rows
 * over as text. AddSample updates or creates a row and answers whether it has just become due for
 * display; TakeChanges then formats such rows and resets their flags. Both work under the table's
 * lock, as do the other table methods, so samples and reads may come from different threads.
 */
#include "script/ProfileTable.h"
#include <cstring>

namespace {

// Holds the section for a scope, so that every return, early ones included, releases it.
class TABLELOCK {
public:
  explicit TABLELOCK(CRITICAL_SECTION& lock) : m_Lock(lock) { EnterCriticalSection(&m_Lock); }
  ~TABLELOCK() { LeaveCriticalSection(&m_Lock); }
  TABLELOCK(const TABLELOCK&) = delete;
  TABLELOCK& operator=(const TABLELOCK&) = delete;

private:
  CRITICAL_SECTION& m_Lock;
};

// Compares bytes, so case counts whatever the string's case mode; null equals the empty name.
bool SameName(const CSTRING& name, const char* text)
{
  return std::strcmp(name.GetString() ? name.GetString() : "", text ? text : "") == 0;
}

// Without microTime the fraction is cut off, not rounded: 3.9 is shown as 3.
void FormatTime(CSTRING& cell, double milliseconds, bool microTime)
{
  if (microTime) cell.Format("%lf", milliseconds);
  else cell.Format("%d", static_cast<int>(milliseconds));
}

}  // namespace

void PROFILE_ROW::Add(double milliseconds)
{
  // The first sample sets both extremes, whatever they held before.
  if (calls == 0 || milliseconds > maximum) maximum = milliseconds;
  if (calls == 0 || milliseconds < minimum) minimum = milliseconds;
  time = milliseconds;
  samples[nextSample] = milliseconds;
  // Wraps around, so once the array is full the newest sample replaces the oldest.
  nextSample = (nextSample + 1) % kSamples;
  if (sampleCount < kSamples) ++sampleCount;
  ++calls;
  changed = true;
}

bool PROFILE_ROW::GetAverage(double& average) const
{
  // There is no average until the array is full; the sum below runs over all its places. On false,
  // average is not touched.
  if (sampleCount < kSamples) return false;
  double sum = 0.0;
  for (double s : samples) sum += s;
  average = sum / kSamples;
  return true;
}

void PROFILE_ROW::FormatCells(bool microTime, CSTRING (&cells)[COLUMNS]) const
{
  cells[SCRIPT] = scriptName.GetString() ? scriptName.GetString() : "";
  cells[CALLER] = callerName.GetString() ? callerName.GetString() : "";
  FormatTime(cells[TIME], time, microTime);
  FormatTime(cells[MAXIMUM], maximum, microTime);
  FormatTime(cells[MINIMUM], minimum, microTime);
  double average = 0.0;
  if (GetAverage(average)) FormatTime(cells[AVERAGE], average, microTime);
  else cells[AVERAGE] = "";
  cells[CALLS].Format("%lld", static_cast<long long>(calls));
}

CPROFILETABLE::CPROFILETABLE() { InitializeCriticalSection(&m_Lock); }

CPROFILETABLE::~CPROFILETABLE() { DeleteCriticalSection(&m_Lock); }

bool CPROFILETABLE::AddSample(const char* scriptName, const char* callerName, double milliseconds, uint32_t now)
{
  TABLELOCK lock(m_Lock);
  for (PROFILE_ROW& row : m_Rows) {
    if (!SameName(row.scriptName, scriptName) || !SameName(row.callerName, callerName)) continue;
    row.Add(milliseconds);
    // Unsigned: the difference holds across the tick count's wrap.
    if (row.due || now - row.lastUpdate <= kRewriteMs) return false;
    row.due = true;
    row.lastUpdate = now;
    return true;
  }
  m_Rows.emplace_back();
  PROFILE_ROW& row = m_Rows.back();
  row.scriptName = scriptName ? scriptName : "";
  row.scriptName.SetCaseMode(true);
  row.callerName = callerName ? callerName : "";
  row.callerName.SetCaseMode(true);
  row.Add(milliseconds);
  // A new row is due at once, without waiting for the interval.
  row.due = true;
  row.lastUpdate = now;
  return true;
}

void CPROFILETABLE::Clear()
{
  TABLELOCK lock(m_Lock);
  m_Rows.clear();
  // Row numbers start again from 0, so the reader must learn that its old ones are void.
  m_Cleared = true;
}

void CPROFILETABLE::TakeChanges(bool all, bool microTime, std::vector<CHANGE>& changes, bool& cleared)
{
  changes.clear();
  TABLELOCK lock(m_Lock);
  // Read under the same lock as the rows, so the clearing comes before the changes returned with
  // it.
  cleared = m_Cleared;
  m_Cleared = false;
  for (size_t i = 0; i < m_Rows.size(); ++i) {
    PROFILE_ROW& row = m_Rows[i];
    // A changed row that is not yet due keeps its flag for a later call, unless all is set.
    if (!row.changed || !(row.due || all)) continue;
    changes.emplace_back();
    changes.back().row = static_cast<int>(i);
    row.FormatCells(microTime, changes.back().cells);
    row.changed = false;
    row.due = false;
  }
}

int CPROFILETABLE::GetCount()
{
  TABLELOCK lock(m_Lock);
  return static_cast<int>(m_Rows.size());
}

// Gives a copy, usable after the lock is released. The range is checked because the count may have
// changed since GetCount.
bool CPROFILETABLE::GetRow(int i, PROFILE_ROW& row)
{
  TABLELOCK lock(m_Lock);
  if (i < 0 || i >= static_cast<int>(m_Rows.size())) return false;
  row = m_Rows[static_cast<size_t>(i)];
  return true;
}

int CompareProfilerCells(const char* a, const char* b, int column)
{
  CSTRING first(a ? a : "");
  CSTRING second(b ? b : "");
  if (column == PROFILE_ROW::SCRIPT || column == PROFILE_ROW::CALLER) {
    if (first < second) return -1;
    return first == second ? 0 : 1;
  }
  // Compared as numbers, since as text "10" would come before "9".
  const double x = first.ToDouble();
  const double y = second.ToDouble();
  return x < y ? -1 : (x > y ? 1 : 0);
}
