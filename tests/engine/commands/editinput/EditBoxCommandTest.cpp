// The edit-box commands as scripts run them, with the window requests served by a UI thread of the
// test's own: one window per box, placed at the rectangle it had when it was made, shown, focused
// and hidden, its text, colour and limit set from the script thread.
#include <windows.h>
#include <richedit.h>
#include <memory>
#include <string>
#include "RunLoopFixture.h"
#include "commands/editinput/EditBox.h"
#include "commands/editinput/EditInputCodes.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Fixture for scripts whose edit-box windows live on another thread. The boxes are the global
// array g_EditBoxes, which outlasts each test, so what a test stores in a box has to be undone in
// TearDown.
class EditBoxCommandTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    ui_ = std::make_unique<UiThread>();
    RegisterEditBoxRequests();
  }
  void TearDown() override
  {
    // Goes through all the boxes, not just those with a window, because a rectangle, colour or
    // flag can be stored in a box that never had one. The destroy requests come before ui_ is
    // reset, since Windows lets a window be destroyed only by the thread that created it.
    for (int n = 0; n < kEditBoxes; ++n) {
      if (g_EditBoxes[n].GetHandle()) SendEditBoxRequest(REQUEST_EDITBOX_DESTROY, n);
      g_EditBoxes[n].rectangle = CRECT();
      g_EditBoxes[n].textColor = 0x00FFFFFF;
      g_EditBoxes[n].imeFlag = 0;
    }
    ui_.reset();
    RunLoopTest::TearDown();
  }

  // The window of the UI thread that has its keyboard focus.
  HWND Focus() const
  {
    // GetFocus would report only the calling thread's own focus, so the UI thread is asked by id.
    // The zeroed struct makes a failed query read as no focus.
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    GetGUIThreadInfo(GetWindowThreadProcessId(ui_->Window(), nullptr), &info);
    return info.hwndFocus;
  }
  // Gives the box's rectangle in its parent's client coordinates, the form the rectangle statement
  // is compared in. GetWindowRect answers in screen coordinates, and the RECT is then mapped as
  // two points.
  static RECT PlaceOf(HWND box)
  {
    RECT r{};
    GetWindowRect(box, &r);
    MapWindowPoints(HWND_DESKTOP, GetParent(box), reinterpret_cast<POINT*>(&r), 2);
    return r;
  }

  std::unique_ptr<UiThread> ui_;
};

Statement Box(int code, std::vector<Expr> args) { return Code(code, std::move(args)); }

TEST_F(EditBoxCommandTest, ABoxIsMadeOnceAtTheRectangleItHadThenAndMadeAgainAtTheNewOne)
{
  // The four numbers are left, top, right and bottom, not a size: 10, 20, 110, 45 makes a box 100
  // wide and 25 high.
  ASSERT_EQ(RunStatements("make", {Box(CMD_EDITBOX_SET_RECT, {I(3), I(10), I(20), I(110), I(45)}),
                                   Box(CMD_EDITBOX_CREATE, {I(3)}), Box(CMD_EDITBOX_CREATE, {I(3)})}),
            COMMAND_END);
  HWND first = g_EditBoxes[3].GetHandle();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetParent(first), ui_->Window());
  char name[32] = {};
  GetClassNameA(first, name, sizeof name);
  EXPECT_STREQ(name, "RichEdit20A");
  // One window: the second create found it.
  EXPECT_EQ(FindWindowExA(ui_->Window(), first, nullptr, nullptr), nullptr);
  // The style bit is the box's own; IsWindowVisible would also depend on whether the parent is
  // shown.
  EXPECT_FALSE(GetWindowLongPtrA(first, GWL_STYLE) & WS_VISIBLE) << "made hidden";
  RECT at = PlaceOf(first);
  EXPECT_EQ(at.left, 10);
  EXPECT_EQ(at.top, 20);
  EXPECT_EQ(at.right, 110);
  EXPECT_EQ(at.bottom, 45);

  // Changes only the stored rectangle while the window exists; the create in the next script picks
  // it up.
  ASSERT_EQ(RunStatements("move", {Box(CMD_EDITBOX_SET_RECT, {I(3), I(50), I(60), I(250), I(90)})}), COMMAND_END);
  at = PlaceOf(first);
  EXPECT_EQ(at.left, 10) << "a window is not moved";
  // The second destroy finds no window, and the script must still run to its end.
  ASSERT_EQ(RunStatements("again", {Box(CMD_EDITBOX_DESTROY, {I(3)}), Box(CMD_EDITBOX_DESTROY, {I(3)}),
                                    Box(CMD_EDITBOX_CREATE, {I(3)})}),
            COMMAND_END);
  EXPECT_FALSE(IsWindow(first));
  HWND second = g_EditBoxes[3].GetHandle();
  ASSERT_NE(second, nullptr);
  at = PlaceOf(second);
  EXPECT_EQ(at.left, 50);
  EXPECT_EQ(at.top, 60);
  EXPECT_EQ(at.right, 250);
  EXPECT_EQ(at.bottom, 90);
}

TEST_F(EditBoxCommandTest, TextColourAndLimitReachTheWindowAndTheColourOutlivesIt)
{
  ScriptWriter w;
  w.Add(Box(CMD_EDITBOX_SET_RECT, {I(0), I(0), I(0), I(200), I(30)}));
  w.Add(Box(CMD_EDITBOX_CREATE, {I(0)}));
  w.Add(Box(CMD_EDITBOX_SET_TEXT, {I(0), S("名前 abc")}));
  w.Add(Box(CMD_EDITBOX_GET_TEXT, {I(0)}));
  // Follows the read directly, so that the result kept is the text and not that of a later
  // statement.
  KeepResult(w, KIND_STRING, 0);
  // The low byte of each argument.
  w.Add(Box(CMD_EDITBOX_SET_COLORS, {I(0), I(255 + 256), I(0), I(0), I(1), I(2), I(3)}));
  w.Add(Box(CMD_EDITBOX_SET_MAX_LENGTH, {I(0), I(12)}));
  Save("text.spt", w);
  ASSERT_EQ(Run("text.spt"), COMMAND_END);
  EXPECT_EQ(std::string(Str(0).GetString()), "名前 abc");
  HWND box = g_EditBoxes[0].GetHandle();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(SendMessageA(box, EM_GETLIMITTEXT, 0, 0), 12);
  // The second colour triple is the background, checked here in the box's stored value.
  EXPECT_EQ(g_EditBoxes[0].backgroundColor, RGB(1, 2, 3));
  CHARFORMAT2A format{};
  format.cbSize = sizeof format;
  // Selects the whole text, because SCF_SELECTION reports the format of the selected characters.
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  // A COLORREF holds red in its low byte. The script passed 255 + 256 = 511, or 0x1FF, whose low
  // byte is 0xFF.
  EXPECT_EQ(format.crTextColor, 0x000000FFu) << "red";

  // Made again: a new control, with the stored colour at once.
  ASSERT_EQ(
      RunStatements("remade", {Box(CMD_EDITBOX_DESTROY, {I(0)}), Box(CMD_EDITBOX_CREATE, {I(0)}),
                               Box(CMD_EDITBOX_SET_TEXT, {I(0), S("x")}), Box(CMD_EDITBOX_GET_TEXT, {I(0)}),
                               Code(CMD_PUSH_RESULT, {}), stmt::Evaluate(Assign(Gs(1), {item::Result(KIND_STRING)}))}),
      COMMAND_END);
  box = g_EditBoxes[0].GetHandle();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(std::string(Str(1).GetString()), "x");
  // Cleared so that the colour read from the first window cannot satisfy the check on the second.
  format = CHARFORMAT2A{};
  format.cbSize = sizeof format;
  SendMessageA(box, EM_SETSEL, 0, -1);
  SendMessageA(box, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&format));
  EXPECT_EQ(format.crTextColor, 0x000000FFu);
}

TEST_F(EditBoxCommandTest, ABoxWithoutAWindowReadsEmptyAndTakesNothing)
{
  // A value to overwrite: the empty string at the end shows that the read delivered a result.
  Str(0) = "old";
  ScriptWriter w;
  w.Add(Box(CMD_EDITBOX_SET_TEXT, {I(7), S("lost")}));
  w.Add(Box(CMD_EDITBOX_ENABLE, {I(7), B(true)}));
  w.Add(Box(CMD_EDITBOX_SHOW, {I(7), B(true)}));
  w.Add(Box(CMD_EDITBOX_SET_MAX_LENGTH, {I(7), I(3)}));
  w.Add(Box(CMD_EDITBOX_GET_TEXT, {I(7)}));
  KeepResult(w, KIND_STRING, 0);
  Save("none.spt", w);
  ASSERT_EQ(Run("none.spt"), COMMAND_END);
  EXPECT_EQ(std::string(Str(0).GetString()), "");
  EXPECT_EQ(g_EditBoxes[7].GetHandle(), nullptr);
  EXPECT_EQ(g_EditBoxes[7].imeFlag, 1) << "kept for the next window";
}

// Keys follow the focus: a shown box takes it, and a box that hides or goes takes no key after.
TEST_F(EditBoxCommandTest, AShownBoxTakesTheFocusAndHidingOrDestroyingItGivesItBack)
{
  ShowWindow(ui_->Window(), SW_SHOWNOACTIVATE);
  // The text goes in before the box is enabled, so a caret at 0 differs from one left after "abc".
  ASSERT_EQ(RunStatements(
                "shown", {Box(CMD_EDITBOX_SET_RECT, {I(1), I(0), I(0), I(100), I(20)}), Box(CMD_EDITBOX_CREATE, {I(1)}),
                          Box(CMD_EDITBOX_SET_TEXT, {I(1), S("abc")}), Box(CMD_EDITBOX_ENABLE, {I(1), B(true)})}),
            COMMAND_END);
  HWND box = g_EditBoxes[1].GetHandle();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(GetWindowLongPtrA(box, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(Focus(), box);
  // Both start at 1, so a message that wrote nothing would fail the checks for 0.
  DWORD start = 1, end = 1;
  SendMessageA(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u) << "the caret at 0";
  EXPECT_EQ(end, 0u);

  ASSERT_EQ(RunStatements("hidden", {Box(CMD_EDITBOX_ENABLE, {I(1), B(false)})}), COMMAND_END);
  EXPECT_FALSE(GetWindowLongPtrA(box, GWL_STYLE) & WS_VISIBLE);
  EXPECT_EQ(Focus(), ui_->Window());

  // Enabled again first, so that the destroy meets a box holding the focus rather than one already
  // hidden.
  ASSERT_EQ(RunStatements("gone", {Box(CMD_EDITBOX_ENABLE, {I(1), B(true)}), Box(CMD_EDITBOX_DESTROY, {I(1)})}),
            COMMAND_END);
  EXPECT_FALSE(IsWindow(box));
  EXPECT_EQ(Focus(), ui_->Window());
}

// A box number outside 0-255 is reported; when the player goes on the statement does nothing.
TEST_F(EditBoxCommandTest, BoxNumbersOutsideTheBoxesAreReportedAndDoNothing)
{
  const ErrorsAskToGoOn asking;
  // The nearest numbers outside the range, one past each end.
  for (int n : {kEditBoxes, -1}) {
    SCOPED_TRACE(n);
    Int(0) = 0;
    ScriptWriter w;
    w.Add(Box(CMD_EDITBOX_SET_RECT, {I(n), I(1), I(2), I(3), I(4)}));
    // Int(0) is zeroed each round, so it becomes 1 only if the script passes the rejected
    // statement.
    w.Add(stmt::Evaluate(Assign(G(0), I(1))));
    // Adding 1 keeps a minus sign out of the file name: -1 gives range0.spt.
    const std::string name = "range" + std::to_string(n + 1) + ".spt";
    Save(name, w);
    // The expected message says that argument 1 is out of range, which is the box number.
    ExpectGoingOnFromTheError(name, "1 番目の引数は設定範囲を超えています。");
    EXPECT_EQ(Int(0), 1) << "the script went on";
  }
}

}  // namespace
