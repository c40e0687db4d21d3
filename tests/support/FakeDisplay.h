// A display with a fixed mode list that records the changes asked of it: the virtual display of
// the test machine offers a single mode, so mode changes are tested through this source.
#pragma once
#include <windows.h>
#include <vector>
#include "window/cDisplayMode.h"

namespace halvotest {

class FakeDisplay : public CDISPLAYMODESOURCE {
public:
  struct Mode {
    int width, height, bits, rate;
  };
  std::vector<Mode> modes{
      {800, 600, 32, 60}, {640, 480, 16, 60}, {640, 480, 32, 60}, {640, 480, 32, 72}, {1024, 768, 32, 60}};
  int desktopBits = 32;
  LONG testAnswer = DISP_CHANGE_SUCCESSFUL;
  LONG changeAnswer = DISP_CHANGE_SUCCESSFUL;
  LONG restoreAnswer = DISP_CHANGE_SUCCESSFUL;
  int tests = 0, changes = 0, restores = 0;
  DEVMODEA last{};

  bool ReadDesktop(int& bits, int& width, int& height, int& refresh) override
  {
    bits = desktopBits;
    width = 1600;
    height = 1200;
    refresh = 60;
    return true;
  }
  BOOL EnumMode(DWORD number, DEVMODEA* mode) override
  {
    if (number >= modes.size()) return FALSE;
    mode->dmPelsWidth = modes[number].width;
    mode->dmPelsHeight = modes[number].height;
    mode->dmBitsPerPel = modes[number].bits;
    mode->dmDisplayFrequency = modes[number].rate;
    return TRUE;
  }
  LONG ChangeMode(DEVMODEA* mode, DWORD flags) override
  {
    if (!mode) {
      ++restores;
      return restoreAnswer;
    }
    last = *mode;
    if (flags == CDS_TEST) {
      ++tests;
      return testAnswer;
    }
    ++changes;
    return changeAnswer;
  }
};

}  // namespace halvotest
