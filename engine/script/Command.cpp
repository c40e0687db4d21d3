/*
 * Runs a script statement by picking the command object of its group and calling its Execute. Bind
 * records the script, position and statement and takes a view of the evaluated arguments, through
 * which the accessors reach values and script variables. GetArg holds the bounds check, so an
 * accessor built on it falls back to zero, false or null for an index out of range. A command
 * object serves every statement of its group, so what it holds is good only until the next Bind.
 */
#include "script/Command.h"
#include "script/CommandTable.h"
#include "elements/Button.h"
#include "game/ErrorReport.h"
#include "elements/Font.h"
#include "game/Ini.h"
#include "script/Script.h"
#include "elements/Sprite.h"
#include "core/cColor.h"
#include "core/cRect.h"

CCOMMAND* g_CommandTable[kCommandGroups] = {};
CCOMMAND* g_GdiSpriteCommand = nullptr;

const char kUnknownStatementMessage[] = "不明な命令が実行されました(命令コード 0x%04x)";

CCOMMAND::~CCOMMAND() { arguments.Free(); }

bool CCOMMAND::IsQuick(int32_t) const { return false; }

const char* CCOMMAND::NameOf(int32_t) const { return nullptr; }

void CCOMMAND::Bind(CSCRIPT* running)
{
  script = running;
  position = running ? running->position : 0;
  statement = running ? running->GetStatement(position) : nullptr;
  if (takeArguments) {
    // A failed evaluation drops the view left by the statement before, so that its values are not
    // read as this one's. With the flag off the view is left as it was.
    if (running && running->EvaluateArguments()) arguments.ShareFrom(running->arguments);
    else arguments.Free();
  }
  resultCode = COMMAND_DONE;
}

int32_t CCOMMAND::StatementCode() const { return statement ? statement->code : 0; }

const OPERATORRESULT* CCOMMAND::GetArg(int i) const
{
  // Tested first: reading past the arguments is a fault of the command, not of the array.
  if (i < 0 || i >= GetArgCount()) return nullptr;
  return arguments.GetAt(i);
}

void* CCOMMAND::ValueOf(int i, int kind) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? argument->value[kind] : nullptr;
}

VARIABLE_DECL* CCOMMAND::DeclOf(int i, int kind) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? argument->decl[kind] : nullptr;
}

int64_t CCOMMAND::GetArgElements(int i, int kind) const
{
  const void* element = ValueOf(i, kind);
  if (!element) return 0;
  const VARIABLE_DECL* decl = DeclOf(i, kind);
  int64_t at = 0;
  // A value without a declaration, a reference, or an element the declaration cannot place counts
  // as one. Otherwise the rest of the array counts: with 10 elements and this one at position 3
  // the answer is 7, itself included.
  if (!decl || decl->reference || !decl->PositionOf(element, at)) return 1;
  return decl->count - at;
}

int32_t CCOMMAND::GetArgInt(int i) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? argument->intValue : 0;
}

bool CCOMMAND::GetArgBool(int i) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument && argument->boolValue != 0;
}

float CCOMMAND::GetArgFloat(int i) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? argument->floatValue : 0.0f;
}

const char* CCOMMAND::GetArgText(int i) const
{
  const OPERATORRESULT* argument = GetArg(i);
  return argument ? argument->stringValue.GetString() : nullptr;
}

// The kind picks the slot and the cast must name the type kept there; in these accessors the two
// change together.
int32_t* CCOMMAND::GetArgIntPtr(int i) const { return static_cast<int32_t*>(ValueOf(i, KIND_INT)); }

BOOLVALUE* CCOMMAND::GetArgBoolPtr(int i) const { return static_cast<BOOLVALUE*>(ValueOf(i, KIND_BOOL)); }

float* CCOMMAND::GetArgFloatPtr(int i) const { return static_cast<float*>(ValueOf(i, KIND_FLOAT)); }

CSTRING* CCOMMAND::GetArgStringPtr(int i) const { return static_cast<CSTRING*>(ValueOf(i, KIND_STRING)); }

void CCOMMAND::SetArgInt(int i, int32_t v) const
{
  if (int32_t* target = GetArgIntPtr(i)) *target = v;
}

void CCOMMAND::SetArgRect(int i, const CRECT& rectangle) const
{
  if (CRECT* target = GetArgRect(i)) {
    target->left = rectangle.left;
    target->top = rectangle.top;
    target->right = rectangle.right;
    target->bottom = rectangle.bottom;
  }
}

SPRITE_OBJ* CCOMMAND::GetArgSprite(int i) const { return static_cast<SPRITE_OBJ*>(ValueOf(i, KIND_SPRITE)); }

SOUND* CCOMMAND::GetArgSound(int i) const { return static_cast<SOUND*>(ValueOf(i, KIND_SOUND)); }

FONT* CCOMMAND::GetArgFont(int i) const { return static_cast<FONT*>(ValueOf(i, KIND_FONT)); }

CRECT* CCOMMAND::GetArgRect(int i) const { return static_cast<CRECT*>(ValueOf(i, KIND_RECT)); }

CRECTLIST* CCOMMAND::GetArgRectList(int i) const { return static_cast<CRECTLIST*>(ValueOf(i, KIND_RECTLIST)); }

CLINELIST* CCOMMAND::GetArgLineList(int i) const { return static_cast<CLINELIST*>(ValueOf(i, KIND_LISTSTRING)); }

TIMERVALUE* CCOMMAND::GetArgTimer(int i) const { return static_cast<TIMERVALUE*>(ValueOf(i, KIND_TIMER)); }

BUTTON_GROUP* CCOMMAND::GetArgButtonGroup(int i) const { return static_cast<BUTTON_GROUP*>(ValueOf(i, KIND_BUTTON)); }

INPUT_OBJ* CCOMMAND::GetArgInput(int i) const { return static_cast<INPUT_OBJ*>(ValueOf(i, KIND_INPUT)); }

CCOLOR& CCOMMAND::GetArgColour(CCOLOR& result, int i) const
{
  // The casts keep the low 8 bits and do not clamp: 256 becomes 0 and -1 becomes 255. An argument
  // past the end reads 0.
  return SetColorArgb(result, static_cast<uint8_t>(GetArgInt(i)), static_cast<uint8_t>(GetArgInt(i + 1)),
                      static_cast<uint8_t>(GetArgInt(i + 2)), static_cast<uint8_t>(GetArgInt(i + 3)));
}

int DispatchCommand(CSCRIPT* script)
{
  const SCRIPT* statement = script ? script->GetStatement(script->position) : nullptr;
  if (!statement) return COMMAND_END;
  const int32_t code = statement->code;
  const int32_t group = GroupOf(code);
  // Code 0x0105 gives group 1; 0x1b00 gives 27, one past the last entry, and so no command. A
  // negative code shifts to a negative group, hence the lower test.
  CCOMMAND* command = group >= 0 && group < kCommandGroups ? g_CommandTable[group] : nullptr;
  // The option is read at every statement, so the twin follows the option of the run.
  if (group == GROUP_SPRITE && IsGdiDrawingOn() && g_GdiSpriteCommand) command = g_GdiSpriteCommand;
  if (!command) {
    ReportOrStop(kUnknownStatementMessage, static_cast<unsigned>(code));
    return COMMAND_UNKNOWN;
  }
  return command->Execute(script);
}
