// halvo.exe started on a writer-made game, as a player starts it: the program copied into the
// game's folder and run there. The tests look at its window and answer its boxes (Player.h).
#pragma once
#include <windows.h>
#include <memory>
#include <string>
#include "Player.h"

namespace halvotest {

class GameProcess {
public:
  GameProcess() = default;
  ~GameProcess();
  GameProcess(const GameProcess&) = delete;
  GameProcess& operator=(const GameProcess&) = delete;

  // Copies the program (halvo.exe unless told, beside the test program) into folder and starts
  // it there with the arguments.
  bool Start(const std::string& folder, const char* program = "halvo.exe", const char* arguments = "");
  DWORD Id() const { return info_.dwProcessId; }
  // The visible game window of the process, null when none showed in time.
  HWND WaitForWindow(DWORD timeoutMs = 20000);
  // A visible dialog of the process (a box, a dialog, the folder chooser) with that caption, or
  // any when caption is null; null when none showed in time.
  HWND WaitForDialog(const char* caption, DWORD timeoutMs = 10000) const;
  // Waits for the end; false (and the process terminated) on time-out.
  bool WaitForExit(DWORD timeoutMs = 20000);
  DWORD ExitCode() const { return exitCode_; }
  bool Running() const;

private:
  PROCESS_INFORMATION info_{};
  DWORD exitCode_ = STILL_ACTIVE;
  std::unique_ptr<WatchedProcess> watch_;  // its unexpected boxes fail the test
};

// The game window's caption and client size.
std::string WindowCaption(HWND window);
SIZE ClientSize(HWND window);
// A box of the process with that caption answered with the button; what it showed.
BoxSeen Answer(const GameProcess& game, const char* caption, int button, DWORD timeoutMs = 20000);
// Closes the game window and answers Yes to the quit question; the game must end with 0.
void CloseAndQuit(GameProcess& game, HWND window);

}  // namespace halvotest
