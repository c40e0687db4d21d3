// Loaded into a game's process by a test (RemoteLibrary.h): holds GDI objects until only a given
// number more can be made, counts how many can still be made, and gives them all back. Each entry
// is a thread start routine: its argument in, its result as the thread's exit code.
#include <windows.h>

namespace {

// More than the GDI handle table holds (about 65,000 under Wine).
constexpr DWORD kMaxHeld = 70000;
HGDIOBJ g_Held[kMaxHeld];
DWORD g_HeldCount = 0;

HGDIOBJ MakeOne() { return CreateRectRgn(0, 0, 1, 1); }

}  // namespace

// Makes objects until no more can be made, then frees `leave` of them: the process can make that
// many more. The objects held; 0 when the table never filled.
extern "C" __declspec(dllexport) DWORD WINAPI ReserveGdiObjects(LPVOID leave)
{
  while (g_HeldCount < kMaxHeld) {
    HGDIOBJ object = MakeOne();
    if (!object) break;
    g_Held[g_HeldCount++] = object;
  }
  if (g_HeldCount == kMaxHeld) return 0;
  for (DWORD n = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(leave)); n > 0 && g_HeldCount > 0; --n)
    DeleteObject(g_Held[--g_HeldCount]);
  return g_HeldCount;
}

// How many objects can be made now, up to `limit`; none of them is kept.
extern "C" __declspec(dllexport) DWORD WINAPI CountCreatableGdiObjects(LPVOID limit)
{
  static HGDIOBJ made[1024];
  DWORD max = static_cast<DWORD>(reinterpret_cast<ULONG_PTR>(limit));
  if (max > 1024) max = 1024;
  DWORD count = 0;
  while (count < max && (made[count] = MakeOne()) != nullptr) ++count;
  for (DWORD i = 0; i < count; ++i) DeleteObject(made[i]);
  return count;
}

// Frees every object held; their number.
extern "C" __declspec(dllexport) DWORD WINAPI ReleaseGdiObjects(LPVOID)
{
  const DWORD released = g_HeldCount;
  while (g_HeldCount > 0) DeleteObject(g_Held[--g_HeldCount]);
  return released;
}
