// The engine's parts registered by one call: every hook a run needs is set by it, a hook left out
// is named, and a debug build of a game reports it.
#include <functional>
#include <string>
#include <vector>
#include "RunLoopFixture.h"
#include "commands/global/GlobalCommand.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "host/EngineParts.h"
#include "presentation/TextSystem.h"
#include "game/Ini.h"
#include "script/Command.h"
#include "script/Script.h"
#include "script/RunLoop.h"

using namespace runlooptest;

namespace {

class EngineParts : public RunLoopTest {
protected:
  void TearDown() override
  {
    g_DebugBuild = 0;
    RegisterEngineParts();
    RunLoopTest::TearDown();
  }
};

// The hooks as a start-up before the registration finds them.
void ClearEveryPart()
{
  for (CCOMMAND*& group : g_CommandTable) group = nullptr;
  g_GdiSpriteCommand = nullptr;
  g_TextLineStep = nullptr;
  g_FontGoneHook = nullptr;
  g_SoundGoneHook = nullptr;
  g_ScriptGoneHook = nullptr;
  g_MenuItemScript = nullptr;
  g_PopupItemScript = nullptr;
}

TEST_F(EngineParts, OneCallSetsEveryHookARunNeeds)
{
  ClearEveryPart();
  EXPECT_EQ(UnsetEngineHooks().size(), 8u);
  RegisterEngineParts();
  EXPECT_TRUE(UnsetEngineHooks().empty());
  EXPECT_EQ(g_CommandTable[GROUP_GLOBAL], &g_GlobalCommand);
}

TEST_F(EngineParts, EachHookLeftOutIsNamed)
{
  const struct {
    const char* name;
    std::function<void()> leaveOut;
  } cases[] = {
      {"command groups", [] { g_CommandTable[GROUP_TEXT] = nullptr; }},
      {"g_GdiSpriteCommand", [] { g_GdiSpriteCommand = nullptr; }},
      {"g_TextLineStep", [] { g_TextLineStep = nullptr; }},
      {"g_FontGoneHook", [] { g_FontGoneHook = nullptr; }},
      {"g_SoundGoneHook", [] { g_SoundGoneHook = nullptr; }},
      {"g_ScriptGoneHook", [] { g_ScriptGoneHook = nullptr; }},
      {"g_MenuItemScript", [] { g_MenuItemScript = nullptr; }},
      {"g_PopupItemScript", [] { g_PopupItemScript = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RegisterEngineParts();
    c.leaveOut();
    const std::vector<const char*> unset = UnsetEngineHooks();
    ASSERT_EQ(unset.size(), 1u);
    EXPECT_STREQ(unset[0], c.name);
  }
}

// A player's build says nothing: the box listener fails the test on any box.
TEST_F(EngineParts, ReleaseBuildDoesNotReportAnUnsetHook)
{
  g_DebugBuild = 0;
  g_TextLineStep = nullptr;
  ReportUnsetEngineHooks();
  RegisterEngineParts();
  g_DebugBuild = 1;
  ReportUnsetEngineHooks();  // nothing unset: nothing to say
}

TEST_F(EngineParts, DISABLED_DebugBuildWithAnUnsetHook)
{
  g_DebugBuild = 1;
  g_TextLineStep = nullptr;
  ReportUnsetEngineHooks();
}

// Before start-up has completed the report cannot offer to go on: the fatal stop follows.
TEST(EnginePartsReport, DebugBuildReportsAnUnsetHookAndStops)
{
  ExpectFatalReport("EngineParts.DISABLED_DebugBuildWithAnUnsetHook", "g_TextLineStep が登録されていません(内部ｴﾗｰ)");
}

}  // namespace
