// The fatal-error box ends the process: each case runs in a child process whose box the player
// stand-in answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "Player.h"

namespace {

// The defaults are what a caller gets back when the child could not be started: exit code 0 and
// ended false.
struct ChildRun {
  halvotest::BoxSeen box;
  DWORD exitCode = 0;
  bool ended = false;
};

ChildRun RunChild(const char* mode)
{
  char self[MAX_PATH];
  GetModuleFileNameA(nullptr, self, MAX_PATH);
  std::string path = self;
  // Keeps the last backslash and puts the child's name after it. With no backslash, rfind gives
  // npos, npos + 1 wraps to 0, and the bare name is left.
  path = path.substr(0, path.rfind('\\') + 1) + "fatal_child.exe";
  std::string command = "\"" + path + "\" " + mode;

  ChildRun run;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(path.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    ADD_FAILURE() << "cannot start " << path << ": " << GetLastError();
    return run;
  }
  // The answer has to come before the wait: the box is modal and holds the child until OK is
  // pressed.
  run.box = halvotest::AnswerBox(pi.dwProcessId, IDOK, 15000);
  run.ended = WaitForSingleObject(pi.hProcess, 15000) == WAIT_OBJECT_0;
  // 99 is a code no test here expects, so a child that had to be killed cannot pass for one that
  // ended by itself.
  if (!run.ended) TerminateProcess(pi.hProcess, 99);
  GetExitCodeProcess(pi.hProcess, &run.exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

TEST(FatalError, BoxNamesFileAndLineThenExitCodeIsMinusOne)
{
  ChildRun run = RunChild("fatal");
  ASSERT_TRUE(run.box.found) << "no box appeared";
  EXPECT_EQ(run.box.caption, "致命的なエラー");
  EXPECT_EQ(run.box.text,
            "復帰できないエラーが出ました。\nＯＫを押すとプログラムを終了します。\n"
            "ファイル名: cEffect.cpp\n行数: 321\nエフェクトが初期化されていません");
  ASSERT_TRUE(run.ended);
  // Windows exit codes are unsigned, so -1 is read back as 0xFFFFFFFF.
  EXPECT_EQ(run.exitCode, DWORD(-1));
}

TEST(FatalError, NameWithoutFolderIsShownWhole)
{
  ChildRun run = RunChild("fatal-plain-name");
  ASSERT_TRUE(run.box.found);
  EXPECT_NE(run.box.text.find("ファイル名: cEffect.cpp\n行数: 7\ntext"), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, DWORD(-1));
}

TEST(FatalError, LogBoxEndsOrContinuesByItsFlag)
{
  ChildRun fatal = RunChild("log-fatal");
  ASSERT_TRUE(fatal.box.found);
  EXPECT_EQ(fatal.box.caption, "ログ");
  EXPECT_EQ(fatal.box.text, "Effect(12)value 7");
  EXPECT_EQ(fatal.exitCode, DWORD(-1));

  ChildRun box = RunChild("log-box");
  ASSERT_TRUE(box.box.found);
  EXPECT_EQ(box.box.text, "Effect(12)value 7");
  // Without the fatal flag the box returns and the child goes on to its own exit code, 3.
  EXPECT_EQ(box.exitCode, 3u);
}

}  // namespace
