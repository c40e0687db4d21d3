// The writer's compiled scripts and declaration tables: what the game's compiler produces, byte for
// byte, written from readable statements.
//
// Conventions the compiler owns, which every script test follows:
// - Statement 0 of a script called as a function is a no-op (CMD_NO_OP) whose own expression lists
//   the parameters in order, one local operand item each (kind 0-13 and variable index); a script
//   without parameters starts with the same no-op and an empty list. Function() makes it.
// - Jumps are relative, in statements, from the statement that carries them: a condition jumps by
//   its offset when it fails (to the statement after its block), an unconditional jump at the end
//   of a loop body carries a negative offset back to the condition. A statement that finishes
//   normally with a non-zero offset also moves by it. Labels hold absolute positions (statement
//   indexes); a goto names a label number in its argument 0.
// - Arrays are row-major: an array declared with dimensions {n0, n1, ...} has n0 x n1 x ... elements
//   and stride d = the product of the dimensions after d (the last dimension has stride 1). An
//   element a[i][j] is compiled as two entries of the same variable, one with dimension field 0
//   moved by i, one with dimension field 1 moved by j (OP_SUBSCRIPT each), combined by the position
//   subscript (OP_SUBSCRIPT_POSITION): Element() writes exactly that.
// - A text line's operations end with operation 10; characters are operation 7, one Shift-JIS
//   character each.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>
#include "GameWriter.h"
#include "script/GlobalCodes.h"
#include "script/Operator.h"

namespace halvotest {

// One postfix expression item (an OPERATOR record).
struct Item {
  int32_t opCode = 0;
  int32_t kind = -1;  // -1 operator; 0-13 local, 14-27 global, 28-31 register, 32-35 immediate
  int32_t varIndex = 0;
  int32_t dimension = 0;
  int32_t immInt = 0;
  uint8_t immBool = 0;
  float immFloat = 0.0f;
  std::string text;
  std::optional<int32_t> storedLength;  // the length field written; unset = the text's length
  bool terminator = true;               // false: the text is written without its zero byte (damaged files)
};
using Expr = std::vector<Item>;

namespace item {
Item Local(int kind, int index, int dimension = 0);
Item Global(int kind, int index, int dimension = 0);
Item Int(int32_t v);
Item Bool(bool v);
Item Float(float v);
Item Str(const std::string& v);
Item Result(int kind);                                    // the result register of kind 0-3
Item Op(int code);                                        // operator item, OP_* of script/Operator.h
Item Member(int rectOperandKind, int index, int member);  // "member" 0-3 of a rect variable
}  // namespace item

// a[i0][i1]...: the compiler's form for an element of a declared array (see the conventions).
Expr Element(int operandKind, int index, const std::vector<Expr>& subscripts);
// Element count and strides of a row-major array with these dimensions.
int32_t ElementCount(const std::vector<int32_t>& dimensions);
std::vector<int32_t> RowMajorStrides(const std::vector<int32_t>& dimensions);

struct Case {
  int32_t value = 0;
  int32_t jump = 0;
  int32_t isDefault = 0;
};

struct TextOp {
  int32_t code = 0;
  int32_t argument = 0;
  std::string character;  // up to 4 bytes, zero-padded when written
};

struct TextLine {
  int32_t voiceCharacter = -1;
  int32_t displayCharacter = 0;
  int32_t extraValue = 0;
  int32_t voiceNumber = -1;
  std::vector<TextOp> ops;
  std::string voiceFile;
  std::string voiceArchive;
  // One operation 7 per Shift-JIS character of the text, then operation 10.
  static TextLine Of(const std::string& sjisText);
};

struct Statement {
  int32_t code = 0;
  int32_t reserved[3] = {0, 0, 0};
  int32_t jump = 0;
  int32_t line = 0;
  std::string debugText;  // written (32 bytes) in debug builds only
  Expr expr;              // the statement's own expression
  std::vector<Expr> args;
  std::vector<Case> cases;
  std::optional<TextLine> text;  // written for CMD_TEXT_LINE (an empty line when not given)
};

namespace stmt {
Statement Code(int code, std::vector<Expr> args = {});
Statement Function(Expr parameters = {});               // statement 0 of a function (see the conventions)
Statement Evaluate(Expr expression);                    // CMD_EXPR_STATEMENT
Statement If(Expr condition, int32_t jumpWhenFalse);    // CMD_COND_JUMP
Statement Jump(int32_t offset);                         // CMD_JUMP
Statement Goto(int32_t label);                          // CMD_GOTO
Statement Return(Expr value = {});                      // CMD_RETURN
Statement Switch(Expr value, std::vector<Case> cases);  // CMD_SWITCH
Statement Text(TextLine line);                          // CMD_TEXT_LINE
}  // namespace stmt

// One declared variable.
struct Decl {
  std::string name;
  std::string place = "global";
  bool reference = false;
  int32_t count = 1;
  int32_t spare = 0;
  std::vector<int32_t> strides;            // dimension 0 first; missing ones are written as 0
  uint32_t storedNameLength = UINT32_MAX;  // overrides the name's length field (damaged files)

  static Decl Var(const std::string& name);
  static Decl Array(const std::string& name, const std::vector<int32_t>& dimensions);
  static Decl Ref(const std::string& name, int32_t cells = 1);
};

// The fourteen declaration tables of one scope, as scripts and global.dat (after its debug flag)
// store them.
class DeclTables {
public:
  // Adds a declaration of a kind (0-13) and answers its index in that kind's table.
  int Add(int kind, const Decl& decl);
  void Write(ByteWriter& out) const;
  Bytes Build() const;
  const std::vector<Decl>& Table(int kind) const { return tables_[kind]; }

private:
  std::vector<Decl> tables_[14];
};

// A compiled script.
class ScriptWriter {
public:
  ScriptWriter& Flags(int32_t systemLock, int32_t releaseAfterCall, int32_t steppingOff);
  DeclTables& Locals() { return locals_; }
  int Local(int kind, const Decl& decl) { return locals_.Add(kind, decl); }
  // A label holding a position; answers its number.
  int Label(int32_t position);
  // Appends a statement; answers its position.
  int Add(Statement s);
  int Count() const { return static_cast<int>(statements_.size()); }

  // The body after the scramble header, unscrambled.
  Bytes Body(bool debugBuild) const;
  // The file as the compiler stores it: header and scrambled body.
  Bytes Image(bool debugBuild, int row = 3, int groupType = 1) const;
  bool Save(const std::string& path, bool debugBuild) const;

  // Where each statement record starts in Body(), for tests that damage them.
  std::vector<size_t> StatementOffsets(bool debugBuild) const;

private:
  Bytes Build(bool debugBuild, std::vector<size_t>* offsets) const;

  int32_t systemLock_ = 0, releaseAfterCall_ = 0, steppingOff_ = 0;
  DeclTables locals_;
  std::vector<int32_t> labels_;
  std::vector<Statement> statements_;
};

// A scrambled file around an arbitrary body (the header and scrambling of every compiled file).
Bytes CompiledImage(const Bytes& body, int row = 3, int groupType = 1);

}  // namespace halvotest
