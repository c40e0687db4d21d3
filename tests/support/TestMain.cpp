// The one main() of every test executable.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include "ChildProcess.h"
#include "Player.h"

int main(int argc, char** argv)
{
  // A crash must fail the test, not wait for a debugger dialog.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  // A test run in a child by RunTestInChild has its boxes answered by the parent, as it expects.
  bool parentAnswers = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], halvotest::kParentAnswersBoxes) == 0) {
      parentAnswers = true;
      std::memmove(argv + i, argv + i + 1, (argc - i) * sizeof *argv);
      --argc;
      break;
    }
  }
  testing::InitGoogleTest(&argc, argv);
  if (!parentAnswers) halvotest::StartBoxListener();
  return RUN_ALL_TESTS();
}
