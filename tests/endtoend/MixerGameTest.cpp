// halvo.exe on a game that sets and reads its volumes: the start-up opens the system mixer for the
// game window unless option 0 leaves it alone, the master line reads back what the game set, and
// the game ends without a box.
#include <gtest/gtest.h>
#include <string>
#include "GameScript.h"
#include "commands/mixer/MixerCodes.h"

using namespace halvotest;

namespace {

class MixerGameTest : public ::testing::Test {
protected:
  TempFolder folder_{"mixergame"};
};

TEST_F(MixerGameTest, TheMasterLineReadsBackWhatTheGameSetUnlessLeftAlone)
{
  for (bool alone : {false, true}) {
    SCOPED_TRACE(alone ? "option 0" : "mixer");
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(stmt::Evaluate({item::Global(0, 0), item::Int(64), item::Op(OP_ASSIGN)}));
    s.Add(stmt::Code(CMD_MIXER_SET_LINE_A, {Global(0)}));
    s.Add(stmt::Code(CMD_MIXER_GET_LINE_A));
    KeepResult(s, 0, 1);
    s.Add(stmt::Code(CMD_MIXER_GET_STREAM));
    KeepResult(s, 0, 2);
    s.Add(Caption("m%d s%d", {Global(1), Global(2)}));
    s.Add(WaitMs(50));
    s.Add(stmt::Jump(-1));
    GameBuilder game = CaptionGame("音量", s);
    game.hvi.options[0] = alone ? 1 : 0;
    ASSERT_TRUE(game.WriteTo(folder_.Path()));
    GameProcess process;
    ASSERT_TRUE(process.Start(folder_.Path()));
    HWND window = process.WaitForWindow();
    ASSERT_NE(window, nullptr);
    // Left alone, the master volume is the 0 of the start-up.
    EXPECT_TRUE(WaitForCaption(window, alone ? "m0 s127" : "m64 s127")) << WindowCaption(window);
    CloseAndQuit(process, window);
  }
}

}  // namespace
