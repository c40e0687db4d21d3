// A track bar with a range, a position and tick marks.
#include "window/cSlider.h"
#include <commctrl.h>

// Drives a track bar by messages sent through four attached members, so position and range live in
// the control and are not cached here. The members are attached on construction and detached on
// destruction. OnNotify and OnScroll take messages that the parent window receives, and answer
// true just for those coming from this slider's own window.
CSLIDER::CSLIDER()
{
  for (CCONTROLMEMBER* member : {&m_Position, &m_RangeMax, &m_RangeMin, &m_Tics}) member->Attach(this);
}

CSLIDER::~CSLIDER()
{
  for (CCONTROLMEMBER* member : {&m_Position, &m_RangeMax, &m_RangeMin, &m_Tics}) member->Attach(nullptr);
}

bool CSLIDER::Create(WINDOWCREATEINFO info)
{
  return LoadCommonControls(ICC_BAR_CLASSES) && CreateControlWindow(*this, info, TRACKBAR_CLASSA);
}

int CSLIDER::GetPosition() { return static_cast<int>(m_Position.Send(TBM_GETPOS, 0, 0)); }

void CSLIDER::SetPosition(int position) { m_Position.Send(TBM_SETPOS, TRUE, position); }

int CSLIDER::GetRangeMax() { return static_cast<int>(m_RangeMax.Send(TBM_GETRANGEMAX, 0, 0)); }

void CSLIDER::SetRangeMax(int maximum) { m_RangeMax.Send(TBM_SETRANGEMAX, TRUE, maximum); }

int CSLIDER::GetRangeMin() { return static_cast<int>(m_RangeMin.Send(TBM_GETRANGEMIN, 0, 0)); }

void CSLIDER::SetRangeMin(int minimum) { m_RangeMin.Send(TBM_SETRANGEMIN, TRUE, minimum); }

void CSLIDER::SetTicFrequency(int step)
{
  // Adding a negative step would never reach the maximum.
  if (step < 0 || !m_Tics.IsValid()) return;
  // New ticks replace the old ones.
  m_Tics.Send(TBM_CLEARTICS, TRUE, 0);
  if (step == 0) return;
  // The maximum itself gets no tick: range 0 to 10 with step 5 sends 0 and 5.
  for (int at = GetRangeMin(); at < GetRangeMax(); at += step) m_Tics.Send(TBM_SETTIC, 0, at);
}

void CSLIDER::Setup(int position, int maximum, int minimum, int step)
{
  SetRangeMax(maximum);
  SetRangeMin(minimum);
  SetPosition(position);
  // Last, because it reads both range ends back from the control.
  SetTicFrequency(step);
}

bool CSLIDER::OnNotify(WPARAM, NMHDR* header)
{
  m_LastNotify = header;
  if (!header || !GetHandle() || header->hwndFrom != GetHandle()) return false;
  m_LastNotifyCode = header->code;
  return true;
}

bool CSLIDER::OnScroll(WPARAM wParam, LPARAM lParam)
{
  // A window's own scroll bar sends a null lParam, which fails this test too.
  if (!GetHandle() || reinterpret_cast<HWND>(lParam) != GetHandle()) return false;
  m_LastScrollCode = LOWORD(wParam);
  return true;
}
