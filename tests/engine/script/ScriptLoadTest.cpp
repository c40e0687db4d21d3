// Loading compiled scripts: every record as the writer wrote it, the failures of bad files, and
// the script list's caching and release.
#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>
#include "FoldNames.h"
#include "ScriptFixture.h"
#include "script/CommandTable.h"
#include "game/ScriptReader.h"
#include "system/cScramble.h"

using namespace halvotest;

namespace {

// A statement of another group: the loader reads every code alike.
constexpr int32_t kSoundStatement = CodeOf(GROUP_SOUND, 0x00);

// A script that uses every kind of record.
ScriptWriter RichScript()
{
  // EveryRecordAsWritten checks these records by statement index and with literal values, so a
  // statement added, moved or changed here must be matched there. The truncation test cuts the
  // same script at each byte.
  ScriptWriter w;
  // The loaded script shows these as systemLock 1, releaseAfterCall 1 and steppingOff 0.
  w.Flags(1, 1, 0);
  Decl score = Decl::Var("得点");
  score.place = "main.txt(3)";
  w.Local(KIND_INT, score);
  w.Local(KIND_INT, Decl::Array("grid", {3, 4}));
  w.Local(KIND_STRING, Decl::Var("title"));
  w.Local(KIND_INT, Decl::Ref("alias", 3));
  w.Local(KIND_RECT, Decl::Var("area"));
  // The labels are stored out of numeric order. They must load as 2 and then 0, so a loader that
  // sorted them would be caught.
  w.Label(2);
  w.Label(0);

  Statement s0 = stmt::Function({item::Local(KIND_INT, 0), item::Local(KIND_STRING, 0)});
  s0.debugText = "func";
  s0.line = 1;
  w.Add(s0);

  TextLine line = TextLine::Of("こんにちは");
  // Each number differs from the others, so two fields read in the wrong order cannot pass
  // unnoticed.
  line.voiceCharacter = 2;
  line.displayCharacter = 3;
  line.extraValue = 4;
  line.voiceNumber = 5;
  line.voiceFile = "v001.ogg";
  line.voiceArchive = "voice.pak";
  Statement s1 = stmt::Text(line);
  s1.line = 2;
  w.Add(s1);

  w.Add(stmt::Evaluate({item::Local(KIND_INT, 0), item::Int(5), item::Op(OP_ASSIGN)}));

  // The middle argument has no items. It must still take its own place, or the float and the bool
  // would load as argument 1 instead of argument 2.
  Statement s3 = stmt::Code(kSoundStatement, {{item::Str("bgm.ogg")}, {}, {item::Float(1.5f), item::Bool(true)}});
  s3.reserved[0] = 7;
  s3.reserved[1] = 8;
  s3.reserved[2] = 9;
  s3.jump = -1;
  s3.line = 40;
  w.Add(s3);

  // Each row is value, jump and default flag. The second row stores 2 as its flag, which is
  // neither of the usual 0 and 1, to show that the loader keeps the number as it is.
  w.Add(stmt::Switch({item::Local(KIND_INT, 0)}, {{1, 2, 0}, {2, 3, 2}, {0, 4, 1}}));
  w.Add(stmt::If({item::Local(KIND_INT, 0), item::Int(3), item::Op(OP_LESS)}, -2));
  w.Add(stmt::Return({item::Result(KIND_INT)}));
  return w;
}

void ExpectItem(const OPERATOR& op, int code, int kind, int index, const char* text = nullptr)
{
  // Without a text the item must have a null string pointer and length 0; an empty string would
  // not pass. With one, the stored length counts bytes without the terminator, such as 7 for
  // "bgm.ogg".
  EXPECT_EQ(op.opCode, code);
  EXPECT_EQ(op.kind, kind);
  EXPECT_EQ(op.varIndex, index);
  if (text) {
    EXPECT_STREQ(op.text.GetString(), text);
    EXPECT_EQ(op.stringLength, static_cast<int>(std::strlen(text)));
  } else {
    EXPECT_EQ(op.text.GetString(), nullptr);
    EXPECT_EQ(op.stringLength, 0);
  }
}

}  // namespace

// The parameter is the build setting: true writes and reads statements with their debug text,
// false without it.
class ScriptLoad : public ScriptFolderTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ScriptLoad, EveryRecordAsWritten)
{
  const bool debugBuild = GetParam();
  // The loader takes the statement layout from this global and not from the file, so it must be
  // set before Load and must agree with the setting given to Save.
  g_DebugBuild = debugBuild ? 1 : 0;
  Save("rich.spt", RichScript(), debugBuild);
  CSCRIPT script;
  ASSERT_TRUE(script.Load("rich.spt"));

  EXPECT_STREQ(script.GetName(), "rich.spt");
  EXPECT_EQ(script.systemLock, 1);
  EXPECT_EQ(script.releaseAfterCall, 1);
  EXPECT_EQ(script.steppingOff, 0);
  EXPECT_EQ(script.position, 0);
  // The count is asserted, not just expected, because the lines after it dereference what GetAt
  // returns. The other counts below are asserted for the same reason.
  ASSERT_EQ(script.labelCount, 2);
  EXPECT_EQ(*script.labels.GetAt(0), 2);
  EXPECT_EQ(*script.labels.GetAt(1), 0);

  // Locals: names, places, counts, strides, the reference flag; values in their initial state.
  ASSERT_EQ(script.locals.GetCount(KIND_INT), 3);
  const VARIABLE_DECL* score = script.locals.GetDecl(KIND_INT, 0);
  EXPECT_STREQ(score->name, "得点");
  EXPECT_STREQ(score->place, "main.txt(3)");
  EXPECT_EQ(*static_cast<int32_t*>(score->storage), 0);
  const VARIABLE_DECL* grid = script.locals.GetDecl(KIND_INT, 1);
  // A 3 by 4 array has 12 elements. Its strides are 4 and 1, so element [2][1] lies at 2 * 4 + 1 =
  // 9; the unused third dimension has stride 0.
  EXPECT_EQ(grid->count, 12);
  EXPECT_EQ(grid->strides[0], 4);
  EXPECT_EQ(grid->strides[1], 1);
  EXPECT_EQ(grid->strides[2], 0);
  const VARIABLE_DECL* alias = script.locals.GetDecl(KIND_INT, 2);
  EXPECT_TRUE(alias->reference);
  // For a reference the count is the number of cells. The last of the three is checked, so that a
  // loader which set up just the first would fail.
  EXPECT_EQ(alias->count, 3);
  EXPECT_EQ(static_cast<REFERENCE_CELL*>(alias->storage)[2].state, REFERENCE_CELL::UNBOUND);
  EXPECT_EQ(script.locals.GetCount(KIND_STRING), 1);
  EXPECT_EQ(script.locals.GetCount(KIND_RECT), 1);
  EXPECT_EQ(script.locals.GetCount(KIND_SOUND), 0);

  ASSERT_EQ(script.statementCount, 7);
  const SCRIPT* s0 = script.GetStatement(0);
  EXPECT_EQ(s0->code, CMD_NO_OP);
  EXPECT_EQ(s0->line, 1);
  // In the release layout the text is not in the file, yet debugText must be an empty string:
  // EXPECT_STREQ treats null and "" as different.
  EXPECT_STREQ(s0->debugText, debugBuild ? "func" : "");
  ASSERT_EQ(s0->operatorCount, 2);
  ExpectItem(*s0->operators.GetAt(0), 0, KIND_INT, 0);
  ExpectItem(*s0->operators.GetAt(1), 0, KIND_STRING, 0);
  EXPECT_EQ(s0->text.GetCount(), 0u);

  const SCRIPT* s1 = script.GetStatement(1);
  EXPECT_EQ(s1->code, CMD_TEXT_LINE);
  ASSERT_EQ(s1->text.GetCount(), 1u);
  const TEXTSTRUCT& text = *s1->text.GetAt(0);
  EXPECT_EQ(text.voiceCharacter, 2);
  EXPECT_EQ(text.displayCharacter, 3);
  EXPECT_EQ(text.extraValue, 4);
  EXPECT_EQ(text.voiceNumber, 5);
  // The five characters of the line give one operation each, and a closing one with code 10 makes
  // six.
  ASSERT_EQ(text.operationCount, 6);
  EXPECT_EQ(text.operations.GetAt(0)->code, 7);
  // The character is two bytes long in the code page of these literals, a lead and a trail byte,
  // so two bytes are compared and the third must be the terminator.
  EXPECT_EQ(std::memcmp(text.operations.GetAt(0)->text, "こ", 2), 0);
  EXPECT_EQ(text.operations.GetAt(0)->text[2], 0);
  EXPECT_EQ(text.operations.GetAt(5)->code, 10);
  EXPECT_STREQ(text.voiceFile.GetString(), "v001.ogg");
  EXPECT_STREQ(text.voiceArchive.GetString(), "voice.pak");

  const SCRIPT* s3 = script.GetStatement(3);
  EXPECT_EQ(s3->code, kSoundStatement);
  EXPECT_EQ(s3->reserved[0], 7);
  EXPECT_EQ(s3->reserved[1], 8);
  EXPECT_EQ(s3->reserved[2], 9);
  EXPECT_EQ(s3->jump, -1);
  EXPECT_EQ(s3->line, 40);
  ASSERT_EQ(s3->argumentCount, 3);
  const ARGUMENT& a0 = *s3->arguments.GetAt(0);
  ASSERT_EQ(a0.itemCount, 1);
  ExpectItem(*a0.items.GetAt(0), 0, 35, 0, "bgm.ogg");
  const ARGUMENT& a1 = *s3->arguments.GetAt(1);
  EXPECT_EQ(a1.itemCount, 0);
  EXPECT_NE(a1.items.GetCurrent(), nullptr);  // allocated even when empty
  EXPECT_EQ(a1.items.GetCount(), 0u);
  const ARGUMENT& a2 = *s3->arguments.GetAt(2);
  ASSERT_EQ(a2.itemCount, 2);
  EXPECT_FLOAT_EQ(a2.items.GetAt(0)->immFloat, 1.5f);
  EXPECT_EQ(a2.items.GetAt(1)->immBool, 1);

  const SCRIPT* s4 = script.GetStatement(4);
  ASSERT_EQ(s4->caseCount, 3);
  EXPECT_EQ(s4->cases.GetAt(1)->value, 2);
  EXPECT_EQ(s4->cases.GetAt(1)->jump, 3);
  EXPECT_EQ(s4->cases.GetAt(1)->isDefault, 2);  // kept as stored: an ordinary case
  EXPECT_EQ(s4->cases.GetAt(2)->isDefault, 1);

  const SCRIPT* s5 = script.GetStatement(5);
  EXPECT_EQ(s5->jump, -2);
  ASSERT_EQ(s5->operatorCount, 3);
  // An operator item carries its own code and kind -1. Operands, like those of statement 0, have
  // code 0 and a real kind.
  ExpectItem(*s5->operators.GetAt(2), OP_LESS, -1, 0);
  // The value of a return statement is kept as the first item of argument 0, not among the
  // statement's operators.
  EXPECT_EQ(script.GetStatement(6)->arguments.GetAt(0)->items.GetAt(0)->kind, 28);
  // Seven statements give the valid indexes 0 to 6. One step outside on either side must return
  // null and not an address beyond the array.
  EXPECT_EQ(script.GetStatement(7), nullptr);
  EXPECT_EQ(script.GetStatement(-1), nullptr);
}

TEST_P(ScriptLoad, OtherBuildSettingDoesNotReadTheFile)
{
  // The debug text changes every statement's layout: the same bytes never load as written.
  const bool debugBuild = GetParam();
  Save("rich.spt", RichScript(), debugBuild);
  g_DebugBuild = debugBuild ? 0 : 1;
  CSCRIPT script;
  // Both outcomes are allowed, since misread bytes may still happen to parse. Then statement 0
  // must differ from the one written; if the load fails, no statements or int locals may be left
  // over from the part that was read.
  if (script.Load("rich.spt")) {
    EXPECT_NE(script.GetStatement(0)->code, CMD_NO_OP);
  } else {
    EXPECT_EQ(script.statementCount, 0);
    EXPECT_EQ(script.locals.GetCount(KIND_INT), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Builds, ScriptLoad, ::testing::Values(false, true),
                         [](const auto& row) { return row.param ? "Debug" : "Release"; });

TEST_F(ScriptFolderTest, EmptyScriptLoadsWithNothingInIt)
{
  // A writer with no records still gives a complete body, with its counts and flags at zero, so
  // loading it must succeed and not be taken for a damaged file.
  Save("empty.spt", ScriptWriter());
  CSCRIPT script;
  ASSERT_TRUE(script.Load("empty.spt"));
  EXPECT_EQ(script.statementCount, 0);
  EXPECT_EQ(script.labelCount, 0);
  EXPECT_EQ(script.systemLock, 0);
  EXPECT_EQ(script.releaseAfterCall, 0);
  EXPECT_EQ(script.steppingOff, 0);
  EXPECT_EQ(script.GetStatement(0), nullptr);
}

TEST_F(ScriptFolderTest, MissingFileLeavesTheScriptAsItWas)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Save("one.spt", w);
  CSCRIPT script;
  ASSERT_TRUE(script.Load("one.spt"));
  // The failed load must leave the name and the statements of the first script alone, so nothing
  // may be cleared before the file is known to exist.
  EXPECT_FALSE(script.Load("absent.spt"));
  EXPECT_STREQ(script.GetName(), "one.spt");
  EXPECT_EQ(script.statementCount, 1);
}

TEST_F(ScriptFolderTest, TextItemsConsumeTheirStoredLength)
{
  // A text of length 3 takes 33 bytes: the item after it is read from the right place.
  ScriptWriter w;
  w.Add(stmt::Evaluate({item::Str("abc"), item::Int(77), item::Str("xy"), item::Op(OP_ADD)}));
  w.Add(stmt::Code(CMD_NO_OP));
  const Bytes body = w.Body(false);
  const auto offsets = w.StatementOffsets(false);
  // The first statement has nine 4-byte fields, 36 bytes in all. An item without text takes 29
  // bytes, and a text adds its length and a terminator: 33 for "abc" and 32 for "xy". The second
  // statement therefore starts 159 bytes later.
  EXPECT_EQ(offsets[1] - offsets[0], 36u + 33 + 29 + 32 + 29);
  CSCRIPT script;
  // Parse expects an unscrambled image, so the scrambling has to be undone here first. Load is
  // given scrambled files and does this step itself.
  Bytes image = CompiledImage(body);
  UnscrambleBuffer(&image[0], static_cast<int>(image.size()));
  ASSERT_TRUE(script.Parse(image.data(), image.size()));
  const SCRIPT* s = script.GetStatement(0);
  EXPECT_STREQ(s->operators.GetAt(0)->text.GetString(), "abc");
  EXPECT_EQ(s->operators.GetAt(1)->immInt, 77);
  EXPECT_STREQ(s->operators.GetAt(2)->text.GetString(), "xy");
  EXPECT_EQ(script.GetStatement(1)->code, CMD_NO_OP);
}

TEST_F(ScriptFolderTest, BytesAfterTheLastStatementAreIgnored)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  // The 17 extra bytes are nonzero filler. The statement count decides where reading ends, so they
  // must neither become a statement nor make the load fail.
  SaveImage("tail.spt", CompiledImage(w.Body(false) + Bytes(17, '\x5a')));
  CSCRIPT script;
  ASSERT_TRUE(script.Load("tail.spt"));
  EXPECT_EQ(script.statementCount, 1);
}

// Every prefix of a valid body is a truncated file: each fails cleanly, none reads past its end.
TEST_F(ScriptFolderTest, EveryTruncationFailsCleanly)
{
  // Both layouts are cut, because the debug text adds fields at which a file can end.
  for (bool debugBuild : {false, true}) {
    g_DebugBuild = debugBuild;
    const Bytes body = RichScript().Body(debugBuild);
    // The loop stops one byte short of the whole body, which would load. Prefix 0 leaves just the
    // four bytes that come before the body in an image.
    for (size_t n = 0; n < body.size(); ++n) {
      // The body sits at the very end of an exactly sized heap block, so an overrun is a read
      // past the block, not into spare bytes.
      Bytes image = Bytes(4, '\0') + body.substr(0, n);
      std::unique_ptr<unsigned char[]> exact(new unsigned char[image.size()]);
      std::memcpy(exact.get(), image.data(), image.size());
      CSCRIPT script;
      const bool loaded = script.Parse(exact.get(), image.size());
      EXPECT_FALSE(loaded) << "prefix of " << n << " bytes";
      // Long prefixes fail after many records have been read. Whatever was built by then must be
      // gone, or a caller could run half a script.
      EXPECT_EQ(script.statementCount, 0);
      EXPECT_EQ(script.labelCount, 0);
      for (int k = 0; k < kValueKinds; ++k) EXPECT_EQ(script.locals.GetCount(k), 0);
    }
  }
}

// Damaged files: each case changes one field of a valid script; each must fail without reading
// outside the image or allocating what the file cannot hold.
struct DamageCase {
  const char* name;
  // Some faults are written by the builder itself, such as a bad element count in a declaration.
  // The damage step is for fields that are easier to patch in the finished bytes.
  std::function<void(ScriptWriter&)> build;                 // the script
  std::function<void(Bytes&, const ScriptWriter&)> damage;  // applied to the unscrambled body
  // True for the cases that sit just inside a limit and must still load. They show that their
  // failing neighbours fail for the limit and not for some other reason.
  bool loads;
};

class ScriptDamage : public ScriptFolderTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(ScriptDamage, LoadsOrFailsCleanly)
{
  const DamageCase& c = GetParam();
  ScriptWriter w;
  c.build(w);
  // The body uses the release layout, the one for which FieldOffset computes its positions.
  Bytes body = w.Body(false);
  // A null entry in the table becomes an empty std::function, which tests false, so the body is
  // then saved as built.
  if (c.damage) c.damage(body, w);
  SaveImage("damaged.spt", CompiledImage(body));
  CSCRIPT script;
  EXPECT_EQ(script.Load("damaged.spt"), c.loads);
  if (!c.loads) {
    EXPECT_EQ(script.statementCount, 0);
    for (int k = 0; k < kValueKinds; ++k) EXPECT_EQ(script.locals.GetCount(k), 0);
  }
}

namespace {

// Offset of field f (0-8: code, 3 reserved, jump, line, O, A, C) of statement i in a body.
size_t FieldOffset(const ScriptWriter& w, int i, int f) { return w.StatementOffsets(false)[i] + 4 * f; }

void OneStatement(ScriptWriter& w) { w.Add(stmt::Evaluate({item::Int(1)})); }

void WithDecl(ScriptWriter& w, const Decl& d)
{
  // The statement after the declaration is valid in itself, so a load that fails points to the
  // declaration.
  w.Local(KIND_INT, d);
  OneStatement(w);
}

Decl Named(size_t nameLength) { return Decl::Var(std::string(nameLength, 'n')); }

Decl WithCount(int32_t count)
{
  Decl d = Decl::Var("v");
  // Only the count changes. The record keeps its size, so the bytes after it are still read from
  // the right place and the count alone decides the result.
  d.count = count;
  return d;
}

const DamageCase kDamageCases[] = {
    {"Valid", OneStatement, nullptr, true},
    {"NegativeStatementCount", OneStatement, [](Bytes& b, const ScriptWriter&) { PatchI32(b, 0, -1); }, false},
    {"HugeStatementCount", OneStatement, [](Bytes& b, const ScriptWriter&) { PatchI32(b, 0, 0x7fffffff); }, false},
    {"NameOf259Bytes", [](ScriptWriter& w) { WithDecl(w, Named(259)); }, nullptr, true},
    {"NameOf260Bytes", [](ScriptWriter& w) { WithDecl(w, Named(260)); }, nullptr, false},
    {"NameLengthPastTheEnd",
     [](ScriptWriter& w) {
       Decl d = Decl::Var("v");
       // Added to a 32-bit offset this length wraps round to a smaller number, and read as signed
       // it is -16. A check that adds first and compares afterwards would let it through.
       d.storedNameLength = 0xfffffff0u;
       WithDecl(w, d);
     },
     nullptr, false},
    {"ElementCountOne", [](ScriptWriter& w) { WithDecl(w, WithCount(1)); }, nullptr, true},
    {"ElementCountZero", [](ScriptWriter& w) { WithDecl(w, WithCount(0)); }, nullptr, false},
    {"ElementCountNegative", [](ScriptWriter& w) { WithDecl(w, WithCount(-5)); }, nullptr, false},
    {"ElementCountHuge", [](ScriptWriter& w) { WithDecl(w, WithCount(0x7fffffff)); }, nullptr, false},
    // One damaged count must not make a small file ask for gigabytes: the frame's storage is capped
    // (256 MB), which still holds the 16M ints the element limit allows.
    {"IntArrayOf16MElements", [](ScriptWriter& w) { WithDecl(w, WithCount(1 << 24)); }, nullptr, true},
    {"ListArrayOf16MElements",
     [](ScriptWriter& w) {
       // As ints these 16M elements take 64 MB and load. Here the cap of 256 MB leaves 16 bytes
       // for each element, and a list needs more, so the same count must fail.
       w.Local(KIND_LISTSTRING, WithCount(1 << 24));
       OneStatement(w);
     },
     nullptr, false},
    {"FrameStorageIsCountedTogether",
     [](ScriptWriter& w) {
       // The ints take 64 MB of the 256 MB, which leaves 192 bytes for each of the 1M lists. The
       // limit has to be applied to the running sum of the frame and not to each declaration
       // alone.
       w.Local(KIND_INT, WithCount(1 << 24));
       w.Local(KIND_LISTSTRING, WithCount(1 << 20));
       OneStatement(w);
     },
     nullptr, false},
    {"DeclarationCountPastTheEnd", OneStatement,
     [](Bytes& b, const ScriptWriter&) { PatchI32(b, 16 + 4 * 3, 1000000); }, false},
    {"LabelCountPastTheEnd", OneStatement, [](Bytes& b, const ScriptWriter&) { PatchI32(b, 16 + 56, 0x40000000); },
     false},
    {"NegativeLabelCount", OneStatement, [](Bytes& b, const ScriptWriter&) { PatchI32(b, 16 + 56, -1); }, false},
    {"NegativeOperatorCount", OneStatement,
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 6), -1); }, false},
    {"OperatorCountPastTheEnd", OneStatement,
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 6), 0x10000000); }, false},
    {"NegativeArgumentCount", OneStatement,
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 7), -3); }, false},
    {"NegativeCaseCount", OneStatement, [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 8), -3); },
     false},
    {"CaseCountPastTheEnd", OneStatement,
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 8), 0x20000000); }, false},
    {"ArgumentItemCountPastTheEnd", [](ScriptWriter& w) { w.Add(stmt::Code(kSoundStatement, {{item::Int(1)}})); },
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 9), 0x30000000); }, false},
    {"NegativeTextLength",
     [](ScriptWriter& w) {
       Item i = item::Str("abc");
       // Used in arithmetic, a negative length would move the reading position back or turn into a
       // huge size. It must fail the load before it is used.
       i.storedLength = -2;
       w.Add(stmt::Evaluate({i}));
     },
     nullptr, false},
    {"TextWithoutTerminator",
     [](ScriptWriter& w) {
       Item i = item::Str("abc");
       i.terminator = false;
       // The code of the following item consists of four nonzero bytes, so no stray zero there can
       // pass for the missing terminator.
       w.Add(stmt::Evaluate({i, item::Op(0x41414141)}));
     },
     nullptr, false},
    {"LocalIndexInsideTheTable",
     [](ScriptWriter& w) {
       w.Local(KIND_INT, Decl::Var("a"));
       w.Add(stmt::Evaluate({item::Local(KIND_INT, 0)}));
     },
     nullptr, true},
    {"LocalIndexOutsideTheTable",
     [](ScriptWriter& w) {
       w.Local(KIND_INT, Decl::Var("a"));
       // With one int declared, index 0 is the last valid one, as the case before shows. Index 1
       // is the first that must be refused.
       w.Add(stmt::Evaluate({item::Local(KIND_INT, 1)}));
     },
     nullptr, false},
    {"ParameterIndexOutsideTheTableIsLeftToTheCall",
     [](ScriptWriter& w) {
       w.Local(KIND_INT, Decl::Var("a"));
       // Indexes 4 and -1 would fail in an evaluated expression. In a function's parameter list
       // they load, because the check is made when the function is called.
       w.Add(stmt::Function({item::Local(KIND_INT, 4), item::Local(KIND_STRING, -1), item::Local(KIND_INT, 0)}));
     },
     nullptr, true},
    {"ArgumentLocalIndexOutsideTheTable",
     [](ScriptWriter& w) {
       w.Local(KIND_INT, Decl::Var("a"));
       w.Add(stmt::Function());
       // The bad index is in the second argument, so the loader must check the items of each
       // argument and not just the statement's operators or the first argument.
       w.Add(stmt::Code(CMD_SHOW_MESSAGE, {{item::Str("t")}, {item::Local(KIND_INT, 1)}}));
     },
     nullptr, false},
    {"NegativeLocalIndex", [](ScriptWriter& w) { w.Add(stmt::Evaluate({item::Local(KIND_STRING, -1)})); }, nullptr,
     false},
    {"GlobalIndexIsCheckedWhenUsed", [](ScriptWriter& w) { w.Add(stmt::Evaluate({item::Global(KIND_INT, 9)})); },
     nullptr, true},
    {"NegativeTextOperationCount", [](ScriptWriter& w) { w.Add(stmt::Text(TextLine::Of("a"))); },
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 9 + 4), -1); }, false},
    {"TextOperationCountPastTheEnd", [](ScriptWriter& w) { w.Add(stmt::Text(TextLine::Of("a"))); },
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 9 + 4), 0x7ffffff0); }, false},
    {"VoiceFileLengthPastTheEnd", [](ScriptWriter& w) { w.Add(stmt::Text(TextLine::Of("a"))); },
     [](Bytes& b, const ScriptWriter& w) { PatchI32(b, FieldOffset(w, 0, 9 + 5), 1000); }, false},
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Cases, ScriptDamage, ::testing::ValuesIn(kDamageCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(ScriptFolderTest, LoadScriptCachesUnderTheLowerCasedName)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Save("title.spt", w);
  // The name is folded before the file is looked for and the script is stored, so later requests
  // in any letter case reach the same entry.
  CSCRIPT* first = LoadScript(nullptr, "Title.SPT");
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->GetName(), "title.spt");
  // Found again without reading the file: removing it changes nothing.
  ASSERT_TRUE(DeleteFileA((folder_ / "title.spt").c_str()));
  EXPECT_EQ(LoadScript(nullptr, "title.spt"), first);
  EXPECT_EQ(LoadScript(nullptr, "TITLE.spt"), first);
  EXPECT_EQ(g_ScriptList.Find("title.spt"), first);
  EXPECT_EQ(g_ScriptList.Find("Title.spt"), nullptr);  // the map itself compares exactly
}

TEST_F(ScriptFolderTest, ReleaseKeepsOnlyThePendingScript)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Save("a.spt", w);
  Save("b.spt", w);
  CSCRIPT* a = LoadScript(nullptr, "a.spt");
  CSCRIPT* b = LoadScript(nullptr, "b.spt");
  CSCRIPT other;  // a pending script whose name differs from a's only in case
  other.name = "A.SPT";
  CSCRIPT* pending = &other;
  // The list is given the address of the pointer variable, not the pointer itself. Setting pending
  // to null further down therefore takes effect without another call.
  g_ScriptList.SetPendingScriptPointer(&pending);

  // The pending script is a different object from a, so a can survive here only if Release
  // compares names, and does so without regard to case.
  g_ScriptList.Release(a);
  EXPECT_EQ(g_ScriptList.Find("a.spt"), a);
  g_ScriptList.Release(b);
  EXPECT_EQ(g_ScriptList.Find("b.spt"), nullptr);
  pending = nullptr;
  g_ScriptList.Release(a);
  EXPECT_EQ(g_ScriptList.Find("a.spt"), nullptr);
}

TEST_F(ScriptFolderTest, NamesWithLetterTrailBytesFindOnlyThemselves)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  // A name that matches none of them has a file of its own: it must load as a script of its own.
  for (const char* name : kFoldNames) Save(name, w);
  for (const FOLDLOOKUP& c : kFoldLookups)
    if (c.found < 0) Save(c.asked, w);
  std::vector<CSCRIPT*> loaded;
  // These are loaded first and in table order, so that the index in a lookup also picks the right
  // entry of this vector.
  for (const char* name : kFoldNames) loaded.push_back(LoadScript(nullptr, name));
  for (const FOLDLOOKUP& c : kFoldLookups) {
    SCOPED_TRACE(c.asked);
    CSCRIPT* script = LoadScript(nullptr, c.asked);
    if (c.found >= 0) {
      EXPECT_EQ(script, loaded[c.found]);
    } else {
      // A name that merely looks alike after bytewise folding must not be answered with a script
      // that is already loaded.
      EXPECT_EQ(std::count(loaded.begin(), loaded.end(), script), 0);
    }
  }
}

TEST_F(ScriptFolderTest, PendingScriptNameKeepsItsTrailBytes)
{
  // The trail byte of "ア" is 'A': folding it byte by byte would make the name "ヂ".
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Save("アb.spt", w);
  Save("ヂ.spt", w);
  // In this code page "ア" is the bytes 83 41 and "ヂ" is 83 61. Folding must skip the trail byte 41
  // and lower only the plain letters after it, so the "B" becomes "b" and the first character
  // stays.
  CSCRIPT* a = LoadScript(nullptr, "アB.SPT");
  EXPECT_STREQ(a->GetName(), "アb.spt");
  CSCRIPT* small = LoadScript(nullptr, "ヂ.spt");
  EXPECT_NE(a, small);

  CSCRIPT other;
  other.name = "ア.spt";  // differs from "ヂ.spt" only in the trail byte's letter case
  CSCRIPT* pending = &other;
  g_ScriptList.SetPendingScriptPointer(&pending);
  // The pending name must not protect this script: the two names differ in a trail byte, which is
  // a different character and not another letter case.
  g_ScriptList.Release(small);
  EXPECT_EQ(g_ScriptList.Find("ヂ.spt"), nullptr);
  // The pending pointer still leads to this object, so changing its name is enough. Now it differs
  // from the name of a in the plain letter "B" alone, and Release must keep a.
  other.name = "アB.spt";
  g_ScriptList.Release(a);
  EXPECT_EQ(g_ScriptList.Find("アb.spt"), a);
}

TEST_F(ScriptFolderTest, DeleteAllEmptiesTheList)
{
  ScriptWriter w;
  w.Add(stmt::Code(CMD_NO_OP));
  Save("a.spt", w);
  Save("b.spt", w);
  LoadScript(nullptr, "a.spt");
  LoadScript(nullptr, "b.spt");
  g_ScriptList.DeleteAll();
  // Find looks in the list and never loads, so null shows that the entries are gone although both
  // files are still on disk.
  EXPECT_EQ(g_ScriptList.Find("a.spt"), nullptr);
  EXPECT_EQ(g_ScriptList.Find("b.spt"), nullptr);
}
