// Started by the process and run-program tests: waits the milliseconds of its first argument and
// ends with the exit code of the second (300 ms and 0 without them).
#include <windows.h>
#include <cstdlib>

int main(int argc, char** argv)
{
  const int ms = argc > 1 ? std::atoi(argv[1]) : 300;
  const int code = argc > 2 ? std::atoi(argv[2]) : 0;
  if (ms > 0) Sleep(ms);
  return code;
}
