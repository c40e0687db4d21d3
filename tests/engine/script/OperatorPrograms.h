// How long the differential test of random programs runs: the test's fixed seeds by default; the
// program fuzz driver (bench/FuzzPrograms.cpp) sets a longer run with seeds of its own.
#pragma once
#include <cstdint>

struct PROGRAMRUN {
  uint32_t seed = 20261219;  // program n is made from seed + n
  int programs = 120;
  bool listAll = false;   // print every program, not only one that failed
  bool coverage = false;  // print how often each operator met each pair of kinds
};

extern PROGRAMRUN g_ProgramRun;
