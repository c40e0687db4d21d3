// The breakpoints: the table the break page mirrors. The per-statement check reads only this
// table, never a list cell. The page shows one more row, the add row, which is no breakpoint: a
// cell written into it makes a new breakpoint (while there is room for one).
#pragma once
#include <cstdint>
#include <vector>
#include "core/cString.h"

// One breakpoint: the four cells of its row, as text.
struct BREAKPOINT {
  enum COLUMN : int { SCRIPT = 0, LINE = 1, STOP_COUNTER = 2, CURRENT_COUNTER = 3, COLUMNS = 4 };

  BREAKPOINT();
  const CSTRING& Cell(int column) const { return cells[column]; }

  CSTRING cells[COLUMNS];  // script name, 1-based line, stop counter, current counter
  int32_t line = 0;        // atoi of the line cell: the check compares this number first
};

// Written by the UI thread only while the script thread stands in the debugger's pause; read and
// counted by the script thread only while it runs. The two never touch it at the same time, so
// it takes no lock.
class CBREAKTABLE {
public:
  static constexpr int kMaxBreakpoints = 256;

  int GetCount() const { return static_cast<int>(m_Rows.size()); }
  // The page's rows: the breakpoints, then the add row while there is room for another.
  int GetRowCount() const { return GetCount() + (HasAddRow() ? 1 : 0); }
  bool HasAddRow() const { return GetCount() < kMaxBreakpoints; }
  bool IsAddRow(int row) const { return row == GetCount() && HasAddRow(); }
  const BREAKPOINT* GetAt(int row) const;
  // The text of a page cell: the add row reads "追加" in column 0 and nothing elsewhere.
  const char* GetCellText(int row, int column) const;

  // Writes a cell; writing into the add row makes a breakpoint of it. False outside the rows.
  bool SetCell(int row, int column, const char* text);
  // A breakpoint at every hit of the script's line (1-based); false at the cap.
  bool Add(const char* scriptName, int line);
  // The add row stays; false for it and outside the breakpoints.
  bool Delete(int row);
  void Clear()
  {
    m_Rows.clear();
    m_LineMask = 0;
  }

  // Whether a breakpoint stops the statement at the 0-based source line of the named script;
  // counts the hits of rows that have both counters, up to INT_MAX.
  bool Check(const char* scriptName, int32_t sourceLine);
  // The rows that stopped at their count start counting again: current counter := "0".
  void ResetReachedCounters();

private:
  void UpdateLineMask();
  std::vector<BREAKPOINT> m_Rows;
  // A bit per line number modulo 64 that some row names: most statements are passed by one test.
  uint64_t m_LineMask = 0;
};

// The first cell of the add row.
extern const char kBreakAddRowText[];  // "追加"
