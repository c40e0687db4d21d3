// Start-up of halvo.exe on a writer-made game (halvo.hvi, global.dat, ten scripts in a pack
// archive, a start script that presents once and returns) against a bare Direct3D 9 program that
// creates the same window and device, shows the window and presents once, both started here, under
// the same prefix. Measured: process creation to the first presented frame, as each program tells
// it in its start-up log on the debugger output (times since its own creation time), read here as
// the system's debug-output monitor; the median of several runs, and the median of each step the
// engine logs.
// Usage: startup_bench.exe [runs] [path of halvo.exe]; startup_bench.exe --bare runs the bare program.
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>
#include "ChildProcess.h"
#include "DebugMonitor.h"
#include "GameBuilder.h"
#include "ScriptWriter.h"
#include "core/cClock.h"
#include "commands/sprite/SpriteCodes.h"
#include "game/StartupLog.h"

using namespace halvotest;

namespace {

constexpr int kWidth = 800, kHeight = 600;  // display mode 3 of the game
const char kCaption[] = "StartupBench";

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
  return DefWindowProcA(window, message, w, l);
}

// The same window and device as the engine's (windowed, HAL, copy swap, lockable back buffer,
// multithreaded); the window shows, one frame is presented and told as the engine tells its own.
int Bare()
{
  LogStartupStep(STARTUP_ENTRY);
  WNDCLASSA wc{};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "StartupBenchBare";
  if (!RegisterClassA(&wc)) return 2;
  RECT frame{0, 0, kWidth, kHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRect(&frame, style, TRUE);
  HWND window =
      CreateWindowExA(0, wc.lpszClassName, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                      frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 2;
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  if (!d3d) return 2;
  D3DPRESENT_PARAMETERS present{};
  present.BackBufferWidth = kWidth;
  present.BackBufferHeight = kHeight;
  present.BackBufferFormat = D3DFMT_UNKNOWN;
  present.BackBufferCount = 1;
  present.SwapEffect = D3DSWAPEFFECT_COPY;
  present.Windowed = TRUE;
  present.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
  IDirect3DDevice9* device = nullptr;
  HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                 D3DCREATE_MULTITHREADED | D3DCREATE_HARDWARE_VERTEXPROCESSING, &present, &device);
  if (FAILED(hr))
    hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                           D3DCREATE_MULTITHREADED | D3DCREATE_SOFTWARE_VERTEXPROCESSING, &present, &device);
  if (FAILED(hr)) return 2;
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  LogStartupStep(STARTUP_FIRSTPRESENT);
  device->Release();
  d3d->Release();
  DestroyWindow(window);
  return 0;
}

struct RUN {
  bool ok = false;
  std::map<std::string, double> steps;  // step name -> ms since the process was created, as it told
  double told = -1.0;                   // ms from CreateProcess here to its first present coming in
  double exited = -1.0;                 // ms from CreateProcess here to its end
};

const std::string kPrefix = "start-up ";

RUN TimeStart(DebugMonitor& monitor, const std::string& program, const std::string& arguments,
              const std::string& folder)
{
  RUN run;
  std::string line = "\"" + program + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const double start = GetPerformanceMilliseconds();
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
    return run;
  const std::string firstPresent = kPrefix + GetStartupStepName(STARTUP_FIRSTPRESENT) + " ";
  monitor.WaitFor(pi.dwProcessId, pi.hProcess, firstPresent, 20000);
  if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) run.exited = GetPerformanceMilliseconds() - start;
  else TerminateProcess(pi.hProcess, 1);
  for (const DebugMonitor::Line& told : monitor.From(pi.dwProcessId)) {
    if (told.text.compare(0, kPrefix.size(), kPrefix) != 0) continue;
    char name[64];
    double ms = 0;
    if (std::sscanf(told.text.c_str() + kPrefix.size(), "%63s %lf", name, &ms) != 2) continue;
    run.steps[name] = ms;
    if (told.text.compare(0, firstPresent.size(), firstPresent) == 0) {
      run.told = told.at - start;
      run.ok = true;
    }
  }
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return run;
}

double Median(std::vector<double> v)
{
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

double MedianOf(const std::vector<RUN>& runs, const std::string& step)
{
  std::vector<double> v;
  for (const RUN& r : runs) {
    auto found = r.steps.find(step);
    if (found != r.steps.end()) v.push_back(found->second);
  }
  return Median(v);
}

double MedianOf(const std::vector<RUN>& runs, double RUN::*field)
{
  std::vector<double> v;
  for (const RUN& r : runs)
    if (r.*field >= 0) v.push_back(r.*field);
  return Median(v);
}

ScriptWriter Returning(bool present)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  if (present) s.Add(stmt::Code(CMD_SCREEN_PRESENT, {{item::Bool(false)}}));
  s.Add(stmt::Return());
  return s;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string halvo = argc > 2 ? argv[2] : ProgramBeside("halvo.exe");
  DebugMonitor monitor;
  if (!monitor.Start()) {
    std::printf("cannot become the debug-output monitor (is another one running?)\n");
    return 2;
  }
  TempFolder folder("startupbench");
  GameBuilder game;
  game.hvi.Caption(kCaption);
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 1, "script.pak");
  game.Script("main.spt", Returning(true));
  for (int i = 1; i < 10; ++i) game.Script("scene" + std::to_string(i) + ".spt", Returning(false));
  if (!game.WriteTo(folder.Path())) {
    std::printf("cannot write the game\n");
    return 2;
  }
  const std::string program = folder / "halvo.exe";
  if (!CopyFileA(halvo.c_str(), program.c_str(), FALSE)) {
    std::printf("cannot copy %s\n", halvo.c_str());
    return 2;
  }
  const std::string self = ProgramBeside("startup_bench.exe");
  std::vector<RUN> engine, bare;
  for (int run = 0; run < runs; ++run) {
    const RUN e = TimeStart(monitor, program, "", folder.Path());
    const RUN b = TimeStart(monitor, self, "--bare", folder.Path());
    if (!e.ok || !b.ok) {
      std::printf("run %d: no first present was told (halvo %s, bare %s)\n", run, e.ok ? "ok" : "none",
                  b.ok ? "ok" : "none");
      return 2;
    }
    engine.push_back(e);
    bare.push_back(b);
  }
  const std::string first = GetStartupStepName(STARTUP_FIRSTPRESENT);
  const double engineFirst = MedianOf(engine, first), bareFirst = MedianOf(bare, first);
  std::printf("start-up, median of %d runs, ms since the process was created:\n", runs);
  // Every step the engine told, in the order of their times.
  std::vector<std::pair<double, std::string>> steps;
  for (const auto& step : engine.front().steps) steps.emplace_back(MedianOf(engine, step.first), step.first);
  std::sort(steps.begin(), steps.end());
  std::printf("  %-14s %7s %7s\n", "step", "halvo", "bare");
  for (const auto& step : steps) {
    const double b = MedianOf(bare, step.second);
    if (b >= 0) std::printf("  %-14s %7.1f %7.1f\n", step.second.c_str(), step.first, b);
    else std::printf("  %-14s %7.1f\n", step.second.c_str(), step.first);
  }
  std::printf("halvo.exe to its first present:       %7.1f ms (seen here after %7.1f ms, its end %7.1f ms)\n",
              engineFirst, MedianOf(engine, &RUN::told), MedianOf(engine, &RUN::exited));
  std::printf("bare Direct3D 9 to its first present: %7.1f ms (seen here after %7.1f ms, its end %7.1f ms)\n",
              bareFirst, MedianOf(bare, &RUN::told), MedianOf(bare, &RUN::exited));
  const double ratio = engineFirst / bareFirst;
  std::printf("start-up / bare Direct3D 9: %.2f (target <= 1.5) %s\n", ratio, ratio <= 1.5 ? "ok" : "ABOVE TARGET");
  return ratio <= 1.5 ? 0 : 1;
}
