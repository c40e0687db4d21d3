// The first mixer device of the system: its destination lines, the source lines of its first
// destination, and each line's controls, filed by standard component type and control type so
// that CMIXERCONTROL handles can be taken on them by index.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <cstdint>
#include "audio/cMixerControl.h"

class CMIXER {
public:
  // Line indexes: the destination types 0-8 (DST_UNDEFINED to DST_VOICEIN), then the source types
  // from 9 (SRC_UNDEFINED to SRC_ANALOG).
  enum {
    kDestinationTypes = 9,
    kSourceTypes = 11,
    kLines = kDestinationTypes + kSourceTypes,
    kControlTypes = 30,
    LINE_SPEAKERS = 4,
    LINE_COMPACT_DISC = kDestinationTypes + 5,
    LINE_WAVE_OUT = kDestinationTypes + 8,
  };

  CMIXER() = default;
  ~CMIXER();
  CMIXER(const CMIXER&) = delete;
  CMIXER& operator=(const CMIXER&) = delete;

  // Opens mixer 0 (its change notices go to the window, when one is given) and reads its lines
  // and controls; false when it cannot be opened.
  bool Open(HWND window);
  // Closes the device and forgets every line; handles taken before then fail.
  void Close();
  bool IsOpen() const { return m_Handle != nullptr; }
  // A handle on the control of that type on that line; a slot nothing filled gives zeroed copies.
  CMIXERCONTROL GetControl(int lineIndex, int controlIndex, bool useTable) const;
  const MIXERCAPSA& Caps() const { return m_Caps; }

  // The component type of a line index and the control type of a control-type index.
  static uint32_t ComponentTypeOf(int lineIndex);
  static uint32_t ControlTypeOf(int controlIndex);

private:
  // Files the line under its component type, among the line indexes [first, first + count), and
  // its controls under their types.
  void ReadLine(const MIXERLINEA& line, int first, int count);

  HMIXER m_Handle = nullptr;
  MIXERCAPSA m_Caps{};
  MIXERLINEA m_Lines[kLines]{};
  MIXERCONTROLA m_Controls[kLines][kControlTypes]{};
  uint32_t m_MixerId = 0;
};
