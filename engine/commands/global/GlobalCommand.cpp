#include "commands/global/GlobalCommand.h"
#include "script/Script.h"

CGLOBALCOMMAND g_GlobalCommand;

namespace {

using G = CGLOBALCOMMAND;

static const COMMANDENTRY<CGLOBALCOMMAND> kGlobalCommands[] = {
  {CMD_TEXT_LINE, "TextLine", &G::TextLine},
  {CMD_COND_JUMP, "CondJump", &G::CondJump},
  {CMD_COND_JUMP2, "CondJump2", &G::CondJump},
  {CMD_GOTO, "Goto", &G::Goto},
  {CMD_RETURN, "Return", &G::Return},
  {CMD_JUMP, "Jump", &G::Jump},
  {CMD_JUMP2, "Jump2", &G::Jump},
  {CMD_SWITCH, "Switch", &G::Switch},
  {CMD_BOOL_COND_JUMP, "BoolCondJump", &G::BoolCondJump},
  {CMD_COND_JUMP3, "CondJump3", &G::CondJump},
  {CMD_NO_OP, "NoOp", &G::NoOp},
  {CMD_EXPR_STATEMENT, "ExprStatement", &G::ExprStatement},
  {CMD_WAIT_MS, "WaitMs", &G::WaitMs},
  {CMD_RUN_PROGRAM, "RunProgram", &G::RunProgram},
  {CMD_RUN_PROGRAM_WAIT, "RunProgramWait", &G::RunProgramWait},
  {CMD_CALL, "Call", &G::Call},
  {CMD_CALL_BY_NAME, "CallByName", &G::CallByName},
  {CMD_JUMP_SCRIPT, "JumpScript", &G::JumpScript},
  {CMD_SHOW_MESSAGE, "ShowMessage", &G::ShowMessage},
  {CMD_SHOW_MESSAGE_EX, "ShowMessageEx", &G::ShowMessageEx},
  {CMD_MATH_RANDOM, "MathRandom", &G::MathRandom, true},
  {CMD_MATH_SIN, "MathSin", &G::MathSin, true},
  {CMD_MATH_COS, "MathCos", &G::MathCos, true},
  {CMD_MATH_TAN, "MathTan", &G::MathTan, true},
  {CMD_MATH_SQRT, "MathSqrt", &G::MathSqrt, true},
  {CMD_MATH_POW, "MathPow", &G::MathPow, true},
  {CMD_MATH_ABS, "MathAbs", &G::MathAbs, true},
  {CMD_MATH_FABS, "MathFabs", &G::MathFabs, true},
  {CMD_MATH_ASIN, "MathAsin", &G::MathAsin, true},
  {CMD_MATH_ACOS, "MathAcos", &G::MathAcos, true},
  {CMD_MATH_ATAN, "MathAtan", &G::MathAtan, true},
  {CMD_ARRAY_FILL, "ArrayFill", &G::ArrayFill},
  {CMD_ARRAY_SET_LIST, "ArraySetList", &G::ArraySetList},
  {CMD_ARRAY_COPY, "ArrayCopy", &G::ArrayCopy},
  {CMD_CLAMP, "Clamp", &G::Clamp, true},
  {CMD_ASSIGN_IF_GREATER, "AssignIfGreater", &G::AssignIfGreater, true},
  {CMD_ASSIGN_IF_LESS, "AssignIfLess", &G::AssignIfLess, true},
  {CMD_SELECT_INT, "SelectInt", &G::SelectInt, true},
  {CMD_TEST_EQUAL, "TestEqual", &G::TestEqual, true},
  {CMD_SELECT_FLOAT, "SelectFloat", &G::SelectFloat, true},
  {CMD_SELECT_STRING, "SelectString", &G::SelectString, true},
  {CMD_PUSH_RESULT, "PushResult", &G::PushResult},
  {CMD_IN_LIST, "InList", &G::InList, true},
  {CMD_ARRAY_UPDATE_WHERE, "ArrayUpdateWhere", &G::ArrayUpdateWhere},
  {CMD_ARRAY_UPDATE_WHERE_INDEXED, "ArrayUpdateWhereIndexed", &G::ArrayUpdateWhereIndexed},
  {CMD_ARRAY_COLLECT_WHERE, "ArrayCollectWhere", &G::ArrayCollectWhere},
  {CMD_ARRAY_FIND_NTH, "ArrayFindNth", &G::ArrayFindNth},
  {CMD_ARRAY_FIND_ALL, "ArrayFindAll", &G::ArrayFindAll},
  {CMD_ARRAY_FIND_INDEXED, "ArrayFindIndexed", &G::ArrayFindIndexed},
  {CMD_ARRAY_COUNT_WHERE, "ArrayCountWhere", &G::ArrayCountWhere},
  {CMD_ARRAY_SORT, "ArraySort", &G::ArraySort},
  {CMD_ARRAY_SORT_PAIRED, "ArraySortPaired", &G::ArraySortPaired},
  {CMD_ARRAY_GATHER, "ArrayGather", &G::ArrayGather},
  {CMD_SLOT_ADD_INSTRUCTION, "SlotAddInstruction", &G::SlotAddInstruction},
  {CMD_SLOT_CLEAR, "SlotClear", &G::SlotClear},
  {CMD_SLOT_RUN, "SlotRun", &G::SlotRun},
  {CMD_SLOT_BIND_ARRAY, "SlotBindArray", &G::SlotBindArray},
  {CMD_SLOT_SET_MODE, "SlotSetMode", &G::SlotSetMode},
  {CMD_SLOT_SET_REGISTER, "SlotSetRegister", &G::SlotSetRegister},
  {CMD_JUMP_SCRIPT_AT, "JumpScriptAt", &G::JumpScriptAt},
};

}  // namespace

const CCOMMANDTABLE<CGLOBALCOMMAND>& CGLOBALCOMMAND::Table()
{
  static const CCOMMANDTABLE<CGLOBALCOMMAND> table(kGlobalCommands);
  return table;
}

bool CGLOBALCOMMAND::IsQuick(int32_t code) const
{
  return Table().IsQuick(code);
}

const char* CGLOBALCOMMAND::NameOf(int32_t code) const
{
  return Table().NameOf(code);
}

int CGLOBALCOMMAND::Execute(CSCRIPT* running)
{
  // Only the pass of a waiting statement skips its argument evaluation.
  const bool waiting = IsWaitingAt(running);
  takeArguments = !waiting;
  Bind(running);
  if (waiting) arguments.ShareFrom(running->arguments);
  takeArguments = true;
  if (!statement) return COMMAND_END;
  return Table().Run(*this, statement->code);
}
