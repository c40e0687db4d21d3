// halvo.exe as it is, but on a display that offers the modes a game asks for (the virtual display
// of the test machine has a single one). A player's switch of the screen mode is what the
// settings sheet does: it sets the pending display change, which the run loop turns into the
// window request. Here each signal of the event "HalvoDisplayChange<process id>" is one switch.
// With the argument "lost", a default-pool texture that nobody lets go of is made first, so
// that the device's reset fails.
#include <windows.h>
#include <string>
#include "FakeDisplay.h"
#include "host/MainWindow.h"
#include "script/RunLoop.h"
#include "graphics/cDgraphics.h"

namespace {

halvotest::FakeDisplay g_Display;

bool g_HoldTexture = false;

DWORD WINAPI SwitchOnSignal(void* event)
{
  while (WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0) {
    IDirect3DTexture9* held = nullptr;
    if (g_HoldTexture && g_DGraphics.GetDevice())
      g_DGraphics.GetDevice()->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &held, nullptr);
    g_DisplayChangePending = 1;
  }
  return 0;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR arguments, int)
{
  g_HoldTexture = std::string(arguments).find("lost") != std::string::npos;
  g_DGraphics.GetDisplayMode().SetSource(&g_Display);
  const std::string name = "HalvoDisplayChange" + std::to_string(GetCurrentProcessId());
  HANDLE event = CreateEventA(nullptr, FALSE, FALSE, name.c_str());
  CloseHandle(CreateThread(nullptr, 0, SwitchOnSignal, event, 0, nullptr));
  return RunGame(instance);
}
