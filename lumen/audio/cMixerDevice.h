// The mixer calls of winmm that CMIXER and its control handles make, behind one pointer: a machine
// has only the lines its driver offers, so a test puts in a device of its own (g_MixerDevice) that
// answers for the lines this one lacks.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <cstdint>

class CMIXERDEVICE {
public:
  virtual ~CMIXERDEVICE() {}
  // Each an MMRESULT, as the winmm call of the same name answers.
  virtual uint32_t Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD flags) = 0;
  virtual uint32_t Close(HMIXER mixer) = 0;
  virtual uint32_t GetDevCaps(HMIXER mixer, MIXERCAPSA* caps) = 0;
  virtual uint32_t GetLineInfo(HMIXER mixer, MIXERLINEA* line, DWORD flags) = 0;
  virtual uint32_t GetLineControls(HMIXER mixer, MIXERLINECONTROLSA* controls, DWORD flags) = 0;
  virtual uint32_t GetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) = 0;
  virtual uint32_t SetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) = 0;
};

// The system's mixers through winmm, by mixer handle.
class CWINMMMIXERDEVICE : public CMIXERDEVICE {
public:
  uint32_t Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD flags) override;
  uint32_t Close(HMIXER mixer) override;
  uint32_t GetDevCaps(HMIXER mixer, MIXERCAPSA* caps) override;
  uint32_t GetLineInfo(HMIXER mixer, MIXERLINEA* line, DWORD flags) override;
  uint32_t GetLineControls(HMIXER mixer, MIXERLINECONTROLSA* controls, DWORD flags) override;
  uint32_t GetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;
  uint32_t SetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;
};

extern CWINMMMIXERDEVICE g_WinmmMixerDevice;
// The device every mixer and handle calls; winmm unless a test put its own in.
extern CMIXERDEVICE* g_MixerDevice;
