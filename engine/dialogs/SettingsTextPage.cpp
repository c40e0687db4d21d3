/*
 * Shows the message text's settings in a dialog page and hands them over when that page is
 * destroyed. Fill reads g_TextSystem directly, but Apply writes to g_SettingsChanges, from which
 * the script thread updates the text system. The page object is global and outlives its dialog, so
 * its controls are bound in Fill and detached in Apply.
 */
#include "dialogs/SettingsTextPage.h"
#include "bridge/SharedState.h"
#include "resource.h"

CTEXTPAGE g_TextPage;

void CTEXTPAGE::Fill()
{
  // The speed buttons need consecutive resource ids: button i is IDC_TEXT_SPEED0 + i.
  for (int i = 0; i < CTEXTSYSTEM::kSpeeds; ++i) {
    speeds[i].m_Window.FromDlgItem(m_Dialog, IDC_TEXT_SPEED0 + i);
    speeds[i].SetCheck(i == g_TextSystem.GetSpeedIndex());
  }
  font.m_Window.FromDlgItem(m_Dialog, IDC_TEXT_FONT);
  CLINELIST& names = g_TextSystem.fontNames;
  // The names go in before the selection is set, because the selection is an index into them.
  for (int i = 0; i < names.GetCount(); ++i) font.m_Items.Add(names.GetLine(i));
  font.m_Items.m_Sel.Set(g_TextSystem.fontChoice);
  // An empty list counts -1.
  if (names.GetCount() <= 0) font.m_Enable.Set(false);
  // The references make the loop bind the page's own buttons, not copies.
  const struct {
    CBUTTON& box;
    int id;
    int32_t value;
  } boxes[] = {{autoSkip, IDC_TEXT_AUTOSKIP, g_TextSystem.skipMap.autoSkip},
               {skipReadText, IDC_TEXT_SKIPREAD, g_TextSystem.skipMap.skipReadText},
               {skipToChoice, IDC_TEXT_SKIPTOCHOICE, g_TextSystem.skipMap.skipToChoice}};
  for (const auto& b : boxes) {
    b.box.m_Window.FromDlgItem(m_Dialog, b.id);
    b.box.SetCheck(b.value != 0);
  }
}

void CTEXTPAGE::Apply()
{
  SETTINGSCHANGES& c = g_SettingsChanges;
  // The first checked speed; none checked keeps the speed.
  int32_t speed = -1;
  for (int i = 0; i < CTEXTSYSTEM::kSpeeds && speed < 0; ++i)
    if (speeds[i].GetCheck()) speed = i;
  c.speedIndex = speed;
  c.fontChoice = font.m_Items.m_Sel.Get();
  c.autoSkip = autoSkip.GetCheck() ? 1 : 0;
  c.skipReadText = skipReadText.GetCheck() ? 1 : 0;
  c.skipToChoice = skipToChoice.GetCheck() ? 1 : 0;
  // Posted after all five values are stored, so the script thread cannot see the bit and still
  // read old values.
  c.Post(SETTINGSCHANGES::TEXT);
  for (CBUTTON& b : speeds) b.Detach();
  font.Detach();
  autoSkip.Detach();
  skipReadText.Detach();
  skipToChoice.Detach();
}

INT_PTR CALLBACK TextPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CTEXTPAGE& page = g_TextPage;
  page.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: page.Fill(); return TRUE;
    case WM_DESTROY: page.Apply(); return TRUE;
    default: return FALSE;
  }
}
