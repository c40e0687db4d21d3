// The settings sheet's page templates, from the program's own resource script linked into this
// executable: each opens, with its caption and its controls of the right class and text.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <string>
#include <vector>
#include "TestWindow.h"
#include "resource.h"

namespace {

// A control expected on a page, found by its id and compared by window class and, where given, by
// text.
struct CONTROLSEEN {
  int id;
  const char* className;
  const char* text;  // null: not checked
};

// What one page template must contain. The controls are looked up by id, while the texts are
// searched among all children of the page, so a text may sit in any of them.
struct TEMPLATECASE {
  WORD id;
  const char* caption;
  std::vector<CONTROLSEEN> controls;
  std::vector<const char*> texts;  // static texts the page shows
};

const char kButton[] = "Button";
// This class and SysListView32 are common controls, which must be registered before a template
// using them can open.
const char kTrackBar[] = "msctls_trackbar32";
const char kCombo[] = "ComboBox";
const char kListView[] = "SysListView32";

// Captions such as する and ミュート occur several times on a page, so those buttons are told apart by
// id. A new page needs an entry here to be tested.
const TEMPLATECASE kTemplates[] = {
    {IDD_SCREENPAGE,
     "画面",
     {{IDC_SCREEN_WINDOW, kButton, "ウインドウ"},
      {IDC_SCREEN_FULLSCREEN, kButton, "フルスクリーン"},
      {IDC_SCREEN_ALPHA, kTrackBar, nullptr},
      {IDC_SCREEN_RED, kTrackBar, nullptr},
      {IDC_SCREEN_GREEN, kTrackBar, nullptr},
      {IDC_SCREEN_BLUE, kTrackBar, nullptr},
      {IDC_SCREEN_QUALITY, kButton, "画質重視"},
      {IDC_SCREEN_SPEED, kButton, "速度重視"},
      {IDC_SCREEN_BITMAP_ON, kButton, "する"},
      {IDC_SCREEN_BITMAP_OFF, kButton, "しない"},
      {IDC_SCREEN_AUTOMOVE_ON, kButton, "する"},
      {IDC_SCREEN_AUTOMOVE_OFF, kButton, "しない"}},
     {"画面モード", "ウインドウ色", "透明度", "赤", "緑", "青", "エフェクト", "カーソル", "ビットマップ表示",
      "自動移動"}},
    {IDD_VOLUMEPAGE,
     "音量設定",
     {{IDC_VOLUME_MASTER, kTrackBar, nullptr},
      {IDC_VOLUME_WAVE, kTrackBar, nullptr},
      {IDC_VOLUME_CD, kTrackBar, nullptr},
      {IDC_VOLUME_STREAM, kTrackBar, nullptr},
      {IDC_VOLUME_SOUND, kTrackBar, nullptr},
      {IDC_VOLUME_VOICE, kTrackBar, nullptr},
      {IDC_VOLUME_MASTER_MUTE, kButton, "ミュート"},
      {IDC_VOLUME_WAVE_MUTE, kButton, "ミュート"},
      {IDC_VOLUME_CD_MUTE, kButton, "ミュート"},
      {IDC_VOLUME_STREAM_OFF, kButton, "ミュート"},
      {IDC_VOLUME_SOUND_OFF, kButton, "ミュート"},
      {IDC_VOLUME_VOICE_OFF, kButton, "ミュート"}},
     {"Master", "Master Wave", "CD", "WaveBgm", "SE", "Voice",
      "※WindowsMixerグループの操作はゲーム終了後にも影響を受けます　　　　環境、設定によっては無効、動作しない場合があ"
      "ります",
      "※GameSoundのミュートは再生されている場合、停止状態になります"}},
    {IDD_TEXTPAGE,
     "テキスト",
     {{IDC_TEXT_SPEED0, kButton, "遅い"},
      {IDC_TEXT_SPEED1, kButton, "少し遅い"},
      {IDC_TEXT_SPEED2, kButton, "普通"},
      {IDC_TEXT_SPEED3, kButton, "少し速い"},
      {IDC_TEXT_SPEED4, kButton, "速い"},
      {IDC_TEXT_SPEED5, kButton, "ノーウェイト"},
      {IDC_TEXT_FONT, kCombo, nullptr},
      {IDC_TEXT_AUTOSKIP, kButton, "オートスキップ"},
      {IDC_TEXT_SKIPREAD, kButton, "既読スキップをする"},
      {IDC_TEXT_SKIPTOCHOICE, kButton, "選択肢までスキップする"}},
     {"表示速度", "フォント名", "※次のテキストから反映されます"}},
    {IDD_KEYASSIGNPAGE,
     "ボタン割り当て",
     {{IDC_KEYASSIGN_LIST, kListView, nullptr},
      {IDC_KEYASSIGN_KEY, kCombo, nullptr},
      {IDC_KEYASSIGN_JOYSTICK, kCombo, nullptr}},
     {"キーボード", "ジョイスティック"}},
    {IDD_GAMEVERSIONPAGE, "ゲームバージョン", {}, {"Title", "Version 1.0.0.0"}},
    {IDD_VERSIONPAGE, "バージョン", {}, {"Halvo for Windows", "Version 1.0.0.0"}},
};

// Returns TRUE for WM_INITDIALOG, which lets Windows set the default focus, and FALSE for
// everything else, which leaves the message to the default handling.
INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Holds up to 511 bytes and a terminator; a longer text would come back cut and fail the
// comparison. A window without text gives an empty string.
std::string TextOf(HWND window)
{
  char text[512] = {};
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The name under which the class is registered, whatever the template calls it. The comparison
// with the table is exact, including case.
std::string ClassOf(HWND window)
{
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// The texts of the page's children, in order.
std::vector<std::string> ChildTexts(HWND page)
{
  // Goes through the direct children only. A child without text still adds an empty entry.
  std::vector<std::string> texts;
  for (HWND c = GetWindow(page, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) texts.push_back(TextOf(c));
  return texts;
}

TEST(SettingsTemplates, EveryPageOpensWithItsCaptionAndControls)
{
  // Has to come before the first page is created: dialog creation normally fails when a control's
  // class is unknown. The bar classes bring the trackbar and the list view classes the key list.
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_BAR_CLASSES | ICC_LISTVIEW_CLASSES | ICC_TAB_CLASSES};
  ASSERT_TRUE(InitCommonControlsEx(&classes));
  HWND owner = lumentest::MakeWindow(640, 480);
  ASSERT_NE(owner, nullptr);
  for (const TEMPLATECASE& t : kTemplates) {
    SCOPED_TRACE(t.id);
    // Created without a modal loop, so the page can be examined right here and no player is
    // needed. The templates have the child style, which is why they need a parent window.
    HWND page = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(t.id), owner, QuietProc, 0);
    ASSERT_NE(page, nullptr) << GetLastError();
    EXPECT_EQ(TextOf(page), t.caption);
    EXPECT_TRUE(GetWindowLongA(page, GWL_STYLE) & WS_CHILD) << "a property page";
    // Every page has the key page's size, 239 x 229 dialog units.
    RECT size{0, 0, 239, 229}, client{};
    // Converts dialog units to pixels with the page's own font, so the expected size follows the
    // font and is not a fixed pixel count. As left and top are 0, right and bottom are the width
    // and height.
    MapDialogRect(page, &size);
    GetClientRect(page, &client);
    EXPECT_EQ(client.right, size.right);
    EXPECT_EQ(client.bottom, size.bottom);
    for (const CONTROLSEEN& c : t.controls) {
      HWND control = GetDlgItem(page, c.id);
      // Asserted, because the class and text checks below would be meaningless on a null handle.
      ASSERT_NE(control, nullptr) << c.id;
      EXPECT_EQ(ClassOf(control), c.className) << c.id;
      if (c.text) {
        EXPECT_EQ(TextOf(control), c.text) << c.id;
      }
    }
    // The order and the number of matches do not matter; each listed text has to appear at least
    // once.
    const std::vector<std::string> texts = ChildTexts(page);
    for (const char* text : t.texts)
      EXPECT_NE(std::find(texts.begin(), texts.end(), std::string(text)), texts.end()) << text;
    if (t.id == IDD_KEYASSIGNPAGE) {
      const LONG list = GetWindowLongA(GetDlgItem(page, IDC_KEYASSIGN_LIST), GWL_STYLE);
      // The view is a number in the masked bits, not a flag: LVS_REPORT is 1 and LVS_LIST is 3, so
      // testing the bit alone would also accept the list view.
      EXPECT_EQ(list & LVS_TYPEMASK, LVS_REPORT);
      EXPECT_TRUE(list & LVS_SINGLESEL);
    }
    // Each page goes before the next one opens, and the owner goes after the last.
    DestroyWindow(page);
  }
  DestroyWindow(owner);
}

}  // namespace
