// The button statements as a script runs them, on the input events the window procedure queued:
// the keyboard focus moving over the visible, enabled buttons and the decide key choosing, a
// release outside every button, the hit test on the last mouse move, and the range reports.
#include <windows.h>
#include <string>
#include "RunLoopFixture.h"
#include "bridge/InputEvents.h"
#include "commands/button/ButtonCodes.h"
#include "commands/button/ButtonScript.h"
#include "elements/Button.h"
#include "host/MainWindow.h"
#include "game/Environment.h"
#include "game/ScriptReader.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

constexpr int kNext = 'N', kPrevious = 'P', kDecide = VK_RETURN;

class ButtonScriptTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_Environment.globals.Release();
    DeclTables tables = GlobalTables();
    tables.Add(KIND_BUTTON, Decl::Array("buttons", {2}));
    const Bytes bytes = tables.Build();
    SCRIPTREADER reader(bytes.data(), bytes.size());
    ASSERT_TRUE(g_Environment.globals.Read(reader));
    g_Environment.globals.ResetValues();
    g_InputPaused = 0;
    g_InputEventList.Clear();
  }
  void TearDown() override
  {
    g_InputEventList.Clear();
    RunLoopTest::TearDown();
  }
  static Expr Group() { return V(KIND_BUTTON, 0); }
  static BUTTON_GROUP& Buttons()
  {
    return *static_cast<BUTTON_GROUP*>(g_Environment.globals.GetDecl(KIND_BUTTON, 0)->ElementAt(0));
  }
  static void Window(UINT message, WPARAM w = 0, LPARAM l = 0)
  {
    g_MainWindowHandler.WindowProc(nullptr, message, w, l);
  }
  static void Key(int key)
  {
    Window(WM_KEYDOWN, static_cast<WPARAM>(key));
    Window(WM_KEYUP, static_cast<WPARAM>(key));
  }
  // The statements once, under a name of their own.
  int Statements(std::vector<Statement> statements)
  {
    return RunStatements("buttons" + std::to_string(runs_++), statements);
  }
  // One ButtonUpdate: its result.
  int32_t Update()
  {
    Int(0) = -99;
    ScriptWriter w;
    w.Add(stmt::Code(CMD_BUTTON_UPDATE, {Group()}));
    KeepResult(w, KIND_INT, 0);
    const std::string name = "update" + std::to_string(runs_++) + ".spt";
    Save(name, w);
    EXPECT_EQ(Run(name), COMMAND_END);
    return Int(0);
  }
  // Three 10 x 10 buttons at x 0, 20 and 40, the three key sets, the states reset.
  void ThreeButtons()
  {
    std::vector<Statement> s = {Code(CMD_BUTTON_CLEAR, {Group()})};
    for (int i = 0; i < 3; ++i) {
      s.push_back(Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(20 * i), I(0)}));
      s.push_back(Code(CMD_BUTTON_SET_SIZE, {Group(), I(i), I(10), I(10)}));
    }
    s.push_back(Code(CMD_BUTTON_SET_NEXT_KEYS, {Group(), I(kNext), I(-255), I(-255), I(-255)}));
    s.push_back(Code(CMD_BUTTON_SET_PREV_KEYS, {Group(), I(-255), I(kPrevious), I(-255), I(-255)}));
    s.push_back(Code(CMD_BUTTON_SET_DECIDE_KEYS, {Group(), I(-255), I(-255), I(-255), I(kDecide)}));
    s.push_back(Code(CMD_BUTTON_RESET, {Group()}));
    ASSERT_EQ(Statements(s), COMMAND_END);
  }

  int runs_ = 0;
};

TEST_F(ButtonScriptTest, TheFocusMovesOverVisibleEnabledButtonsAndTheDecideKeyChoosesIt)
{
  const struct {
    const char* name;
    int disabled, hidden;
    std::vector<int> keys;
    int chosen;
  } cases[] = {
      {"next three times", -1, -1, {kNext, kNext, kNext}, 2},
      {"next wraps to the first", -1, -1, {kNext, kNext, kNext, kNext}, 0},
      {"previous from no focus lands on the last", -1, -1, {kPrevious}, 2},
      {"previous wraps", -1, -1, {kNext, kPrevious}, 2},
      {"a disabled button is skipped", 1, -1, {kNext, kNext}, 2},
      {"a hidden button is skipped", -1, 0, {kNext}, 1},
      {"decide without a focus chooses nothing", -1, -1, {}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ThreeButtons();
    if (c.disabled >= 0) {
      ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_ENABLED, {Group(), I(c.disabled), B(false)})}), COMMAND_END);
    }
    if (c.hidden >= 0) {
      ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_VISIBLE, {Group(), I(c.hidden), B(false)})}), COMMAND_END);
    }
    for (int key : c.keys) {
      Key(key);
      EXPECT_EQ(Update(), -1);
    }
    Key(kDecide);
    EXPECT_EQ(Update(), c.chosen);
    EXPECT_EQ(Buttons().keyboardMode, 1);
  }
}

TEST_F(ButtonScriptTest, AReleaseOutsideEveryButtonGivesMinusTwoInTheSameUpdate)
{
  ThreeButtons();
  Window(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  Window(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The pointer of a game window that is not in front is nowhere.
  EXPECT_EQ(Update(), -2);
  EXPECT_EQ(Update(), -1);
}

TEST_F(ButtonScriptTest, TheHitTestTakesTheLastMouseMoveAndIgnoresTheEnabledFlag)
{
  ThreeButtons();
  ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_ENABLED, {Group(), I(1), B(false)})}), COMMAND_END);
  const struct {
    int x, y, hit;
  } cases[] = {{25, 5, 1}, {45, 9, 2}, {15, 5, -1}, {5, 10, -1}};
  for (const auto& c : cases) {
    g_MousePosition = static_cast<uint32_t>(MAKELPARAM(c.x, c.y));
    ASSERT_EQ(Statements({Code(CMD_BUTTON_HIT_TEST, {Group()})}), COMMAND_END);
    EXPECT_EQ(g_ResultQueue.staging.intValue, c.hit) << c.x << ", " << c.y;
  }
  g_MousePosition = 0;
}

TEST_F(ButtonScriptTest, StatesOfABadIndexReadFalseAndEveryButtonHidesWithMinusOne)
{
  ThreeButtons();
  ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_VISIBLE, {Group(), I(-1), B(false)})}), COMMAND_END);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Buttons().Button(i)->visible, 0) << i;
  g_ResultQueue.staging.boolValue = 1;
  ASSERT_EQ(Statements({Code(CMD_BUTTON_IS_ENABLED, {Group(), I(7)})}), COMMAND_END);
  EXPECT_EQ(g_ResultQueue.staging.boolValue, 0);
  // The sprite changes, the frame count taken at the add stays.
  Buttons().Button(0)->frameCount = 3;
  ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_SPRITE, {Group(), V(KIND_SPRITE, 0), I(0)})}), COMMAND_END);
  EXPECT_EQ(Buttons().Button(0)->frameCount, 3);
}

TEST_F(ButtonScriptTest, ReleaseClearsTheGroupsFromTheArgumentToTheEnd)
{
  ThreeButtons();
  ASSERT_EQ(Statements({Code(CMD_BUTTON_RELEASE, {Group(), I(99)})}), COMMAND_END);
  EXPECT_EQ(Buttons().count, 0);
  EXPECT_EQ(Buttons().capacity, 0);
}

// A button drawn with a function's sprite and playing its sounds: when the function's frame is
// released the button keeps none of them, and the next update draws and plays nothing of theirs.
TEST_F(ButtonScriptTest, ASpriteOrSoundOfAReleasedFrameIsDroppedFromItsButton)
{
  ScriptWriter f;
  f.Flags(0, 1, 0);
  const Expr sprite = {item::Local(KIND_SPRITE, f.Local(KIND_SPRITE, Decl::Var("face")))};
  const Expr sound = {item::Local(KIND_SOUND, f.Local(KIND_SOUND, Decl::Var("beep")))};
  f.Add(stmt::Function());
  f.Add(Code(CMD_BUTTON_CLEAR, {Group()}));
  f.Add(Code(CMD_BUTTON_ADD, {Group(), sprite, I(0), I(0)}));
  f.Add(Code(CMD_BUTTON_SET_SOUNDS, {Group(), I(0), sound, sound}));
  f.Add(Code(CMD_BUTTON_ADD, {Group(), V(KIND_SPRITE, 0), I(20), I(0)}));
  Save("frame.spt", f);
  ASSERT_EQ(Statements({Code(CMD_CALL, {I(1), S("frame.spt")})}), COMMAND_END);
  EXPECT_EQ(g_ScriptList.Find("frame.spt"), nullptr) << "released after the call";
  ASSERT_EQ(Buttons().count, 2);
  EXPECT_EQ(Buttons().Button(0)->sprite, nullptr);
  EXPECT_EQ(Buttons().Button(0)->focusSound, nullptr);
  EXPECT_EQ(Buttons().Button(0)->decideSound, nullptr);
  EXPECT_EQ(Buttons().Button(1)->sprite, &Sprite(0)) << "a global sprite stays";
  ASSERT_EQ(Statements({Code(CMD_BUTTON_SET_NEXT_KEYS, {Group(), I(kNext), I(-255), I(-255), I(-255)}),
                        Code(CMD_BUTTON_SET_DECIDE_KEYS, {Group(), I(-255), I(-255), I(-255), I(kDecide)}),
                        Code(CMD_BUTTON_RESET, {Group()})}),
            COMMAND_END);
  // Focused, then chosen: neither the focus sound nor the decide sound of the gone frame plays.
  Key(kNext);
  EXPECT_EQ(Update(), -1);
  Key(kDecide);
  EXPECT_EQ(Update(), 0);
}

}  // namespace
