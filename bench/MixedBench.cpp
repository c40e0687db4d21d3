// A mixed script workload run through the real run loop and dispatch on the script thread, part by
// part: calls of a small script with two parameters whose result is used, a text formatted from
// two values and compared, an int array of 1,000 elements summed through subscripts, and float
// arithmetic. bench/mixed.lua runs the same program in Lua 5.4; bench/run.sh sets the two side by
// side. Usage: mixed_bench.exe [calls texts arrayRounds floats]; with HALVO_PROFILE=call (or text,
// array, float) that part's instruction pointers are sampled for a flat profile. With
// HALVO_DEBUGGER the scripts are debug builds run statement by statement: "off" with the debugger's
// hook returning at once, "attached" with the debugger window up on a pumping UI thread and eight
// breakpoints never reached, "profiler" the same with the profiler on.
#include <windows.h>
#include <cstdio>
#include <process.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "GameWriter.h"
#include "ScriptThreadRun.h"
#include "ScriptWriter.h"
#include "commands/string/StringCodes.h"
#include "core/cClock.h"
#include "game/Environment.h"
#include "debugger/DebuggerWindow.h"
#include "script/CallStack.h"
#include "script/Debugger.h"
#include "script/RunLoop.h"
#include "script/Script.h"
#include "game/ScriptReader.h"

using namespace halvotest;

namespace {

constexpr int32_t kArrayLength = 1000;

// The global results, one per kind and part.
enum : int { G_CALL_SUM, G_TEXT_HITS, G_ARRAY_SUM };
enum : int { G_FLOAT_A, G_FLOAT_B, G_FLOAT_C };

Item L(int kind, int index) { return item::Local(kind, index); }
Expr Cat(std::initializer_list<Expr> parts)
{
  Expr e;
  for (const Expr& p : parts) e.insert(e.end(), p.begin(), p.end());
  return e;
}

// add2(a, b): return a * 2 + b
ScriptWriter Add2()
{
  ScriptWriter w;
  const int a = w.Local(KIND_INT, Decl::Var("a"));
  const int b = w.Local(KIND_INT, Decl::Var("b"));
  w.Add(stmt::Function({L(KIND_INT, a), L(KIND_INT, b)}));
  w.Add(stmt::Return({L(KIND_INT, a), item::Int(2), item::Op(OP_MULTIPLY), L(KIND_INT, b), item::Op(OP_ADD)}));
  return w;
}

// i = 0; s = 0; while (i < n) { s = s + add2(i % 100, 3); i += 1; }
ScriptWriter CallPart(int32_t n)
{
  ScriptWriter w;
  const int i = w.Local(KIND_INT, Decl::Var("i"));
  const int s = w.Local(KIND_INT, Decl::Var("s"));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, s), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, i), item::Int(n), item::Op(OP_LESS)}, 6));
  w.Add(stmt::Code(CMD_CALL, {{item::Int(1)},
                              {item::Str("add2.spt")},
                              {L(KIND_INT, i), item::Int(100), item::Op(OP_REMAINDER)},
                              {item::Int(3)}}));
  w.Add(stmt::Code(CMD_PUSH_RESULT));
  w.Add(
      stmt::Evaluate({L(KIND_INT, s), L(KIND_INT, s), item::Result(KIND_INT), item::Op(OP_ADD), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-5));
  w.Add(stmt::Evaluate({item::Global(KIND_INT, G_CALL_SUM), L(KIND_INT, s), item::Op(OP_ASSIGN)}));
  return w;
}

// i = 0; hits = 0; while (i < n) { if (format("item %d of %d", i % 10, 7) == "item 3 of 7") hits += 1; i += 1; }
ScriptWriter TextPart(int32_t n)
{
  ScriptWriter w;
  const int i = w.Local(KIND_INT, Decl::Var("i"));
  const int hits = w.Local(KIND_INT, Decl::Var("hits"));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, hits), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, i), item::Int(n), item::Op(OP_LESS)}, 7));
  w.Add(stmt::Code(
      CMD_STR_FORMAT,
      {{item::Str("item %d of %d")}, {L(KIND_INT, i), item::Int(10), item::Op(OP_REMAINDER)}, {item::Int(7)}}));
  w.Add(stmt::Code(CMD_PUSH_RESULT));
  w.Add(stmt::If({item::Result(KIND_STRING), item::Str("item 3 of 7"), item::Op(OP_EQUAL)}, 2));
  w.Add(stmt::Evaluate({L(KIND_INT, hits), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-6));
  w.Add(stmt::Evaluate({item::Global(KIND_INT, G_TEXT_HITS), L(KIND_INT, hits), item::Op(OP_ASSIGN)}));
  return w;
}

// j = 0; while (j < 1000) { arr[j] = j; j += 1; }
// r = 0; s = 0; while (r < rounds) { j = 0; while (j < 1000) { s = s + arr[j]; j += 1; } r += 1; }
ScriptWriter ArrayPart(int32_t rounds)
{
  ScriptWriter w;
  const int arr = w.Local(KIND_INT, Decl::Array("arr", {kArrayLength}));
  const int j = w.Local(KIND_INT, Decl::Var("j"));
  const int r = w.Local(KIND_INT, Decl::Var("r"));
  const int s = w.Local(KIND_INT, Decl::Var("s"));
  const Expr element = Element(KIND_INT, arr, {{L(KIND_INT, j)}});
  w.Add(stmt::Evaluate({L(KIND_INT, j), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, j), item::Int(kArrayLength), item::Op(OP_LESS)}, 4));
  w.Add(stmt::Evaluate(Cat({element, {L(KIND_INT, j), item::Op(OP_ASSIGN)}})));
  w.Add(stmt::Evaluate({L(KIND_INT, j), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-3));
  w.Add(stmt::Evaluate({L(KIND_INT, r), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, s), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, r), item::Int(rounds), item::Op(OP_LESS)}, 8));
  w.Add(stmt::Evaluate({L(KIND_INT, j), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, j), item::Int(kArrayLength), item::Op(OP_LESS)}, 4));
  w.Add(stmt::Evaluate(Cat({{L(KIND_INT, s), L(KIND_INT, s)}, element, {item::Op(OP_ADD), item::Op(OP_ASSIGN)}})));
  w.Add(stmt::Evaluate({L(KIND_INT, j), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-3));
  w.Add(stmt::Evaluate({L(KIND_INT, r), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-7));
  w.Add(stmt::Evaluate({item::Global(KIND_INT, G_ARRAY_SUM), L(KIND_INT, s), item::Op(OP_ASSIGN)}));
  return w;
}

// i = 0; a = 0; b = 0; c = 1; while (i < n) { a = a + 0.25; b = a * 2 - 1; c = c * 0.5 + 0.125; i += 1; }
ScriptWriter FloatPart(int32_t n)
{
  ScriptWriter w;
  const int i = w.Local(KIND_INT, Decl::Var("i"));
  const int a = w.Local(KIND_FLOAT, Decl::Var("a"));
  const int b = w.Local(KIND_FLOAT, Decl::Var("b"));
  const int c = w.Local(KIND_FLOAT, Decl::Var("c"));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(0), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_FLOAT, a), item::Float(0.0f), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_FLOAT, b), item::Float(0.0f), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_FLOAT, c), item::Float(1.0f), item::Op(OP_ASSIGN)}));
  w.Add(stmt::If({L(KIND_INT, i), item::Int(n), item::Op(OP_LESS)}, 6));
  w.Add(
      stmt::Evaluate({L(KIND_FLOAT, a), L(KIND_FLOAT, a), item::Float(0.25f), item::Op(OP_ADD), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_FLOAT, b), L(KIND_FLOAT, a), item::Float(2.0f), item::Op(OP_MULTIPLY), item::Float(1.0f),
                        item::Op(OP_SUBTRACT), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_FLOAT, c), L(KIND_FLOAT, c), item::Float(0.5f), item::Op(OP_MULTIPLY),
                        item::Float(0.125f), item::Op(OP_ADD), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({L(KIND_INT, i), item::Int(1), item::Op(OP_ADD_ASSIGN)}));
  w.Add(stmt::Jump(-5));
  w.Add(stmt::Evaluate({item::Global(KIND_FLOAT, G_FLOAT_A), L(KIND_FLOAT, a), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({item::Global(KIND_FLOAT, G_FLOAT_B), L(KIND_FLOAT, b), item::Op(OP_ASSIGN)}));
  w.Add(stmt::Evaluate({item::Global(KIND_FLOAT, G_FLOAT_C), L(KIND_FLOAT, c), item::Op(OP_ASSIGN)}));
  return w;
}

// With HALVO_PROFILE set, a sampling thread reads the script thread's instruction pointer every
// millisecond and the counts are printed (module offsets, for addr2line) after each part.
struct SAMPLER {
  HANDLE thread = nullptr;
  volatile LONG stop = 0;
  std::vector<DWORD64> samples;
};

unsigned __stdcall Sample(void* argument)
{
  SAMPLER* sampler = static_cast<SAMPLER*>(argument);
  HANDLE target = nullptr;
  while (!sampler->stop) {
    Sleep(1);
    if (!target) {
      HANDLE h = g_ScriptThread.GetHandle();
      if (!h || !DuplicateHandle(GetCurrentProcess(), h, GetCurrentProcess(), &target, 0, FALSE, DUPLICATE_SAME_ACCESS))
        continue;
    }
    if (SuspendThread(target) == static_cast<DWORD>(-1)) continue;
    CONTEXT context{};
    context.ContextFlags = CONTEXT_CONTROL;
    const bool read = GetThreadContext(target, &context) != 0;
    ResumeThread(target);
    // Not while the thread is suspended: it may hold the heap's lock.
    if (read) sampler->samples.push_back(context.Rip);
  }
  if (target) CloseHandle(target);
  return 0;
}

void PrintProfile(const char* part, const std::vector<DWORD64>& samples)
{
  const DWORD64 base = reinterpret_cast<DWORD64>(GetModuleHandleA(nullptr));
  std::vector<std::pair<DWORD64, int>> counts;
  std::vector<DWORD64> sorted(samples);
  std::sort(sorted.begin(), sorted.end());
  for (DWORD64 rip : sorted) {
    if (!counts.empty() && counts.back().first == rip) ++counts.back().second;
    else counts.emplace_back(rip, 1);
  }
  for (const auto& c : counts) {
    // Outside the program: the module and the offset in it, for its export table.
    HMODULE module = nullptr;
    char name[MAX_PATH] = "";
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCSTR>(c.first), &module) &&
        module && reinterpret_cast<DWORD64>(module) != base && GetModuleFileNameA(module, name, sizeof name)) {
      std::fprintf(stderr, "extern %s %s %llx %d\n", part, name,
                   static_cast<unsigned long long>(c.first - reinterpret_cast<DWORD64>(module)), c.second);
      continue;
    }
    std::fprintf(stderr, "sample %s %llx %d\n", part, static_cast<unsigned long long>(c.first - base), c.second);
  }
}

// The best of three runs of a script on the script thread, in milliseconds; negative on failure.
double Time(CSCRIPT* script, const char* part)
{
  const char* profiled = std::getenv("HALVO_PROFILE");
  SAMPLER sampler;
  if (profiled && std::strcmp(profiled, part) == 0)
    sampler.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, Sample, &sampler, 0, nullptr));
  double best = 1e300;
  for (int round = 0; round < 3; ++round) {
    const double ms = benchrun::RunOnScriptThread(script);
    if (ms < 0) return -1.0;
    if (ms < best) best = ms;
  }
  if (sampler.thread) {
    sampler.stop = 1;
    WaitForSingleObject(sampler.thread, INFINITE);
    CloseHandle(sampler.thread);
    PrintProfile(part, sampler.samples);
  }
  return best;
}

int32_t GlobalInt(int index)
{
  return *static_cast<int32_t*>(g_Environment.globals.GetDecl(KIND_INT, index)->ElementAt(0));
}
float GlobalFloat(int index)
{
  return *static_cast<float*>(g_Environment.globals.GetDecl(KIND_FLOAT, index)->ElementAt(0));
}

// The debugger window on a UI thread of its own, pumping until told to quit.
struct DEBUGGERUI {
  HANDLE thread = nullptr;
  DWORD id = 0;
  HANDLE ready = nullptr;
};

unsigned __stdcall DebuggerUi(void* argument)
{
  DEBUGGERUI* ui = static_cast<DEBUGGERUI*>(argument);
  MSG message;
  PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue, before anyone posts to it
  g_DebuggerWindow.Create();
  SetEvent(ui->ready);
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  g_DebuggerWindow.Destroy();
  return 0;
}

// Sets the debugger up as HALVO_DEBUGGER asks; false when it names no mode or the window failed.
bool StartDebugger(const char* mode, DEBUGGERUI& ui)
{
  g_DebugBuild = 1;
  g_DebugStepping = 1;
  if (std::strcmp(mode, "off") == 0) {
    g_Debugger.noPause = 1;
    return true;
  }
  if (std::strcmp(mode, "attached") != 0 && std::strcmp(mode, "profiler") != 0) return false;
  g_Debugger.debugMode = 1;
  for (int i = 1; i <= 8; ++i) g_Debugger.breakTable.Add("never.spt", 100000 + i);
  g_Debugger.SetProfilerOn(std::strcmp(mode, "profiler") == 0);
  ui.ready = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  ui.thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, DebuggerUi, &ui, 0, nullptr));
  WaitForSingleObject(ui.ready, INFINITE);
  return g_Debugger.noPause.load() == 0 && g_DebuggerWindow.GetHandle() != nullptr;
}

void StopDebugger(DEBUGGERUI& ui)
{
  if (!ui.thread) return;
  PostThreadMessageA(GetThreadId(ui.thread), WM_QUIT, 0, 0);
  WaitForSingleObject(ui.thread, INFINITE);
  CloseHandle(ui.thread);
  CloseHandle(ui.ready);
}

}  // namespace

int main(int argc, char** argv)
{
  const int32_t calls = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const int32_t texts = argc > 2 ? std::atoi(argv[2]) : 1000000;
  const int32_t arrayRounds = argc > 3 ? std::atoi(argv[3]) : 2000;
  const int32_t floats = argc > 4 ? std::atoi(argv[4]) : 1000000;
  TempFolder folder("mixedbench");
  g_Environment.folders.script = folder.Path().c_str();
  DeclTables globals;
  globals.Add(KIND_INT, Decl::Var("callSum"));
  globals.Add(KIND_INT, Decl::Var("textHits"));
  globals.Add(KIND_INT, Decl::Var("arraySum"));
  globals.Add(KIND_FLOAT, Decl::Var("a"));
  globals.Add(KIND_FLOAT, Decl::Var("b"));
  globals.Add(KIND_FLOAT, Decl::Var("c"));
  const Bytes bytes = globals.Build();
  SCRIPTREADER reader(bytes.data(), bytes.size());
  if (!g_Environment.globals.Read(reader)) return 1;
  const char* debugger = std::getenv("HALVO_DEBUGGER");
  const bool debug = debugger != nullptr;
  DEBUGGERUI ui;
  if (debug && !StartDebugger(debugger, ui)) return 1;
  if (!Add2().Save(folder / "add2.spt", debug) || !CallPart(calls).Save(folder / "call.spt", debug) ||
      !TextPart(texts).Save(folder / "text.spt", debug) || !ArrayPart(arrayRounds).Save(folder / "array.spt", debug) ||
      !FloatPart(floats).Save(folder / "float.spt", debug))
    return 1;

  const double callMs = Time(LoadScript(nullptr, "call.spt"), "call");
  const double textMs = Time(LoadScript(nullptr, "text.spt"), "text");
  const double arrayMs = Time(LoadScript(nullptr, "array.spt"), "array");
  const double floatMs = Time(LoadScript(nullptr, "float.spt"), "float");
  if (callMs < 0 || textMs < 0 || arrayMs < 0 || floatMs < 0) return 1;
  // The same lines as bench/mixed.lua prints: part, count, milliseconds, result.
  std::printf("part call %d %.3f %d\n", calls, callMs, GlobalInt(G_CALL_SUM));
  std::printf("part text %d %.3f %d\n", texts, textMs, GlobalInt(G_TEXT_HITS));
  std::printf("part array %d %.3f %d\n", arrayRounds, arrayMs, GlobalInt(G_ARRAY_SUM));
  std::printf("part float %d %.3f %.2f %.2f %.4f\n", floats, floatMs, GlobalFloat(G_FLOAT_A), GlobalFloat(G_FLOAT_B),
              GlobalFloat(G_FLOAT_C));
  StopDebugger(ui);
  g_Environment.globals.Release();
  return 0;
}
