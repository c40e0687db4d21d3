// Keys and mouse buttons injected for real and read back; the joystick through its source.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "TestWindow.h"
#include "system/cInput.h"

using lumentest::KeyDown;
using lumentest::KeyUp;
using lumentest::MakeWindow;
using lumentest::MouseButton;

namespace {

class KeyboardTest : public testing::Test {
protected:
  static void SetUpTestSuite()
  {
    window_ = MakeWindow(200, 150);
    // The first injected key of a fresh desktop only syncs the key state: spend it here.
    KeyDown(VK_F12);
    KeyUp(VK_F12);
  }
  static void TearDownTestSuite() { DestroyWindow(window_); }
  void SetUp() override
  {
    SetForegroundWindow(window_);
    lumentest::Pump();
    keyboard_.SetWindow(window_);
  }
  static HWND window_;
  CKEYBOARD keyboard_;
};
HWND KeyboardTest::window_ = nullptr;

// One poll of a sequence: what happens to the key first, then the two answers.
enum Action { HOLD, PRESS, RELEASE };
struct Poll {
  Action action;
  bool down;
  bool triggered;
};

void RunSequence(CKEYBOARD& keyboard, int trigger, const std::vector<Poll>& polls, const char* name)
{
  const WORD key = 'Q';
  keyboard.SetTrigger(trigger);
  keyboard.ResetTriggers();
  int step = 0;
  for (const Poll& p : polls) {
    if (p.action == PRESS) KeyDown(key);
    if (p.action == RELEASE) KeyUp(key);
    EXPECT_EQ(keyboard.IsDown(key), p.down) << name << " step " << step;
    EXPECT_EQ(keyboard.IsTriggered(key), p.triggered) << name << " step " << step;
    ++step;
  }
  KeyUp(key);
}

TEST_F(KeyboardTest, PressHoldReleaseSequences)
{
  // Trigger 0 reports a release after the key was seen held, once.
  RunSequence(keyboard_, 0,
              {{HOLD, false, false},
               {PRESS, true, false},
               {HOLD, true, false},
               {RELEASE, false, true},
               {HOLD, false, false},
               {PRESS, true, false},
               {RELEASE, false, true}},
              "trigger 0");
  // Trigger 1 reports a press after the key was seen up; a key held at the first poll is not reported.
  RunSequence(keyboard_, 1,
              {{PRESS, true, false},
               {HOLD, true, false},
               {RELEASE, false, false},
               {PRESS, true, true},
               {HOLD, true, false},
               {RELEASE, false, false}},
              "trigger 1");
  RunSequence(keyboard_, 1, {{HOLD, false, false}, {PRESS, true, true}, {HOLD, true, false}}, "trigger 1 from up");
}

TEST_F(KeyboardTest, KeysKeepTheirOwnEdges)
{
  keyboard_.SetTrigger(0);
  KeyDown('W');
  KeyDown('E');
  EXPECT_FALSE(keyboard_.IsTriggered('W'));
  EXPECT_FALSE(keyboard_.IsTriggered('E'));
  KeyUp('W');
  KeyUp('E');
  EXPECT_TRUE(keyboard_.IsTriggered('W'));
  keyboard_.ResetTriggers();
  EXPECT_FALSE(keyboard_.IsTriggered('E'));  // forgotten by the reset
}

TEST_F(KeyboardTest, CodesOutsideTheTableAnswerFalse)
{
  for (int code : {-1, 256, 1000}) {
    EXPECT_FALSE(keyboard_.IsDown(code));
    EXPECT_FALSE(keyboard_.IsTriggered(code));
  }
}

TEST_F(KeyboardTest, MouseButtonsWithAndWithoutSwap)
{
  keyboard_.SetTrigger(0);
  MouseButton(MOUSEEVENTF_LEFTDOWN);
  EXPECT_TRUE(keyboard_.IsDown(VK_LBUTTON));
  EXPECT_FALSE(keyboard_.IsDown(VK_RBUTTON));
  EXPECT_FALSE(keyboard_.IsTriggered(VK_LBUTTON));
  MouseButton(MOUSEEVENTF_LEFTUP);
  EXPECT_TRUE(keyboard_.IsTriggered(VK_LBUTTON));

  SwapMouseButton(TRUE);
  MouseButton(MOUSEEVENTF_RIGHTDOWN);  // the physical right button is now the primary one
  EXPECT_TRUE(keyboard_.IsDown(VK_LBUTTON));
  EXPECT_FALSE(keyboard_.IsDown(VK_RBUTTON));
  MouseButton(MOUSEEVENTF_RIGHTUP);
  SwapMouseButton(FALSE);
  EXPECT_FALSE(keyboard_.IsDown(VK_LBUTTON));
}

TEST_F(KeyboardTest, ActiveVariantsWaitForTheForeground)
{
  keyboard_.SetTrigger(0);
  KeyDown('R');
  EXPECT_TRUE(keyboard_.IsDownActive('R'));
  EXPECT_FALSE(keyboard_.IsTriggeredActive('R'));  // armed
  HWND other = MakeWindow(50, 50);
  ASSERT_EQ(GetForegroundWindow(), other);
  KeyUp('R');
  EXPECT_FALSE(keyboard_.IsDownActive('R'));
  EXPECT_FALSE(keyboard_.IsTriggeredActive('R'));  // the edge is kept for later
  SetForegroundWindow(window_);
  lumentest::Pump();
  EXPECT_TRUE(keyboard_.IsTriggeredActive('R'));
  DestroyWindow(other);
}

TEST_F(KeyboardTest, CursorAgainstARectangle)
{
  POINT p{30, 20};
  ClientToScreen(window_, &p);
  SetCursorPos(p.x, p.y);
  EXPECT_TRUE(keyboard_.IsCursorInRect(RECT{30, 20, 31, 21}));
  EXPECT_FALSE(keyboard_.IsCursorInRect(RECT{0, 0, 30, 20}));
  EXPECT_TRUE(keyboard_.IsCursorInRectActive(RECT{0, 0, 100, 100}));
  // A popup window's client area is taken to be the screen.
  HWND popup =
      CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr, nullptr, nullptr, nullptr);
  CKEYBOARD full;
  full.SetWindow(popup);
  EXPECT_TRUE(full.IsCursorInRect(RECT{p.x, p.y, p.x + 1, p.y + 1}));
  DestroyWindow(popup);
}

// A stick with a chosen state; a read fails when unplugged.
class FakeStick : public CJOYSTICKSOURCE {
public:
  DWORD x = CJOYSTICK::kCentre, y = CJOYSTICK::kCentre, buttons = 0;
  bool plugged = true;
  int reads = 0;
  MMRESULT Read(UINT, JOYINFOEX* info) override
  {
    ++reads;
    if (!plugged) return JOYERR_UNPLUGGED;
    if (info->dwSize != sizeof(JOYINFOEX) || info->dwFlags != JOY_RETURNALL) return MMSYSERR_INVALPARAM;
    info->dwXpos = x;
    info->dwYpos = y;
    info->dwButtons = buttons;
    return JOYERR_NOERROR;
  }
};

TEST(Joystick, DirectionsAndButtonsWithADeadZone)
{
  FakeStick stick;
  CJOYSTICK joystick;
  joystick.SetSource(&stick);
  struct Case {
    DWORD x, y, buttons;
    int input;
    bool down;
  };
  const DWORD c = CJOYSTICK::kCentre, dz = CJOYSTICK::kDeadZone;
  const Case cases[] = {
      {c, c, 0, CJOYSTICK::RIGHT, false},
      {c + 1, c, 0, CJOYSTICK::RIGHT, false},
      {c + dz, c, 0, CJOYSTICK::RIGHT, false},
      {c + dz + 1, c, 0, CJOYSTICK::RIGHT, true},
      {c - dz - 1, c, 0, CJOYSTICK::LEFT, true},
      {c - dz, c, 0, CJOYSTICK::LEFT, false},
      {c, c - dz - 1, 0, CJOYSTICK::UP, true},
      {c, c + dz + 1, 0, CJOYSTICK::DOWN, true},
      {c, c + dz + 1, 0, CJOYSTICK::UP, false},
      {0, c, 0, CJOYSTICK::RIGHT, false},
      {c, c, 1u << 0, 0, true},
      {c, c, 1u << 31, 31, true},
      {c, c, 1u << 31, 30, false},
      {c, c, 0xFFFFFFFFu, 32, false},  // no button of its own
      {c, c, 0xFFFFFFFFu, -1, false},
      {c, c, 0xFFFFFFFFu, 37, false},
  };
  for (const Case& k : cases) {
    stick.x = k.x;
    stick.y = k.y;
    stick.buttons = k.buttons;
    EXPECT_EQ(joystick.IsDown(k.input), k.down) << std::hex << k.x << "," << k.y << " input " << std::dec << k.input;
  }
}

TEST(Joystick, EdgesPerInputAndAFailedReadLeavesThem)
{
  FakeStick stick;
  CJOYSTICK joystick;
  joystick.SetSource(&stick);
  stick.x = 0xFFFF;  // pushed right
  stick.buttons = 1u << 4;
  EXPECT_FALSE(joystick.IsTriggered(CJOYSTICK::RIGHT));
  EXPECT_FALSE(joystick.IsTriggered(4));
  stick.x = CJOYSTICK::kCentre;
  stick.buttons = 0;
  stick.plugged = false;
  EXPECT_FALSE(joystick.IsTriggered(CJOYSTICK::RIGHT));  // no reading: nothing judged
  stick.plugged = true;
  EXPECT_FALSE(joystick.IsTriggered(CJOYSTICK::LEFT));  // another direction, its own flag
  EXPECT_TRUE(joystick.IsTriggered(CJOYSTICK::RIGHT));
  EXPECT_FALSE(joystick.IsTriggered(CJOYSTICK::RIGHT));
  EXPECT_TRUE(joystick.IsTriggered(4));
  const int reads = stick.reads;
  EXPECT_FALSE(joystick.IsTriggered(32));
  EXPECT_EQ(stick.reads, reads);  // input 32 is refused before the device is read

  joystick.SetTrigger(1);
  stick.buttons = 1u << 2;
  EXPECT_FALSE(joystick.IsTriggered(2));  // held at the first poll
  stick.buttons = 0;
  EXPECT_FALSE(joystick.IsTriggered(2));
  stick.buttons = 1u << 2;
  EXPECT_TRUE(joystick.IsTriggered(2));
}

TEST(Joystick, ActiveVariantsAndTheRealDevice)
{
  FakeStick stick;
  stick.buttons = 1;
  CJOYSTICK joystick;
  joystick.SetSource(&stick);
  HWND window = MakeWindow(50, 50);
  joystick.SetWindow(window);
  EXPECT_TRUE(joystick.IsDownActive(0));
  joystick.SetWindow(GetDesktopWindow());
  EXPECT_FALSE(joystick.IsDownActive(0));
  DestroyWindow(window);

  // No joystick is attached here: joyGetPosEx fails and every test answers false.
  CJOYSTICK real;
  for (int input : {0, 5, int(CJOYSTICK::RIGHT), int(CJOYSTICK::LEFT), int(CJOYSTICK::UP), int(CJOYSTICK::DOWN)}) {
    EXPECT_FALSE(real.IsDown(input));
    EXPECT_FALSE(real.IsTriggered(input));
  }
}

}  // namespace
