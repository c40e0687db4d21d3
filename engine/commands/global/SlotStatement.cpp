/*
 * Connects script statements to the operator-slot programs. Each handler picks its program through
 * Program, which takes the number from argument 0, and does nothing more when that number is
 * refused. Scripts fill a program, bind arrays and set registers first; SlotRun then executes it,
 * reports a fault and leaves the result in the staging area of the result queue.
 */
#include "game/ErrorReport.h"
#include "commands/global/GlobalCommand.h"
#include "commands/global/OperatorSlot.h"
#include "script/ResultQueue.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "script/Variable.h"

namespace {

const char kSlotOperandMessage[] = "演算スロット[ %d ]の命令 %d のオペランド %d は値を指していません。";
const char kSlotPointerMessage[] =
    "演算スロット[ %d ]の命令 %d のポインタ番号 %d は 1 以上 9 未満で設定しなくてはいけません。";
const char kSlotDivideMessage[] = "演算スロット[ %d ]の命令 %d で 0 による除算が行われました。";

// Run asks this only between repeated passes, so a pass under way is finished first. Without it, a
// program whose flag stays set and whose cycles keep passing would not end on shutdown.
bool StopRequested() { return !IsRunning() || g_QuitRequest.load() != 0; }

void ReportSlotFault(int n, const SLOTFAULT& f)
{
  switch (f.code) {
    case SLOTFAULT::NONE: return;
    case SLOTFAULT::OUT_OF_RANGE: ReportOrStop(kBoundViolationMessage, f.name ? f.name : ""); return;
    // Instruction positions are 0-based in the fault and shown from 1, so position 0 is reported
    // as instruction 1.
    case SLOTFAULT::NO_VALUE: ReportOrStop(kSlotOperandMessage, n, f.instruction + 1, f.operand); return;
    case SLOTFAULT::BAD_POINTER_SLOT: ReportOrStop(kSlotPointerMessage, n, f.instruction + 1, f.operand); return;
    case SLOTFAULT::ZERO_DIVISOR: ReportOrStop(kSlotDivideMessage, n, f.instruction + 1); return;
  }
  StopOnFatalError();  // a fault code of its own kind
}

}  // namespace

COPERATORSLOTLIST* CGLOBALCOMMAND::Program()
{
  // The upper bound is exclusive: program numbers run from 0 to 255.
  const int32_t n = GetArgInt(0);
  return CheckArgumentRange(0, kOperatorSlotLists, n, 1) ? &g_OperatorSlotLists[n] : nullptr;
}

int CGLOBALCOMMAND::SlotAddInstruction()
{
  // Operands and operation are stored as given; they are judged only when the instruction runs.
  if (COPERATORSLOTLIST* program = Program())
    program->AddInstruction(GetArgInt(1), GetArgInt(2), GetArgInt(3), GetArgInt(4));
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SlotClear()
{
  if (COPERATORSLOTLIST* program = Program()) {
    // Clear drops the instructions and Reset the bindings, registers and modes; either alone would
    // leave part of the old program behind.
    program->Clear();
    program->Reset();
  }
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SlotRun()
{
  if (COPERATORSLOTLIST* program = Program()) {
    SLOTFAULT fault;
    const int32_t r = program->Run(GetArgInt(1), fault, StopRequested);
    ReportSlotFault(GetArgInt(0), fault);
    // A fault also yields -1, the same value as a mode 0 run that met no stop instruction.
    g_ResultQueue.staging.intValue = r;
  }
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SlotBindArray()
{
  COPERATORSLOTLIST* program = Program();
  if (!program) return COMMAND_DONE;
  const int32_t slot = GetArgInt(1);
  if (!CheckArgumentRange(1, 9, slot, 2)) return COMMAND_DONE;
  const OPERATORRESULT* a = GetArg(2);
  const VARIABLE_DECL* decl = a ? a->decl[KIND_INT] : nullptr;
  int64_t first = 0;
  // Anything but an element of a directly declared int array leaves the slot's earlier binding in
  // place, without a message.
  if (!decl || decl->reference || !decl->PositionOf(a->value[KIND_INT], first)) return COMMAND_DONE;
  // The view points at the variable's own storage, so instructions write into the script's array
  // itself.
  const INTARRAYVIEW view{static_cast<int32_t*>(decl->storage), decl->count, decl->name};
  program->BindArray(slot, view, static_cast<int32_t>(first), GetArgInt(3));
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SlotSetMode()
{
  COPERATORSLOTLIST* program = Program();
  if (!program) return COMMAND_DONE;
  const int32_t mode = GetArgInt(1);
  // Mode 0 asks for the cycle at which a stop instruction ended the run, mode 1 for the number of
  // passed cycles. The -1 set by Reset acts like mode 1.
  if (CheckArgumentRange(0, 2, mode, 2)) program->resultMode = mode;
  return COMMAND_DONE;
}

int CGLOBALCOMMAND::SlotSetRegister()
{
  if (COPERATORSLOTLIST* program = Program()) program->SetRegister(GetArgInt(1), GetArgInt(2));
  return COMMAND_DONE;
}
