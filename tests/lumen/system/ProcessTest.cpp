/*
 * Starts a real child process and follows it to its exit code, then checks the processor
 * description and its saved file, and last the millisecond clock. The process and clock tests
 * depend on real time, so they use generous limits. The processor tests compare two
 * identifications on the same machine, or set the fields by hand where the text must be exact.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include "ChildProcess.h"
#include "core/cClock.h"
#include "system/cFile.h"
#include "system/cProcess.h"
#include "system/cProcessorInfo.h"

namespace {

TEST(Process, StartsWaitsAndClosesHandles)
{
  const std::string child = halvotest::ProgramBeside("process_child.exe");
  // The command line repeats the quoted program path as its first argument; the final 7 comes back
  // as the exit code.
  const std::string line = "\"" + child + "\" 300 7";
  CPROCESS process;
  EXPECT_FALSE(process.Wait(0));  // nothing started
  ASSERT_TRUE(process.Start(child.c_str(), line.c_str(), nullptr));
  EXPECT_FALSE(process.Wait(0));  // answers at once: still running
  // The limit is only an upper bound in milliseconds: the wait ends as soon as the child does.
  EXPECT_TRUE(process.Wait(10000));
  EXPECT_EQ(process.GetExitCode(), 7u);
  process.Close();
  EXPECT_FALSE(process.IsStarted());
  // After Close there is nothing to wait for, so the answer is false again, the same as for a
  // child still running.
  EXPECT_FALSE(process.Wait(0));
}

TEST(Process, PathIsTheProgramNotAShellLine)
{
  CPROCESS process;
  EXPECT_FALSE(process.Start("no_such_program.exe", nullptr, nullptr));
  EXPECT_FALSE(process.IsStarted());
  // A path with shell syntax names a program of that name, which does not exist.
  const std::string child = halvotest::ProgramBeside("process_child.exe");
  // A shell would split this at the ampersand and run the child, so a failed start shows that no
  // shell is involved.
  const std::string tricky = child + " & echo";
  EXPECT_FALSE(process.Start(tricky.c_str(), nullptr, nullptr));
  // Without a command line the program runs without arguments.
  ASSERT_TRUE(process.Start(child.c_str(), nullptr, nullptr));
  EXPECT_TRUE(process.Wait(10000));
  EXPECT_EQ(process.GetExitCode(), 0u);
}

TEST(ProcessorInfo, DescriptionsOfBothVendors)
{
  CPROCESSORINFO info;
  info.mmx = info.sse = info.sse2 = 1;
  info.DescribeIntel(2400);
  EXPECT_STREQ(info.description, "CPU is Intel MMX SSE SSE2 2400MHz");
  // A clock of 0 leaves the MHz part out instead of printing 0MHz.
  info.DescribeIntel(0);
  EXPECT_STREQ(info.description, "CPU is Intel MMX SSE SSE2");
  info.amd3dNow = 1;
  info.family = 15;
  info.model = 4;
  info.stepping = 8;
  // The text is built anew from the flags still set above, replacing the Intel one.
  info.DescribeAmd(0);
  EXPECT_STREQ(info.description, "CPU is AMD MMX SSE SSE2 3DNow! Family 15 Model 4 Step 8");
}

TEST(ProcessorInfo, FeaturesAloneMatchTheFullIdentification)
{
  CPROCESSORINFO full, features;
  ASSERT_TRUE(full.Identify());
  ASSERT_TRUE(features.IdentifyFeatures());
  EXPECT_EQ(features.mmx, full.mmx);
  EXPECT_EQ(features.sse, full.sse);
  EXPECT_EQ(features.sse2, full.sse2);
  EXPECT_EQ(features.amd3dNow, full.amd3dNow);
  EXPECT_EQ(features.family, full.family);
  EXPECT_EQ(features.model, full.model);
  EXPECT_EQ(features.stepping, full.stepping);
  // The features-only way gives no clock speed, so its description must not mention one.
  EXPECT_EQ(std::string(features.description).find("MHz"), std::string::npos) << features.description;
}

TEST(ProcessorInfo, IdentifiesAndRoundTripsThroughItsFile)
{
  CPROCESSORINFO info;
  EXPECT_TRUE(info.HasCpuid());
  ASSERT_TRUE(info.Identify());
  EXPECT_EQ(info.sse2, 1);  // every 64-bit processor has it
  char folder[MAX_PATH];
  GetTempPathA(MAX_PATH, folder);
  // GetTempPathA returns a path ending in a backslash, so the name is appended directly.
  const std::string path = std::string(folder) + "halvo_cpu.dat";
  ASSERT_TRUE(info.Save(path.c_str()));
  CEASYFILE f;
  ASSERT_TRUE(f.OpenRead(path.c_str()));
  EXPECT_EQ(f.GetSize(), CPROCESSORINFO::kFileSize);
  char magic[16];
  EXPECT_EQ(f.Read(magic, 16), 16);
  // The 16 characters fill the buffer without a terminator, so the length is given.
  EXPECT_EQ(std::string(magic, 16), "PROCESSORINFO01_");
  f.Close();

  CPROCESSORINFO back;
  ASSERT_TRUE(back.Load(path.c_str()));
  EXPECT_EQ(back.family, info.family);
  EXPECT_EQ(back.model, info.model);
  EXPECT_EQ(back.mmx, info.mmx);
  EXPECT_STREQ(back.description, info.description);

  // A wrong magic leaves the record as it was.
  ASSERT_TRUE(f.OpenWrite(path.c_str()));
  // The array has the full file size with zeros after the text, so the length is right and only
  // the magic can be refused.
  char wrong[CPROCESSORINFO::kFileSize] = "PROCESSORINFO02_";
  f.Write(wrong, sizeof wrong);
  f.Close();
  CPROCESSORINFO untouched;
  // A marker value that a partly applied load would overwrite.
  untouched.family = 99;
  EXPECT_FALSE(untouched.Load(path.c_str()));
  EXPECT_EQ(untouched.family, 99);
  // A truncated file too.
  ASSERT_TRUE(f.OpenWrite(path.c_str()));
  // Here the magic is right but nothing follows it, so the load must fail on length before
  // changing the record.
  f.Write("PROCESSORINFO01_", 16);
  f.Close();
  EXPECT_FALSE(untouched.Load(path.c_str()));
  EXPECT_EQ(untouched.family, 99);
  DeleteFileA(path.c_str());
  EXPECT_FALSE(untouched.Load(path.c_str()));
}

TEST(Clock, MillisecondsFollowTheSystemClock)
{
  const double a = GetPerformanceMilliseconds();
  const DWORD t = GetTickCount();
  Sleep(300);
  const double b = GetPerformanceMilliseconds();
  // Measured rather than assumed to be 300, since Sleep may run longer. Unsigned subtraction stays
  // right even if the tick count wraps in between.
  const DWORD spent = GetTickCount() - t;
  // GetTickCount moves in steps of roughly 10 to 16 ms, so the two clocks can differ by more than
  // a step's rounding without either being wrong.
  EXPECT_NEAR(b - a, static_cast<double>(spent), 40.0);
  EXPECT_GT(b, a);
}

}  // namespace
