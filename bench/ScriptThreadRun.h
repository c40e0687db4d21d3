// One timed run of a script from its start on the script thread, through the real run loop.
#pragma once
#include <windows.h>
#include "core/cClock.h"
#include "host/EngineParts.h"
#include "script/CallStack.h"
#include "script/RunLoop.h"
#include "script/Script.h"

namespace benchrun {

struct RUN {
  CSCRIPT* script;
  double ms;
};

inline unsigned __stdcall Body(void* argument)
{
  RUN* run = static_cast<RUN*>(argument);
  run->script->position = 0;
  const double start = GetPerformanceMilliseconds();
  RunScript(run->script);
  run->ms = GetPerformanceMilliseconds() - start;
  g_ScriptThread.exitFlag = 1;
  return 0;
}

// The milliseconds the run took; negative when the script thread did not start.
inline double RunOnScriptThread(CSCRIPT* script)
{
  RegisterEngineParts();
  RUN run{script, 0.0};
  g_CallStack.depth = -1;
  if (!g_ScriptThread.Start(Body, &run)) return -1.0;
  WaitForSingleObject(g_ScriptThread.GetHandle(), INFINITE);
  g_ScriptThread.waitFlag = 1;
  g_ScriptThread.Stop();
  return run.ms;
}

}  // namespace benchrun
