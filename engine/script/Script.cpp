/*
 * Turns a compiled script image into the statements, labels and local variables that the run loop
 * executes, and keeps loaded scripts in a list by name. LoadScript searches that list first and
 * has Load open, unscramble and parse the file on a miss. ParseBody follows the stored order:
 * statement count, three flags, locals, labels, then the statements with their variable-length
 * parts. The readers return false at the first failure without cleaning up, because Parse then
 * empties the whole object.
 */
#include "script/Script.h"
#include <new>
#include "script/Debugger.h"
#include "script/GlobalCodes.h"
#include "game/Environment.h"
#include "game/ErrorReport.h"
#include "game/ScriptReader.h"
#include "system/cPack.h"
#include "system/cScramble.h"

std::atomic<int> g_DebugBuild{0};
CSCRIPTLIST g_ScriptList;

namespace {

const char kNullNameMessage[] = "関数ﾛｰﾄﾞに失敗しました。(内部ｴﾗｰ)";
const char kEmptyNameMessage[] = "無名関数をﾛｰﾄﾞしようとしました。";
const char kLoadFailedMessage[] = "関数[ %s ]のﾛｰﾄﾞに失敗しました";

// Stored size of a statement's fixed part: nine int32 after the optional debug text.
constexpr size_t kStatementSize = 36;
// Three int32 per entry: value, jump and isDefault.
constexpr size_t kCaseSize = 12;

}  // namespace

CSCRIPT::CSCRIPT() { arguments.SetOptions(true, true); }

void (*g_ScriptGoneHook)(const CSCRIPT* script) = nullptr;

// The hook and the debugger are told first, while the statements still exist; Unload frees them
// afterwards.
CSCRIPT::~CSCRIPT()
{
  if (g_ScriptGoneHook) g_ScriptGoneHook(this);
  g_Debugger.ForgetScript(this);
  Unload();
}

// Name, position and the three flags keep their values here, so Load and Parse clear the flags
// themselves.
void CSCRIPT::Unload()
{
  arguments.Free();
  arguments.SetOptions(true, true);
  labels.Free();
  labelCount = 0;
  locals.Release();
  statements.Free();
  statementCount = 0;
  current = nullptr;
}

SCRIPT* CSCRIPT::GetStatement(int i) const
{
  if (i < 0 || i >= statementCount) return nullptr;
  return const_cast<CPOINTER<SCRIPT>&>(statements).GetAt(i);
}

bool CSCRIPT::Load(const char* scriptName)
{
  CFILE file;
  if (!scriptName || !g_Environment.OpenScriptFile(file, scriptName)) return false;
  Unload();
  systemLock = releaseAfterCall = steppingOff = 0;
  name = scriptName;
  position = 0;
  unsigned char* image = file.GetData();
  const int length = file.GetDataSize();
  if (!image || length < 0) return false;
  UnscrambleBuffer(image, length);
  return Parse(image, static_cast<size_t>(length));
}

bool CSCRIPT::Parse(const void* image, size_t length)
{
  Unload();
  systemLock = releaseAfterCall = steppingOff = 0;
  bool ok = false;
  // Guards the unsigned subtraction below: 2 bytes less a 4-byte header would wrap round to a huge
  // length.
  if (length >= CSCRAMBLER::HEADER_BYTES) {
    SCRIPTREADER reader(static_cast<const unsigned char*>(image) + CSCRAMBLER::HEADER_BYTES,
                        length - CSCRAMBLER::HEADER_BYTES);
    // The counts come from the image, so an allocation may fail; that is treated like bad data
    // instead of letting the exception reach the caller.
    try {
      ok = ParseBody(reader);
    } catch (const std::bad_alloc&) {
      ok = false;
    }
  }
  if (!ok) {
    // ParseBody may have stored flags and part of the statements before it failed; both are
    // dropped here.
    Unload();
    systemLock = releaseAfterCall = steppingOff = 0;
  }
  return ok;
}

bool CSCRIPT::ParseBody(SCRIPTREADER& reader)
{
  int32_t count;
  if (!reader.ReadInt(count)) return false;
  // A count of zero is a valid script with nothing more to read; the run loop ends it at once,
  // since position 0 already reaches statementCount.
  if (count == 0) return true;
  if (count < 0) return reader.Fail();
  if (!reader.ReadInt(systemLock) || !reader.ReadInt(releaseAfterCall) || !reader.ReadInt(steppingOff)) {
    return false;
  }
  // Locals must be read before the statements, whose operators and arguments are read against
  // them.
  if (!locals.Read(reader)) return false;
  locals.ResetValues();
  if (!ReadLabels(reader)) return false;

  // The smallest stored size of one statement, 36 bytes or 68 in a debug build, is used to check
  // the count before memory is allocated for it.
  const size_t statementSize = kStatementSize + (g_DebugBuild ? SCRIPT::kDebugTextSize : 0);
  if (!reader.CanHold(static_cast<uint32_t>(count), statementSize)) return false;
  statements.Allocate(count, "Script", 191);
  statementCount = count;
  for (int32_t i = 0; i < count; ++i) {
    if (!ReadStatement(reader, *statements.GetAt(i))) return false;
  }
  return true;
}

bool CSCRIPT::ReadLabels(SCRIPTREADER& reader)
{
  int32_t count;
  if (!reader.ReadInt(count)) return false;
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), 4)) return reader.Fail();
  labels.Allocate(count, "Script", 72);
  labelCount = count;
  for (int32_t i = 0; i < count; ++i) {
    if (!reader.ReadInt(*labels.GetAt(i))) return false;
  }
  return true;
}

bool CSCRIPT::ReadStatement(SCRIPTREADER& reader, SCRIPT& s)
{
  if (g_DebugBuild && !reader.ReadBytes(s.debugText, sizeof s.debugText)) return false;
  // The order of these reads is the stored layout; code and the three counts decide which parts
  // follow.
  if (!reader.ReadInt(s.code) || !reader.ReadInt(s.reserved[0]) || !reader.ReadInt(s.reserved[1]) ||
      !reader.ReadInt(s.reserved[2]) || !reader.ReadInt(s.jump) || !reader.ReadInt(s.line) ||
      !reader.ReadInt(s.operatorCount) || !reader.ReadInt(s.argumentCount) || !reader.ReadInt(s.caseCount)) {
    return false;
  }
  if (s.operatorCount < 0 || s.argumentCount < 0 || s.caseCount < 0) return reader.Fail();
  // The text record comes straight after the fixed part, ahead of operators, arguments and cases.
  if (s.code == CMD_TEXT_LINE) {
    s.text.Allocate(1, "Script", 216);
    if (!s.text.GetAt(0)->Read(reader)) return false;
  }
  // The no-op's expression is never evaluated: as statement 0 it is the parameter list, whose
  // entries outside the tables the call skips.
  if (s.operatorCount > 0 &&
      !ReadOperatorList(reader, locals, s.operatorCount, s.operators, "Script", 222, s.code != CMD_NO_OP)) {
    return false;
  }
  if (s.argumentCount > 0) {
    if (!reader.CanHold(static_cast<uint32_t>(s.argumentCount), 4)) return false;
    s.arguments.Allocate(s.argumentCount, "Script", 228);
    for (int32_t i = 0; i < s.argumentCount; ++i) {
      if (!ReadArgument(reader, locals, *s.arguments.GetAt(i))) return false;
    }
  }
  if (s.caseCount > 0) {
    if (!reader.CanHold(static_cast<uint32_t>(s.caseCount), kCaseSize)) return false;
    s.cases.Allocate(s.caseCount, "Script", 234);
    for (int32_t i = 0; i < s.caseCount; ++i) {
      CASE& c = *s.cases.GetAt(i);
      if (!reader.ReadInt(c.value) || !reader.ReadInt(c.jump) || !reader.ReadInt(c.isDefault)) return false;
    }
  }
  return true;
}

void UnscrambleBuffer(void* buffer, int length)
{
  if (!buffer || length < CSCRAMBLER::HEADER_BYTES) return;
  CSCRAMBLER scrambler;
  scrambler.RestoreImage(buffer, length);
}

void CSCRIPTLIST::Release(CSCRIPT* script)
{
  if (!script) return;
  // The pending pointer is read through its address at each call, so a switch set later counts
  // too. Names are compared, not objects.
  if (m_pendingScript && *m_pendingScript && (*m_pendingScript)->name == script->name) return;
  CMAPLIST<CSCRIPT>::Release(script);
}

void CSCRIPTLIST::DeleteAll() { CMAPLIST<CSCRIPT>::DeleteAll(); }

CSCRIPT* LoadScript(CSCRIPT* /*caller*/, const char* scriptName)
{
  if (!scriptName) StopWithError("%s", kNullNameMessage);
  if (!*scriptName) StopWithError("%s", kEmptyNameMessage);
  // The list compares exactly: a script is loaded, and kept, under its name in lower case. Names
  // of the usual length are folded on the stack: a call looks its callee up every time.
  char local[MAX_PATH];
  const size_t length = std::strlen(scriptName);
  // Leaves room for the terminator: with MAX_PATH 260, names up to 259 characters are folded here,
  // longer ones go through the CSTRING below.
  if (length < sizeof local) {
    std::memcpy(local, scriptName, length + 1);
    LowerAscii(local);
    if (CSCRIPT* found = g_ScriptList.Find(local)) return found;
  }
  CSTRING lower(scriptName);
  lower.MakeLower();
  if (CSCRIPT* found = g_ScriptList.Find(lower.GetString())) return found;
  CSCRIPT* script = new CSCRIPT;
  // The script joins the list only after a successful load, so a failed one can be deleted here
  // without leaving an entry behind.
  if (!script->Load(lower.GetString())) {
    delete script;
    StopWithError(kLoadFailedMessage, lower.GetString());
  }
  g_ScriptList.Add(script);
  return script;
}
