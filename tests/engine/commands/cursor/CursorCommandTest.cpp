// The cursor group's settings as a script runs them: the player's bitmap-cursor setting read back,
// and the sprite recorded beside a cursor slot.
#include <string>
#include "RunLoopFixture.h"
#include "commands/cursor/CursorCodes.h"
#include "game/Environment.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

class CursorCommandTest : public RunLoopTest {};

TEST_F(CursorCommandTest, TheBitmapDisplayReadsBackAsSet)
{
  int run = 0;
  for (const bool on : {true, false, true}) {
    SCOPED_TRACE(on);
    Bool(0) = !on;
    ASSERT_EQ(RunStatements("bitmap" + std::to_string(run++), {Code(CMD_CURSOR_SET_BITMAP_DISPLAY, {B(on)}),
                                                               Code(CMD_CURSOR_GET_BITMAP_DISPLAY, {Gb(0)})}),
              COMMAND_END);
    EXPECT_EQ(Bool(0) != 0, on);
    EXPECT_EQ(g_Environment.cursors.bitmapDisplay, on);
  }
  g_Environment.cursors.bitmapDisplay = false;
}

TEST_F(CursorCommandTest, ASpriteIsRecordedInItsSlot)
{
  ASSERT_EQ(RunStatements("sprite", {Code(CMD_CURSOR_SET_SPRITE, {I(2), V(KIND_SPRITE, 0)})}), COMMAND_END);
  EXPECT_EQ(g_Environment.cursors.sprites[2], &Sprite(0));
  EXPECT_EQ(g_Environment.cursors.sprites[0], nullptr);
  g_Environment.cursors.sprites[2] = nullptr;
}

}  // namespace
