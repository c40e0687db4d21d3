/*
 * Carries out the registry statements by turning script arguments into calls on g_Registry, whose
 * open key lasts from one statement to the next. A script therefore opens a key first, then reads,
 * writes or deletes values in it, and closes it; deleting a key works from a root and a path
 * instead. Outcomes go to the result queue as a bool, except that a read fills the script's own
 * variable and a write leaves no result.
 */
#include "commands/registry/RegistryCommand.h"
#include <cstring>
#include "commands/file/DataFile.h"
#include "core/cString.h"
#include "game/ErrorReport.h"
#include "script/ResultQueue.h"
#include "script/Script.h"

CREGISTRYCOMMAND g_RegistryCommand;
CREGISTRY g_Registry;

COMMAND_TABLE(CREGISTRYCOMMAND, REGISTRY_COMMAND_LIST)

namespace {

const HKEY kRootKeys[kRegistryRoots] = {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS};

// The first of the value kinds that the argument designates, in the order of the tests; -1.
int ValueKindOf(const OPERATORRESULT* argument)
{
  if (!argument) return -1;
  for (int kind : {KIND_STRING, KIND_INT, KIND_BOOL, KIND_FLOAT})
    if (argument->value[kind]) return kind;
  return -1;
}

}  // namespace

HKEY CREGISTRYCOMMAND::RootOfArgument()
{
  const int32_t root = GetArgInt(0);
  // The upper bound is exclusive, so 0 to 3 index the table. With a null root the callers' &&
  // skips the registry call and the result is false.
  return CheckArgumentRange(0, kRegistryRoots, root, 1) ? kRootKeys[root] : nullptr;
}

int CREGISTRYCOMMAND::RegOpen()
{
  // Opens the key, creating it when it is missing.
  const HKEY root = RootOfArgument();
  g_ResultQueue.staging.boolValue = root && g_Registry.Create(root, GetArgText(1));
  return resultCode;
}

int CREGISTRYCOMMAND::RegCreate()
{
  // An existing key only.
  const HKEY root = RootOfArgument();
  g_ResultQueue.staging.boolValue = root && g_Registry.Open(root, GetArgText(1));
  return resultCode;
}

int CREGISTRYCOMMAND::RegClose()
{
  g_Registry.Close();
  g_ResultQueue.staging.boolValue = true;
  return resultCode;
}

// A string variable becomes empty when no text is read, while an array keeps its old contents when
// there are no bytes.
int CREGISTRYCOMMAND::RegRead()
{
  const char* name = GetArgText(0);
  const OPERATORRESULT* array = GetArg(1);
  const int kind = ValueKindOf(array);
  if (kind == KIND_STRING) {
    const char* text = g_Registry.ReadString(name);
    *static_cast<CSTRING*>(array->value[kind]) = text ? text : "";
    return resultCode;
  }
  if (kind < 0) return resultCode;
  const DATAELEMENTS<unsigned char> e = ArgumentElements<unsigned char>(array, kind);
  const int size = PlainElementSize(kind);
  const unsigned char* bytes = g_Registry.ReadBinary(name);
  if (!bytes) return resultCode;
  // The smaller limit wins: with 4-byte elements, 6 that fit make 24 bytes, but a stored value of
  // 12 bytes cuts the copy to 12 and leaves the other elements as they were.
  const int64_t wanted = static_cast<int64_t>(ClipCount(GetArgInt(2), e.available)) * size;
  const int64_t count = wanted < g_Registry.GetBinarySize() ? wanted : g_Registry.GetBinarySize();
  if (count > 0) std::memcpy(e.data, bytes, static_cast<size_t>(count));
  // Stored bytes may hold more than 0 and 1, so the copied ones are normalised to valid bools.
  if (kind == KIND_BOOL)
    for (int64_t i = 0; i < count; ++i) e.data[i] = e.data[i] ? 1 : 0;
  return resultCode;
}

int CREGISTRYCOMMAND::RegWrite()
{
  const char* name = GetArgText(0);
  const OPERATORRESULT* array = GetArg(1);
  const int kind = ValueKindOf(array);
  if (kind == KIND_STRING) {
    g_Registry.WriteString(name, static_cast<CSTRING*>(array->value[kind])->GetString());
    return resultCode;
  }
  if (kind < 0) return resultCode;
  const DATAELEMENTS<unsigned char> e = ArgumentElements<unsigned char>(array, kind);
  g_Registry.WriteBinary(name, e.data, ClipCount(GetArgInt(2), e.available) * PlainElementSize(kind));
  return resultCode;
}

int CREGISTRYCOMMAND::RegDeleteValue()
{
  g_ResultQueue.staging.boolValue = g_Registry.DeleteValue(GetArgText(0));
  return resultCode;
}

int CREGISTRYCOMMAND::RegDeleteKey()
{
  const HKEY root = RootOfArgument();
  g_ResultQueue.staging.boolValue = root && CREGISTRY::DeleteKey(root, GetArgText(1));
  return resultCode;
}
