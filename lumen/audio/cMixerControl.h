// A handle on one control of one mixer line (CMIXER::GetControl), with volume and mute on the
// library's 0..127 scale. It keeps copies of the line and the control and the address of the
// mixer's handle: once the mixer is closed every operation fails.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <array>
#include <cstdint>
#include <vector>

enum { MIXER_LEVEL_MAX = 127, MIXER_LEVELS = 128 };
// Device values of the levels: 0, then level x 65535 / 127 rounded down, 65535 at the top.
extern const std::array<uint16_t, MIXER_LEVELS> g_MixerVolumeTable;

class CMIXERCONTROL {
public:
  // The control-type indexes of CMIXER that the operations below take.
  enum { CONTROL_MUTE = 7, CONTROL_VOLUME = 20 };

  // The values of `channels` channels (-1: as many as the control has: one for a uniform one, else
  // the line's); false without a mixer or when the device refuses.
  bool GetDetails(std::vector<uint32_t>& values, int channels) const;
  // Every value given goes to its channel; values holds the channel count.
  bool SetDetails(const std::vector<uint32_t>& values) const;

  // -1 unless a volume handle, or on failure; the first channel's value, as a level through the
  // table when the handle has it, else raw.
  int GetVolume() const;
  // False unless a volume handle. The level is kept within 0..127 (through the table) or
  // 0..65535 (raw), and every channel gets it.
  bool SetVolume(int level) const;
  // -1 unless a mute handle, or on failure; else 0 or 1.
  int GetMute() const;
  bool SetMute(int value) const;

  // The lowest level whose table value is at least the device value.
  static int LevelFromValue(uint32_t value);
  static uint32_t ValueFromLevel(int level);
  // The channels of the control: one when uniform, else the line's.
  int ChannelCount() const;
  void Clear();

  int32_t lineIndex = 0;     // within its kind of line: destinations 0-8, sources 0-10
  int32_t controlIndex = 0;  // the control-type index
  MIXERLINEA line{};
  MIXERCONTROLA control{};
  const HMIXER* mixer = nullptr;  // the mixer's own handle field
  bool useTable = false;
};
