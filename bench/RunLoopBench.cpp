// A compiled loop of simple int statements (compare and conditional jump, add and assign, add in
// place, jump back) run through the real run loop and dispatch on the script thread. Prints the
// time per iteration and per statement; bench/run.sh sets it against Lua 5.4 running the same loop.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "script/CallStack.h"
#include "game/Environment.h"
#include "GameWriter.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "game/ScriptReader.h"
#include "ScriptThreadRun.h"
#include "ScriptWriter.h"
#include "core/cClock.h"

using namespace halvotest;

namespace {

// i = 0; s = 0; while (i < n) { s = s + i; i += 1; }   (4 statements per iteration)
ScriptWriter Loop(int32_t n)
{
  ScriptWriter w;
  const int i = w.Local(KIND_INT, Decl::Var("i"));
  const int s = w.Local(KIND_INT, Decl::Var("s"));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, i), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, s), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({item::Local(KIND_INT, i), item::Int(n), item::Op(OP_LESS)}, 4));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, s), item::Local(KIND_INT, s), item::Local(KIND_INT, i), item::Op(OP_ADD),
                        item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({item::Local(KIND_INT, i), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-3));
  // The sum leaves through a global, read after the run.
  w.Add(stmt::Evaluate({item::Global(KIND_INT, 0), item::Local(KIND_INT, s), item::Op(OP_ASSIGN)}));
  return w;
}

}  // namespace

int main(int argc, char** argv)
{
  const int32_t n = argc > 1 ? std::atoi(argv[1]) : 10000000;
  TempFolder folder("bench");
  g_Environment.folders.script = folder.Path().c_str();
  DeclTables globals;
  globals.Add(KIND_INT, Decl::Var("sum"));
  const Bytes bytes = globals.Build();
  SCRIPTREADER reader(bytes.data(), bytes.size());
  if (!g_Environment.globals.Read(reader)) return 1;
  if (!Loop(n).Save(folder / "loop.spt", false)) return 1;
  CSCRIPT* script = LoadScript(nullptr, "loop.spt");

  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    const double ms = benchrun::RunOnScriptThread(script);
    if (ms < 0) return 1;
    if (ms < best) best = ms;
  }
  const int32_t sum = *static_cast<int32_t*>(g_Environment.globals.GetDecl(KIND_INT, 0)->ElementAt(0));
  const double perIteration = best * 1e6 / n;
  std::printf("run loop: %d iterations in %.1f ms: %.2f ns per iteration, %.2f ns per statement (sum %d)\n", n, best,
              perIteration, perIteration / 4.0, sum);
  std::printf("halvo_ns_per_iteration %.3f\n", perIteration);
  g_Environment.globals.Release();
  return 0;
}
