/*
 * Passes each MCI command straight to winmm, with the parameter block's address as an integer.
 */
#include "audio/cMci.h"
#include <windows.h>
#include <mmsystem.h>

CWINMMMCI g_WinmmMci;
CMCI* g_Mci = &g_WinmmMci;

uint32_t CWINMMMCI::Send(uint32_t device, uint32_t message, uintptr_t flags, void* parameters)
{
  return mciSendCommandA(device, message, flags, reinterpret_cast<DWORD_PTR>(parameters));
}
