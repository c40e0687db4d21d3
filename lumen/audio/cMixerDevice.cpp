/*
 * Hands the mixer calls on to winmm unchanged but for the argument types and one flag. Callers
 * reach them through g_MixerDevice, which starts out pointing at the winmm object, and get winmm's
 * result code back as it is.
 */
#include "audio/cMixerDevice.h"

CWINMMMIXERDEVICE g_WinmmMixerDevice;
CMIXERDEVICE* g_MixerDevice = &g_WinmmMixerDevice;

namespace {

HMIXEROBJ Object(HMIXER mixer) { return reinterpret_cast<HMIXEROBJ>(mixer); }

}  // namespace

uint32_t CWINMMMIXERDEVICE::Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD flags)
{
  return mixerOpen(mixer, id, callback, 0, flags);
}

uint32_t CWINMMMIXERDEVICE::Close(HMIXER mixer) { return mixerClose(mixer); }

uint32_t CWINMMMIXERDEVICE::GetDevCaps(HMIXER mixer, MIXERCAPSA* caps)
{
  return mixerGetDevCapsA(reinterpret_cast<UINT_PTR>(mixer), caps, sizeof *caps);
}

uint32_t CWINMMMIXERDEVICE::GetLineInfo(HMIXER mixer, MIXERLINEA* line, DWORD flags)
{
  // The flag makes winmm read the object argument as an open mixer handle; without it the same
  // value would be taken for a device number. Callers pass only their query flags.
  return mixerGetLineInfoA(Object(mixer), line, flags | MIXER_OBJECTF_HMIXER);
}

uint32_t CWINMMMIXERDEVICE::GetLineControls(HMIXER mixer, MIXERLINECONTROLSA* controls, DWORD flags)
{
  return mixerGetLineControlsA(Object(mixer), controls, flags | MIXER_OBJECTF_HMIXER);
}

uint32_t CWINMMMIXERDEVICE::GetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
  return mixerGetControlDetailsA(Object(mixer), details, flags | MIXER_OBJECTF_HMIXER);
}

uint32_t CWINMMMIXERDEVICE::SetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
  return mixerSetControlDetails(Object(mixer), details, flags | MIXER_OBJECTF_HMIXER);
}
