/*
 * Keeps the debugger's breakpoints as rows of text cells and decides whether a source line should
 * stop. Edits go through SetCell, Add and Delete, each of which rebuilds a 64-bit line mask that
 * Check uses to dismiss most lines without walking the rows. Check also advances the hit counters,
 * and ResetReachedCounters puts the finished ones back to 0.
 */
#include "script/BreakTable.h"
#include <climits>
#include <cstdlib>

const char kBreakAddRowText[] = "追加";

BREAKPOINT::BREAKPOINT()
{
  for (CSTRING& cell : cells) cell = "";
}

const BREAKPOINT* CBREAKTABLE::GetAt(int row) const
{
  return row >= 0 && row < GetCount() ? &m_Rows[static_cast<size_t>(row)] : nullptr;
}

const char* CBREAKTABLE::GetCellText(int row, int column) const
{
  if (column < 0 || column >= BREAKPOINT::COLUMNS) return "";
  if (IsAddRow(row)) return column == BREAKPOINT::SCRIPT ? kBreakAddRowText : "";
  const BREAKPOINT* b = GetAt(row);
  return b && b->cells[column].GetString() ? b->cells[column].GetString() : "";
}

bool CBREAKTABLE::SetCell(int row, int column, const char* text)
{
  if (column < 0 || column >= BREAKPOINT::COLUMNS) return false;
  if (IsAddRow(row)) {
    m_Rows.emplace_back();
    // The add row's own text stays with the row that it becomes unless the cell is rewritten.
    m_Rows.back().cells[BREAKPOINT::SCRIPT] = kBreakAddRowText;
  }
  if (row < 0 || row >= GetCount()) return false;
  BREAKPOINT& b = m_Rows[static_cast<size_t>(row)];
  b.cells[column] = text ? text : "";
  // The number is kept beside the text for Check; text that is no number gives 0.
  if (column == BREAKPOINT::LINE) b.line = std::atoi(b.cells[column].GetString());
  UpdateLineMask();
  return true;
}

void CBREAKTABLE::UpdateLineMask()
{
  m_LineMask = 0;
  for (const BREAKPOINT& b : m_Rows) m_LineMask |= uint64_t{1} << (static_cast<uint32_t>(b.line) & 63);
}

bool CBREAKTABLE::Add(const char* scriptName, int line)
{
  if (!HasAddRow()) return false;
  BREAKPOINT b;
  b.cells[BREAKPOINT::SCRIPT] = scriptName ? scriptName : "";
  b.cells[BREAKPOINT::LINE].Format("%d", line);
  b.line = line;
  m_Rows.push_back(b);
  UpdateLineMask();
  return true;
}

bool CBREAKTABLE::Delete(int row)
{
  if (row < 0 || row >= GetCount()) return false;
  m_Rows.erase(m_Rows.begin() + row);
  UpdateLineMask();
  return true;
}

bool CBREAKTABLE::Check(const char* scriptName, int32_t sourceLine)
{
  // Source lines count from 0, the table's from 1.
  const int32_t line = sourceLine + 1;
  if (((m_LineMask >> (static_cast<uint32_t>(line) & 63)) & 1) == 0) return false;
  for (BREAKPOINT& b : m_Rows) {
    // Lines from 1: a line cell that is no number (0) never matches.
    if (b.line != line || line <= 0 || b.cells[BREAKPOINT::SCRIPT] != (scriptName ? scriptName : "")) continue;
    CSTRING& current = b.cells[BREAKPOINT::CURRENT_COUNTER];
    const CSTRING& stop = b.cells[BREAKPOINT::STOP_COUNTER];
    // Without both counters filled in, the row stops on every hit.
    if (stop.IsEmpty() || current.IsEmpty()) return true;
    const int hits = std::atoi(current.GetString());
    current.Format("%d", hits < INT_MAX ? hits + 1 : INT_MAX);
    // With stop at 3, a current count of 2 becomes 3 and stops. Returning here leaves later rows
    // for the same line uncounted.
    if (stop == current) return true;
  }
  return false;
}

void CBREAKTABLE::ResetReachedCounters()
{
  // Only rows that have reached their stop count start again; partial counts are kept.
  for (BREAKPOINT& b : m_Rows) {
    CSTRING& current = b.cells[BREAKPOINT::CURRENT_COUNTER];
    const CSTRING& stop = b.cells[BREAKPOINT::STOP_COUNTER];
    if (!stop.IsEmpty() && !current.IsEmpty() && stop == current) current = "0";
  }
}
