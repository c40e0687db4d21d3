// The command tables: lookup and run by code, and the soundness of every group's table.
#include "commands/button/ButtonCodes.h"
#include "commands/cursor/CursorCodes.h"
#include "commands/cdda/CddaCommand.h"
#include "commands/editinput/EditInputCommand.h"
#include "commands/scrollbar/ScrollBarCodes.h"
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "commands/CommandGroups.h"
#include "script/CommandTable.h"
#include "commands/file/FileCommand.h"
#include "commands/font/FontCommand.h"
#include "commands/function/FunctionCommand.h"
#include "commands/global/GlobalCommand.h"
#include "commands/input/InputCommand.h"
#include "commands/liststring/ListStringCommand.h"
#include "commands/menu/MenuCommand.h"
#include "commands/midi/MidiCommand.h"
#include "commands/mixer/MixerCodes.h"
#include "commands/movie/MovieCodes.h"
#include "commands/popup/PopupCommand.h"
#include "commands/rect/RectCommand.h"
#include "commands/rect/RectListCommand.h"
#include "commands/registry/RegistryCommand.h"
#include "commands/sound/SoundCommand.h"
#include "commands/stream/StreamCommand.h"
#include "commands/sprite/GdiSpriteCommand.h"
#include "commands/sprite/SpriteCommand.h"
#include "commands/string/StringCommand.h"
#include "commands/system/SystemCommand.h"
#include "commands/text/TextCommand.h"
#include "commands/timer/TimerCommand.h"
#include "host/EngineParts.h"

namespace {

// Every table: codes of its own group, each once, each with a name and a handler, found again
// by its code.
template <class GROUP>
void ExpectSoundTable(const CCOMMANDTABLE<GROUP>& table, COMMANDGROUP group)
{
  // Both sets grow as the rows are walked; insert answers false in second when the value is
  // already there, which is how a repeated code or name shows up.
  std::set<int32_t> codes;
  std::set<std::string> names;
  for (const COMMANDENTRY<GROUP>& e : table) {
    SCOPED_TRACE(e.name ? e.name : "(no name)");
    EXPECT_EQ(GroupOf(e.code), group) << std::hex << e.code;
    EXPECT_TRUE(codes.insert(e.code).second) << "code met twice: " << std::hex << e.code;
    // Fatal, because the next lines read through the name and build a string from it. A null name
    // leaves this helper at once, so the rows after it go unchecked.
    ASSERT_NE(e.name, nullptr);
    EXPECT_NE(*e.name, '\0');
    EXPECT_TRUE(names.insert(e.name).second) << "name met twice";
    EXPECT_NE(e.run, nullptr);
    // Compares addresses, not codes: the loop variable is a reference to the table's own row, so
    // Find has to return this very row and not an equal one elsewhere.
    EXPECT_EQ(table.Find(e.code), &e);
  }
}

// A group of two statements that records which handler ran.
struct FAKEGROUP {
  // 0 means no handler has run; First leaves 1 and Second leaves 2. Their return values differ as
  // well, so a test can tell both which handler ran and whether its answer came back unchanged.
  int ran = 0;
  int First()
  {
    ran = 1;
    return COMMAND_DONE;
  }
  int Second()
  {
    ran = 2;
    return COMMAND_AGAIN;
  }
};

// A code is the group number in the high bits and the statement's number in the low byte. The
// shift binds tighter than the bitwise or, so this is (GROUP_TEXT << 8) | 0x05.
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
  // The second row is run before the first, so a table that simply took its first row would fail
  // here.
  EXPECT_EQ(table.Run(group, kSecond), COMMAND_AGAIN);
  EXPECT_EQ(group.ran, 2);
  EXPECT_EQ(table.Run(group, kFirst), COMMAND_DONE);
  EXPECT_EQ(group.ran, 1);
  // Back to 0, so that the check after the two unknown codes shows that neither of them reached a
  // handler.
  group.ran = 0;
  // The same low byte in another group, and a low byte the table lacks.
  EXPECT_EQ(table.Run(group, GROUP_SOUND << 8 | 0x05), COMMAND_UNKNOWN);
  EXPECT_EQ(table.Run(group, GROUP_TEXT << 8 | 0x07), COMMAND_UNKNOWN);
  EXPECT_EQ(group.ran, 0);
  // The small table also goes through the helper used for the real ones, which tries that helper
  // on rows that can be read here in full.
  ExpectSoundTable(table, GROUP_TEXT);
}

// Soundness alone says nothing about missing statements; the exact set of codes for this group is
// compared further down.
TEST(CommandTableTest, GlobalTableIsSound) { ExpectSoundTable(CGLOBALCOMMAND::Table(), GROUP_GLOBAL); }

TEST(CommandTableTest, InputTableIsSoundAndNamesItsCodes)
{
  ExpectSoundTable(CINPUTCOMMAND::Table(), GROUP_INPUT);
  // Literal names pin the spelling, which the soundness check leaves open: it asks only that a
  // name is present, not empty and not repeated.
  EXPECT_STREQ(g_InputCommand.NameOf(CMD_INPUT_POP_DOWN), "InputPopDown");
  EXPECT_STREQ(g_InputCommand.NameOf(CMD_INPUT_FLUSH_ALL), "InputFlushAll");
}

// Groups 2 and 3 name every code of their ranges (0x0200-0x0216, 0x0300-0x030c), one entry each.
TEST(CommandTableTest, SoundAndStreamTablesAreSoundAndWhole)
{
  ExpectSoundTable(CSOUNDCOMMAND::Table(), GROUP_SOUND);
  ExpectSoundTable(CSTREAMSOUNDCOMMAND::Table(), GROUP_STREAM);
  // The sizes follow from the ranges: 0x00 to 0x16 is 0x16 + 1 = 0x17 codes, or 23, and 0x00 to
  // 0x0c is 0x0d, or 13.
  EXPECT_EQ(CSOUNDCOMMAND::Table().size(), 0x17u);
  EXPECT_EQ(CSTREAMSOUNDCOMMAND::Table().size(), 0x0du);
  // The last code of each range is found and the one right after it is not, so a statement added
  // at the end needs both the size and these bounds changed.
  EXPECT_EQ(CSOUNDCOMMAND::Table().Find(CMD_SOUND_STOP_RANGE)->code, 0x0216);
  EXPECT_EQ(CSTREAMSOUNDCOMMAND::Table().Find(CMD_STREAM_IS_FADING)->code, 0x030c);
  EXPECT_EQ(CSOUNDCOMMAND::Table().Find(0x0217), nullptr);
  EXPECT_EQ(CSTREAMSOUNDCOMMAND::Table().Find(0x030d), nullptr);
}

TEST(CommandTableTest, FontTableIsSound) { ExpectSoundTable(CFONTCOMMAND::Table(), GROUP_FONT); }

// Both back ends answer all 62 codes of group 1, under the same names.
TEST(CommandTableTest, SpriteTablesAreSoundAndTwins)
{
  // The two back ends are separate classes with a table each but share one group number, so both
  // tables are checked against GROUP_SPRITE.
  ExpectSoundTable(CSPRITECOMMAND::Table(), GROUP_SPRITE);
  ExpectSoundTable(CGDISPRITECOMMAND::Table(), GROUP_SPRITE);
  EXPECT_EQ(CSPRITECOMMAND::Table().size(), 62u);
  EXPECT_EQ(CGDISPRITECOMMAND::Table().size(), 62u);
  // Walks plain numbers from the first enumerator to the last, so a gap in the numbering would
  // fail below. The trace prints the code in decimal.
  for (int32_t code = CMD_SPRITE_COPY_RECT; code <= CMD_SPRITE_STRETCH_COPY_VAR; ++code) {
    SCOPED_TRACE(code);
    // EXPECT_STREQ takes two null pointers as equal, so without this check a code unnamed in both
    // back ends would pass as agreement.
    ASSERT_NE(g_SpriteCommand.NameOf(code), nullptr);
    EXPECT_STREQ(g_SpriteCommand.NameOf(code), g_GdiSpriteCommandGroup.NameOf(code));
  }
  EXPECT_STREQ(g_SpriteCommand.NameOf(CMD_SPRITE_CAPTURE_SCREEN), "SpriteCaptureScreen");
  EXPECT_EQ(g_SpriteCommand.NameOf(CMD_SPRITE_STRETCH_COPY_VAR + 1), nullptr);
}

// Every named statement of group 0 has its entry; every other code of the group has none.
TEST(CommandTableTest, GlobalTableHoldsEveryNamedCodeAndNoOther)
{
  // The expected codes are written out by hand instead of being taken from the group's list macro,
  // so a statement added to or dropped from the group fails until this set is changed too.
  const std::set<int32_t> named = {
      CMD_TEXT_LINE,
      CMD_COND_JUMP,
      CMD_COND_JUMP2,
      CMD_GOTO,
      CMD_RETURN,
      CMD_JUMP,
      CMD_JUMP2,
      CMD_SWITCH,
      CMD_BOOL_COND_JUMP,
      CMD_COND_JUMP3,
      CMD_NO_OP,
      CMD_EXPR_STATEMENT,
      CMD_CALL,
      CMD_CALL_BY_NAME,
      CMD_JUMP_SCRIPT,
      CMD_JUMP_SCRIPT_AT,
      CMD_WAIT_MS,
      CMD_RUN_PROGRAM,
      CMD_RUN_PROGRAM_WAIT,
      CMD_SHOW_MESSAGE,
      CMD_SHOW_MESSAGE_EX,
      CMD_MATH_RANDOM,
      CMD_MATH_SIN,
      CMD_MATH_COS,
      CMD_MATH_TAN,
      CMD_MATH_SQRT,
      CMD_MATH_POW,
      CMD_MATH_ABS,
      CMD_MATH_FABS,
      CMD_MATH_ASIN,
      CMD_MATH_ACOS,
      CMD_MATH_ATAN,
      CMD_CLAMP,
      CMD_ASSIGN_IF_GREATER,
      CMD_ASSIGN_IF_LESS,
      CMD_SELECT_INT,
      CMD_TEST_EQUAL,
      CMD_SELECT_FLOAT,
      CMD_SELECT_STRING,
      CMD_PUSH_RESULT,
      CMD_IN_LIST,
      CMD_ARRAY_FILL,
      CMD_ARRAY_SET_LIST,
      CMD_ARRAY_COPY,
      CMD_ARRAY_UPDATE_WHERE,
      CMD_ARRAY_UPDATE_WHERE_INDEXED,
      CMD_ARRAY_COLLECT_WHERE,
      CMD_ARRAY_FIND_NTH,
      CMD_ARRAY_FIND_ALL,
      CMD_ARRAY_FIND_INDEXED,
      CMD_ARRAY_COUNT_WHERE,
      CMD_ARRAY_SORT,
      CMD_ARRAY_SORT_PAIRED,
      CMD_ARRAY_GATHER,
      CMD_SLOT_ADD_INSTRUCTION,
      CMD_SLOT_CLEAR,
      CMD_SLOT_RUN,
      CMD_SLOT_BIND_ARRAY,
      CMD_SLOT_SET_MODE,
      CMD_SLOT_SET_REGISTER,
  };
  const CCOMMANDTABLE<CGLOBALCOMMAND>& table = CGLOBALCOMMAND::Table();
  // The scan below sees only codes inside the group's range; the equal sizes also rule out a row
  // outside it or a second row for one code.
  EXPECT_EQ(table.size(), named.size());
  // Covers all 256 low bytes, from the group's first code up to but not including the first code
  // of the next group.
  for (int32_t code = GROUP_GLOBAL << 8; code < (GROUP_GLOBAL + 1) << 8; ++code) {
    // One flag drives both checks, so they work in both directions: a named code without a row
    // fails, and so does a row for a code that is not named. NameOf must agree with the table on
    // each code.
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
  // For each row the inner loop gathers the codes with the same handler. The row finds itself too,
  // so a handler of its own gives a set of one, which is not kept. Three twin codes build the same
  // set three times, and the outer set stores it once.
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
  // Exact equality fails on a new pair that shares a handler by mistake as well as on twin codes
  // that have been given separate handlers.
  EXPECT_EQ(shared, twins);
}

// A group's table holds exactly the named codes, each with a handler of its own, and its NameOf
// answers for those codes alone.
template <class GROUP>
void ExpectTableOfNamedCodes(const GROUP& group, COMMANDGROUP number, const std::set<int32_t>& named)
{
  // GROUP is deduced from the command object, so the static table and the NameOf answers tested
  // below belong to the same class.
  const CCOMMANDTABLE<GROUP>& table = GROUP::Table();
  ExpectSoundTable(table, number);
  EXPECT_EQ(table.size(), named.size());
  // The upper bound is the first code of the next group and is not itself tested.
  for (int32_t code = CodeOf(number, 0); code < CodeOf(number + 1, 0); ++code) {
    const bool isNamed = named.count(code) != 0;
    EXPECT_EQ(table.Find(code) != nullptr, isNamed) << std::hex << code;
    EXPECT_EQ(group.NameOf(code) != nullptr, isNamed) << std::hex << code;
  }
  // Compares each row with all the others, so a shared handler is reported twice, once from either
  // side. Unlike group 0, the groups passed here may have no twin codes.
  for (const COMMANDENTRY<GROUP>& e : table)
    for (const COMMANDENTRY<GROUP>& other : table)
      if (&other != &e) {
        EXPECT_FALSE(other.run == e.run) << e.name << " and " << other.name;
      }
}

TEST(CommandTableTest, SmallGroupTablesHoldEveryNamedCodeAndNoOther)
{
  // The braced list turns into the set of expected codes. A statement added to one of these groups
  // has to be added to its list here, or the size check and the scan both fail.
  ExpectTableOfNamedCodes(g_TimerCommand, GROUP_TIMER, {CMD_TIMER_START, CMD_TIMER_ELAPSED});
  ExpectTableOfNamedCodes(g_RectCommand, GROUP_RECT,
                          {CMD_RECT_SET, CMD_RECT_GET, CMD_RECT_CONTAINS, CMD_RECT_OFFSET, CMD_RECT_MOVE_TO_ORIGIN,
                           CMD_RECT_MOVE_TO, CMD_RECT_WIDTH, CMD_RECT_HEIGHT});
  // The two FROM_ANIMATION codes count as separate statements here and must have different
  // handlers, however alike their names are.
  ExpectTableOfNamedCodes(
      g_RectListCommand, GROUP_RECTLIST,
      {CMD_RECT_LIST_LOAD, CMD_RECT_LIST_LOAD_LIST, CMD_RECT_LIST_CLEAR, CMD_RECT_LIST_RELEASE, CMD_RECT_LIST_SET,
       CMD_RECT_LIST_SET_VAR, CMD_RECT_LIST_GET, CMD_RECT_LIST_GET_VAR, CMD_RECT_LIST_HIT_TEST, CMD_RECT_LIST_ADD,
       CMD_RECT_LIST_ADD_VAR, CMD_RECT_LIST_REMOVE, CMD_RECT_LIST_FROM_ANIMATION, CMD_RECT_LIST_FROM_ANIMATION2});
  // 21 codes, the folder statement among them: it belongs to this group by number although the
  // quick marks checked further down leave it out.
  ExpectTableOfNamedCodes(g_StringCommand, GROUP_STRING,
                          {CMD_STR_SUBSTRING,        CMD_STR_INSERT,      CMD_STR_DELETE,    CMD_STR_LENGTH,
                           CMD_STR_FILE_NAME,        CMD_STR_FOLDER_PART, CMD_STR_EXTENSION, CMD_STR_FIND_FROM,
                           CMD_STR_REMOVE_ALL,       CMD_STR_BEFORE,      CMD_STR_AFTER,     CMD_STR_COUNT,
                           CMD_STR_FORMAT,           CMD_STR_TO_INT,      CMD_STR_TO_FLOAT,  CMD_INT_TO_WIDE_DIGITS,
                           CMD_FLOAT_TO_WIDE_DIGITS, CMD_STR_MID,         CMD_STR_UPPER,     CMD_STR_LOWER,
                           CMD_CREATE_FOLDER});
  ExpectTableOfNamedCodes(
      g_ListStringCommand, GROUP_LISTSTRING,
      {CMD_LIST_STR_CLEAR, CMD_LIST_STR_RELEASE, CMD_LIST_STR_LOAD, CMD_LIST_STR_COUNT, CMD_LIST_STR_GET,
       CMD_LIST_STR_ADD, CMD_LIST_STR_REMOVE, CMD_LIST_STR_FIND, CMD_LIST_STR_INSERT, CMD_LIST_STR_SAVE});
  ExpectTableOfNamedCodes(g_FunctionCommand, GROUP_FUNCTION,
                          {CMD_SCRIPT_GET_POSITION, CMD_SCRIPT_SET_POSITION, CMD_WATCH_TEXT_LOCATION,
                           CMD_SCRIPT_GET_NAME, CMD_SCRIPT_GET_CALLER});
  EXPECT_STREQ(g_StringCommand.NameOf(CMD_INT_TO_WIDE_DIGITS), "IntToWideDigits");
  EXPECT_STREQ(g_RectListCommand.NameOf(CMD_RECT_LIST_FROM_ANIMATION2), "RectListFromAnimation2");
}

// A line of a group's list as its codes header writes it.
struct LISTEDCODE {
  // The name points at a string literal made by the macro below, so a copy of this record stays
  // valid for the whole run.
  int32_t code;
  const char* name;
  bool quick;
};
// Passed to a group's list macro, which calls it once per statement. The name is turned into a
// string and the enumerator and handler are dropped: (X, 0x05, First, H, true) becomes {0x05,
// "First", true}. The trailing comma lets the rows follow each other inside the braces of an
// initializer.
#define LISTED_CODE(enumerator, code, name, handler, quick) {code, #name, quick},

// Pairs the command object that serves a group with the rows of its codes header, so a test can
// hold the two against each other. The title only labels failures.
struct GROUPLIST {
  const char* title;
  COMMANDGROUP group;
  const CCOMMAND* command;  // as the dispatch finds it
  std::vector<LISTEDCODE> listed;
};

std::vector<GROUPLIST> GroupLists()
{
  // Has to come first: the pointers in g_CommandTable are copied while the list below is built, so
  // a group registered later would be listed with the old value of its slot.
  RegisterEngineParts();
  // The sprite group appears twice with the same rows. Its slot in the dispatch table holds one
  // command object, so the GDI back end is reached through its own pointer.
  return {
      {"global", GROUP_GLOBAL, g_CommandTable[GROUP_GLOBAL], {GLOBAL_COMMAND_LIST(LISTED_CODE)}},
      {"sprite", GROUP_SPRITE, g_CommandTable[GROUP_SPRITE], {SPRITE_COMMAND_LIST(LISTED_CODE)}},
      {"GDI sprite", GROUP_SPRITE, g_GdiSpriteCommand, {SPRITE_COMMAND_LIST(LISTED_CODE)}},
      {"sound", GROUP_SOUND, g_CommandTable[GROUP_SOUND], {SOUND_COMMAND_LIST(LISTED_CODE)}},
      {"stream", GROUP_STREAM, g_CommandTable[GROUP_STREAM], {STREAM_COMMAND_LIST(LISTED_CODE)}},
      {"text", GROUP_TEXT, g_CommandTable[GROUP_TEXT], {TEXT_COMMAND_LIST(LISTED_CODE)}},
      {"timer", GROUP_TIMER, g_CommandTable[GROUP_TIMER], {TIMER_COMMAND_LIST(LISTED_CODE)}},
      {"input", GROUP_INPUT, g_CommandTable[GROUP_INPUT], {INPUT_COMMAND_LIST(LISTED_CODE)}},
      {"rect", GROUP_RECT, g_CommandTable[GROUP_RECT], {RECT_COMMAND_LIST(LISTED_CODE)}},
      {"rect list", GROUP_RECTLIST, g_CommandTable[GROUP_RECTLIST], {RECTLIST_COMMAND_LIST(LISTED_CODE)}},
      {"string", GROUP_STRING, g_CommandTable[GROUP_STRING], {STRING_COMMAND_LIST(LISTED_CODE)}},
      {"string list", GROUP_LISTSTRING, g_CommandTable[GROUP_LISTSTRING], {LISTSTRING_COMMAND_LIST(LISTED_CODE)}},
      {"function", GROUP_FUNCTION, g_CommandTable[GROUP_FUNCTION], {FUNCTION_COMMAND_LIST(LISTED_CODE)}},
      {"font", GROUP_FONT, g_CommandTable[GROUP_FONT], {FONT_COMMAND_LIST(LISTED_CODE)}},
      {"cursor", GROUP_CURSOR, g_CommandTable[GROUP_CURSOR], {CURSOR_COMMAND_LIST(LISTED_CODE)}},
      {"button", GROUP_BUTTON, g_CommandTable[GROUP_BUTTON], {BUTTON_COMMAND_LIST(LISTED_CODE)}},
      {"scroll bar", GROUP_SCROLLBAR, g_CommandTable[GROUP_SCROLLBAR], {SCROLLBAR_COMMAND_LIST(LISTED_CODE)}},
      {"file", GROUP_FILE, g_CommandTable[GROUP_FILE], {FILE_COMMAND_LIST(LISTED_CODE)}},
      {"registry", GROUP_REGISTRY, g_CommandTable[GROUP_REGISTRY], {REGISTRY_COMMAND_LIST(LISTED_CODE)}},
      {"system", GROUP_SYSTEM, g_CommandTable[GROUP_SYSTEM], {SYSTEM_COMMAND_LIST(LISTED_CODE)}},
      {"menu", GROUP_MENU, g_CommandTable[GROUP_MENU], {MENU_COMMAND_LIST(LISTED_CODE)}},
      {"popup", GROUP_POPUP, g_CommandTable[GROUP_POPUP], {POPUP_COMMAND_LIST(LISTED_CODE)}},
      {"MIDI", GROUP_MIDI, g_CommandTable[GROUP_MIDI], {MIDI_COMMAND_LIST(LISTED_CODE)}},
      {"CD", GROUP_CD, g_CommandTable[GROUP_CD], {CDDA_COMMAND_LIST(LISTED_CODE)}},
      {"mixer", GROUP_MIXER, g_CommandTable[GROUP_MIXER], {MIXER_COMMAND_LIST(LISTED_CODE)}},
      {"movie", GROUP_MOVIE, g_CommandTable[GROUP_MOVIE], {MOVIE_COMMAND_LIST(LISTED_CODE)}},
      {"edit input", GROUP_EDITBOX, g_CommandTable[GROUP_EDITBOX], {EDITINPUT_COMMAND_LIST(LISTED_CODE)}},
  };
}

// Every group in the dispatch table answers, for each code of its range, the name and the quick
// mark of its codes header's list, and nothing for a code the list lacks.
TEST(CommandTableTest, EveryRegisteredGroupAgreesWithItsCodesHeader)
{
  const std::vector<GROUPLIST> lists = GroupLists();
  // Remembers which command objects had a list, for the final loop over the dispatch table.
  std::set<const CCOMMAND*> checked;
  for (const GROUPLIST& list : lists) {
    SCOPED_TRACE(list.title);
    // Fatal, since the command is called through this pointer below; a group that was not
    // registered ends the whole test here.
    ASSERT_NE(list.command, nullptr);
    checked.insert(list.command);
    // Holds pointers into the rows of lists, which is const and outlives the map, so they stay
    // valid. When a code is listed twice, emplace keeps the first row and reports the second.
    std::map<int32_t, const LISTEDCODE*> byCode;
    for (const LISTEDCODE& line : list.listed) {
      EXPECT_EQ(GroupOf(line.code), list.group) << std::hex << line.code;
      EXPECT_TRUE(byCode.emplace(line.code, &line).second) << "listed twice: " << std::hex << line.code;
    }
    for (int32_t code = CodeOf(list.group, 0); code < CodeOf(list.group + 1, 0); ++code) {
      const auto found = byCode.find(code);
      const char* name = list.command->NameOf(code);
      // A code the list lacks must have neither a name nor a quick mark; the checks after this
      // block need a row to compare with, hence the continue.
      if (found == byCode.end()) {
        EXPECT_EQ(name, nullptr) << std::hex << code << " is not listed";
        EXPECT_FALSE(list.command->IsQuick(code)) << std::hex << code;
        continue;
      }
      ASSERT_NE(name, nullptr) << found->second->name;
      EXPECT_STREQ(name, found->second->name) << std::hex << code;
      EXPECT_EQ(list.command->IsQuick(code), found->second->quick) << found->second->name;
    }
  }
  // A group added to the dispatch table has its list checked here too.
  for (int g = 0; g < kCommandGroups; ++g) {
    // Empty slots are skipped. Others are matched by the object's address, so a group that gets a
    // new command object fails here until GroupLists names it.
    if (g_CommandTable[g]) {
      EXPECT_EQ(checked.count(g_CommandTable[g]), 1u) << "group " << g << " has no list here";
    }
  }
}

// The quick marks the run loop's direct run reads: the math, clamp and selection statements of
// group 0 and the string operations but for the folder statement.
TEST(CommandTableTest, QuickStatementsAreThoseOfGroupZeroMathAndTheStringOperations)
{
  // Collected from the header lists, not from the command objects; the test above ties the two
  // together by comparing IsQuick with the same marks. The sprite rows come twice, which a set
  // absorbs.
  std::set<int32_t> quick;
  for (const GROUPLIST& list : GroupLists())
    for (const LISTEDCODE& line : list.listed)
      if (line.quick) quick.insert(line.code);
  std::set<int32_t> expected = {CMD_MATH_RANDOM,       CMD_MATH_SIN,       CMD_MATH_COS,   CMD_MATH_TAN,
                                CMD_MATH_SQRT,         CMD_MATH_POW,       CMD_MATH_ABS,   CMD_MATH_FABS,
                                CMD_MATH_ASIN,         CMD_MATH_ACOS,      CMD_MATH_ATAN,  CMD_CLAMP,
                                CMD_ASSIGN_IF_GREATER, CMD_ASSIGN_IF_LESS, CMD_SELECT_INT, CMD_TEST_EQUAL,
                                CMD_SELECT_FLOAT,      CMD_SELECT_STRING,  CMD_IN_LIST};
  // Takes the numbers from the first string operation to the last without naming them.
  // CMD_CREATE_FOLDER must therefore lie outside this run, and a string statement numbered inside
  // it is expected to be quick.
  for (int32_t code = CMD_STR_SUBSTRING; code <= CMD_STR_LOWER; ++code) expected.insert(code);
  EXPECT_EQ(quick, expected);
}

TEST(CommandTableTest, RegisterPutsEveryGroupOfTheListIntoTheDispatchTable)
{
  // Written out by hand, so the check does not lean on the registration code it tests. Groups not
  // named here are not compared.
  const struct {
    COMMANDGROUP group;
    CCOMMAND* command;
  } groups[] = {
      {GROUP_GLOBAL, &g_GlobalCommand},     {GROUP_TIMER, &g_TimerCommand},   {GROUP_RECT, &g_RectCommand},
      {GROUP_RECTLIST, &g_RectListCommand}, {GROUP_STRING, &g_StringCommand}, {GROUP_LISTSTRING, &g_ListStringCommand},
      {GROUP_FUNCTION, &g_FunctionCommand}, {GROUP_SOUND, &g_SoundCommand},   {GROUP_STREAM, &g_StreamSoundCommand},
      {GROUP_FONT, &g_FontCommand},         {GROUP_SPRITE, &g_SpriteCommand}, {GROUP_TEXT, &g_TextCommand},
  };
  CCOMMAND* saved[kCommandGroups];
  for (int g = 0; g < kCommandGroups; ++g) {
    // Each slot is saved and then emptied: entries left by an earlier registration would otherwise
    // let the comparison pass even if RegisterCommandGroups did nothing.
    saved[g] = g_CommandTable[g];
    g_CommandTable[g] = nullptr;
  }
  RegisterCommandGroups();
  // Checked apart from the rest because the GDI group shares GROUP_SPRITE with the other back end
  // and has no slot of its own.
  EXPECT_EQ(g_GdiSpriteCommand, &g_GdiSpriteCommandGroup);
  // These checks are not fatal on purpose of order: a mismatch is reported and the test still
  // reaches the loop that restores the table.
  for (const auto& g : groups) EXPECT_EQ(g_CommandTable[g.group], g.command) << g.group;
  // The dispatch table is global to the test program, so its slots get their former contents back
  // for the tests that run later.
  for (int g = 0; g < kCommandGroups; ++g) g_CommandTable[g] = saved[g];
}

}  // namespace
