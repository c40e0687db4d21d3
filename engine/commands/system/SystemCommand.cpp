/*
 * Carries out the statements of command group 7. A handler reads its arguments through the command
 * base, then acts on shared engine flags, the main window or the request channel, and leaves an
 * answer for the script in g_ResultQueue.staging. Many handlers only raise a flag and return, so
 * the effect comes later and not inside the statement. The save and load screens and the two
 * dialogs take longer: they ask once, then return COMMAND_AGAIN so that the statement is run again
 * until the answer is there. What must survive between those passes lives in m_ScreenAsked,
 * g_SaveScreen and the request objects.
 */
#include "commands/system/SystemCommand.h"
#include <windows.h>
#include "bridge/DialogRequest.h"
#include "bridge/SharedState.h"
#include "bridge/TextBoxRequest.h"
#include "game/Environment.h"
#include "game/Ini.h"
#include "resource.h"
#include "script/Debugger.h"
#include "script/ResultQueue.h"
#include "script/Script.h"
#include "window/cWindow.h"

CSYSTEMCOMMAND g_SystemCommand;
// Goes false together with m_ScreenAsked turning true, and both turn back in the pass that sees
// the screen closed.
bool g_SystemScreenReady = true;

// 404, 405, 406, 409 are items 20, 21, 22 and 25 of menu 6, 800 item 32 of menu 12: the scripts
// a game bound there run as if the player had chosen them.
const int kSystemScreenCommands[kSystemScreens] = {404, 405, 406, 409, 800, IDM_SAVE, IDM_LOAD};

// Tells the script writer that SY_MW does nothing in full screen and that SY_II has to switch to a
// window first. WindowMinimize sends it to the debugger's messages in place of minimizing.
const char kMinimizeInFullScreenMessage[] =
    "フルスクリーンではSY_MWは機能しません。SY_IIと組み合わせてウインドウにしてから実行してください";

COMMAND_TABLE(CSYSTEMCOMMAND, SYSTEM_COMMAND_LIST)

namespace {

// How long a pass of the save-screen wait lasts before it shows the frame again.
constexpr DWORD kScreenPassMs = 100;

// The elements from the one at p to the end of its declaration; 1 for a value that is no element
// of a declaration, 0 for none.
const char* TextOrEmpty(const char* text) { return text ? text : ""; }

}  // namespace

int CSYSTEMCOMMAND::SystemSetFlagA()
{
  // Stored as exactly 0 or 1; SystemGetFlagA reads any value other than 0 as true.
  g_EffectQuality = GetArgBool(0) ? 1 : 0;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemGetFlagA()
{
  g_ResultQueue.staging.boolValue = g_EffectQuality.load() != 0;
  return resultCode;
}

int CSYSTEMCOMMAND::SetWindowCaption()
{
  // The script's text goes in as an argument of "%s" and not as the format itself, so a caption
  // such as "50% done" keeps its percent sign. Without a text the caption becomes empty.
  g_MainWindow.m_Caption.Format("%s", TextOrEmpty(script->FormatArgument(0)));
  return resultCode;
}

int CSYSTEMCOMMAND::SystemExit()
{
  // Only raises the flag: the statement still ends normally with resultCode.
  g_StopAll = 1;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemQuitRequest()
{
  // IsQuitRequested reads this flag back, so a script can notice the request and react to it.
  g_QuitRequest = 1;
  return resultCode;
}

// With exactly one argument the variable counts nested locks, while the engine flag itself is only
// on or off. From a counter of 0, two locks give 2; the first unlock gives 1 and the lock stays,
// the second gives 0 and the lock goes.
int CSYSTEMCOMMAND::SystemLock()
{
  if (GetArgCount() == 1)
    if (int32_t* counter = GetArgIntPtr(0)) ++*counter;
  g_SystemLock = 1;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemUnlock()
{
  // Without a counter variable there is nothing to count, so a single unlock releases the lock
  // however many locks came before. The test for a value above 0 keeps surplus unlocks from
  // pushing the counter below 0, which would make a later lock count wrongly.
  int32_t* counter = GetArgCount() == 1 ? GetArgIntPtr(0) : nullptr;
  if (counter && *counter > 0) --*counter;
  // A counter at 0 or below holds no stretch any more: the lock goes.
  if (!counter || *counter <= 0) g_SystemLock = 0;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemNop()
{
  // Unlike SystemNop2, which touches no register, this one leaves 0 as the integer result.
  g_ResultQueue.staging.intValue = 0;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemGetFolder()
{
  CSTRING& result = g_ResultQueue.staging.stringValue;
  // Emptied first, so an unknown folder number or a folder that cannot be found gives an empty
  // text and not the result of an earlier statement.
  result.Empty();
  const GAMEFOLDERS& folders = g_Environment.folders;
  switch (GetArgInt(0)) {
    case 0: result = folders.install; break;
    case 1: {
      char windows[MAX_PATH] = {};
      const UINT n = GetWindowsDirectoryA(windows, MAX_PATH);
      // GetWindowsDirectoryA returns 0 on failure and the needed size when the buffer is too
      // small; in both cases the buffer holds no usable path.
      if (n > 0 && n < MAX_PATH) result = windows;
      break;
    }
    case 2:
      // Only the drive root is given: "D:\data" yields "D:\". A text shorter than three bytes has
      // no root to cut out and leaves the result empty.
      if (folders.cd.GetLength() >= 3) result = folders.cd.Mid(0, 3);
      break;
    case 3: result = folders.save; break;
    case 4: result = folders.screenshot; break;
    default: break;
  }
  return resultCode;
}

int CSYSTEMCOMMAND::SystemSetFullScreen()
{
  // The two sides have opposite senses, windowed against wanted full screen, so equality means a
  // change is needed: windowed (true) and full screen wanted (true) asks for one, windowed (true)
  // and window wanted (false) does not. The flag is a request, not a toggle; setting it twice
  // before it is served still asks once.
  if (IsDisplayWindowed() == GetArgBool(0)) g_DisplayChangePending = 1;
  return resultCode;
}

int CSYSTEMCOMMAND::SystemIsFullScreen()
{
  g_ResultQueue.staging.boolValue = !IsDisplayWindowed();
  return resultCode;
}

int CSYSTEMCOMMAND::SystemGetTime()
{
  int32_t* target = GetArgIntPtr(0);
  SYSTEMTIME t{};
  GetLocalTime(&t);
  const int32_t values[kTimeElements] = {t.wYear, t.wMonth,  t.wDay,    t.wDayOfWeek,
                                         t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
  const int64_t present = GetArgElements(0, KIND_INT);
  // Writes no further than the elements the script supplied: with 3 present it fills year, month
  // and day and stops. With 0 present the target pointer is not touched.
  for (int64_t i = 0; i < present && i < kTimeElements; ++i) target[i] = values[i];
  return resultCode;
}

int CSYSTEMCOMMAND::OpenSystemScreen()
{
  const int which = GetArgInt(0);
  // The save and load screens hold the script until they close. The others are posted and the
  // script goes on at once; number 2, for example, posts command 406. The range test has to come
  // before the table is indexed.
  if (which == kSaveScreen || which == kLoadScreen) return WaitForSaveScreen(which);
  if (which >= 0 && which < kSystemScreens && g_SystemScreenReady)
    g_MainWindow.PostMessage(WM_COMMAND, static_cast<WPARAM>(kSystemScreenCommands[which]), 0);
  return resultCode;
}

// Runs once per pass of the repeated statement. The first pass asks for the screen, later passes
// wait a little and return COMMAND_AGAIN, and the pass that finds the screen closed resets the
// state and lets the script go on.
int CSYSTEMCOMMAND::WaitForSaveScreen(int which)
{
  SAVESCREENSTATE& screen = g_SaveScreen;
  // Tells the first pass from the repeats; without it every pass would post the menu command
  // again.
  if (!m_ScreenAsked) {
    m_ScreenAsked = true;
    g_SystemScreenReady = false;
    // Stored before the message is posted: stored afterwards, it could overwrite a CLOSED that had
    // already come in, and the wait would not end.
    screen.state = SAVESCREENSTATE::ASKED;
    // No window to open it: closed at once, nothing chosen.
    if (g_RequestChannel.IsClosed() ||
        !g_MainWindow.PostMessage(WM_COMMAND, static_cast<WPARAM>(kSystemScreenCommands[which]), 0)) {
      screen.slot = -1;
      screen.state = SAVESCREENSTATE::CLOSED;
    }
  }
  // A closed request channel also ends the wait, so the script does not hang on an answer that can
  // no longer come.
  if (screen.state.load() != SAVESCREENSTATE::CLOSED && !g_RequestChannel.IsClosed()) {
    g_RequestChannel.WaitForChange(kScreenPassMs);
    // Looked at again because the screen may have closed during the wait; the statement then
    // finishes in this pass without another round.
    if (screen.state.load() != SAVESCREENSTATE::CLOSED) {
      if (g_PresentWhileWaiting) g_PresentWhileWaiting();
      return COMMAND_AGAIN;
    }
  }
  // Everything is put back for the next request except the slot, which GetSaveScreenSlot or
  // GetLoadScreenSlot fetches afterwards.
  screen.state = SAVESCREENSTATE::IDLE;
  m_ScreenAsked = false;
  g_SystemScreenReady = true;
  return resultCode;
}

int CSYSTEMCOMMAND::DebugBreakIn()
{
  // Pauses and turns stepping on as well. DebugStepOn sets only the stepping flag, and
  // DebugStepOff clears that flag without touching the run state.
  g_DebugRunState = CDEBUGGER::PAUSED;
  g_DebugStepping = 1;
  return resultCode;
}

int CSYSTEMCOMMAND::DebugTrace()
{
  // Leaves before the text is built, so a trace statement costs no formatting while tracing is
  // off.
  if (!g_DebugTrace.load()) return resultCode;
  // A lone argument is taken as plain text, so percent signs in it are not read as formats; only
  // with further arguments is the first one a format.
  const char* text = GetArgCount() > 1 ? script->FormatArgument(0) : GetArgText(0);
  g_Debugger.AddScriptMessage(script->GetName() ? script->GetName() : "", TextOrEmpty(text), statement->line);
  return resultCode;
}

int CSYSTEMCOMMAND::SystemNop2() { return resultCode; }

int CSYSTEMCOMMAND::SystemGetCommandLine()
{
  g_ResultQueue.staging.stringValue = g_Environment.commandLine;
  return resultCode;
}

int CSYSTEMCOMMAND::IsDebugMode()
{
  g_ResultQueue.staging.boolValue = g_DebugMode.load() != 0;
  return resultCode;
}

// Suppose slot 3 was chosen on the save screen: asking for the load slot gives -1 and leaves the 3
// in place, asking for the save slot gives 3, and asking again gives -1. The exchange reads and
// clears in one atomic step, so a choice is not handed out twice.
int32_t CSYSTEMCOMMAND::TakeScreenSlot(bool saving)
{
  if ((g_SaveScreen.saving.load() != 0) != saving) return -1;
  return g_SaveScreen.slot.exchange(-1);
}

int CSYSTEMCOMMAND::GetSaveScreenSlot()
{
  g_ResultQueue.staging.intValue = TakeScreenSlot(true);
  return resultCode;
}

int CSYSTEMCOMMAND::GetLoadScreenSlot()
{
  g_ResultQueue.staging.intValue = TakeScreenSlot(false);
  return resultCode;
}

int CSYSTEMCOMMAND::WindowMinimize()
{
  // Minimizing is limited to windowed display; in full screen the statement only reports, with the
  // script's name and line, and the script goes on.
  if (IsDisplayWindowed()) {
    ShowWindow(g_MainWindow.GetHandle(), SW_MINIMIZE);
  } else {
    g_Debugger.AddSystemMessage(script->GetName() ? script->GetName() : "", kMinimizeInFullScreenMessage,
                                statement->line);
  }
  return resultCode;
}

int CSYSTEMCOMMAND::SelectDialog()
{
  SELECTIONREQUEST& request = g_SelectionRequest;
  // The request is filled and posted only while none is pending, so the repeats caused by
  // COMMAND_AGAIN do not open a second dialog. All fields are set before Post, since the receiver
  // may read them from then on.
  if (!request.pending) {
    request.items = GetArgLineList(0);
    request.caption = TextOrEmpty(GetArgText(1));
    // Set beforehand, so a dialog that ends without a choice gives -1.
    request.chosen = -1;
    request.pending = g_RequestChannel.Post(request);
  }
  if (!WaitForRequestAnswer(request, request.pending)) return COMMAND_AGAIN;
  // The list came from this statement's argument, so the request keeps no pointer to it once the
  // statement is over.
  request.items = nullptr;
  g_ResultQueue.staging.intValue = request.chosen;
  return resultCode;
}

// Argument 0 receives the chosen path, 1 is the title and 2 the folder to start in. Posting and
// waiting follow the same pattern as SelectDialog.
int CSYSTEMCOMMAND::FileDialog()
{
  FOLDERREQUEST& request = g_FolderRequest;
  if (!request.pending) {
    request.chosenPath.Empty();
    request.title = TextOrEmpty(GetArgText(1));
    request.initialFolder = TextOrEmpty(GetArgText(2));
    request.ok = false;
    request.pending = g_RequestChannel.Post(request);
  }
  if (!WaitForRequestAnswer(request, request.pending)) return COMMAND_AGAIN;
  // Written whether or not a folder was chosen. As chosenPath was emptied before posting, a script
  // that wants to keep its old path has to test the bool result and hold a copy of its own.
  if (CSTRING* path = GetArgStringPtr(0)) *path = request.chosenPath;
  g_ResultQueue.staging.boolValue = request.ok;
  return resultCode;
}

int CSYSTEMCOMMAND::IsWindowMinimized()
{
  g_ResultQueue.staging.boolValue = IsIconic(g_MainWindow.GetHandle()) != 0;
  return resultCode;
}

int CSYSTEMCOMMAND::DebugStepOn()
{
  g_DebugStepping = 1;
  return resultCode;
}

int CSYSTEMCOMMAND::DebugStepOff()
{
  g_DebugStepping = 0;
  return resultCode;
}

int CSYSTEMCOMMAND::DebugSetTrace()
{
  // The switch DebugTrace looks at before it does anything.
  g_DebugTrace = GetArgBool(0) ? 1 : 0;
  return resultCode;
}

int CSYSTEMCOMMAND::IsQuitRequested()
{
  g_ResultQueue.staging.boolValue = g_QuitRequest.load() != 0;
  return resultCode;
}
