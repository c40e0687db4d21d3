#include "game/StartupLog.h"
#include <atomic>
#include "core/cDebugLog.h"
#include "system/cProcess.h"

namespace {

const char* const kStepNames[STARTUP_STEPS] = {
    "entry",     "window",  "settings", "skipmap",      "folders",      "globaldata", "scripts",
    "menu",      "display", "sound",    "cdaudio",      "midi",         "text",       "mixer",
    "keyassign", "cursor",  "shown",    "scriptthread", "firstpresent",
};

// The first present comes from the script thread, the other steps from the UI thread.
std::atomic<bool> g_Logged[STARTUP_STEPS];

}  // namespace

const char* GetStartupStepName(int step) { return step >= 0 && step < STARTUP_STEPS ? kStepNames[step] : ""; }

void LogStartupStep(STARTUPSTEP step)
{
  // Read first: the first-present step is asked at every present.
  if (step < 0 || step >= STARTUP_STEPS || g_Logged[step].load() || g_Logged[step].exchange(true)) return;
  DebugPrintf("start-up %s %.1f ms\n", kStepNames[step], GetMillisecondsSinceProcessStart());
}
