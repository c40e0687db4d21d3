// Steps of the start-up that need no window: the menu bar from the flags, the start scripts and
// their names.
#include <gtest/gtest.h>
#include <string>
#include "game/Environment.h"
#include "GameWriter.h"
#include "game/Ini.h"
#include "game/MenuItems.h"
#include "script/RunLoop.h"
#include "ScriptFixture.h"

using halvotest::HviWriter;

namespace {

// Checks two start-up steps that work from g_Ini: building the menu bar from the menu flags, and
// loading the start scripts from the script list. A test writes a settings file, reads it with
// ReadSettings and then calls the one step. The results are globals: g_MenuItems[0] is the bar,
// g_MenuItems[1] the file menu, and the script names go to g_Environment, so TearDown clears them
// along with the settings.
class StartupStepTest : public ScriptFolderTest {
protected:
  void TearDown() override
  {
    g_MenuItems[0].Clear();
    g_MenuItems[1].Clear();
    for (int i = 0; i < SCRIPTNAMES::kSlots; ++i) g_Environment.scriptNames[i].Clear();
    g_EndCallFunction.Clear();
    g_Ini.Clear();
    ScriptFolderTest::TearDown();
  }
  void ReadSettings(const HviWriter& w)
  {
    ASSERT_TRUE(halvotest::WriteFileBytes(folder_ / "halvo.hvi", w.Build()));
    ASSERT_TRUE(g_Ini.ReadFrom((folder_ / "halvo.hvi").c_str()));
  }
  static std::string Item(CMENUITEMS& menu, int i)
  {
    const char* text = menu.GetItem(i).m_String.Get();
    // The text pointer can be null, and a std::string must not be built from a null pointer.
    return text ? text : "(none)";
  }
};

TEST_F(StartupStepTest, MenuBarWithTheFileMenuAndARightJustifiedQuit)
{
  HviWriter w;
  // Five flags give only three entries on the bar: flag 0 brings the file menu, and flags 1 and 2
  // go inside it as save and load.
  for (int flag : {0, 1, 2, 4, 17}) w.menuFlags[static_cast<size_t>(flag)] = 1;
  ReadSettings(w);
  // A leftover choice, so that the -1 checked at the end can only come from BuildMenuBar.
  g_MenuChoice = 7;
  g_Ini.BuildMenuBar();
  CMENUITEMS& bar = g_MenuItems[0];
  ASSERT_EQ(bar.m_Count.Get(), 3);
  EXPECT_EQ(Item(bar, 0), "ファイル(&F)");
  EXPECT_EQ(Item(bar, 1), "環境設定(&S)");
  EXPECT_EQ(Item(bar, 2), "終了(&E)");
  EXPECT_TRUE(bar.GetItem(2).m_RightOrder.Get());
  EXPECT_EQ(GetSubMenu(bar.GetHandle(), 0), g_MenuItems[1].GetHandle());
  ASSERT_EQ(g_MenuItems[1].m_Count.Get(), 2);
  EXPECT_EQ(Item(g_MenuItems[1], 0), "セーブ(&S)");
  EXPECT_EQ(g_MenuItems[1].GetItem(1).m_Id.Get(), 101);
  EXPECT_EQ(g_MenuChoice, -1);
  EXPECT_EQ(g_PopupChoice, -1);
}

TEST_F(StartupStepTest, WithoutTheFileFlagSaveAndLoadAreNotOffered)
{
  HviWriter w;
  // Flags 1 and 2 are on but flag 0, which brings the menu they belong to, is off; only flag 3
  // adds an entry to the bar.
  for (int flag : {1, 2, 3}) w.menuFlags[static_cast<size_t>(flag)] = 1;
  ReadSettings(w);
  g_Ini.BuildMenuBar();
  ASSERT_EQ(g_MenuItems[0].m_Count.Get(), 1);
  EXPECT_EQ(Item(g_MenuItems[0], 0), "画像取り込み(&P)");
  EXPECT_EQ(g_MenuItems[1].m_Count.Get(), 0);
}

TEST_F(StartupStepTest, StartScriptsGetTheirExtensionOnceAndFillTheirSlots)
{
  halvotest::ScriptWriter s;
  s.Add(halvotest::stmt::Function());
  Save("boot.spt", s);
  Save("quit.spt", s);
  Save("main.spt", s);
  HviWriter w;
  // Both spellings are covered: "boot" and "main" get .spt appended, while "Quit.spt" already has
  // it and must not get it twice.
  w.Script(HviWriter::SCRIPT_STARTUP, "boot").Script(HviWriter::SCRIPT_END_CALL, "Quit.spt");
  w.Script(HviWriter::SCRIPT_START, "main").Line(HviWriter::LIST_SCRIPTS, 6, "ignored");
  ReadSettings(w);
  g_Ini.LoadStartScripts();
  EXPECT_STREQ(g_Environment.scriptNames[SCRIPTNAMES::STARTUP].GetString(), "boot.spt");
  // The slot keeps the capital letter of the settings, although the file was saved as quit.spt.
  EXPECT_STREQ(g_Environment.scriptNames[SCRIPTNAMES::END_CALL].GetString(), "Quit.spt");
  EXPECT_TRUE(g_Environment.scriptNames[SCRIPTNAMES::END].IsEmpty());
  EXPECT_STREQ(g_Environment.scriptNames[SCRIPTNAMES::START].GetString(), "main.spt");
  EXPECT_EQ(g_ScriptList.GetCount(), 3);
  EXPECT_STREQ(g_EndCallFunction.GetString(), "quit.spt");  // as the script list names it
}

}  // namespace
