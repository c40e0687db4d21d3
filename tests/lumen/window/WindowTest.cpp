// The window wrapper and its property objects on real windows.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include "Player.h"
#include "TestWindow.h"
#include "window/cApplication.h"
#include "window/cWindow.h"

using lumentest::CountSeen;
using lumentest::MakeWindow;
using lumentest::Pump;
using lumentest::Seen;

namespace {

// Serves as class name and caption alike. Its brackets take two bytes each in code page 932, so
// the text is 20 bytes long and both comparisons in the first test also cover double-byte
// characters.
const char kGameTitle[] = "【Halvo Version2.1】";

// The game's own class and window, made the way the host makes them.
TEST(GameWindow, OpensWithTheGameClassAndTheRequestedClientSize)
{
  // The class must be registered under this name before Create can open a window that names it.
  g_Application.SetWindowClass(CS_OWNDC, lumentest::RecordingProc, GetModuleHandleA(nullptr), kGameTitle);
  g_Application.SetClassAppearance(0xFFFFFF, 0, nullptr, nullptr, nullptr);
  ASSERT_TRUE(g_Application.RegisterClass());

  WINDOWCREATEINFO info;
  info.instance = g_Application.GetInstance();
  // Just the corner (10, 20) of this rectangle reaches the checks below; its 100 by 100 extent is
  // replaced when SetSize asks for a 640 by 480 client area.
  info.rect = RECT{10, 20, 110, 120};
  info.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  info.className = kGameTitle;
  info.caption = kGameTitle;
  ASSERT_TRUE(g_MainWindow.Create(info));
  // The application object is global and outlives this window, so the handle stored here has to be
  // cleared again at the end of the test.
  g_Application.m_DialogOwner = g_MainWindow.GetHandle();
  ASSERT_TRUE(g_MainWindow.m_Client.SetSize(640, 480));
  g_MainWindow.m_Visible.Set(true);

  char className[64] = {};
  GetClassNameA(g_MainWindow.GetHandle(), className, sizeof className);
  EXPECT_STREQ(className, kGameTitle);
  EXPECT_STREQ(g_MainWindow.m_Caption.Get(), kGameTitle);
  EXPECT_EQ(g_MainWindow.m_Client.m_Width.Get(), 640);
  EXPECT_EQ(g_MainWindow.m_Client.m_Height.Get(), 480);
  EXPECT_EQ(g_MainWindow.m_Rect.m_X.Get(), 10);
  EXPECT_EQ(g_MainWindow.m_Rect.m_Y.Get(), 20);
  EXPECT_TRUE(g_MainWindow.m_Visible.Get());

  // Requests reach the game window's procedure.
  Seen().clear();
  // A posted message waits in the thread's queue until Pump dispatches it. The log was emptied
  // just before, so the count of 1 comes from this request and not from the window's creation.
  EXPECT_TRUE(g_MainWindow.PostMessage(WM_USER, 18, 0));
  Pump();
  EXPECT_EQ(CountSeen(WM_USER, 18), 1);

  // A second Create would orphan the window: it is refused.
  HWND first = g_MainWindow.GetHandle();
  EXPECT_FALSE(g_MainWindow.Create(info));
  EXPECT_EQ(g_MainWindow.GetHandle(), first);

  // Order matters: a class cannot be unregistered while one of its windows exists. Detach then
  // makes the global wrapper let go of the dead handle, which would otherwise stay in it for later
  // tests.
  DestroyWindow(first);
  g_MainWindow.Detach();
  g_Application.m_DialogOwner = nullptr;
  UnregisterClassA(kGameTitle, GetModuleHandleA(nullptr));
}

// Gives each test a fresh window with a 300 by 200 client area and a wrapper attached to it. The
// fixture owns the window; the wrapper merely refers to it, so tests may detach it and attach it
// again.
class WindowTest : public testing::Test {
protected:
  void SetUp() override
  {
    // The message log is shared between tests, so leftovers from an earlier one would spoil the
    // counts.
    Seen().clear();
    // A fatal failure here skips the test body, but TearDown still runs, then with a null handle.
    ASSERT_NE(handle_ = MakeWindow(300, 200), nullptr);
    ASSERT_TRUE(window_.SetHandle(handle_));
  }
  void TearDown() override
  {
    // Detach comes first, while the handle is still valid, because it may have to release the
    // mouse capture. Some tests have already detached by now, so a second Detach must do no harm.
    window_.Detach();
    DestroyWindow(handle_);
  }
  CWINDOWCONTROL window_;
  HWND handle_ = nullptr;
};

// GetWindowRect supplies the expected values. X and Y are other names for the left and top edges,
// and width and height are differences of edges. The client rectangle starts at 0, so its width
// equals its right edge.
TEST_F(WindowTest, RectangleKindsReadTheirCoordinate)
{
  RECT r{};
  GetWindowRect(handle_, &r);
  EXPECT_EQ(window_.m_Rect.m_Left.Get(), r.left);
  EXPECT_EQ(window_.m_Rect.m_X.Get(), r.left);
  EXPECT_EQ(window_.m_Rect.m_Top.Get(), r.top);
  EXPECT_EQ(window_.m_Rect.m_Y.Get(), r.top);
  EXPECT_EQ(window_.m_Rect.m_Right.Get(), r.right);
  EXPECT_EQ(window_.m_Rect.m_Bottom.Get(), r.bottom);
  EXPECT_EQ(window_.m_Rect.m_Width.Get(), r.right - r.left);
  EXPECT_EQ(window_.m_Rect.m_Height.Get(), r.bottom - r.top);
  EXPECT_EQ(window_.m_Client.m_Left.Get(), 0);
  EXPECT_EQ(window_.m_Client.m_Width.Get(), 300);
  EXPECT_EQ(window_.m_Client.m_Height.Get(), 200);
}

TEST_F(WindowTest, RectangleKindsWriteOnlyWhatTheyMayChange)
{
  const RECT before = window_.m_Rect.Get();
  // The four edges of both rectangles, and X and Y of the client area, can be read but not set.
  // Writing 7 to each must leave the window where it was, at the same size.
  CWINRECTPROPERTY* fixed[] = {&window_.m_Rect.m_Left,    &window_.m_Rect.m_Top,      &window_.m_Rect.m_Right,
                               &window_.m_Rect.m_Bottom,  &window_.m_Client.m_Left,   &window_.m_Client.m_Top,
                               &window_.m_Client.m_Right, &window_.m_Client.m_Bottom, &window_.m_Client.m_X,
                               &window_.m_Client.m_Y};
  for (CWINRECTPROPERTY* p : fixed) p->Set(7);
  const RECT after = window_.m_Rect.Get();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);

  window_.m_Rect.m_X.Set(33);
  window_.m_Rect.m_Y.Set(44);
  EXPECT_EQ(window_.m_Rect.m_X.Get(), 33);
  EXPECT_EQ(window_.m_Rect.m_Y.Get(), 44);
  // Changing one dimension must carry the other one over unchanged. The client pair below checks
  // the same thing: height becomes 123 first, and setting the width to 321 must not disturb it.
  window_.m_Rect.m_Width.Set(250);
  EXPECT_EQ(window_.m_Rect.m_Width.Get(), 250);
  EXPECT_EQ(window_.m_Rect.m_Height.Get(), before.bottom - before.top);
  window_.m_Client.m_Height.Set(123);
  EXPECT_EQ(window_.m_Client.m_Height.Get(), 123);
  window_.m_Client.m_Width.Set(321);
  EXPECT_EQ(window_.m_Client.m_Width.Get(), 321);
  EXPECT_EQ(window_.m_Client.m_Height.Get(), 123);
}

TEST_F(WindowTest, ClientSizeCountsMenuBarAndScrollBars)
{
  HMENU bar = CreateMenu();
  AppendMenuA(bar, MF_STRING, 1, "File");
  // A menu assigned to a window is destroyed together with it, so TearDown's DestroyWindow also
  // disposes of this one.
  ASSERT_TRUE(window_.m_Menu.Set(bar));
  window_.m_Style.Add(WS_VSCROLL | WS_HSCROLL);
  // The outer size has to make room for the menu bar and both scroll bars. AdjustWindowRectEx adds
  // nothing for scroll bars, so a size taken from it alone would leave the client area one bar
  // short in each direction.
  ASSERT_TRUE(window_.m_Client.SetSize(400, 300));
  // The client area excludes the scroll bars the style asks for.
  EXPECT_EQ(window_.m_Client.m_Width.Get() + GetSystemMetrics(SM_CXVSCROLL), 400 + GetSystemMetrics(SM_CXVSCROLL));
  EXPECT_EQ(window_.m_Client.m_Height.Get(), 300);
}

TEST_F(WindowTest, CentresOnAnotherWindowOrTheDesktop)
{
  HWND other = MakeWindow(500, 400);
  CWINDOWCONTROL big;
  big.SetHandle(other);
  big.m_Rect.Move(100, 100);
  ASSERT_TRUE(window_.m_Rect.Center(other));
  // The centre is the left edge plus half the outer width, halved with a shift. With x at 100 and
  // an outer width of, say, 516, that is 100 + 258 = 358, and the centred window must have the
  // same middle.
  const int cx = big.m_Rect.m_X.Get() + (big.m_Rect.m_Width.Get() >> 1);
  EXPECT_EQ(window_.m_Rect.m_X.Get() + (window_.m_Rect.m_Width.Get() >> 1), cx);
  // A null handle means centring on the primary screen, whose width SM_CXSCREEN gives.
  ASSERT_TRUE(window_.m_Rect.Center(nullptr));
  EXPECT_EQ(window_.m_Rect.m_X.Get(), (GetSystemMetrics(SM_CXSCREEN) >> 1) - (window_.m_Rect.m_Width.Get() >> 1));
  big.Detach();
  DestroyWindow(other);
}

TEST_F(WindowTest, CaptionReadsWritesAndFormatsBounded)
{
  EXPECT_TRUE(window_.m_Caption.Set("確認"));
  EXPECT_STREQ(window_.m_Caption.Get(), "確認");
  EXPECT_TRUE(window_.m_Caption.Format("%s %d", "ライン", 12));
  EXPECT_STREQ(window_.m_Caption.Get(), "ライン 12");
  EXPECT_FALSE(window_.m_Caption.Format(nullptr));
  // Text that is too long is cut, not refused: Format gets 6000 characters and still reports
  // success, and Get then returns 255 of them.
  const std::string longText(6000, 'x');
  EXPECT_TRUE(window_.m_Caption.Format("%s", longText.c_str()));
  EXPECT_EQ(std::strlen(window_.m_Caption.Get()), 255u);
}

TEST_F(WindowTest, StyleBitsAddToggleAndMask)
{
  const DWORD base = window_.m_Style.Get();
  // The fixture's window starts without WS_VSCROLL, so Add sets the bit and Toggle flips it off
  // again, which brings the style back to base.
  EXPECT_TRUE(window_.m_Style.Add(WS_VSCROLL));
  EXPECT_EQ(window_.m_Style.Get(), base | WS_VSCROLL);
  EXPECT_TRUE(window_.m_Style.Toggle(WS_VSCROLL));
  EXPECT_EQ(window_.m_Style.Get(), base);
  // Mask keeps the bits it is given and clears the rest. The complement of WS_MAXIMIZEBOX
  // therefore removes that single bit.
  EXPECT_TRUE(window_.m_Style.Mask(~static_cast<DWORD>(WS_MAXIMIZEBOX)));
  EXPECT_EQ(window_.m_Style.Get(), base & ~static_cast<DWORD>(WS_MAXIMIZEBOX));
  EXPECT_TRUE(window_.m_ExStyle.Add(WS_EX_TOOLWINDOW));
  EXPECT_NE(window_.m_ExStyle.Get() & WS_EX_TOOLWINDOW, 0u);
}

TEST_F(WindowTest, VisibleEnableFocusAndForeground)
{
  window_.m_Visible.Set(false);
  EXPECT_FALSE(window_.m_Visible.Get());
  window_.m_Visible.Set(true);
  EXPECT_TRUE(window_.m_Visible.Get());
  window_.m_Enable.Set(false);
  EXPECT_FALSE(window_.m_Enable.Get());
  window_.m_Enable.Set(true);
  EXPECT_TRUE(window_.m_Enable.Get());

  // Foreground comes before focus because keyboard focus belongs to the active window. Pump lets
  // the activation messages be handled before the state is read back.
  window_.m_Foreground.Set(true);
  window_.m_Focus.Set(true);
  Pump();
  EXPECT_TRUE(window_.m_Foreground.Get());
  EXPECT_TRUE(window_.m_Focus.Get());
  window_.m_Focus.Set(false);       // does nothing
  window_.m_Foreground.Set(false);  // does nothing
  EXPECT_TRUE(window_.m_Focus.Get());
  EXPECT_TRUE(window_.m_Foreground.Get());
}

TEST_F(WindowTest, MouseMovesInClientCoordinatesAndTestsRectangles)
{
  // Moves the real cursor. The point is relative to the client area, so the wrapper converts it to
  // screen coordinates on the way out and back again on reading.
  ASSERT_TRUE(window_.m_Mouse.SetPos(POINT{40, 30}));
  EXPECT_EQ(window_.m_Mouse.GetPos().x, 40);
  EXPECT_EQ(window_.m_Mouse.GetPos().y, 30);
  // Setting one coordinate keeps the other, so the cursor goes from (40, 30) to (41, 30).
  ASSERT_TRUE(window_.m_Mouse.m_X.Set(41));
  EXPECT_EQ(window_.m_Mouse.m_X.Get(), 41);
  EXPECT_EQ(window_.m_Mouse.m_Y.Get(), 30);
  // A rectangle of a single pixel, holding exactly the point (41, 30). The next one ends at 41 and
  // 30 and so just misses it.
  EXPECT_TRUE(window_.m_Mouse.IsInside(RECT{41, 30, 42, 31}));
  EXPECT_FALSE(window_.m_Mouse.IsInside(RECT{0, 0, 41, 30}));  // right and bottom are outside
  window_.m_Foreground.Set(true);
  EXPECT_TRUE(window_.m_Mouse.IsInsideForeground(RECT{0, 0, 100, 100}));
}

TEST_F(WindowTest, DetachReleasesOnlyACaptureThisWindowHolds)
{
  HWND other = MakeWindow(50, 50);
  SetCapture(other);
  {
    // A second wrapper on the same window, destroyed at the closing brace. The capture belongs to
    // the other window at that moment, so the destructor must leave it alone.
    CWINDOWCONTROL wrapper;
    wrapper.SetHandle(handle_);
  }  // destroyed while another window holds the capture
  EXPECT_EQ(GetCapture(), other);
  // Now the capture moves to the wrapped window, and the Detach below has to release it.
  window_.m_Mouse.m_Capture.Set(true);
  EXPECT_TRUE(window_.m_Mouse.m_Capture.Get());
  window_.Detach();
  EXPECT_EQ(GetCapture(), nullptr);
  DestroyWindow(other);
}

TEST_F(WindowTest, ReattachedWrapperWorksAgain)
{
  window_.Detach();
  // While detached, the property objects refuse to work. SetHandle must connect them to the window
  // again, not just store the handle.
  EXPECT_EQ(window_.m_Caption.Set("x"), false);
  ASSERT_TRUE(window_.SetHandle(handle_));
  EXPECT_TRUE(window_.m_Caption.Set("again"));
  EXPECT_STREQ(window_.m_Caption.Get(), "again");
}

// Two procedures that behave alike but are separate functions, so the installed address tells them
// apart. Neither records messages, so a message that shows up in the log went through the window's
// own procedure.
LRESULT CALLBACK FirstProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
LRESULT CALLBACK SecondProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }

TEST_F(WindowTest, SubclassingTwiceKeepsTheWindowsOwnProcedure)
{
  const WNDPROC own = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle_, GWLP_WNDPROC));
  EXPECT_FALSE(window_.m_Subclass.Install(nullptr));
  ASSERT_TRUE(window_.m_Subclass.Install(FirstProc));
  // The second Install must not save FirstProc as the old procedure. If it did, CallOld would
  // bypass the window's own procedure and Set(nullptr) would restore the wrong one.
  ASSERT_TRUE(window_.m_Subclass.Install(SecondProc));
  EXPECT_EQ(window_.m_Subclass.GetSaved(), own);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle_, GWLP_WNDPROC)), SecondProc);
  EXPECT_TRUE(window_.m_Subclass.IsSubclassed(handle_));
  EXPECT_FALSE(window_.m_Subclass.IsSubclassed(GetDesktopWindow()));
  // Goes straight to the saved procedure, whose log entry proves that it is the original.
  window_.m_Subclass.CallOld(handle_, WM_USER + 3, 0, 0);
  EXPECT_EQ(CountSeen(WM_USER + 3, 0), 1);
  window_.m_Subclass.Set(nullptr);
  EXPECT_EQ(reinterpret_cast<WNDPROC>(GetWindowLongPtrA(handle_, GWLP_WNDPROC)), own);
}

TEST_F(WindowTest, TimerTicksUntilStopped)
{
  ASSERT_TRUE(window_.m_Timer.Set(10));
  Pump(120);
  // WM_TIMER carries the timer's id in wParam, so this counts ticks of the timer with id 1.
  EXPECT_GT(CountSeen(WM_TIMER, 1), 0);
  // Zero stops the timer. A tick already in the queue survives that, so a short Pump drains it
  // before the log is cleared; otherwise it would count as a late tick.
  window_.m_Timer.Set(0);
  Pump(20);
  Seen().clear();
  Pump(80);
  EXPECT_EQ(CountSeen(WM_TIMER, 1), 0);
}

TEST_F(WindowTest, DeviceContextFromGetDcOrPaint)
{
  ASSERT_TRUE(window_.m_DC.Begin(false));
  EXPECT_NE(window_.m_DC.Get(), nullptr);
  window_.m_DC.End();
  EXPECT_EQ(window_.m_DC.Get(), nullptr);
  // An empty rectangle stands for the whole client area, hence the update width of 300 below.
  ASSERT_TRUE(window_.Invalidate(RECT{0, 0, 0, 0}, true));  // whole client area
  RECT update{};
  ASSERT_TRUE(GetUpdateRect(handle_, &update, FALSE));
  EXPECT_EQ(update.right - update.left, 300);
  ASSERT_TRUE(window_.m_DC.Begin(true));
  EXPECT_NE(window_.m_DC.Get(), nullptr);
  // Ending a paint leaves the update region empty, which a context from GetDC would not do. That
  // is how the last check tells the two kinds of Begin apart.
  window_.m_DC.End();
  EXPECT_FALSE(GetUpdateRect(handle_, &update, FALSE));
}

TEST_F(WindowTest, IconFontAndZOrder)
{
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  window_.m_Icon.SetIcon(icon, ICON_SMALL);
  EXPECT_EQ(window_.m_Icon.Get(), icon);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  window_.m_Font.Set(font);
  EXPECT_EQ(window_.m_Font.Get(), nullptr);  // a plain window keeps no font
  // The enumerator is an index into the table; Set receives the entry found there.
  EXPECT_TRUE(window_.m_ZOrder.Set(window_.m_ZOrder.m_InsertAfter[CWINZODER::TOP]));
}

TEST_F(WindowTest, TrayIconIsRemovedOnlyWhenAdded)
{
  EXPECT_FALSE(window_.m_TaskIcon.Remove());
  // Adding can fail where no taskbar is running, so either result is accepted as long as IsAdded
  // agrees with it.
  const bool added =
      window_.m_TaskIcon.Add("Halvo", LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)), WM_USER + 50);
  EXPECT_EQ(window_.m_TaskIcon.IsAdded(), added);
  if (added) {
    EXPECT_FALSE(window_.m_TaskIcon.Add("again", nullptr, WM_USER + 50));  // one icon only
    EXPECT_TRUE(window_.m_TaskIcon.Remove());
  }
  EXPECT_FALSE(window_.m_TaskIcon.IsAdded());
}

TEST_F(WindowTest, FindChildCountsMatchesFromZero)
{
  // The tree under the window: a and b are children that share the title "one", and c sits inside
  // a. Class and title searches thus have two matches each, which lets the index choose between
  // them. All three are destroyed with their parent.
  HWND a = CreateWindowExA(0, "STATIC", "one", WS_CHILD, 0, 0, 10, 10, handle_, nullptr, nullptr, nullptr);
  HWND b = CreateWindowExA(0, "BUTTON", "one", WS_CHILD, 0, 0, 10, 10, handle_, nullptr, nullptr, nullptr);
  HWND c = CreateWindowExA(0, "STATIC", "two", WS_CHILD, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);
  // The system's class name is "Static"; the comparison is case-sensitive.
  EXPECT_EQ(window_.m_Window.FindChild("STATIC", nullptr, 0), nullptr);
  EXPECT_EQ(window_.m_Window.FindChild("Static", nullptr, 0), a);
  EXPECT_EQ(window_.m_Window.FindChild("Static", nullptr, 1), c);  // a descendant, not only a child
  EXPECT_EQ(window_.m_Window.FindChild(nullptr, "one", 1), b);
  // Both filters must match. Just a is a Static titled "one", so index 0 would find it and index 1
  // finds nothing.
  EXPECT_EQ(window_.m_Window.FindChild("Static", "one", 1), nullptr);
  // Without a class or a title there is nothing to match, so the result is null and not the first
  // child.
  EXPECT_EQ(window_.m_Window.FindChild(nullptr, nullptr, 0), nullptr);
  // The children were created with a null menu argument, which gives them control id 0; a comes
  // first.
  EXPECT_EQ(window_.m_Window.GetDlgItem(0), a);
}

TEST_F(WindowTest, MessageBoxIsFormattedBoundedAndOwned)
{
  // MessageBox blocks this thread until a button is pressed, so the answerer has to exist before
  // the box opens.
  halvotest::BoxAnswerer player(GetCurrentProcessId(), IDOK, 10000, "確認");
  const int answer = window_.MessageBox("スクリプト名:%s\nライン:%d\n", "確認", MB_OK, "start.spt", 12);
  const halvotest::BoxSeen seen = player.Wait();
  EXPECT_EQ(answer, IDOK);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, "スクリプト名:start.spt\nライン:12\n");
}

// A wrapper without a window must answer each call with zero, false, null or empty text, so
// callers need not test the handle first.
TEST(DetachedWindow, EveryOperationAnswersNothing)
{
  CWINDOWCONTROL none;
  EXPECT_EQ(none.GetHandle(), nullptr);
  EXPECT_EQ(none.SendMessage(WM_USER, 0, 0), 0);
  EXPECT_FALSE(none.PostMessage(WM_USER, 0, 0));
  // No button has the id -1, so the caller can tell that no box was shown. A box opened here would
  // block the test, as nobody answers it.
  EXPECT_EQ(none.MessageBox("%d", "x", MB_OK, 1), -1);
  EXPECT_FALSE(none.Update());
  EXPECT_FALSE(none.Invalidate(RECT{0, 0, 0, 0}, false));
  EXPECT_EQ(none.m_Rect.m_Width.Get(), 0);
  const RECT r = none.m_Client.Get();
  // The combined bits are zero only when all four edges are zero.
  EXPECT_EQ(r.left | r.top | r.right | r.bottom, 0);
  EXPECT_STREQ(none.m_Caption.Get(), "");
  EXPECT_FALSE(none.m_Caption.Set("x"));
  EXPECT_EQ(none.m_Style.Get(), 0u);
  EXPECT_FALSE(none.m_Style.Add(1));
  EXPECT_FALSE(none.m_Visible.Get());
  EXPECT_EQ(none.m_Mouse.GetPos().x, 0);
  // The rectangle is large enough to hold any ordinary cursor position, and (0, 0) as well, so the
  // false answer must come from the missing window.
  EXPECT_FALSE(none.m_Mouse.IsInside(RECT{-100000, -100000, 100000, 100000}));
  EXPECT_EQ(none.m_Menu.Get(), nullptr);
  EXPECT_FALSE(none.m_Timer.Set(10));
  EXPECT_FALSE(none.m_DC.Begin(false));
  EXPECT_FALSE(none.m_Subclass.Install(FirstProc));
  EXPECT_FALSE(none.m_TaskIcon.Add("x", nullptr, 0));
  EXPECT_FALSE(none.m_Rect.Center(nullptr));
  EXPECT_EQ(none.m_Window.FindChild("STATIC", nullptr, 0), nullptr);
}

}  // namespace
