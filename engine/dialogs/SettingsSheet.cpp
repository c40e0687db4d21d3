/*
 * Builds a modal property sheet from the pages whose flag is on, and carries the player's changes
 * over to the game on another thread. The two halves meet in g_SettingsChanges: the pages store
 * values there and post change bits, and ApplySettingsChanges takes the bits and applies the
 * values that go with them. The run loop reaches that function through a hook, so
 * RegisterSettingsHooks has to run before changes can arrive that way.
 */
#include "dialogs/SettingsSheet.h"
#include "bridge/SharedState.h"
#include "commands/stream/StreamChannel.h"
#include "dialogs/KeyAssignPage.h"
#include "dialogs/SettingsScreenPage.h"
#include "dialogs/SettingsTextPage.h"
#include "dialogs/SettingsVersionPages.h"
#include "dialogs/SettingsVolumePage.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "resource.h"
#include "script/RunLoop.h"
#include "script/VariableFrame.h"
#include "window/cApplication.h"
#include "window/cPropertySheet.h"
#include "window/cWindow.h"

const char kSettingsCaption[] = "設定";

namespace {

struct SETTINGSPAGE {
  SETTINGSFLAG flag;
  WORD templateId;
  DLGPROC procedure;
};

// In the sheet's order.
const SETTINGSPAGE kPages[] = {
    {SETTINGS_SCREEN_PAGE, IDD_SCREENPAGE, ScreenPageProc},
    {SETTINGS_VOLUME_PAGE, IDD_VOLUMEPAGE, VolumePageProc},
    {SETTINGS_TEXT_PAGE, IDD_TEXTPAGE, TextPageProc},
    {SETTINGS_KEYASSIGN_PAGE, IDD_KEYASSIGNPAGE, KeyAssignPageProc},
    {SETTINGS_GAMEVERSION_PAGE, IDD_GAMEVERSIONPAGE, GameVersionPageProc},
    {SETTINGS_VERSION_PAGE, IDD_VERSIONPAGE, VersionPageProc},
};

}  // namespace

void OpenSettingsSheet()
{
  CPROPERTYSHEET sheet;
  sheet.m_Instance.Set(g_Application.GetInstance());
  sheet.m_Window.Set(g_MainWindow.GetHandle());
  sheet.m_Caption.Set(kSettingsCaption);
  bool any = false;
  for (const SETTINGSPAGE& page : kPages) {
    if (!g_Ini.IsMenuFlagOn(page.flag)) continue;
    sheet.AddPage(CPROPERTYSHEETPAGE(page.templateId, page.procedure));
    any = true;
  }
  if (!any) return;
  // Show returns once the sheet is closed, so the pause lasts as long as the sheet. The return for
  // an empty sheet comes first and leaves the input running.
  g_InputPaused = 1;
  sheet.Show();
  g_InputPaused = 0;
}

void ApplySettingsChanges()
{
  SETTINGSCHANGES& c = g_SettingsChanges;
  // The exchange takes and clears the bits in one step, so a bit posted during this pass stays for
  // the next call. The values are loaded after the bits, which is why a page stores its values
  // before it posts.
  const int32_t changes = c.pending.exchange(0);
  if (changes & SETTINGSCHANGES::STREAM_VOLUME) g_CurrentStreamChannel->SetVolume(g_StreamVolume.load());
  if (changes & SETTINGSCHANGES::VOLUMES) ApplyVolumeToAllSounds();
  if (changes & SETTINGSCHANGES::STREAM_SWITCH) SetStreamSoundEnabled(c.streamOn.load());
  if (changes & SETTINGSCHANGES::SOUND_SWITCH) SetSoundEnabled(c.soundOn.load());
  if (changes & SETTINGSCHANGES::VOICE_SWITCH) g_TextSystem.SetVoiceEnabled(c.voiceOn.load() != 0);
  if (changes & SETTINGSCHANGES::TEXT) {
    const int32_t speed = c.speedIndex.load();
    // The text page sends -1 when no speed button is checked; the speed then stays while the other
    // text settings are still applied.
    if (speed >= 0) {
      g_TextSystem.SetSpeedIndex(speed);
      g_TextSystem.ApplyTextSpeed();
    }
    g_TextSystem.fontChoice = c.fontChoice.load();
    g_TextSystem.skipMap.autoSkip = c.autoSkip.load();
    g_TextSystem.skipMap.skipReadText = c.skipReadText.load();
    g_TextSystem.skipMap.skipToChoice = c.skipToChoice.load();
  }
}

void RegisterSettingsHooks() { g_ApplySettingsChanges = ApplySettingsChanges; }
