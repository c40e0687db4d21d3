/*
 * Reads the postfix expressions of compiled statements from a script. ReadArgument takes an item
 * count and hands over to ReadOperatorList, which allocates the array and has each OPERATOR read
 * itself; the first failure ends the whole chain with false.
 */
#include "script/Argument.h"
#include "game/ScriptReader.h"
#include "script/VariableFrame.h"

bool OPERATOR::Read(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, bool checkLocals)
{
  // The order is that of the stored record: six 4-byte integers, one byte and a 4-byte float make
  // the 29 bytes of kStoredSize.
  if (!reader.ReadInt(opCode) || !reader.ReadInt(kind) || !reader.ReadInt(varIndex) || !reader.ReadInt(dimension) ||
      !reader.ReadInt(stringLength) || !reader.ReadInt(immInt) || !reader.ReadByte(immBool) ||
      !reader.ReadFloat(immFloat)) {
    return false;
  }
  if (stringLength < 0) return reader.Fail();
  if (stringLength > 0 && !reader.ReadText(static_cast<uint32_t>(stringLength), text)) return false;
  // A local operand names its declaration by index: it must exist in this script.
  if (checkLocals && kind >= 0 && kind < kValueKinds && (varIndex < 0 || varIndex >= locals.GetCount(kind))) {
    return reader.Fail();
  }
  return true;
}

bool ReadOperatorList(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, int32_t count, CPOINTER<OPERATOR>& items,
                      const char* tagFile, int tagLine, bool checkLocals)
{
  // Checked before allocating, so a damaged count cannot ask for a huge array: 100 items need at
  // least 2900 bytes left.
  if (count < 0 || !reader.CanHold(static_cast<uint32_t>(count), OPERATOR::kStoredSize)) {
    return reader.Fail();
  }
  items.Allocate(count, tagFile, tagLine);
  for (int32_t i = 0; i < count; ++i) {
    if (!items.GetAt(i)->Read(reader, locals, checkLocals)) return false;
  }
  return true;
}

bool ReadArgument(SCRIPTREADER& reader, const CVARIABLEFRAME& locals, ARGUMENT& argument)
{
  if (!reader.ReadInt(argument.itemCount)) return false;
  return ReadOperatorList(reader, locals, argument.itemCount, argument.items, "Argument", 9);
}
