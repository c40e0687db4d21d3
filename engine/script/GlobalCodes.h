// The statement codes of command group 0, the script language's own statements. Header-only: the
// game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define GLOBAL_COMMAND_LIST(X)                                                                       \
  /* Control flow, calls and script switches. */                                                     \
  X(CMD_TEXT_LINE, 0x0001, TextLine, TextLine, false)                                                \
  X(CMD_COND_JUMP, 0x0002, CondJump, CondJump, false)                                                \
  X(CMD_COND_JUMP2, 0x0003, CondJump2, CondJump, false)                                              \
  X(CMD_GOTO, 0x000e, Goto, Goto, false)                                                             \
  X(CMD_RETURN, 0x000f, Return, Return, false)                                                       \
  X(CMD_JUMP, 0x0010, Jump, Jump, false)                                                             \
  X(CMD_JUMP2, 0x0011, Jump2, Jump, false)                                                           \
  X(CMD_SWITCH, 0x0012, Switch, Switch, false)                                                       \
  X(CMD_BOOL_COND_JUMP, 0x0018, BoolCondJump, BoolCondJump, false)                                   \
  X(CMD_COND_JUMP3, 0x0019, CondJump3, CondJump, false)                                              \
  X(CMD_NO_OP, 0x001a, NoOp, NoOp, false)                                                            \
  X(CMD_EXPR_STATEMENT, 0x001b, ExprStatement, ExprStatement, false)                                 \
  X(CMD_CALL, 0x0021, Call, Call, false)                                                             \
  X(CMD_CALL_BY_NAME, 0x0022, CallByName, CallByName, false)                                         \
  X(CMD_JUMP_SCRIPT, 0x0023, JumpScript, JumpScript, false)                                          \
  X(CMD_JUMP_SCRIPT_AT, 0x004e, JumpScriptAt, JumpScriptAt, false)                                   \
  /* Waits, programs and message boxes. */                                                           \
  X(CMD_WAIT_MS, 0x001c, WaitMs, WaitMs, false)                                                      \
  X(CMD_RUN_PROGRAM, 0x001f, RunProgram, RunProgram, false)                                          \
  X(CMD_RUN_PROGRAM_WAIT, 0x0020, RunProgramWait, RunProgramWait, false)                             \
  X(CMD_SHOW_MESSAGE, 0x0024, ShowMessage, ShowMessage, false)                                       \
  X(CMD_SHOW_MESSAGE_EX, 0x0025, ShowMessageEx, ShowMessageEx, false)                                \
  /* Math, clamps, selections and the result queue. */                                               \
  X(CMD_MATH_RANDOM, 0x0026, MathRandom, MathRandom, true)                                           \
  X(CMD_MATH_SIN, 0x0027, MathSin, MathSin, true)                                                    \
  X(CMD_MATH_COS, 0x0028, MathCos, MathCos, true)                                                    \
  X(CMD_MATH_TAN, 0x0029, MathTan, MathTan, true)                                                    \
  X(CMD_MATH_SQRT, 0x002a, MathSqrt, MathSqrt, true)                                                 \
  X(CMD_MATH_POW, 0x002b, MathPow, MathPow, true)                                                    \
  X(CMD_MATH_ABS, 0x002c, MathAbs, MathAbs, true)                                                    \
  X(CMD_MATH_FABS, 0x002d, MathFabs, MathFabs, true)                                                 \
  X(CMD_MATH_ASIN, 0x002e, MathAsin, MathAsin, true)                                                 \
  X(CMD_MATH_ACOS, 0x002f, MathAcos, MathAcos, true)                                                 \
  X(CMD_MATH_ATAN, 0x0030, MathAtan, MathAtan, true)                                                 \
  X(CMD_CLAMP, 0x0034, Clamp, Clamp, true)                                                           \
  X(CMD_ASSIGN_IF_GREATER, 0x0035, AssignIfGreater, AssignIfGreater, true)                           \
  X(CMD_ASSIGN_IF_LESS, 0x0036, AssignIfLess, AssignIfLess, true)                                    \
  X(CMD_SELECT_INT, 0x0037, SelectInt, SelectInt, true)                                              \
  X(CMD_TEST_EQUAL, 0x0038, TestEqual, TestEqual, true)                                              \
  X(CMD_SELECT_FLOAT, 0x0039, SelectFloat, SelectFloat, true)                                        \
  X(CMD_SELECT_STRING, 0x003a, SelectString, SelectString, true)                                     \
  X(CMD_PUSH_RESULT, 0x003b, PushResult, PushResult, false)                                          \
  X(CMD_IN_LIST, 0x003d, InList, InList, true)                                                       \
  /* Array statements. */                                                                            \
  X(CMD_ARRAY_FILL, 0x0031, ArrayFill, ArrayFill, false)                                             \
  X(CMD_ARRAY_SET_LIST, 0x0032, ArraySetList, ArraySetList, false)                                   \
  X(CMD_ARRAY_COPY, 0x0033, ArrayCopy, ArrayCopy, false)                                             \
  X(CMD_ARRAY_UPDATE_WHERE, 0x003e, ArrayUpdateWhere, ArrayUpdateWhere, false)                       \
  X(CMD_ARRAY_UPDATE_WHERE_INDEXED, 0x003f, ArrayUpdateWhereIndexed, ArrayUpdateWhereIndexed, false) \
  X(CMD_ARRAY_COLLECT_WHERE, 0x0040, ArrayCollectWhere, ArrayCollectWhere, false)                    \
  X(CMD_ARRAY_FIND_NTH, 0x0041, ArrayFindNth, ArrayFindNth, false)                                   \
  X(CMD_ARRAY_FIND_ALL, 0x0042, ArrayFindAll, ArrayFindAll, false)                                   \
  X(CMD_ARRAY_FIND_INDEXED, 0x0043, ArrayFindIndexed, ArrayFindIndexed, false)                       \
  X(CMD_ARRAY_COUNT_WHERE, 0x0044, ArrayCountWhere, ArrayCountWhere, false)                          \
  X(CMD_ARRAY_SORT, 0x0045, ArraySort, ArraySort, false)                                             \
  X(CMD_ARRAY_SORT_PAIRED, 0x0046, ArraySortPaired, ArraySortPaired, false)                          \
  X(CMD_ARRAY_GATHER, 0x0047, ArrayGather, ArrayGather, false)                                       \
  /* Operator-slot programs. */                                                                      \
  X(CMD_SLOT_ADD_INSTRUCTION, 0x0048, SlotAddInstruction, SlotAddInstruction, false)                 \
  X(CMD_SLOT_CLEAR, 0x0049, SlotClear, SlotClear, false)                                             \
  X(CMD_SLOT_RUN, 0x004a, SlotRun, SlotRun, false)                                                   \
  X(CMD_SLOT_BIND_ARRAY, 0x004b, SlotBindArray, SlotBindArray, false)                                \
  X(CMD_SLOT_SET_MODE, 0x004c, SlotSetMode, SlotSetMode, false)                                      \
  X(CMD_SLOT_SET_REGISTER, 0x004d, SlotSetRegister, SlotSetRegister, false)

// The enumerators come from the same rows as the group's table, so a statement is added or
// renumbered in the list alone. Rows are ordered by subject, not by number: 0x004e follows 0x0023,
// and the array rows jump from 0x0033 to 0x003e. Look through the whole list before picking a
// number, because C++ accepts two enumerators with equal values without complaint. Some numbers,
// such as 0x003c, have no row. Several codes can share an entry in the fourth column, as CMD_JUMP
// and CMD_JUMP2 do with Jump. The fixed underlying type keeps the enum at 32 bits whatever the
// list holds.
enum GLOBALCODE : int32_t { GLOBAL_COMMAND_LIST(COMMAND_CODE) };
