// Buttons, labels and sliders on a real window, clicked, dragged and keyed as a player does.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <algorithm>
#include <vector>
#include "GdiPixels.h"
#include "ControlWindows.h"
#include "TestWindow.h"
#include "window/cButton.h"
#include "window/cSlider.h"
#include "window/cStatic.h"

using lumentest::ChildInfo;
using lumentest::ClickAt;
using lumentest::MakeWindow;
using lumentest::MouseButton;
using lumentest::Pump;
using lumentest::Seen;

namespace {

TEST(Button, ClicksAndCheckStates)
{
  HWND parent = MakeWindow(300, 120);
  CBUTTON box;
  // The automatic three-state style goes from unchecked to checked to indeterminate by itself on
  // each click, which the steps below rely on.
  ASSERT_TRUE(box.Create(ChildInfo(parent, RECT{10, 10, 200, 40}, BS_AUTO3STATE, "音量")));
  CBUTTON other;
  ASSERT_TRUE(other.Create(ChildInfo(parent, RECT{10, 50, 200, 80}, BS_PUSHBUTTON, "OK")));
  // The parent's command message carries this id in its low word, and OnCommand takes it from
  // there.
  SetWindowLongPtrA(box.GetHandle(), GWLP_ID, 101);

  // A player's click checks the box, and the parent hears of it.
  Seen().clear();
  ClickAt(box.GetHandle(), POINT{10, 15});
  EXPECT_TRUE(box.GetCheck());
  ASSERT_FALSE(Seen().empty());
  // A copy, because the list may grow and move its elements while the box is used further.
  const lumentest::SeenMessage command = Seen().back();
  ASSERT_EQ(command.message, static_cast<UINT>(WM_COMMAND));
  EXPECT_TRUE(box.OnCommand(command.wParam, command.lParam));
  EXPECT_EQ(box.GetLastId(), 101);
  EXPECT_EQ(box.GetLastCode(), BN_CLICKED);
  // Another control's command leaves the values.
  EXPECT_FALSE(box.OnCommand(MAKEWPARAM(7, BN_DBLCLK), reinterpret_cast<LPARAM>(other.GetHandle())));
  EXPECT_EQ(box.GetLastId(), 101);
  EXPECT_EQ(box.GetLastCode(), BN_CLICKED);

  // The next click of the three-state box makes it indeterminate, which is not checked.
  ASSERT_TRUE(box.Click());
  // Asked of the control itself, because GetCheck gives false for both the unchecked and the
  // indeterminate state.
  EXPECT_EQ(box.SendMessage(BM_GETCHECK, 0, 0), BST_INDETERMINATE);
  EXPECT_FALSE(box.GetCheck());
  box.SetCheck(true);
  EXPECT_TRUE(box.GetCheck());
  box.SetCheck(false);
  EXPECT_FALSE(box.GetCheck());
  DestroyWindow(parent);
}

TEST(Static, ShowsItsBitmapAndKeepsItsIcon)
{
  HWND parent = MakeWindow(200, 100);
  CSTATIC picture;
  ASSERT_TRUE(picture.Create(ChildInfo(parent, RECT{0, 0, 32, 32}, SS_BITMAP)));
  // One DWORD for each pixel with red in the third byte, the same layout in which the window is
  // read back.
  std::vector<DWORD> red(16 * 16, 0x00FF0000);
  HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, red.data());
  ASSERT_NE(bitmap, nullptr);
  picture.m_LabelBitmap.Set(bitmap);
  EXPECT_EQ(picture.m_LabelBitmap.Get(), bitmap);
  InvalidateRect(picture.GetHandle(), nullptr, TRUE);
  // Paints at once, without waiting for a message loop, so the pixels are there when they are
  // read.
  UpdateWindow(picture.GetHandle());
  const lumentest::BackBufferPixels shot = lumentest::ReadWindowClient(picture.GetHandle());
  // Guards the pixel reads below. The point (15, 15) is the last one of the bitmap, so it also
  // shows that the picture is not cut off.
  ASSERT_GE(shot.width, 16);
  EXPECT_EQ(shot.At(2, 2), 0x00FF0000u);
  EXPECT_EQ(shot.At(15, 15), 0x00FF0000u);

  CSTATIC label;
  ASSERT_TRUE(label.Create(ChildInfo(parent, RECT{40, 0, 80, 40}, SS_ICON)));
  // A shared system icon, which must not be destroyed; the bitmap made above belongs to this case.
  HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION));
  label.m_LabelIcon.Set(icon);
  EXPECT_EQ(label.m_LabelIcon.Get(), icon);
  DestroyWindow(parent);
  // Deleted after the window, since the label still shows it until then.
  DeleteObject(bitmap);
}

// The parent hands its scroll messages to the slider, as the host's pages do.
CSLIDER* g_ScrolledSlider = nullptr;
int g_ScrollsHeard = 0;
WNDPROC g_ParentProc = nullptr;

// Track bars report to their parent. Only scrolls the slider accepts as its own are counted, and
// every message still goes on to the procedure that was there before.
LRESULT CALLBACK SliderParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
  if ((message == WM_HSCROLL || message == WM_VSCROLL) && g_ScrolledSlider &&
      g_ScrolledSlider->OnScroll(wParam, lParam))
    ++g_ScrollsHeard;
  return CallWindowProcA(g_ParentProc, window, message, wParam, lParam);
}

class SliderTest : public testing::Test {
protected:
  void SetUp() override
  {
    parent_ = MakeWindow(320, 80);
    ASSERT_TRUE(slider_.Create(ChildInfo(parent_, RECT{10, 10, 310, 50}, TBS_HORZ | TBS_AUTOTICKS)));
  }
  void TearDown() override
  {
    // Cleared before the window goes, so that no late message reaches the slider of a finished
    // case.
    g_ScrolledSlider = nullptr;
    DestroyWindow(parent_);
  }
  std::vector<int> Ticks()
  {
    // The count includes the two end ticks, but the list that follows does not. For 0 to 100 in
    // steps of 10 the control counts 12 and lists 10.
    const int count = static_cast<int>(slider_.SendMessage(TBM_GETNUMTICS, 0, 0)) - 2;  // less both ends
    const DWORD* ticks = reinterpret_cast<const DWORD*>(slider_.SendMessage(TBM_GETPTICS, 0, 0));
    std::vector<int> values;
    for (int i = 0; ticks && i < count; ++i) values.push_back(static_cast<int>(ticks[i]));
    std::sort(values.begin(), values.end());
    return values;
  }
  HWND parent_ = nullptr;
  CSLIDER slider_;
};

TEST_F(SliderTest, SetupTakesTheRangeBeforeThePosition)
{
  // The track bar starts at 0-100: a position set first would stay clamped at 100.
  slider_.Setup(120, 127, 0, 8);
  EXPECT_EQ(slider_.GetPosition(), 120);
  EXPECT_EQ(slider_.GetRangeMax(), 127);
  EXPECT_EQ(slider_.GetRangeMin(), 0);
  // A position above the range is moved to its end.
  slider_.SetPosition(200);
  EXPECT_EQ(slider_.GetPosition(), 127);
  slider_.SetRangeMin(20);
  EXPECT_EQ(slider_.GetRangeMin(), 20);
}

TEST_F(SliderTest, TicksFallOnTheStepsBelowTheMaximum)
{
  slider_.Setup(0, 100, 0, 10);
  std::vector<int> expected;
  // The expected ticks are 0, 10 and so on up to 90; the maximum itself gets none.
  for (int at = 0; at < 100; at += 10) expected.push_back(at);
  const std::vector<int> ticks = Ticks();
  EXPECT_EQ(ticks, expected);
  // A negative step leaves the ticks alone, while the 0 below removes them all.
  slider_.SetTicFrequency(-5);  // returns at once
  EXPECT_EQ(Ticks(), ticks);
  slider_.SetTicFrequency(0);
  EXPECT_TRUE(Ticks().empty());
}

TEST_F(SliderTest, KeysAndDragsReachOnScroll)
{
  slider_.Setup(50, 100, 0, 0);
  // Set before the parent's procedure is replaced, which looks at it for each scroll message.
  g_ScrolledSlider = &slider_;
  g_ScrollsHeard = 0;
  g_ParentProc =
      reinterpret_cast<WNDPROC>(SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SliderParentProc)));
  SetForegroundWindow(parent_);
  // The simulated keys go to the window with the focus, and that has to be in the foreground.
  SetFocus(slider_.GetHandle());
  Pump(20);
  lumentest::KeyDown(VK_RIGHT);
  lumentest::KeyUp(VK_RIGHT);
  Pump(50);
  EXPECT_GT(g_ScrollsHeard, 0);
  EXPECT_EQ(slider_.GetPosition(), 51);
  // Pressing the key gives the line code and releasing it the end code; either may be the last one
  // heard.
  EXPECT_TRUE(slider_.GetLastScrollCode() == TB_LINEDOWN || slider_.GetLastScrollCode() == TB_ENDTRACK);

  // A drag of the thumb to the right end.
  g_ScrollsHeard = 0;
  RECT thumb{};
  slider_.SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  // The middle of the thumb, so that the press grabs it and does not page the track. The control
  // gives the rectangle in its own coordinates, the cursor needs those of the screen.
  POINT from{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
  ClientToScreen(slider_.GetHandle(), &from);
  SetCursorPos(from.x, from.y);
  Pump(20);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  // Five moves of 60 pixels make 300, more than is left from the middle to the right end, so the
  // thumb stops at the maximum of 100. The pause lets the control follow each move.
  for (int step = 1; step <= 5; ++step) {
    SetCursorPos(from.x + step * 60, from.y);
    Pump(20);
  }
  MouseButton(MOUSEEVENTF_LEFTUP);
  Pump(50);
  EXPECT_GT(g_ScrollsHeard, 0);
  EXPECT_EQ(slider_.GetPosition(), 100);
  EXPECT_EQ(slider_.GetLastScrollCode(), TB_ENDTRACK);
  // Puts the old procedure back before the calls below, which go to the slider directly.
  SetWindowLongPtrA(parent_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_ParentProc));

  // Another window's scroll and notification are not the slider's.
  EXPECT_FALSE(slider_.OnScroll(MAKEWPARAM(TB_TOP, 0), reinterpret_cast<LPARAM>(parent_)));
  EXPECT_EQ(slider_.GetLastScrollCode(), TB_ENDTRACK);
  NMHDR own{slider_.GetHandle(), 0, NM_CUSTOMDRAW};
  EXPECT_TRUE(slider_.OnNotify(0, &own));
  EXPECT_EQ(slider_.GetLastNotifyCode(), static_cast<UINT>(NM_CUSTOMDRAW));
  NMHDR other{parent_, 0, NM_CLICK};
  EXPECT_FALSE(slider_.OnNotify(0, &other));
  // The foreign notification is remembered by its pointer, but it is refused and the last code
  // stays that of the slider's own.
  EXPECT_EQ(slider_.GetLastNotify(), &other);
  EXPECT_EQ(slider_.GetLastNotifyCode(), static_cast<UINT>(NM_CUSTOMDRAW));
}

}  // namespace
