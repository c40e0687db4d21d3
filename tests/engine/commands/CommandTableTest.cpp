// The command tables: lookup and run by code, and the soundness of every group's table.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "commands/CommandGroups.h"
#include "commands/CommandTable.h"
#include "commands/font/FontCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/sprite/GdiSpriteCommand.h"
#include "commands/sprite/SpriteCommand.h"

namespace {

// Every table: codes of its own group, each once, each with a name and a handler, found again
// by its code.
template <class GROUP>
void ExpectSoundTable(const CCOMMANDTABLE<GROUP>& table, COMMANDGROUP group)
{
  std::set<int32_t> codes;
  std::set<std::string> names;
  for (const COMMANDENTRY<GROUP>& e : table) {
    SCOPED_TRACE(e.name ? e.name : "(no name)");
    EXPECT_EQ(GroupOf(e.code), group) << std::hex << e.code;
    EXPECT_TRUE(codes.insert(e.code).second) << "code met twice: " << std::hex << e.code;
    ASSERT_NE(e.name, nullptr);
    EXPECT_NE(*e.name, '\0');
    EXPECT_TRUE(names.insert(e.name).second) << "name met twice";
    EXPECT_NE(e.run, nullptr);
    EXPECT_EQ(table.Find(e.code), &e);
  }
}

// A group of two statements that records which handler ran.
struct FAKEGROUP {
  int ran = 0;
  int First() { ran = 1; return COMMAND_DONE; }
  int Second() { ran = 2; return COMMAND_AGAIN; }
};

constexpr int32_t kFirst = GROUP_TEXT << 8 | 0x05;
constexpr int32_t kSecond = GROUP_TEXT << 8 | 0x06;
const COMMANDENTRY<FAKEGROUP> kFakeCommands[] = {
  {kFirst, "First", &FAKEGROUP::First},
  {kSecond, "Second", &FAKEGROUP::Second},
};

TEST(CommandTableTest, RunsTheHandlerOfTheCodeAndAnswersUnknownForOthers)
{
  const CCOMMANDTABLE<FAKEGROUP> table(kFakeCommands);
  FAKEGROUP group;
  EXPECT_EQ(table.Run(group, kSecond), COMMAND_AGAIN);
  EXPECT_EQ(group.ran, 2);
  EXPECT_EQ(table.Run(group, kFirst), COMMAND_DONE);
  EXPECT_EQ(group.ran, 1);
  group.ran = 0;
  // The same low byte in another group, and a low byte the table lacks.
  EXPECT_EQ(table.Run(group, GROUP_SOUND << 8 | 0x05), COMMAND_UNKNOWN);
  EXPECT_EQ(table.Run(group, GROUP_TEXT << 8 | 0x07), COMMAND_UNKNOWN);
  EXPECT_EQ(group.ran, 0);
  ExpectSoundTable(table, GROUP_TEXT);
}

TEST(CommandTableTest, GlobalTableIsSound)
{
  ExpectSoundTable(CGLOBALCOMMAND::Table(), GROUP_GLOBAL);
}

TEST(CommandTableTest, FontTableIsSound)
{
  ExpectSoundTable(CFONTCOMMAND::Table(), GROUP_FONT);
}

// Both back ends answer all 62 codes of group 1, under the same names.
TEST(CommandTableTest, SpriteTablesAreSoundAndTwins)
{
  ExpectSoundTable(CSPRITECOMMAND::Table(), GROUP_SPRITE);
  ExpectSoundTable(CGDISPRITECOMMAND::Table(), GROUP_SPRITE);
  EXPECT_EQ(CSPRITECOMMAND::Table().size(), 62u);
  EXPECT_EQ(CGDISPRITECOMMAND::Table().size(), 62u);
  for (int32_t code = CMD_SPRITE_COPY_RECT; code <= CMD_SPRITE_STRETCH_COPY_VAR; ++code) {
    SCOPED_TRACE(code);
    ASSERT_NE(g_SpriteCommand.NameOf(code), nullptr);
    EXPECT_STREQ(g_SpriteCommand.NameOf(code), g_GdiSpriteCommandGroup.NameOf(code));
  }
  EXPECT_STREQ(g_SpriteCommand.NameOf(CMD_SPRITE_CAPTURE_SCREEN), "SpriteCaptureScreen");
  EXPECT_EQ(g_SpriteCommand.NameOf(CMD_SPRITE_STRETCH_COPY_VAR + 1), nullptr);
}

// Every named statement of group 0 has its entry; every other code of the group has none.
TEST(CommandTableTest, GlobalTableHoldsEveryNamedCodeAndNoOther)
{
  const std::set<int32_t> named = {
    CMD_TEXT_LINE, CMD_COND_JUMP, CMD_COND_JUMP2, CMD_GOTO, CMD_RETURN, CMD_JUMP, CMD_JUMP2, CMD_SWITCH,
    CMD_BOOL_COND_JUMP, CMD_COND_JUMP3, CMD_NO_OP, CMD_EXPR_STATEMENT, CMD_CALL, CMD_CALL_BY_NAME,
    CMD_JUMP_SCRIPT, CMD_JUMP_SCRIPT_AT, CMD_WAIT_MS, CMD_RUN_PROGRAM, CMD_RUN_PROGRAM_WAIT, CMD_SHOW_MESSAGE,
    CMD_SHOW_MESSAGE_EX, CMD_MATH_RANDOM, CMD_MATH_SIN, CMD_MATH_COS, CMD_MATH_TAN, CMD_MATH_SQRT,
    CMD_MATH_POW, CMD_MATH_ABS, CMD_MATH_FABS, CMD_MATH_ASIN, CMD_MATH_ACOS, CMD_MATH_ATAN, CMD_CLAMP,
    CMD_ASSIGN_IF_GREATER, CMD_ASSIGN_IF_LESS, CMD_SELECT_INT, CMD_TEST_EQUAL, CMD_SELECT_FLOAT,
    CMD_SELECT_STRING, CMD_PUSH_RESULT, CMD_IN_LIST, CMD_ARRAY_FILL, CMD_ARRAY_SET_LIST, CMD_ARRAY_COPY,
    CMD_ARRAY_UPDATE_WHERE, CMD_ARRAY_UPDATE_WHERE_INDEXED, CMD_ARRAY_COLLECT_WHERE, CMD_ARRAY_FIND_NTH,
    CMD_ARRAY_FIND_ALL, CMD_ARRAY_FIND_INDEXED, CMD_ARRAY_COUNT_WHERE, CMD_ARRAY_SORT, CMD_ARRAY_SORT_PAIRED,
    CMD_ARRAY_GATHER, CMD_SLOT_ADD_INSTRUCTION, CMD_SLOT_CLEAR, CMD_SLOT_RUN, CMD_SLOT_BIND_ARRAY,
    CMD_SLOT_SET_MODE, CMD_SLOT_SET_REGISTER,
  };
  const CCOMMANDTABLE<CGLOBALCOMMAND>& table = CGLOBALCOMMAND::Table();
  EXPECT_EQ(table.size(), named.size());
  for (int32_t code = GROUP_GLOBAL << 8; code < (GROUP_GLOBAL + 1) << 8; ++code) {
    const bool isNamed = named.count(code) != 0;
    EXPECT_EQ(table.Find(code) != nullptr, isNamed) << std::hex << code;
    EXPECT_EQ(g_GlobalCommand.NameOf(code) != nullptr, isNamed) << std::hex << code;
  }
  EXPECT_STREQ(g_GlobalCommand.NameOf(CMD_WAIT_MS), "WaitMs");
  EXPECT_STREQ(g_GlobalCommand.NameOf(CMD_JUMP_SCRIPT_AT), "JumpScriptAt");
}

// Each statement has a handler of its own; only the compiler's twin codes share one.
TEST(CommandTableTest, GlobalHandlersAreSharedOnlyByTwinCodes)
{
  // Member pointers compare only for equality: the codes of each handler, by a scan.
  std::set<std::set<int32_t>> shared;
  for (const COMMANDENTRY<CGLOBALCOMMAND>& e : CGLOBALCOMMAND::Table()) {
    std::set<int32_t> codes;
    for (const COMMANDENTRY<CGLOBALCOMMAND>& other : CGLOBALCOMMAND::Table())
      if (other.run == e.run) codes.insert(other.code);
    if (codes.size() > 1) shared.insert(codes);
  }
  const std::set<std::set<int32_t>> twins = {
    {CMD_COND_JUMP, CMD_COND_JUMP2, CMD_COND_JUMP3},
    {CMD_JUMP, CMD_JUMP2},
  };
  EXPECT_EQ(shared, twins);
}

TEST(CommandTableTest, RegisterPutsTheGlobalGroupIntoTheDispatchTable)
{
  CCOMMAND* saved = g_CommandTable[GROUP_GLOBAL];
  g_CommandTable[GROUP_GLOBAL] = nullptr;
  RegisterCommandGroups();
  EXPECT_EQ(g_CommandTable[GROUP_GLOBAL], &g_GlobalCommand);
  EXPECT_EQ(g_CommandTable[GROUP_FONT], &g_FontCommand);
  EXPECT_EQ(g_CommandTable[GROUP_SPRITE], &g_SpriteCommand);
  EXPECT_EQ(g_GdiSpriteCommand, &g_GdiSpriteCommandGroup);
  g_CommandTable[GROUP_GLOBAL] = saved;
}

}  // namespace
