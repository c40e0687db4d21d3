// The scripts of chosen menu and popup items, run by the run loop between statements: one of a
// kind at a time, never one that is already running, and a popup inside a menu script (or the
// other way round) still runs.
#include <string>
#include "RunLoopFixture.h"
#include "script/CommandTable.h"
#include "game/MenuItems.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// A stand-in statement that makes a choice as the window procedure would: argument 0 the kind
// (kPopup or kMenu), argument 1 the id.
constexpr int32_t kChoose = CodeOf(GROUP_STREAM, 0x01);
constexpr int kMenu = 0, kPopup = 1;

class CCHOOSECOMMAND : public CCOMMAND {
public:
  int Execute(CSCRIPT* running) override
  {
    Bind(running);
    if (statement->code != kChoose) return COMMAND_UNKNOWN;
    (GetArgInt(0) == kPopup ? g_PopupChoice : g_MenuChoice) = GetArgInt(1);
    return COMMAND_DONE;
  }
};

int IdOf(int kind, int item) { return kind == kPopup ? PopupItemId(0, item) : MenuItemId(0, item); }

Statement Choose(int kind, int item) { return stmt::Code(kChoose, {I(kind), I(IdOf(kind, item))}); }

// Items 1 and 2 of menu 0, the same scripts in the menu bar and the popup menus; item 3 is the
// main script itself.
CSCRIPT* s_Items[4];
CSCRIPT* ItemScript(int menu, int item) { return menu == 0 && item >= 1 && item <= 3 ? s_Items[item] : nullptr; }

struct ItemCase {
  const char* name;
  int firstKind, firstItem;  // the main script's choice
  int innerKind, innerItem;  // the choice of item 1 while it runs
  int32_t item1Runs;         // g0
  int32_t item2Runs;         // g1
  int32_t item2Nested;       // g2: item 2 ran before item 1 went on
  int menuLeft;              // the menu item still chosen at the end, -1 none
  int popupLeft;             // the popup item still chosen at the end, -1 none
};

class ItemScriptTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    saved_ = g_CommandTable[GROUP_STREAM];
    g_CommandTable[GROUP_STREAM] = &choose_;
    g_MenuItemScript = ItemScript;
    g_PopupItemScript = ItemScript;
    g_MenuChoice = kNoChoice;
    g_PopupChoice = kNoChoice;
  }
  void TearDown() override
  {
    g_MenuItemScript = nullptr;
    g_PopupItemScript = nullptr;
    g_CommandTable[GROUP_STREAM] = saved_;
    g_MenuChoice = kNoChoice;
    g_PopupChoice = kNoChoice;
    RunLoopTest::TearDown();
  }

  CCHOOSECOMMAND choose_;
  CCOMMAND* saved_ = nullptr;
};

TEST_F(ItemScriptTest, OneItemScriptOfAKindAtATimeAndNeverOneThatRuns)
{
  const ItemCase cases[] = {
      // The hooks clear only the choice they took: the later one waits for the next statement.
      {"PopupInsidePopupWaits", kPopup, 1, kPopup, 2, 1, 0, 0, -1, 2},
      {"MenuInsideMenuWaits", kMenu, 1, kMenu, 2, 1, 0, 0, 2, -1},
      {"PopupInsideMenuRuns", kMenu, 1, kPopup, 2, 1, 1, 1, -1, -1},
      {"MenuInsidePopupRuns", kPopup, 1, kMenu, 2, 1, 1, 1, -1, -1},
      {"RunningScriptIsNotEnteredAsAPopup", kPopup, 3, kPopup, 2, 0, 0, 0, -1, -1},
      {"RunningScriptIsNotEnteredAsAMenu", kMenu, 3, kMenu, 2, 0, 0, 0, 3, -1},
      {"CallerIsNotEnteredFromTheOtherKind", kMenu, 1, kPopup, 3, 1, 0, 0, -1, -1},
      {"CallerIsNotEnteredFromTheOtherKind2", kPopup, 1, kMenu, 3, 1, 0, 0, 3, -1},
  };
  int n = 0;
  for (const ItemCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Names of their own: the script list keeps what it loaded.
    const std::string suffix = std::to_string(n++) + ".spt";
    for (int i = 0; i < kInts; ++i) Int(i) = 0;
    ScriptWriter item1, item2, main;
    item1.Add(stmt::Function());
    item1.Add(stmt::Evaluate(Bin(G(0), I(1), OP_ADD_ASSIGN)));
    item1.Add(Choose(c.innerKind, c.innerItem));
    item1.Add(stmt::Evaluate(Assign(G(2), G(1))));  // the run loop serves choices before this
    item2.Add(stmt::Function());
    item2.Add(stmt::Evaluate(Bin(G(1), I(1), OP_ADD_ASSIGN)));
    main.Add(stmt::Function());
    main.Add(stmt::Evaluate(Bin(G(4), I(1), OP_ADD_ASSIGN)));  // counts its entries
    main.Add(Choose(c.firstKind, c.firstItem));
    main.Add(stmt::Evaluate(Bin(G(3), I(1), OP_ADD_ASSIGN)));
    Save("item1_" + suffix, item1);
    Save("item2_" + suffix, item2);
    Save("main_" + suffix, main);
    s_Items[1] = LoadScript(nullptr, ("item1_" + suffix).c_str());
    s_Items[2] = LoadScript(nullptr, ("item2_" + suffix).c_str());
    s_Items[3] = LoadScript(nullptr, ("main_" + suffix).c_str());

    EXPECT_EQ(Run("main_" + suffix), COMMAND_END);
    EXPECT_EQ(Int(0), c.item1Runs);
    EXPECT_EQ(Int(1), c.item2Runs);
    EXPECT_EQ(Int(2), c.item2Nested);
    EXPECT_EQ(Int(3), 1) << "the main script goes on once";
    EXPECT_EQ(Int(4), 1) << "the main script is entered once";
    // A popup choice taken is used up; a menu choice waits while its script runs.
    EXPECT_EQ(g_PopupChoice.load(), c.popupLeft < 0 ? kNoChoice : IdOf(kPopup, c.popupLeft));
    EXPECT_EQ(g_MenuChoice.load(), c.menuLeft < 0 ? kNoChoice : IdOf(kMenu, c.menuLeft));
    g_MenuChoice = kNoChoice;
    g_PopupChoice = kNoChoice;
  }
}

}  // namespace
