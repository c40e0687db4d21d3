/*
 * Sends MIDI through winmm's mapper device. Short messages go straight out; Long wraps the
 * caller's bytes in a header on its own stack, so it prepares, sends, waits and unprepares before
 * it returns.
 */
#include "audio/cMidiOut.h"
#include <windows.h>
#include <mmsystem.h>

CMAPPERMIDIOUTPORT g_MidiMapperPort;
CMIDIOUTPORT* g_MidiOutPort = &g_MidiMapperPort;

uint32_t CMAPPERMIDIOUTPORT::Open(void** device)
{
  HMIDIOUT out = nullptr;
  const MMRESULT r = midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL);
  *device = r == MMSYSERR_NOERROR ? out : nullptr;
  return r;
}

void CMAPPERMIDIOUTPORT::Close(void* device)
{
  if (device) midiOutClose(static_cast<HMIDIOUT>(device));
}

uint32_t CMAPPERMIDIOUTPORT::Short(void* device, uint32_t message)
{
  return midiOutShortMsg(static_cast<HMIDIOUT>(device), message);
}

uint32_t CMAPPERMIDIOUTPORT::Long(void* device, const unsigned char* bytes, uint32_t length)
{
  HMIDIOUT out = static_cast<HMIDIOUT>(device);
  MIDIHDR h{};
  h.lpData = reinterpret_cast<LPSTR>(const_cast<unsigned char*>(bytes));
  h.dwBufferLength = length;
  h.dwBytesRecorded = length;
  MMRESULT r = midiOutPrepareHeader(out, &h, sizeof h);
  if (r != MMSYSERR_NOERROR) return r;
  r = midiOutLongMsg(out, &h, sizeof h);
  // The buffer is the caller's: it is given back only once the driver is done with it.
  if (r == MMSYSERR_NOERROR) {
    // Unsigned subtraction keeps the elapsed time right when GetTickCount wraps to 0. The loop
    // ends when the driver sets MHDR_DONE or the time is up.
    const DWORD started = GetTickCount();
    while (!(h.dwFlags & MHDR_DONE) && GetTickCount() - started < kLongDoneWaitMs) Sleep(1);
  }
  midiOutUnprepareHeader(out, &h, sizeof h);
  return r;
}
