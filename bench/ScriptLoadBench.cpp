// Loading a large compiled script, against reading and restoring the same bytes in the same run.
// Prints the times and the ratio parse / (read + restore); the target is at most 3.
#include <windows.h>
#include <algorithm>
#include <cstdio>
#include <vector>
#include "game/Environment.h"
#include "GameWriter.h"
#include "script/Script.h"
#include "ScriptWriter.h"
#include "script/CommandTable.h"
#include "system/cPack.h"

using namespace halvotest;

namespace {

// Milliseconds from the performance counter. Its zero point is arbitrary, so only the difference
// between two calls means anything.
double Now()
{
  LARGE_INTEGER f, t;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&t);
  return static_cast<double>(t.QuadPart) * 1000.0 / static_cast<double>(f.QuadPart);
}

// 100,000 statements in the mix a game compiles to: expression statements, conditions with jumps,
// calls with text and number arguments, a few text lines and switches.
ScriptWriter LargeScript(int statements)
{
  ScriptWriter w;
  for (int k = 0; k < 4; ++k) {
    for (int i = 0; i < 3; ++i) w.Local(k, Decl::Array("v" + std::to_string(k) + std::to_string(i), {16}));
  }
  // Statement 0 is the function head and the loop starts at 1, so the script holds exactly the
  // requested number of statements, which the check after loading relies on.
  w.Add(stmt::Function({item::Local(KIND_INT, 0)}));
  for (int i = 1; i < statements; ++i) {
    Statement s;
    // Remainders 4 to 7 all reach the default, so half of the statements are expressions and each
    // other form gets about an eighth: for 100,000 statements, 50,000 against some 12,500 each.
    switch (i % 8) {
      case 0: s = stmt::Text(TextLine::Of("今日はいい天気ですね。")); break;
      case 1: s = stmt::If({item::Local(KIND_INT, 0), item::Int(i), item::Op(OP_LESS)}, 3); break;
      case 2:
        s = stmt::Code(CodeOf(GROUP_SPRITE, 0x00),
                       {{item::Local(KIND_STRING, 1)}, {item::Str("bg\\room01.png")}, {item::Int(0)}});
        break;
      case 3: s = stmt::Switch({item::Local(KIND_INT, 2)}, {{1, 2, 0}, {2, 4, 0}, {0, 6, 1}}); break;
      default:
        s = stmt::Evaluate(
            {item::Local(KIND_INT, 0), item::Int(1), item::Op(OP_ADD), item::Local(KIND_INT, 1), item::Op(OP_ASSIGN)});
        break;
    }
    s.line = i;
    w.Add(s);
  }
  return w;
}

}  // namespace

int main()
{
  const int kStatements = 100000;
  const int kRounds = 7;
  TempFolder folder("bench");
  // Must be set before the rounds: the load is given the bare file name, not the full path.
  g_Environment.folders.script = folder.Path().c_str();
  const ScriptWriter writer = LargeScript(kStatements);
  if (!writer.Save(folder / "large.spt", false)) {
    std::printf("could not write the script\n");
    return 1;
  }
  const std::string path = folder / "large.spt";

  std::vector<double> restore, load;
  size_t bytes = 0;
  for (int round = 0; round < kRounds; ++round) {
    double t0 = Now();
    {
      // The block ends before t1 is taken, so releasing the file buffer counts towards read and
      // restore.
      CFILE file;
      if (!file.LoadFile(path.c_str(), true)) return 1;
      bytes = static_cast<size_t>(file.GetDataSize());
      UnscrambleBuffer(file.GetData(), file.GetDataSize());
    }
    double t1 = Now();
    {
      CSCRIPT script;
      if (!script.Load("large.spt") || script.statementCount != kStatements) {
        std::printf("load failed\n");
        return 1;
      }
      // Taken while the script is still alive, so its destruction stays out of the load time.
      double t2 = Now();
      load.push_back(t2 - t1);
    }
    restore.push_back(t1 - t0);
  }
  std::sort(restore.begin(), restore.end());
  std::sort(load.begin(), load.end());
  // Medians, so one slow round cannot shift the result: with 7 sorted rounds, index 3 is the
  // middle one.
  const double r = restore[kRounds / 2], l = load[kRounds / 2];
  // The load repeats the read and restore, so subtracting leaves the parse: 2 ms and 7 ms give 5
  // ms, a ratio of 2.5.
  const double parse = l - r;
  std::printf("script: %d statements, %zu bytes\n", kStatements, bytes);
  std::printf("read + restore: %.2f ms\n", r);
  std::printf("load (read + restore + parse): %.2f ms\n", l);
  std::printf("parse: %.2f ms\n", parse);
  std::printf("ratio parse / (read + restore): %.2f (target <= 3)\n", parse / r);
  // The ratio is only printed; missing the target does not change the exit code.
  return 0;
}
