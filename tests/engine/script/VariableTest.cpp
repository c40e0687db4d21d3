// Variable frames and the variables in them: reading the stored tables, the initial state of every
// kind, reset, release, parameters and the unbinding of references into a released frame.
#include <gtest/gtest.h>
#include <cstring>
#include "elements/Button.h"
#include "elements/Font.h"
#include "GameWriter.h"
#include "elements/Input.h"
#include "script/Operand.h"
#include "game/ScriptReader.h"
#include "ScriptWriter.h"
#include "elements/Sound.h"
#include "elements/Sprite.h"
#include "script/VariableFrame.h"
#include "system/cFile.h"
#include "core/cLineList.h"
#include "core/cRect.h"

using namespace halvotest;

namespace {

bool ReadFrame(CVARIABLEFRAME& frame, const DeclTables& tables, size_t* consumed = nullptr)
{
  const Bytes bytes = tables.Build();
  SCRIPTREADER reader(bytes.data(), bytes.size());
  // Reading builds the tables, and ResetValues then puts the variables into their initial state.
  // The tests rely on both steps, but the reset is made only after a successful read.
  const bool ok = frame.Read(reader);
  if (ok) frame.ResetValues();
  // The offset is reported even when the read failed, and then tells how far the reader came.
  if (consumed) *consumed = reader.Offset();
  return ok;
}

template <class T>
T& Element(const CVARIABLEFRAME& frame, int kind, int index, int element = 0)
{
  // The cast is unchecked, so T must be the type that this kind stores. For a reference
  // declaration it is REFERENCE_CELL, whatever the kind. Neither the declaration nor the element
  // index is tested here.
  return static_cast<T*>(frame.GetDecl(kind, index)->storage)[element];
}

// An evaluated argument that designates element e of declaration d of a frame.
OPERATORRESULT ArgumentFor(const CVARIABLEFRAME& frame, int kind, int index, int e = 0)
{
  OPERATORRESULT r;
  VARIABLE_DECL* decl = frame.GetDecl(kind, index);
  // The value pointer and the declaration are set together under the same kind. A value pointer
  // without a declaration counts as a plain value and not as a variable.
  r.value[kind] = decl->ElementAt(e);
  r.decl[kind] = decl;
  return r;
}

}  // namespace

TEST(VariableFrame, FourteenEmptyTablesAreFiftySixBytes)
{
  CVARIABLEFRAME frame;
  size_t consumed = 0;
  ASSERT_TRUE(ReadFrame(frame, DeclTables(), &consumed));
  // Each of the 14 kinds stores a 4-byte count even when it has no declarations, which gives 14 *
  // 4 = 56 bytes.
  EXPECT_EQ(consumed, 56u);
  for (int k = 0; k < kValueKinds; ++k) EXPECT_EQ(frame.GetCount(k), 0);
}

TEST(VariableFrame, RecordSizeAndKindOrder)
{
  DeclTables tables;
  Decl abc = Decl::Var("abc");
  abc.place = "";
  tables.Add(KIND_FLOAT, abc);
  Decl second = Decl::Array("f2", {2, 5});
  second.spare = 42;
  tables.Add(KIND_FLOAT, second);
  CVARIABLEFRAME frame;
  size_t consumed = 0;
  ASSERT_TRUE(ReadFrame(frame, tables, &consumed));
  // 56 bytes of counts, a record of 148 + 3 + 0, one of 148 + 2 + 6 ("global").
  EXPECT_EQ(consumed, 56u + 151 + 156);
  // The int and bool tables are empty but their counts still stand in the file. Zero here shows
  // that the reader kept in step and did not put the float records under another kind.
  EXPECT_EQ(frame.GetCount(KIND_INT), 0);
  EXPECT_EQ(frame.GetCount(KIND_BOOL), 0);
  ASSERT_EQ(frame.GetCount(KIND_FLOAT), 2);
  const VARIABLE_DECL* d = frame.GetDecl(KIND_FLOAT, 1);
  EXPECT_STREQ(d->name, "f2");
  EXPECT_STREQ(d->place, "global");
  EXPECT_EQ(d->count, 10);
  EXPECT_EQ(d->spare, 42);
  // For dimensions 2 and 5, element [1][3] lies at 1 * 5 + 3 = 8, so the first stride is 5 and the
  // last is 1.
  EXPECT_EQ(d->strides[0], 5);
  EXPECT_EQ(d->strides[1], 1);
  EXPECT_EQ(d->kind, KIND_FLOAT);
  EXPECT_EQ(frame.GetDecl(KIND_FLOAT, 2), nullptr);
}

TEST(VariableFrame, EveryKindStartsInItsInitialState)
{
  DeclTables tables;
  for (int k = 0; k < kValueKinds; ++k) tables.Add(k, Decl::Array("v" + std::to_string(k), {3}));
  // Declarations are numbered within their kind. After both loops, index 0 of each kind is the
  // array and index 1 the reference, which the checks below depend on.
  for (int k = 0; k < kValueKinds; ++k) tables.Add(k, Decl::Ref("r" + std::to_string(k), 2));
  CVARIABLEFRAME frame;
  ASSERT_TRUE(ReadFrame(frame, tables));
  for (int e = 0; e < 3; ++e) {
    EXPECT_EQ(Element<int32_t>(frame, KIND_INT, 0, e), 0);
    EXPECT_EQ(Element<BOOLVALUE>(frame, KIND_BOOL, 0, e), 0);
    EXPECT_EQ(Element<float>(frame, KIND_FLOAT, 0, e), 0.0f);
    EXPECT_EQ(Element<CSTRING>(frame, KIND_STRING, 0, e).GetString(), nullptr);
    // Several kinds do not start at zero: here a field is -1, and the font below has a shadow
    // offset of 2. Clearing the storage to zero bytes would not be enough.
    EXPECT_EQ(Element<SPRITE_OBJ>(frame, KIND_SPRITE, 0, e).header[3], -1);
    EXPECT_EQ(Element<SOUND>(frame, KIND_SOUND, 0, e).volume, -1);
    EXPECT_EQ(Element<TIMERVALUE>(frame, KIND_TIMER, 0, e), 0u);
    EXPECT_EQ(Element<FONT>(frame, KIND_FONT, 0, e).shadowX, 2);
    EXPECT_EQ(Element<FONT>(frame, KIND_FONT, 0, e).shadowColour, 0xFF000000u);
    EXPECT_EQ(Element<CEASYFILE>(frame, KIND_FILE, 0, e).GetMode(), 0);
    EXPECT_EQ(Element<CRECT>(frame, KIND_RECT, 0, e).right, 0);
    EXPECT_EQ(Element<CRECTLIST>(frame, KIND_RECTLIST, 0, e).GetCount(), 0);
    // An empty line list may report a count below zero, so the test accepts zero or less.
    EXPECT_LE(Element<CLINELIST>(frame, KIND_LISTSTRING, 0, e).GetCount(), 0);
    EXPECT_EQ(Element<BUTTON_GROUP>(frame, KIND_BUTTON, 0, e).previousFocus, -1);
    EXPECT_EQ(Element<BUTTON_GROUP>(frame, KIND_BUTTON, 0, e).nextKeys[0], -255);
    EXPECT_EQ(Element<INPUT_OBJ>(frame, KIND_INPUT, 0, e).idleScript, nullptr);
  }
  for (int k = 0; k < kValueKinds; ++k) {
    // A reference uses the same cell type for each kind, and both of its cells must start unbound.
    for (int c = 0; c < 2; ++c) EXPECT_EQ(Element<REFERENCE_CELL>(frame, k, 1, c).state, REFERENCE_CELL::UNBOUND);
  }
}

TEST(VariableFrame, ResetClosesFilesAndEmptiesLists)
{
  TempFolder folder("frame");
  DeclTables tables;
  tables.Add(KIND_INT, Decl::Array("n", {4}));
  tables.Add(KIND_STRING, Decl::Var("s"));
  tables.Add(KIND_FILE, Decl::Var("f"));
  tables.Add(KIND_RECTLIST, Decl::Var("rl"));
  tables.Add(KIND_LISTSTRING, Decl::Var("ls"));
  tables.Add(KIND_FONT, Decl::Var("font"));
  // Although it is added last, this is index 1 of the int table, because the other declarations in
  // between belong to other kinds.
  tables.Add(KIND_INT, Decl::Ref("alias"));
  CVARIABLEFRAME frame;
  ASSERT_TRUE(ReadFrame(frame, tables));

  Element<int32_t>(frame, KIND_INT, 0, 3) = 9;
  Element<CSTRING>(frame, KIND_STRING, 0) = "left over";
  ASSERT_TRUE(Element<CEASYFILE>(frame, KIND_FILE, 0).OpenWrite((folder / "open.dat").c_str()));
  Element<CRECTLIST>(frame, KIND_RECTLIST, 0).Add(1, 2, 3, 4);
  Element<CLINELIST>(frame, KIND_LISTSTRING, 0).Append("line");
  Element<FONT>(frame, KIND_FONT, 0).textColour = 0x12345678u;
  // The alias is bound to element 2 of the array in the same frame. It must be unbound by the
  // reset even though its target stays allocated.
  StoreParameter(KIND_INT, *frame.GetDecl(KIND_INT, 1), ArgumentFor(frame, KIND_INT, 0, 2));
  ASSERT_EQ(Element<REFERENCE_CELL>(frame, KIND_INT, 1).state, REFERENCE_CELL::BOUND);

  frame.ResetValues();
  EXPECT_EQ(Element<int32_t>(frame, KIND_INT, 0, 3), 0);
  EXPECT_EQ(Element<CSTRING>(frame, KIND_STRING, 0).GetString(), nullptr);
  // Mode 0 means that no file is open. The file was left open for writing above, so the reset has
  // to close it.
  EXPECT_EQ(Element<CEASYFILE>(frame, KIND_FILE, 0).GetMode(), 0);
  EXPECT_EQ(Element<CRECTLIST>(frame, KIND_RECTLIST, 0).GetCount(), 0);
  EXPECT_LE(Element<CLINELIST>(frame, KIND_LISTSTRING, 0).GetCount(), 0);
  // The initial text colour has all bits set, so this shows that the font gets its own defaults
  // back and is not just cleared.
  EXPECT_EQ(Element<FONT>(frame, KIND_FONT, 0).textColour, 0xFFFFFFFFu);
  EXPECT_EQ(Element<REFERENCE_CELL>(frame, KIND_INT, 1).state, REFERENCE_CELL::UNBOUND);
}

// Frames of plain ints and floats alone reset by a short way of their own; every shape of frame
// must come out of a reset all zero.
TEST(VariableFrame, ResetZeroesFramesOfEveryShape)
{
  struct Shape {
    const char* name;
    // The plain ints are added first and take indexes 0 to ints - 1. The array or the reference
    // then has index ints, so a shape must not set both flags: the code below uses that one index
    // for either.
    int ints, floats;  // plain variables of each kind
    bool array, reference;
  } shapes[] = {
      {"TwoInts", 2, 0, false, false},    {"IntsAndFloats", 3, 5, false, false}, {"NineScalars", 5, 4, false, false},
      {"WithAnArray", 2, 1, true, false}, {"WithAReference", 1, 1, false, true}, {"OneFloat", 0, 1, false, false},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    DeclTables tables;
    for (int i = 0; i < shape.ints; ++i) tables.Add(KIND_INT, Decl::Var("i" + std::to_string(i)));
    for (int i = 0; i < shape.floats; ++i) tables.Add(KIND_FLOAT, Decl::Var("f" + std::to_string(i)));
    if (shape.array) tables.Add(KIND_INT, Decl::Array("a", {3}));
    if (shape.reference) tables.Add(KIND_INT, Decl::Ref("r"));
    CVARIABLEFRAME frame;
    ASSERT_TRUE(ReadFrame(frame, tables));
    // The second round uses the frame again after a reset, as repeated calls of one script would,
    // so a reset that worked just once would be caught.
    for (int round = 0; round < 2; ++round) {
      for (int i = 0; i < shape.ints; ++i) Element<int32_t>(frame, KIND_INT, i) = 7 + i;
      for (int i = 0; i < shape.floats; ++i) Element<float>(frame, KIND_FLOAT, i) = 1.5f;
      if (shape.array) Element<int32_t>(frame, KIND_INT, shape.ints, 2) = 4;
      if (shape.reference)
        StoreParameter(KIND_INT, *frame.GetDecl(KIND_INT, shape.ints), ArgumentFor(frame, KIND_INT, 0, 0));
      frame.ResetValues();
      for (int i = 0; i < shape.ints; ++i) EXPECT_EQ(Element<int32_t>(frame, KIND_INT, i), 0) << i;
      for (int i = 0; i < shape.floats; ++i) EXPECT_EQ(Element<float>(frame, KIND_FLOAT, i), 0.0f) << i;
      if (shape.array) {
        EXPECT_EQ(Element<int32_t>(frame, KIND_INT, shape.ints, 2), 0);
      }
      if (shape.reference) {
        EXPECT_EQ(Element<REFERENCE_CELL>(frame, KIND_INT, shape.ints).state, REFERENCE_CELL::UNBOUND);
      }
    }
    // Read again as another shape: the short way follows the new declarations.
    DeclTables other;
    other.Add(KIND_STRING, Decl::Var("s"));
    other.Add(KIND_INT, Decl::Var("n"));
    // The same frame object is read again without a Release in between. Its first shape may have
    // allowed the short reset, which would leave the new string as it was.
    ASSERT_TRUE(ReadFrame(frame, other));
    Element<CSTRING>(frame, KIND_STRING, 0) = "text";
    Element<int32_t>(frame, KIND_INT, 0) = 3;
    frame.ResetValues();
    EXPECT_EQ(Element<CSTRING>(frame, KIND_STRING, 0).GetString(), nullptr);
    EXPECT_EQ(Element<int32_t>(frame, KIND_INT, 0), 0);
  }
}

TEST(VariableFrame, ReleaseLeavesTheFrameEmpty)
{
  DeclTables tables;
  tables.Add(KIND_STRING, Decl::Array("names", {5}));
  tables.Add(KIND_BUTTON, Decl::Var("buttons"));
  CVARIABLEFRAME frame;
  ASSERT_TRUE(ReadFrame(frame, tables));
  frame.Release();
  for (int k = 0; k < kValueKinds; ++k) {
    EXPECT_EQ(frame.GetCount(k), 0);
    // The table pointer is checked as well as the count, because a count of zero alone would not
    // show that the old declarations were dropped.
    EXPECT_EQ(frame.Table(k).decls, nullptr);
  }
  frame.Release();                        // a second release finds nothing
  ASSERT_TRUE(ReadFrame(frame, tables));  // and the frame reads again
  EXPECT_EQ(frame.GetCount(KIND_STRING), 1);
}

TEST(VariableFrame, ReferencesIntoAReleasedFrameBecomeUnbound)
{
  DeclTables calleeTables;
  calleeTables.Add(KIND_INT, Decl::Var("local"));
  DeclTables globalTables;
  globalTables.Add(KIND_INT, Decl::Ref("keep", 2));
  globalTables.Add(KIND_INT, Decl::Var("own"));
  CVARIABLEFRAME callee, globals;
  ASSERT_TRUE(ReadFrame(callee, calleeTables));
  ASSERT_TRUE(ReadFrame(globals, globalTables));

  VARIABLE_DECL& keep = *globals.GetDecl(KIND_INT, 0);
  // This ties a global reference to a local variable of the callee, as when a script keeps a
  // reference to a variable whose frame goes away.
  StoreParameter(KIND_INT, keep, ArgumentFor(callee, KIND_INT, 0));
  auto* cells = static_cast<REFERENCE_CELL*>(keep.storage);
  cells[1] = cells[0];
  cells[1].target = globals.GetDecl(KIND_INT, 1);  // a second cell into a frame that stays
  ASSERT_EQ(cells[0].state, REFERENCE_CELL::BOUND);

  // The callee goes first while the globals stay, so the cells can still be inspected. Without the
  // unbinding, the first cell would point into freed storage.
  callee.Release();
  EXPECT_EQ(cells[0].state, REFERENCE_CELL::UNBOUND);
  EXPECT_EQ(cells[0].target, nullptr);
  // Only references into the released frame may be cut. This cell has its target in the globals
  // and must stay bound.
  EXPECT_EQ(cells[1].state, REFERENCE_CELL::BOUND);
}

class Parameters : public ::testing::Test {
protected:
  void SetUp() override
  {
    // For each kind the caller has an array of two at index 0, while the callee has a plain
    // variable at index 0 and a reference at index 1. The parameter number given to Store chooses
    // between these two.
    for (int k = 0; k < kValueKinds; ++k) {
      callerTables_.Add(k, Decl::Array("caller", {2}));
      calleeTables_.Add(k, Decl::Var("plain"));
      calleeTables_.Add(k, Decl::Ref("ref"));
    }
    // A fatal failure in SetUp keeps the test body from running, so the tests can use both frames
    // without checking them.
    ASSERT_TRUE(ReadFrame(caller_, callerTables_));
    ASSERT_TRUE(ReadFrame(callee_, calleeTables_));
  }
  template <class T>
  T& Caller(int kind, int e = 0)
  {
    return Element<T>(caller_, kind, 0, e);
  }
  template <class T>
  T& Plain(int kind)
  {
    return Element<T>(callee_, kind, 0);
  }
  void Store(int kind, const OPERATORRESULT& argument, int parameter = 0)
  {
    StoreParameter(kind, *callee_.GetDecl(kind, parameter), argument);
  }

  DeclTables callerTables_, calleeTables_;
  CVARIABLEFRAME caller_, callee_;
};

TEST_F(Parameters, PlainValuesAreCopied)
{
  OPERATORRESULT arg;
  // One argument carries a value in four fields at once. StoreParameter must take the field that
  // belongs to the kind it is asked to store.
  arg.intValue = -7;
  arg.boolValue = 1;
  arg.floatValue = 2.5f;
  arg.stringValue = "テキスト";
  Store(KIND_INT, arg);
  Store(KIND_BOOL, arg);
  Store(KIND_FLOAT, arg);
  Store(KIND_STRING, arg);
  // The argument changes after the call. The parameter must keep its text, which shows that it
  // holds its own copy.
  arg.stringValue = "changed later";
  EXPECT_EQ(Plain<int32_t>(KIND_INT), -7);
  EXPECT_EQ(Plain<BOOLVALUE>(KIND_BOOL), 1);
  EXPECT_EQ(Plain<float>(KIND_FLOAT), 2.5f);
  EXPECT_STREQ(Plain<CSTRING>(KIND_STRING).GetString(), "テキスト");

  Caller<TIMERVALUE>(KIND_TIMER, 1) = 12345u;
  Caller<CRECT>(KIND_RECT, 1) = CRECT(1, 2, 3, 4);
  // Timers and rectangles arrive through the value pointer and not in a field of their own.
  // Element 1 is passed, so a copy that took element 0 would read zeros.
  Store(KIND_TIMER, ArgumentFor(caller_, KIND_TIMER, 0, 1));
  Store(KIND_RECT, ArgumentFor(caller_, KIND_RECT, 0, 1));
  EXPECT_EQ(Plain<TIMERVALUE>(KIND_TIMER), 12345u);
  EXPECT_EQ(Plain<CRECT>(KIND_RECT).bottom, 4);
}

TEST_F(Parameters, ObjectCopiesOwnTheirState)
{
  Caller<CRECTLIST>(KIND_RECTLIST).Add(0, 0, 10, 10);
  Caller<CLINELIST>(KIND_LISTSTRING).Append("first");
  Caller<CLINELIST>(KIND_LISTSTRING).Append("second");
  BUTTON_GROUP& buttons = Caller<BUTTON_GROUP>(KIND_BUTTON);
  buttons.Allocate(10, "Button", 214);
  buttons.capacity = 10;
  // One of the ten allocated buttons is in use. The copy must bring over both this count and the
  // button's contents.
  buttons.count = 1;
  buttons.GetAt(0)->x = 33;
  Caller<SOUND>(KIND_SOUND).fileName = "se.wav";
  Caller<SPRITE_OBJ>(KIND_SPRITE).header[0] = 5;
  // The address serves merely as a recognisable non-null pointer and is never followed here. The
  // copy has to hold the same pointer, not a copy of a script.
  Caller<INPUT_OBJ>(KIND_INPUT).idleScript = reinterpret_cast<CSCRIPT*>(&buttons);
  for (int k : {KIND_RECTLIST, KIND_LISTSTRING, KIND_BUTTON, KIND_SOUND, KIND_SPRITE, KIND_INPUT, KIND_FONT}) {
    Store(k, ArgumentFor(caller_, k, 0));
  }
  EXPECT_EQ(Plain<CRECTLIST>(KIND_RECTLIST).GetCount(), 1);
  EXPECT_EQ(Plain<CLINELIST>(KIND_LISTSTRING).GetCount(), 2);
  EXPECT_STREQ(Plain<CLINELIST>(KIND_LISTSTRING).GetLine(1), "second");
  EXPECT_EQ(Plain<BUTTON_GROUP>(KIND_BUTTON).count, 1);
  EXPECT_EQ(Plain<BUTTON_GROUP>(KIND_BUTTON).GetAt(0)->x, 33);
  EXPECT_STREQ(Plain<SOUND>(KIND_SOUND).fileName.GetString(), "se.wav");
  EXPECT_EQ(Plain<SPRITE_OBJ>(KIND_SPRITE).header[0], 5);
  EXPECT_EQ(Plain<INPUT_OBJ>(KIND_INPUT).idleScript, Caller<INPUT_OBJ>(KIND_INPUT).idleScript);

  // The callee's reset at the end of its run leaves everything of the caller's in place.
  callee_.ResetValues();
  EXPECT_EQ(Caller<CRECTLIST>(KIND_RECTLIST).GetCount(), 1);
  EXPECT_EQ(Caller<CLINELIST>(KIND_LISTSTRING).GetCount(), 2);
  EXPECT_STREQ(Caller<CLINELIST>(KIND_LISTSTRING).GetLine(0), "first");
  EXPECT_EQ(buttons.count, 1);
  // Had the copy shared the button array, the callee's reset would have released it, and the
  // caller would be left without its button.
  ASSERT_NE(buttons.GetAt(0), nullptr);
  EXPECT_EQ(buttons.GetAt(0)->x, 33);
  EXPECT_STREQ(Caller<SOUND>(KIND_SOUND).fileName.GetString(), "se.wav");
}

TEST_F(Parameters, AFileCopyNeverClosesTheCallersFile)
{
  TempFolder folder("param");
  CEASYFILE& file = Caller<CEASYFILE>(KIND_FILE);
  ASSERT_TRUE(file.OpenWrite((folder / "out.dat").c_str()));
  Store(KIND_FILE, ArgumentFor(caller_, KIND_FILE, 0));
  callee_.ResetValues();
  // Mode 2 is the state of a file open for writing. The reset of the callee's variable must leave
  // it so, and the write that follows shows that the handle still works.
  EXPECT_EQ(file.GetMode(), 2);
  EXPECT_EQ(file.Write("abc", 3), 3);
}

TEST_F(Parameters, MissingArgumentsGiveInitialStates)
{
  OPERATORRESULT empty;
  // The parameter starts with other values, so the test can tell a variable set to its initial
  // state from one that was left untouched.
  Plain<CRECT>(KIND_RECT) = CRECT(5, 5, 5, 5);
  for (int k = 0; k < kValueKinds; ++k) {
    Store(k, empty, 0);
    // A missing argument leaves the reference unbound. That differs from an argument that is a
    // plain value, which gives NOT_A_VARIABLE.
    Store(k, empty, 1);
    EXPECT_EQ(Element<REFERENCE_CELL>(callee_, k, 1).state, REFERENCE_CELL::UNBOUND) << k;
  }
  EXPECT_EQ(Plain<int32_t>(KIND_INT), 0);
  EXPECT_EQ(Plain<CRECT>(KIND_RECT).left, 0);
  EXPECT_EQ(Plain<CSTRING>(KIND_STRING).GetString(), nullptr);
}

TEST_F(Parameters, ReferenceParametersDesignateTheArgument)
{
  Store(KIND_INT, ArgumentFor(caller_, KIND_INT, 0, 1), 1);
  OPERAND entry;
  // The operand starts out on the reference cell itself. Dereference must replace both the value
  // pointer and the declaration, so that they agree on element 1 of the caller's array.
  entry.value[KIND_INT] = callee_.GetDecl(KIND_INT, 1)->storage;
  entry.decl[KIND_INT] = callee_.GetDecl(KIND_INT, 1);
  entry.Dereference();
  ASSERT_EQ(entry.value[KIND_INT], &Caller<int32_t>(KIND_INT, 1));
  EXPECT_EQ(entry.decl[KIND_INT], caller_.GetDecl(KIND_INT, 0));
  *static_cast<int32_t*>(entry.value[KIND_INT]) = 99;
  EXPECT_EQ(Caller<int32_t>(KIND_INT, 1), 99);

  // A reference argument passes on its target, never itself.
  OPERATORRESULT viaReference;
  viaReference.value[KIND_INT] = callee_.GetDecl(KIND_INT, 1)->storage;
  viaReference.decl[KIND_INT] = callee_.GetDecl(KIND_INT, 1);
  // Source and destination are the same cell here. Its target has to be read before the cell is
  // overwritten, or the reference would lose the variable or point to itself.
  Store(KIND_INT, viaReference, 1);
  EXPECT_EQ(Element<REFERENCE_CELL>(callee_, KIND_INT, 1).target, caller_.GetDecl(KIND_INT, 0));
  EXPECT_EQ(Element<REFERENCE_CELL>(callee_, KIND_INT, 1).index, 1);

  // A value that is no variable element binds a cell that cannot be read.
  OPERATORRESULT immediate;
  int32_t temporary = 5;
  immediate.value[KIND_INT] = &temporary;
  // The immediate has a value pointer but no declaration, so there is no variable to refer to.
  Store(KIND_INT, immediate, 1);
  EXPECT_EQ(Element<REFERENCE_CELL>(callee_, KIND_INT, 1).state, REFERENCE_CELL::NOT_A_VARIABLE);
}

TEST(ResolveVariable, PointsAtElementZeroUnlessAlreadySet)
{
  DeclTables tables;
  tables.Add(KIND_STRING, Decl::Var("a"));
  tables.Add(KIND_STRING, Decl::Array("b", {4}));
  CVARIABLEFRAME frame;
  ASSERT_TRUE(ReadFrame(frame, tables));
  void* value = nullptr;
  VARIABLE_DECL* decl = nullptr;
  // Both pointers are null on entry, so the call fills them from index 1 of the table: the
  // declaration "b" and the address of its first element.
  ResolveVariable(value, decl, frame.Table(KIND_STRING), 1);
  EXPECT_EQ(decl, frame.GetDecl(KIND_STRING, 1));
  EXPECT_EQ(value, decl->storage);
  // Both pointers are already set, so index 0 is ignored. An element chosen earlier must not be
  // replaced by the start of a variable.
  ResolveVariable(value, decl, frame.Table(KIND_STRING), 0);
  EXPECT_EQ(decl, frame.GetDecl(KIND_STRING, 1));
}
