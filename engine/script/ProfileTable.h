// The profiler's statistics: one row per pair of script and caller, kept from every sample. Only
// the page's cells wait: a row is due for rewriting at most every 100 ms, and the page takes the
// waiting values when it shows or a pause begins.
#pragma once
#include <windows.h>
#include <cstdint>
#include <vector>
#include "core/cString.h"

struct PROFILE_ROW {
  enum COLUMN : int { SCRIPT = 0, CALLER, TIME, MAXIMUM, MINIMUM, AVERAGE, CALLS, COLUMNS };
  static constexpr int kSamples = 10;

  CSTRING scriptName;
  CSTRING callerName;
  double samples[kSamples] = {};  // the last ten, as a ring
  int32_t sampleCount = 0;        // held, 0..10
  int32_t nextSample = 0;         // where the next one goes
  double time = 0.0;              // the latest
  double maximum = 0.0;
  double minimum = 0.0;
  int64_t calls = 0;        // every sample, the first included
  uint32_t lastUpdate = 0;  // GetTickCount of the last time the row was due
  bool changed = false;     // values the page has not shown yet
  bool due = false;         // the 100 ms are over: the page rewrites it at its next flush

  void Add(double milliseconds);
  // The mean of the last ten samples; false while fewer than ten came.
  bool GetAverage(double& average) const;
  // The seven cells; times as "%lf" with micro time, else whole milliseconds ("%d").
  void FormatCells(bool microTime, CSTRING (&cells)[COLUMNS]) const;
};

// The rows are written on the script thread (the samples) and read on the UI thread (the page),
// each under the table's lock, which is never held across a message.
class CPROFILETABLE {
public:
  static constexpr uint32_t kRewriteMs = 100;

  CPROFILETABLE();
  ~CPROFILETABLE();
  CPROFILETABLE(const CPROFILETABLE&) = delete;
  CPROFILETABLE& operator=(const CPROFILETABLE&) = delete;

  // One sample of the pair (names compared byte by byte); true when a row became due for its
  // rewrite (the page is to be woken).
  bool AddSample(const char* scriptName, const char* callerName, double milliseconds, uint32_t now);
  // Every row gone; the page learns it at its next take.
  void Clear();

  // What the page shows: the rows to rewrite (due ones, or with all every changed one), each with
  // its index and cells; cleared tells that every row of the page is to go first.
  struct CHANGE {
    int row;
    CSTRING cells[PROFILE_ROW::COLUMNS];
  };
  void TakeChanges(bool all, bool microTime, std::vector<CHANGE>& changes, bool& cleared);

  int GetCount();
  // A copy of row i; false outside the rows.
  bool GetRow(int i, PROFILE_ROW& row);

private:
  CRITICAL_SECTION m_Lock;
  std::vector<PROFILE_ROW> m_Rows;
  bool m_Cleared = false;
};

// Orders two cell texts of a profiler column: names ignoring case (columns 0 and 1), the others as
// numbers. -1, 0 or 1.
int CompareProfilerCells(const char* a, const char* b, int column);
