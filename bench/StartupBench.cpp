// Start-up of halvo.exe on a writer-made game (halvo.hvi, global.dat, ten scripts in a pack
// archive, a start script that returns at once) against a bare Direct3D 9 program that creates
// the same window and device and presents once, both started here, under the same prefix.
// Measured: process start to its window being shown, and to its exit; the median of several runs.
// The engine presents its first frame while it sets up the display, before the window shows, so
// the window being shown is where both have presented once.
// Usage: startup_bench.exe [runs] [path of halvo.exe]; startup_bench.exe --bare runs the bare program.
#include <windows.h>
#include <d3d9.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "BenchClock.h"
#include "ChildProcess.h"
#include "GameBuilder.h"
#include "ScriptWriter.h"

using namespace halvotest;

namespace {

constexpr int kWidth = 800, kHeight = 600;   // display mode 3 of the game
const char kCaption[] = "StartupBench";

LRESULT CALLBACK BareProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
  return DefWindowProcA(window, message, w, l);
}

// The same window and device as the engine's (windowed, HAL, copy swap, lockable back buffer,
// multithreaded), one present, then the window shows.
int Bare()
{
  WNDCLASSA wc{};
  wc.lpfnWndProc = BareProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = "StartupBenchBare";
  if (!RegisterClassA(&wc)) return 2;
  RECT frame{0, 0, kWidth, kHeight};
  const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
  AdjustWindowRect(&frame, style, TRUE);
  HWND window = CreateWindowExA(0, wc.lpszClassName, kCaption, style, CW_USEDEFAULT, CW_USEDEFAULT,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, wc.hInstance, nullptr);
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
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0, 0, 0), 1.0f, 0);
  device->Present(nullptr, nullptr, nullptr, nullptr);
  ShowWindow(window, SW_SHOW);
  UpdateWindow(window);
  // Long enough for the starter to see the window.
  const double shown = Now();
  MSG msg;
  while (Now() - shown < 0.3) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(5);
  }
  device->Release();
  d3d->Release();
  DestroyWindow(window);
  return 0;
}

struct FINDWINDOW {
  DWORD process;
  bool shown;
};

BOOL CALLBACK FindShown(HWND window, LPARAM argument)
{
  FINDWINDOW* find = reinterpret_cast<FINDWINDOW*>(argument);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == find->process && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
    find->shown = true;
    return FALSE;
  }
  return TRUE;
}

struct TIMES {
  double shown = -1.0;   // ms from process start to its window shown
  double exited = -1.0;  // ms to its end
};

TIMES TimeStart(const std::string& program, const std::string& arguments, const std::string& folder)
{
  TIMES times;
  std::string line = "\"" + program + "\" " + arguments;
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  const double start = Now();
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
    return times;
  for (;;) {
    FINDWINDOW find{pi.dwProcessId, false};
    EnumWindows(FindShown, reinterpret_cast<LPARAM>(&find));
    if (find.shown) {
      times.shown = (Now() - start) * 1000.0;
      break;
    }
    if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0 || Now() - start > 20.0) break;
    Sleep(0);
  }
  if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) times.exited = (Now() - start) * 1000.0;
  else TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return times;
}

double Median(std::vector<double> v)
{
  if (v.empty()) return -1.0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

ScriptWriter Returning()
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(stmt::Return());
  return s;
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) return Bare();
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const std::string halvo = argc > 2 ? argv[2] : ProgramBeside("halvo.exe");
  TempFolder folder("startupbench");
  GameBuilder game;
  game.hvi.Caption(kCaption);
  game.hvi.displayMode = 3;
  game.hvi.Script(HviWriter::SCRIPT_START, "main");
  game.hvi.Line(HviWriter::LIST_ARCHIVES, 1, "script.pak");
  game.Script("main.spt", Returning());
  for (int i = 1; i < 10; ++i) game.Script("scene" + std::to_string(i) + ".spt", Returning());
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
  std::vector<double> engineShown, engineExit, bareShown, bareExit;
  for (int run = 0; run < runs; ++run) {
    const TIMES e = TimeStart(program, "", folder.Path());
    const TIMES b = TimeStart(self, "--bare", folder.Path());
    if (e.shown < 0 || b.shown < 0) {
      std::printf("run %d: a window did not show (halvo %.1f ms, bare %.1f ms)\n", run, e.shown, b.shown);
      return 2;
    }
    engineShown.push_back(e.shown);
    bareShown.push_back(b.shown);
    if (e.exited >= 0) engineExit.push_back(e.exited);
    if (b.exited >= 0) bareExit.push_back(b.exited);
  }
  const double ratio = Median(engineShown) / Median(bareShown);
  std::printf("start-up, median of %d runs:\n", runs);
  std::printf("halvo.exe to its window shown:        %7.1f ms (to its end %7.1f ms)\n", Median(engineShown),
              Median(engineExit));
  std::printf("bare Direct3D 9 to its window shown:  %7.1f ms (to its end %7.1f ms, 300 ms of it shown)\n",
              Median(bareShown), Median(bareExit));
  std::printf("start-up / bare Direct3D 9: %.2f (target <= 1.5)\n", ratio);
  return 0;
}
