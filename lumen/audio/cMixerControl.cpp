/*
 * Reads and writes one mixer control through copies of its line and control records. The volume
 * and mute calls first check the control's type index, then go through GetDetails or SetDetails,
 * which exchange 32-bit words with the mixer device. With useTable set, volumes are converted
 * between levels and 16-bit values by a table; otherwise they are the raw values.
 */
#include "audio/cMixerControl.h"
#include <algorithm>
#include "audio/cMixerDevice.h"

namespace {

constexpr std::array<uint16_t, MIXER_LEVELS> MakeVolumeTable()
{
  std::array<uint16_t, MIXER_LEVELS> values{};
  for (int i = 1; i < MIXER_LEVEL_MAX; ++i) values[i] = static_cast<uint16_t>(i * 65535 / MIXER_LEVEL_MAX);
  values[MIXER_LEVEL_MAX] = 0xFFFF;
  return values;
}

constexpr DWORD kValueFlags = MIXER_GETCONTROLDETAILSF_VALUE;
constexpr uint32_t kRawMax = 0xFFFF;

// The record both detail calls take, over values of one 32-bit word per channel.
MIXERCONTROLDETAILS DetailsOf(const MIXERCONTROLA& control, std::vector<uint32_t>& values)
{
  MIXERCONTROLDETAILS d{};
  d.cbStruct = sizeof d;
  d.dwControlID = control.dwControlID;
  d.cChannels = static_cast<DWORD>(values.size());
  d.cMultipleItems = 0;
  d.cbDetails = sizeof(uint32_t);
  d.paDetails = values.data();
  return d;
}

}  // namespace

const std::array<uint16_t, MIXER_LEVELS> g_MixerVolumeTable = MakeVolumeTable();

// A uniform control has one value for all its channels. The count is at least 1, so GetVolume can
// read values[0].
int CMIXERCONTROL::ChannelCount() const
{
  if (control.fdwControl & MIXERCONTROL_CONTROLF_UNIFORM) return 1;
  return std::max<int>(1, static_cast<int>(line.cChannels));
}

bool CMIXERCONTROL::GetDetails(std::vector<uint32_t>& values, int channels) const
{
  // A zero cbStruct marks a control record that was never filled in, such as an empty slot of
  // CMIXER.
  if (!mixer || !*mixer || control.cbStruct == 0) return false;
  values.assign(channels < 0 ? ChannelCount() : std::max(1, channels), 0);
  MIXERCONTROLDETAILS d = DetailsOf(control, values);
  return g_MixerDevice->GetControlDetails(*mixer, &d, kValueFlags) == MMSYSERR_NOERROR;
}

bool CMIXERCONTROL::SetDetails(const std::vector<uint32_t>& values) const
{
  if (!mixer || !*mixer || control.cbStruct == 0 || values.empty()) return false;
  // paDetails takes a pointer to writable memory, so the caller's const vector is copied.
  std::vector<uint32_t> copy(values);
  MIXERCONTROLDETAILS d = DetailsOf(control, copy);
  return g_MixerDevice->SetControlDetails(*mixer, &d, kValueFlags) == MMSYSERR_NOERROR;
}

int CMIXERCONTROL::GetVolume() const
{
  std::vector<uint32_t> values;
  if (controlIndex != CONTROL_VOLUME || !GetDetails(values, -1)) return -1;
  return useTable ? LevelFromValue(values[0]) : static_cast<int>(std::min(values[0], kRawMax));
}

bool CMIXERCONTROL::SetVolume(int level) const
{
  if (controlIndex != CONTROL_VOLUME) return false;
  const uint32_t value = useTable ? ValueFromLevel(level) : static_cast<uint32_t>(std::clamp<int>(level, 0, kRawMax));
  // Every channel gets the same value, so a difference between left and right is lost.
  return SetDetails(std::vector<uint32_t>(ChannelCount(), value));
}

int CMIXERCONTROL::GetMute() const
{
  std::vector<uint32_t> values;
  if (controlIndex != CONTROL_MUTE || !GetDetails(values, 1)) return -1;
  return values[0] ? 1 : 0;
}

bool CMIXERCONTROL::SetMute(int value) const
{
  if (controlIndex != CONTROL_MUTE) return false;
  return SetDetails(std::vector<uint32_t>(1, value ? 1u : 0u));
}

int CMIXERCONTROL::LevelFromValue(uint32_t value)
{
  // Finds the lowest level whose value is not below the given one: a table value gives back its
  // own level, one between two entries the upper level. The table must stay ascending for this
  // search.
  const auto found = std::lower_bound(g_MixerVolumeTable.begin(), g_MixerVolumeTable.end(), value);
  return found == g_MixerVolumeTable.end() ? MIXER_LEVEL_MAX : static_cast<int>(found - g_MixerVolumeTable.begin());
}

uint32_t CMIXERCONTROL::ValueFromLevel(int level)
{
  return g_MixerVolumeTable[std::clamp<int>(level, 0, MIXER_LEVEL_MAX)];
}

void CMIXERCONTROL::Clear()
{
  lineIndex = 0;
  controlIndex = 0;
  line = MIXERLINEA{};
  control = MIXERCONTROLA{};
  mixer = nullptr;
  useTable = false;
}
