// A track bar with a range, a position and tick marks.
#pragma once
#include "window/cControl.h"

class CSLIDER : public CWINDOWCONTROL {
public:
  CSLIDER();
  ~CSLIDER() override;
  bool Create(WINDOWCREATEINFO info) override;
  int GetPosition();
  void SetPosition(int position);
  int GetRangeMax();
  void SetRangeMax(int maximum);
  int GetRangeMin();
  void SetRangeMin(int minimum);
  // 0 clears the ticks; a positive step places them from the minimum up to below the maximum;
  // a negative step places nothing.
  void SetTicFrequency(int step);
  // The range first, so that a position inside the new range is kept as given.
  void Setup(int position, int maximum, int minimum, int step);
  bool OnNotify(WPARAM wParam, NMHDR* header);
  // WM_HSCROLL or WM_VSCROLL: keeps the scroll code of its own window's.
  bool OnScroll(WPARAM wParam, LPARAM lParam);
  const NMHDR* GetLastNotify() const { return m_LastNotify; }
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }
  int GetLastScrollCode() const { return m_LastScrollCode; }

private:
  NMHDR* m_LastNotify = nullptr;
  UINT m_LastNotifyCode = 0;
  int32_t m_LastScrollCode = -1;
  CCONTROLMEMBER m_Position;
  CCONTROLMEMBER m_RangeMax;
  CCONTROLMEMBER m_RangeMin;
  CCONTROLMEMBER m_Tics;
};
