// The command base of every command group, the dispatch of a statement to its group by the high
// part of its code, and the accessors through which commands read and write their arguments.
#pragma once
#include <cstdint>
#include "script/Operand.h"
#include "core/cArray.h"

class CSCRIPT;
struct SCRIPT;
struct SPRITE_OBJ;
struct FONT;
struct BUTTON_GROUP;
struct INPUT_OBJ;
struct SOUND;
class CRECT;
class CRECTLIST;
class CLINELIST;
class CSTRING;
struct CCOLOR;

// Result codes of a statement, as the run loop reads them; RunScript answers COMMAND_END,
// COMMAND_STOP or COMMAND_SWITCH. Any value not named here runs the statement again.
enum COMMANDRESULT : int32_t {
  COMMAND_UNKNOWN = -1,  // a code the group does not handle: skipped like a finished statement
  COMMAND_PASS = 0,      // moves on, as COMMAND_DONE
  COMMAND_DONE = 1,      // moves on by the statement's jump offset, or by one
  COMMAND_END = 2,       // the script returns
  COMMAND_AGAIN = 3,     // the same statement again (the statement may have moved the position)
  COMMAND_STOP = 4,      // the program stops
  COMMAND_SWITCH = 5,    // the script ends and the script thread goes on in g_PendingScript
  COMMAND_EXIT = 6,      // the script returns, as COMMAND_END
};

class CCOMMAND {
public:
  CCOMMAND() = default;
  virtual ~CCOMMAND();
  CCOMMAND(const CCOMMAND&) = delete;
  CCOMMAND& operator=(const CCOMMAND&) = delete;

  // Executes the script's current statement: Bind, then the command of the full code; a code
  // the group does not handle answers COMMAND_UNKNOWN.
  virtual int Execute(CSCRIPT* script) = 0;
  // Whether the statement of that code is marked quick in the group's table.
  virtual bool IsQuick(int32_t code) const;
  // The statement name of a code of the group, null for a code its table lacks.
  virtual const char* NameOf(int32_t code) const;

  // The two steps of a group's Execute before its table (CCOMMANDGROUP); a group that needs more
  // hides them with its own.
  void BindStatement(CSCRIPT* running) { Bind(running); }
  bool BindOperands() { return true; }
  // The code of the bound statement; 0 without one.
  int32_t StatementCode() const;

  // Records the script, its position and the statement there, has the statement's arguments
  // evaluated when the take-arguments flag is set, and sets the result code to COMMAND_DONE.
  void Bind(CSCRIPT* script);

  // Argument accessors; i counts from 0. An index outside the evaluated arguments reads 0, false,
  // 0.0 or null and writes nothing.
  int32_t GetArgInt(int i) const;
  int32_t GetArgIntValue(int i) const { return GetArgInt(i); }
  bool GetArgBool(int i) const;
  float GetArgFloat(int i) const;
  const char* GetArgText(int i) const;
  int32_t* GetArgIntPtr(int i) const;
  BOOLVALUE* GetArgBoolPtr(int i) const;
  float* GetArgFloatPtr(int i) const;
  CSTRING* GetArgStringPtr(int i) const;
  VARIABLE_DECL* GetArgIntDecl(int i) const { return DeclOf(i, KIND_INT); }
  VARIABLE_DECL* GetArgBoolDecl(int i) const { return DeclOf(i, KIND_BOOL); }
  VARIABLE_DECL* GetArgFloatDecl(int i) const { return DeclOf(i, KIND_FLOAT); }
  VARIABLE_DECL* GetArgStringDecl(int i) const { return DeclOf(i, KIND_STRING); }
  void SetArgInt(int i, int32_t v) const;
  void SetArgRect(int i, const CRECT& rectangle) const;
  SPRITE_OBJ* GetArgSprite(int i) const;
  VARIABLE_DECL* GetArgSpriteDecl(int i) const { return DeclOf(i, KIND_SPRITE); }
  FONT* GetArgFont(int i) const;
  SOUND* GetArgSound(int i) const;
  VARIABLE_DECL* GetArgSoundDecl(int i) const { return DeclOf(i, KIND_SOUND); }
  VARIABLE_DECL* GetArgFontDecl(int i) const { return DeclOf(i, KIND_FONT); }
  CRECT* GetArgRect(int i) const;
  CRECTLIST* GetArgRectList(int i) const;
  VARIABLE_DECL* GetArgRectListDecl(int i) const { return DeclOf(i, KIND_RECTLIST); }
  CLINELIST* GetArgLineList(int i) const;
  VARIABLE_DECL* GetArgLineListDecl(int i) const { return DeclOf(i, KIND_LISTSTRING); }
  TIMERVALUE* GetArgTimer(int i) const;
  BUTTON_GROUP* GetArgButtonGroup(int i) const;
  VARIABLE_DECL* GetArgButtonGroupDecl(int i) const { return DeclOf(i, KIND_BUTTON); }
  INPUT_OBJ* GetArgInput(int i) const;
  // The colour of the int arguments i to i + 3 (alpha, red, green, blue), each cut to 8 bits.
  CCOLOR& GetArgColour(CCOLOR& result, int i) const;

  // The elements of argument i's kind from its element to the end of its array: 1 for a lone
  // variable or a reference, 0 without one.
  int64_t GetArgElements(int i, int kind) const;

  // The evaluated argument i, null outside the arguments.
  const OPERATORRESULT* GetArg(int i) const;
  int GetArgCount() const { return static_cast<int>(arguments.GetCount()); }

  CSCRIPT* script = nullptr;
  SCRIPT* statement = nullptr;
  int32_t position = 0;
  CPOINTER<OPERATORRESULT> arguments;  // a view of the script's evaluated arguments, never owned
  int32_t resultCode = COMMAND_DONE;
  bool takeArguments = true;

private:
  void* ValueOf(int i, int kind) const;
  VARIABLE_DECL* DeclOf(int i, int kind) const;
};

constexpr int kCommandGroups = 27;

// The groups by code / 256. A group not built yet is an empty entry: its statements are
// reported as unknown.
extern CCOMMAND* g_CommandTable[kCommandGroups];
// The GDI twin of the sprite group (entry GROUP_SPRITE) while drawing goes through GDI; null until it exists.
extern CCOMMAND* g_GdiSpriteCommand;

// Runs the script's current statement through its group and answers the result code. A code
// whose group is empty or outside the table is reported as an error of the compiled script;
// when the player goes on the statement is skipped (COMMAND_UNKNOWN).
int DispatchCommand(CSCRIPT* script);

extern const char kUnknownStatementMessage[];
