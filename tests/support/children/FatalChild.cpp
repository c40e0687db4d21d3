// Started by the fatal-error tests: shows the box the mode asks for, as the library does when it
// cannot go on, and ends the way the library ends it.
#include <cstring>
#include "core/cDebugLog.h"
#include "graphics/cBitmap.h"
#include "graphics/gdi/cEffect.h"

int main(int argc, char** argv)
{
  const char* mode = argc > 1 ? argv[1] : "";
  if (std::strcmp(mode, "fatal") == 0)
    ShowFatalError("エフェクトが初期化されていません", "C:\\halvo\\lumen\\cEffect.cpp", 321);
  if (std::strcmp(mode, "fatal-plain-name") == 0) ShowFatalError("text", "cEffect.cpp", 7);
  if (std::strcmp(mode, "effect-uninitialised") == 0) {
    // Drawing before the entry point set the effects up.
    CBITMAP picture;
    picture.Create(2, 2, 32, 0);
    picture.Lock(CRECT());
    CEFFECT effect;
    effect.SetDestination(&picture.GetPixelBuffer());
    effect.Run(CEFFECT::TYPE_FILL);
    return 4;
  }
  if (std::strcmp(mode, "log-fatal") == 0 || std::strcmp(mode, "log-box") == 0) {
    const bool fatal = mode[4] == 'f';
    g_DebugLog.SetFlags((fatal ? CDEBUGLOG::OUT_FATALBOX : CDEBUGLOG::OUT_BOX) | CDEBUGLOG::PART_SOURCE |
                        CDEBUGLOG::PART_LINE);
    g_DebugLog.SetCaption("ログ");
    g_DebugLog.PrintAt("Effect", 12, "value %d", 7);
    return 3;  // reached only when the box lets the program go on
  }
  return 2;
}
