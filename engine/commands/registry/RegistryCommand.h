// Command group 24: values in the Windows registry under one key at a time (g_Registry): strings
// as string values, int, bool and float arrays as binary values.
#pragma once
#include <cstdint>
#include "script/CommandTable.h"
#include "commands/registry/RegistryCodes.h"
#include "script/Command.h"
#include "system/cRegistry.h"

class CREGISTRYCOMMAND : public CCOMMANDGROUP<CREGISTRYCOMMAND> {
public:
  // From REGISTRY_COMMAND_LIST.
  static const CCOMMANDTABLE<CREGISTRYCOMMAND>& Table();

  int RegOpen();
  int RegCreate();
  int RegClose();
  int RegRead();
  int RegWrite();
  int RegDeleteValue();
  int RegDeleteKey();

private:
  // The root key of argument 0; null (reported as out of range) for a number outside 0-3.
  HKEY RootOfArgument();
};

extern CREGISTRYCOMMAND g_RegistryCommand;
// The one key the scripts work on; closed at the program's end.
extern CREGISTRY g_Registry;
