// The debugger's feeds: nothing while debugging is off; with it on, script messages wait in the
// queue until the message page shows them.
#include <gtest/gtest.h>
#include "debugger/Debugger.h"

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
  for (int code = -1; code < 0x200; ++code) {
    const bool expected = code == 0 || (code >= 7 && code <= 12) || (code >= 21 && code <= 23) || code == 59;
    EXPECT_EQ(CDEBUGGER::IsNoBreakStatement(code), expected) << code;
  }
}
