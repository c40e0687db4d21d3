// The fatal-error box ends the process: each case runs in a child process whose box the player
// stand-in answers.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "ChildProcess.h"

namespace {

using halvotest::ChildRun;

// Starts the child in the given mode and has its box answered with OK. A failed start is recorded
// without ending the test, so callers check box.found before they rely on the box's text.
ChildRun RunChild(const char* mode)
{
  ChildRun run = halvotest::RunChild(halvotest::ProgramBeside("fatal_child.exe"), mode, nullptr, IDOK, 15000);
  if (!run.started) ADD_FAILURE() << "cannot start fatal_child.exe: " << GetLastError();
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
  // Exit codes are unsigned in Windows, so -1 arrives as 0xFFFFFFFF.
  EXPECT_EQ(run.exitCode, DWORD(-1));
}

TEST(FatalError, NameWithoutFolderIsShownWhole)
{
  ChildRun run = RunChild("fatal-plain-name");
  ASSERT_TRUE(run.box.found);
  EXPECT_NE(run.box.text.find("ファイル名: cEffect.cpp\n行数: 7\ntext"), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, DWORD(-1));
}

TEST(FatalError, EffectsUsedBeforeTheyWereSetUpEndTheProcess)
{
  ChildRun run = RunChild("effect-uninitialised");
  ASSERT_TRUE(run.box.found) << "no box appeared";
  EXPECT_EQ(run.box.caption, "致命的なエラー");
  // The line number is left out of the comparison, so cEffect.cpp can change without breaking the
  // test. The text before and after it is matched separately.
  EXPECT_NE(run.box.text.find("ファイル名: cEffect.cpp\n行数: "), std::string::npos) << run.box.text;
  EXPECT_NE(run.box.text.find("\n初期化されていません"), std::string::npos) << run.box.text;
  EXPECT_EQ(run.exitCode, DWORD(-1));
}

TEST(FatalError, LogBoxEndsOrContinuesByItsFlag)
{
  ChildRun fatal = RunChild("log-fatal");
  ASSERT_TRUE(fatal.box.found);
  EXPECT_EQ(fatal.box.caption, "ログ");
  // Source, line in brackets and message, joined without spaces.
  EXPECT_EQ(fatal.box.text, "Effect(12)value 7");
  EXPECT_EQ(fatal.exitCode, DWORD(-1));

  ChildRun box = RunChild("log-box");
  ASSERT_TRUE(box.box.found);
  EXPECT_EQ(box.box.text, "Effect(12)value 7");
  // The box shows the same text as above, but the exit code is 3 and not -1: the child carried on
  // after OK and ended by itself.
  EXPECT_EQ(box.exitCode, 3u);
}

}  // namespace
