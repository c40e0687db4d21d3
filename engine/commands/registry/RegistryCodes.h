// The statement codes of command group 24, the registry, and the scripts' root numbers.
// Header-only: the game writer and the tests write statements by these names.
#pragma once
#include <cstdint>
#include "script/CommandList.h"

// The group's one list (script/CommandList.h): the codes below and the group's table.
#define REGISTRY_COMMAND_LIST(X)                                         \
  X(CMD_REG_OPEN, 0x1800, RegOpen, RegOpen, false)                       \
  X(CMD_REG_CREATE, 0x1801, RegCreate, RegCreate, false)                 \
  X(CMD_REG_CLOSE, 0x1802, RegClose, RegClose, false)                    \
  X(CMD_REG_READ, 0x1803, RegRead, RegRead, false)                       \
  X(CMD_REG_WRITE, 0x1804, RegWrite, RegWrite, false)                    \
  X(CMD_REG_DELETE_VALUE, 0x1805, RegDeleteValue, RegDeleteValue, false) \
  X(CMD_REG_DELETE_KEY, 0x1806, RegDeleteKey, RegDeleteKey, false)

enum REGISTRYCODE : int32_t { REGISTRY_COMMAND_LIST(COMMAND_CODE) };

enum REGISTRYROOT : int32_t {
  REGROOT_CLASSES_ROOT = 0,
  REGROOT_CURRENT_USER = 1,
  REGROOT_LOCAL_MACHINE = 2,
  REGROOT_USERS = 3,
  kRegistryRoots = 4,
};
