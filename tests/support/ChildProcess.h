// Child processes for tests of code that ends its process: the test starts the child, answers its
// message box as the player would, and reads its exit code.
#pragma once
#include <windows.h>
#include <string>
#include "Player.h"

namespace halvotest {

struct ChildRun {
  bool started = false;
  bool ended = false;  // false: it had to be terminated after the time-out
  DWORD exitCode = 0;
  BoxSeen box;         // the box that was answered, if one came up
  std::string output;  // what it wrote (RunCapturingOutput only)
};

// The argument that tells a test executable run by RunTestInChild that the parent answers its
// boxes: the child's own listener for unexpected boxes stays off.
constexpr char kParentAnswersBoxes[] = "--halvo_parent_answers_boxes";

// Starts program with the arguments, answers the first box captioned `caption` (any box when
// null) with the button, and waits for the child to end.
ChildRun RunChild(const std::string& program, const std::string& arguments, const char* caption = nullptr,
                  int buttonId = IDOK, DWORD timeoutMs = 20000);

// Starts program with the arguments, its standard output and error read into `output`, and
// waits for it to end. Its boxes are its own business (or the listener's).
ChildRun RunCapturingOutput(const std::string& program, const std::string& arguments, DWORD timeoutMs = 20000);

// The path of a program in the folder of the running test executable.
std::string ProgramBeside(const char* name);

// Runs this test executable again with only the test named "Suite.Name" (usually a DISABLED_
// one, so that it runs only when asked for).
ChildRun RunTestInChild(const std::string& testName, const char* caption = nullptr, int buttonId = IDOK,
                        DWORD timeoutMs = 20000);

}  // namespace halvotest
