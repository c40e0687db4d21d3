// The listener for boxes nobody expected: such a box fails the running test at once with its
// text and the test's name, and is answered, so the executable does not hang until the ctest
// time-out; a box a test waits for stays the test's.
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <windows.h>
#include <thread>
#include "ChildProcess.h"
#include "Player.h"
#include "game/ErrorReport.h"

using namespace halvotest;

namespace {

const char kReportText[] = "箱の試験 %d";

// Run by the tests below in a child process only.
TEST(BoxListenerChild, DISABLED_ShowsAnEngineReport) { ReportRuntimeError(kReportText, 7); }

TEST(BoxListenerChild, DISABLED_ShowsABox) { MessageBoxA(nullptr, "子の箱", "子", MB_OK); }

TEST(BoxListenerChild, DISABLED_EndsWithoutABox) {}

TEST(BoxListenerTest, AnUnexpectedBoxIsAnsweredAndFailsTheTestWithItsText)
{
  const DWORD start = GetTickCount();
  int answer = 0;
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      answer = MessageBoxA(nullptr, "nobody expects this", "意外", MB_OKCANCEL),
      "unexpected message box in BoxListenerTest.AnUnexpectedBoxIsAnsweredAndFailsTheTestWithItsText: "
      "\"意外\": nobody expects this");
  EXPECT_EQ(answer, IDCANCEL);  // the answer that stops
  EXPECT_LT(GetTickCount() - start, kUnexpectedBoxGraceMs + 5000);
}

// A box that is up before the test looks for it is still the test's to answer.
TEST(BoxListenerTest, ABoxTheTestAnswersLateIsLeftToIt)
{
  const int before = UnexpectedBoxCount();
  int answer = 0;
  std::thread shows([&] { answer = MessageBoxA(nullptr, "wait for me", "遅い", MB_YESNO); });
  Sleep(kUnexpectedBoxGraceMs / 2);
  const BoxSeen seen = AnswerBox(GetCurrentProcessId(), IDYES, 10000, "遅い");
  shows.join();
  EXPECT_TRUE(seen.found);
  EXPECT_EQ(seen.text, "wait for me");
  EXPECT_EQ(answer, IDYES);
  EXPECT_EQ(UnexpectedBoxCount(), before);
}

// A box an answerer waits for is never the listener's, however long it is up.
TEST(BoxListenerTest, ABoxAnAnswererWaitsForIsNotTaken)
{
  const int before = UnexpectedBoxCount();
  std::thread shows([] {
    Sleep(200);
    MessageBoxA(nullptr, "expected", "予期", MB_OK);
  });
  BoxAnswerer answer(GetCurrentProcessId(), IDOK, 10000, "予期");
  EXPECT_TRUE(answer.Wait().found);
  shows.join();
  EXPECT_EQ(UnexpectedBoxCount(), before);
}

// The engine's own report box in a test: the test fails with the report and the executable ends
// long before any time-out.
TEST(BoxListenerTest, AnEngineReportFailsTheChildTestAndItEnds)
{
  const DWORD start = GetTickCount();
  const ChildRun run = RunCapturingOutput(
      ProgramBeside("harness_tests.exe"),
      "--gtest_filter=BoxListenerChild.DISABLED_ShowsAnEngineReport --gtest_also_run_disabled_tests --gtest_color=no",
      30000);
  ASSERT_TRUE(run.started);
  EXPECT_TRUE(run.ended) << run.output;
  EXPECT_NE(run.exitCode, 0u) << run.output;
  EXPECT_NE(run.output.find("unexpected message box in BoxListenerChild.DISABLED_ShowsAnEngineReport"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("箱の試験 7"), std::string::npos) << run.output;
  EXPECT_LT(GetTickCount() - start, 20000u);
}

// A box of a child the test watches, other than the one it waits for, fails the parent's test.
TEST(BoxListenerTest, AnUnexpectedBoxOfAWatchedChildFailsTheTest)
{
  ChildRun run;
  EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
      run = RunTestInChild("BoxListenerChild.DISABLED_ShowsABox", "来ない箱", IDOK, kUnexpectedBoxGraceMs + 3000),
      "\"子\": 子の箱");
  EXPECT_FALSE(run.box.found);
  EXPECT_TRUE(run.ended);
}

// A search for the box of a child that ends without one ends with the child, not at its time-out.
TEST(BoxListenerTest, ASearchEndsWhenTheChildHasEnded)
{
  const ChildRun run = RunTestInChild("BoxListenerChild.DISABLED_EndsWithoutABox", "来ない箱", IDOK, 120000);
  EXPECT_TRUE(run.ended);
  EXPECT_EQ(run.exitCode, 0u);
  EXPECT_FALSE(run.box.found);
  EXPECT_TRUE(run.box.processEnded);
}

}  // namespace
