// The statement codes of command group 24, the registry. Header-only: the game writer and the
// tests write statements by these names.
#pragma once
#include <cstdint>

enum REGISTRYCODE : int32_t {
  CMD_REG_OPEN = 0x1800,
  CMD_REG_CREATE = 0x1801,
  CMD_REG_CLOSE = 0x1802,
  CMD_REG_READ = 0x1803,
  CMD_REG_WRITE = 0x1804,
  CMD_REG_DELETE_VALUE = 0x1805,
  CMD_REG_DELETE_KEY = 0x1806,
};

// The script's root numbers.
enum REGISTRYROOT : int32_t {
  REGROOT_CLASSES_ROOT = 0,
  REGROOT_CURRENT_USER = 1,
  REGROOT_LOCAL_MACHINE = 2,
  REGROOT_USERS = 3,
  kRegistryRoots = 4,
};
