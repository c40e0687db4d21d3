#include "Ini.h"
#include <windows.h>
#include <cstdio>
#include "Environment.h"
#include "ExceptionGuard.h"
#include "Script.h"

CINI g_Ini;

namespace {

// A guarded shutdown step that faulted is named by its number in a box, and the next one runs.
template <class F>
void ShutdownStep(int number, F&& step)
{
  if (RunGuarded(step)) return;
  char text[16];
  std::snprintf(text, sizeof text, "%d", number);
  MessageBoxA(nullptr, text, "Access Violation", MB_ICONERROR);
}

}  // namespace

bool CINI::FlagAt(const CPOINTER<bool>& flags, int index)
{
  // Checked before GetAt: flags the file did not hold are off, without a range report.
  if (index < 0 || index >= static_cast<int>(flags.GetCount())) return false;
  const bool* flag = flags.GetAt(index);
  return flag && *flag;
}

CSTRING CINI::GetProgramFolder() const
{
  CSTRING path;
  path.LoadModuleFileName(nullptr);
  CSTRING folder(path.GetDirectory());
  if (!folder.IsEmpty()) folder += "\\";
  return folder;
}

void CINI::Shutdown()
{
  if (m_ShutDown) return;
  m_ShutDown = true;
  ShutdownStep(0, [] { g_ScriptList.DeleteAll(); });
  ShutdownStep(9, [] { g_Environment.globals.Release(); });
}

bool IsGdiDrawingOn()
{
  return g_Ini.IsOptionOn(CINI::kOptionGdiDrawing);
}

bool UsesUserSaveFolder()
{
  return g_Ini.IsOptionOn(CINI::kOptionUserSaveFolder);
}
