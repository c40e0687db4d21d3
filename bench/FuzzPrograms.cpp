// The differential test of random programs, run longer: programs over every value kind and
// operator go through the run loop's direct forms and through the evaluator, and both must end as
// the test's reference interpreter says (tests/engine/script/OperatorProgramTest.cpp). A program
// that disagrees is listed with its seed;
//   fuzz_programs --seed S --programs 1
// runs exactly that one again.
// Options: --seed S (first seed, default the time), --programs N (default 5000), --list (every
// program), --coverage (how often each operator met each pair of kinds).
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include "OperatorPrograms.h"
#include "Player.h"

int main(int argc, char** argv)
{
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  g_ProgramRun.seed = GetTickCount();
  g_ProgramRun.programs = 5000;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seed") == 0 && i + 1 < argc) {
      g_ProgramRun.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (std::strcmp(argv[i], "--programs") == 0 && i + 1 < argc) {
      g_ProgramRun.programs = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--list") == 0) {
      g_ProgramRun.listAll = true;
    } else if (std::strcmp(argv[i], "--coverage") == 0) {
      g_ProgramRun.coverage = true;
    } else {
      std::fprintf(stderr, "fuzz_programs: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  std::printf("fuzz_programs: seeds %u to %u\n", g_ProgramRun.seed, g_ProgramRun.seed + g_ProgramRun.programs - 1);
  int gtestArgc = 2;
  char filter[] = "--gtest_filter=OperatorProgramTest.RandomProgramsAgreeWithTheReference";
  char* gtestArgv[] = {argv[0], filter, nullptr};
  testing::InitGoogleTest(&gtestArgc, gtestArgv);
  halvotest::StartBoxListener();
  return RUN_ALL_TESTS();
}
