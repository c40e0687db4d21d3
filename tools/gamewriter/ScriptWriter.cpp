/*
 * Turns statements held in memory into the bytes of a compiled script. The item, Element and stmt
 * helpers only fill plain records, which ScriptWriter and DeclTables collect and number by
 * position; no bytes are laid out until Build runs. Build writes counts, flags, declarations,
 * labels and statements in a single pass, so where a record lands depends on everything added
 * before it. The body, the statement offsets and the finished image all come from that pass, so
 * they agree as long as the same debug setting is used.
 */
#include "ScriptWriter.h"

namespace halvotest {

namespace item {

Item Local(int kind, int index, int dimension)
{
  Item i;
  i.kind = kind;
  i.varIndex = index;
  i.dimension = dimension;
  return i;
}

// Global operands sit 14 above the local kinds, so table kind 3 becomes operand kind 17.
Item Global(int kind, int index, int dimension) { return Local(14 + kind, index, dimension); }

Item Int(int32_t v)
{
  Item i;
  i.kind = 32;
  i.immInt = v;
  return i;
}

Item Bool(bool v)
{
  Item i;
  i.kind = 33;
  i.immBool = v ? 1 : 0;
  return i;
}

Item Float(float v)
{
  Item i;
  i.kind = 34;
  i.immFloat = v;
  return i;
}

Item Str(const std::string& v)
{
  Item i;
  i.kind = 35;
  i.text = v;
  return i;
}

// Registers follow the two blocks of 14 variable kinds, so kind 2 is written as 30.
Item Result(int kind)
{
  Item i;
  i.kind = 28 + kind;
  return i;
}

Item Op(int code)
{
  Item i;
  i.kind = -1;
  i.opCode = code;
  return i;
}

// Stays an ordinary variable operand: the kind is unchanged, and the text "member" together with
// the member number in immInt marks the access.
Item Member(int rectOperandKind, int index, int member)
{
  Item i = Local(rectOperandKind, index);
  i.text = "member";
  i.immInt = member;
  return i;
}

}  // namespace item

// For a[i][j] the items come out as: a with dimension 0, i, subscript, a with dimension 1, j,
// subscript, position subscript. The position subscript joins two entries, so it is left out after
// the first dimension. The operand kind is used as given, so a global array needs its kind already
// raised by 14. Without subscripts the result is the bare variable.
Expr Element(int operandKind, int index, const std::vector<Expr>& subscripts)
{
  Expr e;
  for (size_t d = 0; d < subscripts.size(); ++d) {
    e.push_back(item::Local(operandKind, index, static_cast<int>(d)));
    e.insert(e.end(), subscripts[d].begin(), subscripts[d].end());
    e.push_back(item::Op(OP_SUBSCRIPT));
    if (d > 0) e.push_back(item::Op(OP_SUBSCRIPT_POSITION));
  }
  if (subscripts.empty()) e.push_back(item::Local(operandKind, index));
  return e;
}

// An empty dimension list gives 1, the size of a plain variable.
int32_t ElementCount(const std::vector<int32_t>& dimensions)
{
  int32_t n = 1;
  for (int32_t d : dimensions) n *= d;
  return n;
}

std::vector<int32_t> RowMajorStrides(const std::vector<int32_t>& dimensions)
{
  std::vector<int32_t> strides(dimensions.size(), 1);
  // Works from the last dimension backwards: {2, 3, 4} gives {12, 4, 1}. The test reads d before
  // the decrement, so lists of no or one dimension skip the loop.
  for (size_t d = dimensions.size(); d-- > 1;) strides[d - 1] = strides[d] * dimensions[d];
  return strides;
}

TextLine TextLine::Of(const std::string& sjisText)
{
  TextLine line;
  for (size_t i = 0; i < sjisText.size();) {
    const unsigned char lead = static_cast<unsigned char>(sjisText[i]);
    // Lead bytes 0x81-0x9F and 0xE0-0xFC take the next byte with them; everything else, half-width
    // katakana included, stands alone. A lead byte that ends the string becomes a one-byte
    // character.
    const bool twoBytes = ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) && i + 1 < sjisText.size();
    const size_t n = twoBytes ? 2 : 1;
    line.ops.push_back({7, 0, sjisText.substr(i, n)});
    i += n;
  }
  line.ops.push_back({10, 0, ""});
  return line;
}

namespace stmt {

Statement Code(int code, std::vector<Expr> args)
{
  Statement s;
  s.code = code;
  s.args = std::move(args);
  return s;
}

Statement Function(Expr parameters)
{
  Statement s = Code(CMD_NO_OP);
  s.expr = std::move(parameters);
  return s;
}

Statement Evaluate(Expr expression)
{
  Statement s = Code(CMD_EXPR_STATEMENT);
  s.expr = std::move(expression);
  return s;
}

Statement If(Expr condition, int32_t jumpWhenFalse)
{
  Statement s = Code(CMD_COND_JUMP);
  s.expr = std::move(condition);
  s.jump = jumpWhenFalse;
  return s;
}

Statement Jump(int32_t offset)
{
  Statement s = Code(CMD_JUMP);
  s.jump = offset;
  return s;
}

Statement Goto(int32_t label) { return Code(CMD_GOTO, {{item::Int(label)}}); }

Statement Return(Expr value)
{
  Statement s = Code(CMD_RETURN);
  // An empty value adds no argument at all; pushing it would state one argument with zero items,
  // which is a different record.
  if (!value.empty()) s.args.push_back(std::move(value));
  return s;
}

Statement Switch(Expr value, std::vector<Case> cases)
{
  Statement s = Code(CMD_SWITCH, {std::move(value)});
  s.cases = std::move(cases);
  return s;
}

Statement Text(TextLine line)
{
  Statement s = Code(CMD_TEXT_LINE);
  s.text = std::move(line);
  return s;
}

}  // namespace stmt

Decl Decl::Var(const std::string& name)
{
  Decl d;
  d.name = name;
  d.strides = {1};
  return d;
}

Decl Decl::Array(const std::string& name, const std::vector<int32_t>& dimensions)
{
  Decl d;
  d.name = name;
  d.count = ElementCount(dimensions);
  d.strides = RowMajorStrides(dimensions);
  return d;
}

// The count is given by the caller, and the single stride of 1 treats the cells as one flat row.
Decl Decl::Ref(const std::string& name, int32_t cells)
{
  Decl d;
  d.name = name;
  d.reference = true;
  d.count = cells;
  d.strides = {1};
  return d;
}

int DeclTables::Add(int kind, const Decl& decl)
{
  // Indexes are handed out in order of addition within each kind, and operands refer to variables
  // by them, so the order of Add calls is part of the script.
  tables_[kind].push_back(decl);
  return static_cast<int>(tables_[kind].size()) - 1;
}

void DeclTables::Write(ByteWriter& out) const
{
  for (const auto& table : tables_) {
    out.I32(static_cast<int32_t>(table.size()));
    for (const Decl& d : table) {
      // UINT32_MAX means the true length. An override changes only the length field; the name's
      // bytes still follow in full.
      const uint32_t nameLength =
          d.storedNameLength != UINT32_MAX ? d.storedNameLength : static_cast<uint32_t>(d.name.size());
      out.I32(static_cast<int32_t>(nameLength)).Raw(d.name);
      out.I32(static_cast<int32_t>(d.place.size())).Raw(d.place);
      out.I32(d.reference ? 1 : 0).I32(d.count).I32(d.spare);
      // The record always holds 32 strides, whatever the number of dimensions: unused places are 0
      // and strides past the 32nd are dropped.
      for (size_t s = 0; s < 32; ++s) out.I32(s < d.strides.size() ? d.strides[s] : 0);
    }
  }
}

Bytes DeclTables::Build() const
{
  ByteWriter out;
  Write(out);
  return out.Get();
}

ScriptWriter& ScriptWriter::Flags(int32_t systemLock, int32_t releaseAfterCall, int32_t steppingOff)
{
  systemLock_ = systemLock;
  releaseAfterCall_ = releaseAfterCall;
  steppingOff_ = steppingOff;
  return *this;
}

int ScriptWriter::Label(int32_t position)
{
  labels_.push_back(position);
  return static_cast<int>(labels_.size()) - 1;
}

int ScriptWriter::Add(Statement s)
{
  statements_.push_back(std::move(s));
  return Count() - 1;
}

namespace {

void WriteItem(ByteWriter& out, const Item& i)
{
  // An override may disagree with the text that follows. A stated length of 0 or less also
  // suppresses the text and its terminator, since the test below looks at this value and not at
  // the text.
  const int32_t length = i.storedLength ? *i.storedLength : static_cast<int32_t>(i.text.size());
  out.I32(i.opCode).I32(i.kind).I32(i.varIndex).I32(i.dimension).I32(length).I32(i.immInt);
  out.U8(i.immBool).F32(i.immFloat);
  if (length > 0) {
    out.Raw(i.text);
    if (i.terminator) out.U8(0);
  }
}

void WriteText(ByteWriter& out, const TextLine& t)
{
  out.I32(t.voiceCharacter).I32(t.displayCharacter).I32(t.extraValue).I32(t.voiceNumber);
  out.I32(static_cast<int32_t>(t.ops.size()));
  // Both lengths leave out the zero byte, which is written after the text only when the string is
  // not empty.
  out.I32(static_cast<int32_t>(t.voiceFile.size())).I32(static_cast<int32_t>(t.voiceArchive.size()));
  for (const TextOp& op : t.ops) {
    // Each character fills exactly four bytes: longer ones are cut and shorter ones padded with
    // zeros, so operations have a fixed size.
    std::string character = op.character.substr(0, 4);
    character.resize(4, '\0');
    out.I32(op.code).I32(op.argument).Raw(character);
  }
  if (!t.voiceFile.empty()) out.Raw(t.voiceFile).U8(0);
  if (!t.voiceArchive.empty()) out.Raw(t.voiceArchive).U8(0);
}

// The three counts precede everything of variable length, and expression, arguments and cases
// follow in the same order as their counts. A text line's data comes between the counts and the
// expression.
void WriteStatement(ByteWriter& out, const Statement& s, bool debugBuild)
{
  if (debugBuild) out.Fixed(s.debugText, 32);
  out.I32(s.code).I32(s.reserved[0]).I32(s.reserved[1]).I32(s.reserved[2]).I32(s.jump).I32(s.line);
  out.I32(static_cast<int32_t>(s.expr.size())).I32(static_cast<int32_t>(s.args.size()));
  out.I32(static_cast<int32_t>(s.cases.size()));
  if (s.code == CMD_TEXT_LINE) WriteText(out, s.text ? *s.text : TextLine());
  for (const Item& i : s.expr) WriteItem(out, i);
  for (const Expr& a : s.args) {
    out.I32(static_cast<int32_t>(a.size()));
    for (const Item& i : a) WriteItem(out, i);
  }
  for (const Case& c : s.cases) out.I32(c.value).I32(c.jump).I32(c.isDefault);
}

}  // namespace

Bytes ScriptWriter::Build(bool debugBuild, std::vector<size_t>* offsets) const
{
  ByteWriter out;
  out.I32(static_cast<int32_t>(statements_.size()));
  // A script without statements is just its zero count: flags, declarations and labels are not
  // written even if they were set.
  if (statements_.empty()) return out.Get();
  out.I32(systemLock_).I32(releaseAfterCall_).I32(steppingOff_);
  locals_.Write(out);
  out.I32(static_cast<int32_t>(labels_.size()));
  for (int32_t l : labels_) out.I32(l);
  for (const Statement& s : statements_) {
    // Taken before the record is written, so it points at the debug text in a debug build and at
    // the code field otherwise.
    if (offsets) offsets->push_back(out.Size());
    WriteStatement(out, s, debugBuild);
  }
  return out.Get();
}

Bytes ScriptWriter::Body(bool debugBuild) const { return Build(debugBuild, nullptr); }

// Runs a full build and keeps only the offsets. Ask with the same debugBuild as the body: each
// debug record is 32 bytes longer, so statement 2 starts 64 bytes later there.
std::vector<size_t> ScriptWriter::StatementOffsets(bool debugBuild) const
{
  std::vector<size_t> offsets;
  Build(debugBuild, &offsets);
  return offsets;
}

Bytes ScriptWriter::Image(bool debugBuild, int row, int groupType) const
{
  return CompiledImage(Body(debugBuild), row, groupType);
}

bool ScriptWriter::Save(const std::string& path, bool debugBuild) const
{
  return WriteFileBytes(path, Image(debugBuild));
}

Bytes CompiledImage(const Bytes& body, int row, int groupType) { return ScrambledImage(body, row, groupType); }

}  // namespace halvotest
