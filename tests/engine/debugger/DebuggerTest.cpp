// The debugger's feeds: nothing while debugging is off; with it on, script messages wait in the
// queue until the message page shows them.
#include <gtest/gtest.h>
#include <set>
#include "script/CommandTable.h"
#include "commands/global/GlobalCommand.h"
#include "script/Debugger.h"

namespace {

class DebuggerFeeds : public ::testing::Test {
protected:
  void TearDown() override
  {
    g_Debugger.debugMode = 0;
    g_Debugger.ClearMessageQueue();
  }
};

}  // namespace

TEST_F(DebuggerFeeds, OffDoesNothing)
{
  g_Debugger.AddScriptMessage("a.spt", "text", 3);
  g_Debugger.AddSystemMessage("None", "Display Change Time 5ms", -1);
  g_Debugger.AddVoiceRow(1, 2, 3, "a.spt", 4);
  g_Debugger.UpdateSkipList(nullptr);
  g_Debugger.UpdateCallStack();
  g_Debugger.EnablePauseViews(true);
  g_Debugger.RefreshGlobalTree();
  g_Debugger.RefreshLocalTree();
  g_Debugger.RefreshSystemInfo();
  g_Debugger.RefreshHardwareMemory();
  g_Debugger.AddProfileSample("a.spt", "", 1.5);
  EXPECT_EQ(g_Debugger.GetQueuedMessageCount(), 0);
  EXPECT_FALSE(g_Debugger.WriteHtmlDump());
  EXPECT_FALSE(g_Debugger.CheckBreakpoint(nullptr));
  EXPECT_EQ(&g_DebugRunState, &g_Debugger.runState);
  EXPECT_EQ(&g_DebugMode, &g_Debugger.debugMode);
}

TEST_F(DebuggerFeeds, OnQueuesScriptMessagesInOrder)
{
  g_Debugger.debugMode = 1;
  g_Debugger.AddScriptMessage("a.spt", "最初", 0);
  g_Debugger.AddScriptMessage("b.spt", nullptr, 41);
  ASSERT_EQ(g_Debugger.GetQueuedMessageCount(), 2);
  DEBUGMESSAGE m;
  ASSERT_TRUE(g_Debugger.GetQueuedMessage(0, m));
  EXPECT_STREQ(m.scriptName.GetString(), "a.spt");
  EXPECT_STREQ(m.text.GetString(), "最初");
  EXPECT_STREQ(m.line.GetString(), "1");
  ASSERT_TRUE(g_Debugger.GetQueuedMessage(1, m));
  EXPECT_STREQ(m.text.GetString(), "") << "no text is an empty text";
  EXPECT_STREQ(m.line.GetString(), "42");
  EXPECT_FALSE(g_Debugger.GetQueuedMessage(2, m));
  EXPECT_FALSE(g_Debugger.WriteHtmlDump());
}

TEST(DebuggerStepping, NoBreakStatements)
{
  // The compiler's codes of group 0 that are no statements of the group, and the push to the
  // result queue.
  const std::set<int32_t> noBreak = {
      CodeOf(GROUP_GLOBAL, 0x00),
      CodeOf(GROUP_GLOBAL, 0x07),
      CodeOf(GROUP_GLOBAL, 0x08),
      CodeOf(GROUP_GLOBAL, 0x09),
      CodeOf(GROUP_GLOBAL, 0x0a),
      CodeOf(GROUP_GLOBAL, 0x0b),
      CodeOf(GROUP_GLOBAL, 0x0c),
      CodeOf(GROUP_GLOBAL, 0x15),
      CodeOf(GROUP_GLOBAL, 0x16),
      CodeOf(GROUP_GLOBAL, 0x17),
      CMD_PUSH_RESULT,
  };
  for (int32_t code = -1; code < CodeOf(GROUP_SOUND, 0x00); ++code)
    EXPECT_EQ(CDEBUGGER::IsNoBreakStatement(code), noBreak.count(code) != 0) << std::hex << code;
  // Every other statement of group 0 can hold the debugger.
  for (const COMMANDENTRY<CGLOBALCOMMAND>& e : CGLOBALCOMMAND::Table())
    EXPECT_EQ(CDEBUGGER::IsNoBreakStatement(e.code), e.code == CMD_PUSH_RESULT) << e.name;
}
