// The application object: class record, dialog and accelerator routing, the loop, the key block.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include "TestWindow.h"
#include "window/cApplication.h"

using lumentest::CountSeen;
using lumentest::MakeWindow;
using lumentest::Seen;

namespace {

// An empty modeless dialog built in memory; its procedure counts WM_USER + 7.
int g_DialogUserMessages = 0;

// Answers true only for WM_INITDIALOG, which lets the system set the focus; the false for other
// messages leaves them to the default dialog handling.
INT_PTR CALLBACK CountingDialogProc(HWND, UINT message, WPARAM, LPARAM)
{
  if (message == WM_USER + 7) ++g_DialogUserMessages;
  return message == WM_INITDIALOG;
}

HWND MakeDialog(HWND owner)
{
  // The system wants the template on a 4-byte boundary. Zeroed memory also supplies what is not
  // set below: no controls, position 0, and the three words after the header.
  alignas(4) WORD buffer[64] = {};
  DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(buffer);
  t->style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
  t->cx = 80;
  t->cy = 40;
  // No menu, default class, empty title follow the header as three zero words.
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), t, owner, CountingDialogProc, 0);
}

// The recorded messages and the dialog counter are shared by all cases, so they are cleared before
// the window is made.
class ApplicationTest : public testing::Test {
protected:
  void SetUp() override
  {
    Seen().clear();
    g_DialogUserMessages = 0;
    window_ = MakeWindow(200, 100);
    ASSERT_NE(window_, nullptr);
    app_.m_Class.hInstance = GetModuleHandleA(nullptr);
  }
  void TearDown() override { DestroyWindow(window_); }

  // Posts the messages, then the quit message, and runs the loop over them.
  bool RunOver(void (*post)(HWND window, HWND dialog), HWND dialog = nullptr)
  {
    post(window_, dialog);
    PostQuitMessage(0);
    return app_.Run();
  }

  CAPPLICATION app_;
  HWND window_ = nullptr;
};

TEST_F(ApplicationTest, ConstructionKnowsThePlatformAndSizesTheClassRecord)
{
  EXPECT_EQ(app_.m_Class.cbSize, sizeof(WNDCLASSEXA));
  EXPECT_TRUE(app_.IsNt());
  // Reset clears the instance that SetUp stored but must fill in the size again, without which the
  // class could not be registered.
  app_.Reset();
  EXPECT_EQ(app_.m_Class.cbSize, sizeof(WNDCLASSEXA));
  EXPECT_EQ(app_.GetInstance(), nullptr);
}

TEST_F(ApplicationTest, BackgroundValueSelectsSolidOrStockBrush)
{
  // Below 0x01000000 the value is a colour, and a solid brush is made for it; 0x00FFFFFF is white.
  app_.SetClassAppearance(0x00FFFFFF, 0, nullptr, nullptr, nullptr);
  LOGBRUSH solid{};
  ASSERT_NE(app_.GetBackgroundBrush(), nullptr);
  GetObjectA(app_.GetBackgroundBrush(), sizeof solid, &solid);
  EXPECT_EQ(solid.lbStyle, static_cast<UINT>(BS_SOLID));
  EXPECT_EQ(solid.lbColor, RGB(255, 255, 255));
  EXPECT_EQ(app_.m_Class.hbrBackground, app_.GetBackgroundBrush());

  // From 0x01000000 on, the rest of the value is the index of a stock object, so no brush is made.
  // The menu number 7 is stored in the form of a resource id.
  app_.SetClassAppearance(0x01000000 + BLACK_BRUSH, 7, nullptr, nullptr, nullptr);
  EXPECT_EQ(app_.GetBackgroundBrush(), GetStockObject(BLACK_BRUSH));
  EXPECT_EQ(app_.m_Class.lpszMenuName, MAKEINTRESOURCEA(7));
}

TEST_F(ApplicationTest, RegistersTheGameWindowClass)
{
  app_.SetWindowClass(CS_OWNDC, lumentest::RecordingProc, GetModuleHandleA(nullptr), "【Halvo Version2.1】 app");
  app_.SetClassAppearance(0xFFFFFF, 0, nullptr, nullptr, nullptr);
  ASSERT_TRUE(app_.RegisterClass());
  WNDCLASSEXA back{};
  // The system checks the size field before it fills in the record.
  back.cbSize = sizeof back;
  ASSERT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), "【Halvo Version2.1】 app", &back));
  EXPECT_EQ(back.style, static_cast<UINT>(CS_OWNDC));
  EXPECT_FALSE(app_.RegisterClass());  // already there
  // The class would otherwise last until the process ends, and a repeated run would fail at the
  // first RegisterClass.
  UnregisterClassA("【Halvo Version2.1】 app", GetModuleHandleA(nullptr));
}

TEST_F(ApplicationTest, DialogsNeedAnOwner)
{
  EXPECT_EQ(app_.DialogBox(100, CountingDialogProc), -1);
  EXPECT_EQ(app_.CreateDialog(100, CountingDialogProc), nullptr);
  // With an owner the call is made: this executable has no such template.
  app_.m_DialogOwner = window_;
  EXPECT_EQ(app_.CreateDialog(100, CountingDialogProc), nullptr);
  EXPECT_EQ(app_.LoadMenu(100), nullptr);
}

TEST_F(ApplicationTest, LoopEndsAtOnceOnAQueuedQuit)
{
  PostQuitMessage(0);
  EXPECT_FALSE(app_.Run());  // no key block to release
}

// The usual message loop drops a key once the accelerator took it; this one dispatches it as well,
// so the window sees both the command and the key.
TEST_F(ApplicationTest, AcceleratedKeyGivesCommandAndIsStillDispatched)
{
  ACCEL accel{FVIRTKEY, 'K', 4242};
  HACCEL table = CreateAcceleratorTableA(&accel, 1);
  // Slot 3 with the slots before it empty: the loop must not stop at the first gap.
  app_.m_AcceleratorWindows[3] = window_;
  app_.m_Accelerators[3] = table;
  RunOver([](HWND w, HWND) { PostMessageA(w, WM_KEYDOWN, 'K', 1); });
  // The high word 1 marks a command that comes from an accelerator, as opposed to 0 for a menu.
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(4242, 1)), 1);
  EXPECT_EQ(CountSeen(WM_KEYDOWN, 'K'), 1);
  DestroyAcceleratorTable(table);
}

TEST_F(ApplicationTest, HalfFilledAcceleratorSlotsAreSkipped)
{
  ACCEL accel{FVIRTKEY, 'K', 4242};
  HACCEL table = CreateAcceleratorTableA(&accel, 1);
  // A slot counts only with both its window and its table, so neither half may produce the
  // command; the key itself still arrives.
  app_.m_AcceleratorWindows[0] = window_;  // no table
  app_.m_Accelerators[1] = table;          // no window
  RunOver([](HWND w, HWND) { PostMessageA(w, WM_KEYDOWN, 'K', 1); });
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(4242, 1)), 0);
  EXPECT_EQ(CountSeen(WM_KEYDOWN, 'K'), 1);
  DestroyAcceleratorTable(table);
}

TEST_F(ApplicationTest, MessageTakenByADialogSkipsAcceleratorsAndDispatch)
{
  HWND dialog = MakeDialog(window_);
  ASSERT_NE(dialog, nullptr);
  ACCEL accel{FVIRTKEY, 'K', 4242};
  HACCEL table = CreateAcceleratorTableA(&accel, 1);
  // This slot is complete and would give the command for the same key, so a count of 0 shows that
  // the dialog was asked first.
  app_.m_AcceleratorWindows[0] = window_;
  app_.m_Accelerators[0] = table;
  app_.m_Dialogs[5] = dialog;
  RunOver([](HWND, HWND d) { PostMessageA(d, WM_KEYDOWN, 'K', 1); }, dialog);
  EXPECT_EQ(CountSeen(WM_COMMAND, MAKEWPARAM(4242, 1)), 0);
  DestroyAcceleratorTable(table);
  DestroyWindow(dialog);
}

TEST_F(ApplicationTest, TrackedDialogIsReadAnewForEveryMessage)
{
  HWND tracked = nullptr;
  // The slot holds the address of a handle, not the handle, so the variable must live as long as
  // the loop uses it. Slot 0 stays null and must be skipped.
  app_.m_TrackedDialogs[1] = &tracked;
  app_.m_TrackedDialogs[0] = nullptr;
  HWND dialog = MakeDialog(window_);
  ASSERT_NE(dialog, nullptr);
  tracked = dialog;  // filled in after the reference was stored
  RunOver([](HWND, HWND d) { PostMessageA(d, WM_USER + 7, 0, 0); }, dialog);
  // Exactly one: a message the dialog took is not dispatched to it a second time.
  EXPECT_EQ(g_DialogUserMessages, 1);
  DestroyWindow(dialog);
}

TEST_F(ApplicationTest, IdleModeCallsTheCallbackWhenTheQueueIsEmpty)
{
  // Static because the callback is a lambda without captures; reset for repeated runs.
  static int calls;
  calls = 0;
  app_.m_Idle = TRUE;
  app_.m_IdleProc = [](CAPPLICATION*) {
    // Ends the loop from inside the callback. The count of 3 below also shows that no idle call
    // follows the quit.
    if (++calls == 3) PostQuitMessage(0);
  };
  PostMessageA(window_, WM_USER + 1, 0, 0);
  EXPECT_FALSE(app_.Run());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(CountSeen(WM_USER + 1, 0), 1);
}

TEST_F(ApplicationTest, KeyBlockAnswersFalseWhenAlreadyInTheRequestedState)
{
  // The argument says whether the keys may pass: true lifts the block, false starts it. At first
  // nothing is blocked, so true changes nothing and gives false.
  EXPECT_FALSE(app_.BlockSystemKeys(true));
  EXPECT_TRUE(app_.BlockSystemKeys(false));
  EXPECT_FALSE(app_.BlockSystemKeys(false));
  EXPECT_TRUE(app_.BlockSystemKeys(true));
  EXPECT_FALSE(app_.BlockSystemKeys(true));
  // The loop releases an active block on the way out.
  EXPECT_TRUE(app_.BlockSystemKeys(false));
  PostQuitMessage(0);
  // True because the loop itself lifted the block; without one it gives false.
  EXPECT_TRUE(app_.Run());
}

TEST(KeyboardHook, SwallowsOnlyTheTaskSwitchingKeys)
{
  struct Case {
    DWORD key;
    DWORD flags;
    bool swallowed;
  };
  // Tab and Escape are swallowed only together with Alt, the Windows keys on their own. Alt+F4
  // passes, so the window can still be closed from the keyboard.
  const Case cases[] = {
      {VK_LWIN, 0, true},
      {VK_RWIN, 0, true},
      {VK_TAB, LLKHF_ALTDOWN, true},
      {VK_TAB, 0, false},
      {VK_ESCAPE, LLKHF_ALTDOWN, true},
      {VK_ESCAPE, 0, false},
      {'A', LLKHF_ALTDOWN, false},
      {VK_F4, LLKHF_ALTDOWN, false},
  };
  for (const Case& c : cases) {
    KBDLLHOOKSTRUCT key{};
    key.vkCode = c.key;
    key.flags = c.flags;
    // Called directly, with no hook installed. A result of 1 is how a low-level hook tells the
    // system to drop the key.
    const LRESULT r = KeyboardHookProc(HC_ACTION, WM_KEYDOWN, reinterpret_cast<LPARAM>(&key));
    EXPECT_EQ(r == 1, c.swallowed) << "key " << c.key << " flags " << c.flags;
  }
  KBDLLHOOKSTRUCT win{};
  win.vkCode = VK_LWIN;
  // A hook must pass on calls with a negative code, even for a key it would otherwise swallow.
  EXPECT_NE(KeyboardHookProc(-1, WM_KEYDOWN, reinterpret_cast<LPARAM>(&win)), 1);  // not HC_ACTION
}

}  // namespace
