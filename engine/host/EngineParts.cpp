/*
 * Connects the engine's parts at start-up and can tell which connections are absent.
 * RegisterEngineParts runs the four registrations; kEngineHooks pairs a printable name with a test
 * for each required hook. UnsetEngineHooks runs those tests, and ReportUnsetEngineHooks passes the
 * failing names to the error report.
 */
#include "host/EngineParts.h"
#include "commands/CommandGroups.h"
#include "commands/file/FileCommand.h"
#include "commands/global/GlobalCommand.h"
#include "dialogs/SettingsSheet.h"
#include "elements/Font.h"
#include "elements/Sound.h"
#include "presentation/TextSystem.h"
#include "script/Command.h"
#include "game/ErrorReport.h"
#include "script/Script.h"
#include "script/RunLoop.h"

const char kUnsetHookMessage[] = "%s が登録されていません(内部ｴﾗｰ)";

namespace {

struct ENGINEHOOK {
  const char* name;
  // A function rather than a stored value, so the hook is looked at when the check runs, not when
  // the table is built.
  bool (*isSet)();
};

// A hook that every run needs gets its line here, and its registration in RegisterEngineParts.
// Hooks whose null means "none" (the movie player, the edit boxes) are not listed.
const ENGINEHOOK kEngineHooks[] = {
    {"command groups", [] { return AreCommandGroupsRegistered(); }},
    {"g_GdiSpriteCommand", [] { return g_GdiSpriteCommand != nullptr; }},
    {"g_TextLineStep", [] { return g_TextLineStep != nullptr; }},
    {"g_FontGoneHook", [] { return g_FontGoneHook != nullptr; }},
    {"g_SoundGoneHook", [] { return g_SoundGoneHook != nullptr; }},
    {"g_ScriptGoneHook", [] { return g_ScriptGoneHook != nullptr; }},
    {"save failure report", [] { return AreDataFileHooksRegistered(); }},
    {"g_MenuItemScript", [] { return g_MenuItemScript != nullptr; }},
    {"g_PopupItemScript", [] { return g_PopupItemScript != nullptr; }},
    {"g_ApplySettingsChanges", [] { return g_ApplySettingsChanges != nullptr; }},
};

}  // namespace

void RegisterEngineParts()
{
  RegisterCommandGroups();
  RegisterTextSystemHooks();
  RegisterDataFileHooks();
  RegisterSettingsHooks();
}

std::vector<const char*> UnsetEngineHooks()
{
  std::vector<const char*> unset;
  for (const ENGINEHOOK& hook : kEngineHooks)
    if (!hook.isSet()) unset.push_back(hook.name);
  return unset;
}

void ReportUnsetEngineHooks()
{
  // ReadGlobalData sets g_DebugBuild from global.dat, so this check has to come after that load to
  // follow the file's flag.
  if (!g_DebugBuild) return;
  for (const char* name : UnsetEngineHooks()) ReportOrStop(kUnsetHookMessage, name);
}
