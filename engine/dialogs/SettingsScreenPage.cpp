#include "dialogs/SettingsScreenPage.h"
#include <vector>
#include "bridge/SharedState.h"
#include "core/cColor.h"
#include "dialogs/SettingsSheet.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "resource.h"

CSCREENPAGE g_ScreenPage;

namespace {

constexpr int kColourMax = 255;
constexpr int kColourTics = 15;

struct CONTROLID {
  CWINDOWCONTROL* control;
  int id;
};

// The page's controls and their ids, attached when it opens and let go when it closes.
std::vector<CONTROLID> ControlsOf(CSCREENPAGE& p)
{
  return {{&p.alpha, IDC_SCREEN_ALPHA},
          {&p.red, IDC_SCREEN_RED},
          {&p.green, IDC_SCREEN_GREEN},
          {&p.blue, IDC_SCREEN_BLUE},
          {&p.windowed, IDC_SCREEN_WINDOW},
          {&p.fullScreen, IDC_SCREEN_FULLSCREEN},
          {&p.quality, IDC_SCREEN_QUALITY},
          {&p.speed, IDC_SCREEN_SPEED},
          {&p.bitmapOn, IDC_SCREEN_BITMAP_ON},
          {&p.bitmapOff, IDC_SCREEN_BITMAP_OFF},
          {&p.autoMoveOn, IDC_SCREEN_AUTOMOVE_ON},
          {&p.autoMoveOff, IDC_SCREEN_AUTOMOVE_OFF}};
}

// A radio pair as two buttons: the first checked when the value is on.
void SetPair(CBUTTON& on, CBUTTON& off, bool value, bool enabled)
{
  on.SetCheck(value);
  off.SetCheck(!value);
  on.m_Enable.Set(enabled);
  off.m_Enable.Set(enabled);
}

}  // namespace

void CSCREENPAGE::Fill()
{
  for (const CONTROLID& c : ControlsOf(*this)) c.control->m_Window.FromDlgItem(m_Dialog, c.id);

  // The sheet over the game window; the sheet is only looked at, never owned.
  CWINDOWCONTROL sheet;
  sheet.SetHandle(GetParent(m_Dialog));
  sheet.m_Rect.Center(g_MainWindow.GetHandle());
  sheet.m_Window.Set(nullptr);

  SetPair(windowed, fullScreen, IsDisplayWindowed(), g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_MODE));
  const CCOLOR colour(g_TextSystem.windowColour);
  const bool colourOn = g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_COLOUR);
  const struct {
    CSLIDER& slider;
    int value;
  } sliders[] = {{alpha, colour.alpha}, {red, colour.red}, {green, colour.green}, {blue, colour.blue}};
  for (const auto& s : sliders) {
    s.slider.Setup(s.value, kColourMax, 0, kColourTics);
    s.slider.m_Enable.Set(colourOn);
  }
  SetPair(quality, speed, g_EffectQuality.load() != 0, g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_EFFECT));
  const bool cursorOn = g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_CURSOR);
  const CURSORRECORD& cursors = g_Environment.cursors;
  SetPair(bitmapOn, bitmapOff, cursors.bitmapDisplay, cursorOn && g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_CURSOR_BITMAP));
  SetPair(autoMoveOn, autoMoveOff, cursors.autoMove, cursorOn && g_Ini.IsMenuFlagOn(SETTINGS_SCREEN_CURSOR_AUTOMOVE));
}

bool CSCREENPAGE::OnScroll()
{
  if (!alpha.OnScroll(m_WParam, m_LParam) && !red.OnScroll(m_WParam, m_LParam) && !green.OnScroll(m_WParam, m_LParam) &&
      !blue.OnScroll(m_WParam, m_LParam))
    return false;
  CCOLOR colour;
  SetColorArgb(colour, static_cast<uint8_t>(alpha.GetPosition()), static_cast<uint8_t>(red.GetPosition()),
               static_cast<uint8_t>(green.GetPosition()), static_cast<uint8_t>(blue.GetPosition()));
  g_TextSystem.windowColour = colour.GetValue();
  return true;
}

void CSCREENPAGE::Apply()
{
  // Only ever set: a change the run loop has not taken yet is never called off here.
  if (IsDisplayWindowed() ? fullScreen.GetCheck() : windowed.GetCheck()) g_DisplayChangePending = 1;
  // Rewritten only when the player changed it: the scripts may keep another non-zero value.
  if (quality.GetCheck() != (g_EffectQuality.load() != 0)) g_EffectQuality = quality.GetCheck() ? 1 : 0;
  g_Environment.cursors.bitmapDisplay = bitmapOn.GetCheck();
  g_Environment.cursors.autoMove = autoMoveOn.GetCheck();
  for (const CONTROLID& c : ControlsOf(*this)) c.control->Detach();
}

INT_PTR CALLBACK ScreenPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
  CSCREENPAGE& page = g_ScreenPage;
  page.SetMessage(dialog, wParam, lParam);
  switch (message) {
    case WM_INITDIALOG: page.Fill(); return TRUE;
    case WM_HSCROLL: page.OnScroll(); return TRUE;
    case WM_DESTROY: page.Apply(); return TRUE;
    default: return FALSE;
  }
}
