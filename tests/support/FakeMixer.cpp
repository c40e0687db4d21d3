/*
 * Sorts each query by its id: those in the fake ranges are answered from sources_ and states_, the
 * rest go to winmm. A caller walks down in steps: GetLineInfo gives the number of sources and
 * their line ids, GetLineControls turns a line id into control ids, and the detail calls read or
 * set the values behind those. sources_ doesn't change after construction and is read without a
 * lock; lock_ guards the values, the write history and the refusal count.
 */
#include "FakeMixer.h"
#include <cstring>

namespace halvotest {

// states_ runs parallel to sources_, so one pair of indices finds a control's description, its
// values and its writes. Values start at 0.
FakeMixer::FakeMixer(std::vector<LINE> sources) : sources_(std::move(sources))
{
  for (const LINE& l : sources_) {
    STATE s;
    // A uniform control has one value for every channel.
    for (const CONTROL& c : l.controls) s.values.emplace_back(c.uniform ? 1 : l.channels, 0);
    s.writes.resize(l.controls.size());
    states_.push_back(s);
  }
  // Comes last, so that a caller reaching the mixer through the pointer finds its states filled.
  g_MixerDevice = this;
}

FakeMixer::~FakeMixer() { g_MixerDevice = &g_WinmmMixerDevice; }

FakeMixer::LINE FakeMixer::Line(uint32_t componentType, uint32_t channels, int controls, int volumeAt, int muteAt)
{
  LINE l{componentType, channels, {}};
  // Places count from 0, and one outside the range, such as -1, leaves that control out. Three
  // controls with volume at 0 and mute at 2 give volume, custom, mute.
  for (int i = 0; i < controls; ++i) {
    if (i == volumeAt) l.controls.push_back({MIXERCONTROL_CONTROLTYPE_VOLUME, false});
    else if (i == muteAt) l.controls.push_back({MIXERCONTROL_CONTROLTYPE_MUTE, true});
    else l.controls.push_back({MIXERCONTROL_CONTROLTYPE_CUSTOM, true});
  }
  return l;
}

// Takes the first match, going on to a later line of the same type if one lacks the control. On 0
// the indices are past the end and must not be used.
int FakeMixer::FindType(uint32_t componentType, uint32_t controlType, size_t& line, size_t& control) const
{
  for (line = 0; line < sources_.size(); ++line) {
    if (sources_[line].componentType != componentType) continue;
    for (control = 0; control < sources_[line].controls.size(); ++control)
      if (sources_[line].controls[control].type == controlType) return 1;
  }
  return 0;
}

std::vector<uint32_t> FakeMixer::Values(uint32_t componentType, uint32_t controlType)
{
  std::lock_guard<std::mutex> g(lock_);
  size_t l = 0, c = 0;
  return FindType(componentType, controlType, l, c) ? states_[l].values[c] : std::vector<uint32_t>();
}

void FakeMixer::SetValues(uint32_t componentType, uint32_t controlType, const std::vector<uint32_t>& values)
{
  std::lock_guard<std::mutex> g(lock_);
  size_t l = 0, c = 0;
  // The new list must hold a value for each channel, since Details indexes it by channel. It isn't
  // entered in the write history.
  if (FindType(componentType, controlType, l, c)) states_[l].values[c] = values;
}

std::vector<uint32_t> FakeMixer::Writes(uint32_t componentType, uint32_t controlType)
{
  std::lock_guard<std::mutex> g(lock_);
  size_t l = 0, c = 0;
  return FindType(componentType, controlType, l, c) ? states_[l].writes[c] : std::vector<uint32_t>();
}

int FakeMixer::Refusals()
{
  std::lock_guard<std::mutex> g(lock_);
  return refusals_;
}

uint32_t FakeMixer::Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD flags)
{
  // The handle is a real one, so the calls passed on to winmm can use it.
  return g_WinmmMixerDevice.Open(mixer, id, callback, flags);
}

uint32_t FakeMixer::Close(HMIXER mixer) { return g_WinmmMixerDevice.Close(mixer); }

uint32_t FakeMixer::GetDevCaps(HMIXER mixer, MIXERCAPSA* caps) { return g_WinmmMixerDevice.GetDevCaps(mixer, caps); }

uint32_t FakeMixer::GetLineInfo(HMIXER mixer, MIXERLINEA* line, DWORD flags)
{
  if (line->cbStruct != sizeof *line) return MMSYSERR_INVALPARAM;
  if ((flags & MIXER_GETLINEINFOF_QUERYMASK) == MIXER_GETLINEINFOF_DESTINATION) {
    const uint32_t r = g_WinmmMixerDevice.GetLineInfo(mixer, line, flags);
    // Only the first destination gets the fake count; the rest of its answer stays the driver's.
    if (r == MMSYSERR_NOERROR && line->dwDestination == 0) line->cConnections = static_cast<DWORD>(sources_.size());
    return r;
  }
  if ((flags & MIXER_GETLINEINFOF_QUERYMASK) != MIXER_GETLINEINFOF_SOURCE)
    return g_WinmmMixerDevice.GetLineInfo(mixer, line, flags);
  if (line->dwDestination != 0 || line->dwSource >= sources_.size()) return MIXERR_INVALLINE;
  const LINE& l = sources_[line->dwSource];
  // Saved because the structure is cleared before it is filled.
  const DWORD source = line->dwSource;
  *line = MIXERLINEA{};
  line->cbStruct = sizeof *line;
  line->dwDestination = 0;
  line->dwSource = source;
  line->dwLineID = kLineIdBase + source;
  line->dwComponentType = l.componentType;
  line->cChannels = l.channels;
  line->cControls = static_cast<DWORD>(l.controls.size());
  std::strcpy(line->szName, "fake");
  return MMSYSERR_NOERROR;
}

uint32_t FakeMixer::GetLineControls(HMIXER mixer, MIXERLINECONTROLSA* request, DWORD flags)
{
  // Wraps round for an id below the base, which the next test turns away.
  const DWORD line = request->dwLineID - kLineIdBase;
  if (request->dwLineID < kLineIdBase || line >= sources_.size())
    return g_WinmmMixerDevice.GetLineControls(mixer, request, flags);
  const LINE& l = sources_[line];
  // As the platform: the whole list only for the line's own count and the structure sizes.
  if (request->cbStruct != sizeof *request || request->cbmxctrl != sizeof(MIXERCONTROLA) ||
      (flags & MIXER_GETLINECONTROLSF_QUERYMASK) != MIXER_GETLINECONTROLSF_ALL ||
      request->cControls != l.controls.size())
    return MMSYSERR_INVALPARAM;
  // The caller's array must have room for all the controls.
  for (size_t i = 0; i < l.controls.size(); ++i) {
    MIXERCONTROLA& c = request->pamxctrl[i];
    c = MIXERCONTROLA{};
    c.cbStruct = sizeof c;
    c.dwControlID = kControlIdBase + line * kControlsPerLine + static_cast<DWORD>(i);
    c.dwControlType = l.controls[i].type;
    c.fdwControl = l.controls[i].uniform ? MIXERCONTROL_CONTROLF_UNIFORM : 0;
    // A mute is 0 or 1; other types run from 0 to 65535.
    c.Bounds.dwMaximum = l.controls[i].type == MIXERCONTROL_CONTROLTYPE_MUTE ? 1 : 0xFFFF;
  }
  return MMSYSERR_NOERROR;
}

bool FakeMixer::Find(DWORD controlId, size_t& line, size_t& control) const
{
  if (controlId < kControlIdBase) return false;
  line = (controlId - kControlIdBase) / kControlsPerLine;
  control = (controlId - kControlIdBase) % kControlsPerLine;
  return line < sources_.size() && control < sources_[line].controls.size();
}

uint32_t FakeMixer::Details(MIXERCONTROLDETAILS* details, bool set)
{
  size_t l = 0, c = 0;
  // Both callers have already checked that the id is found, so the indices are valid.
  Find(details->dwControlID, l, c);
  std::lock_guard<std::mutex> g(lock_);
  const LINE& line = sources_[l];
  const DWORD channels = line.controls[c].uniform ? 1 : line.channels;
  // A stereo control accepts one channel or two, a uniform one just one; the refusal leaves the
  // values untouched.
  if (details->cbStruct != sizeof *details || details->cbDetails != sizeof(DWORD) ||
      (details->cChannels != 1 && details->cChannels != channels) || details->cMultipleItems != 0) {
    ++refusals_;
    return MMSYSERR_INVALPARAM;
  }
  auto* values = static_cast<DWORD*>(details->paDetails);
  std::vector<uint32_t>& kept = states_[l].values[c];
  for (DWORD ch = 0; ch < channels; ++ch) {
    // One channel given is the value of every channel.
    const DWORD from = details->cChannels == 1 ? 0 : ch;
    // Setting one value of 500 on a stereo control stores 500 in both channels. Reading with one
    // channel fills just the first value, so nothing is written past the caller's buffer.
    if (set) kept[ch] = values[from];
    else if (from == ch) values[ch] = kept[ch];
  }
  // One entry for each accepted call, however many channels it set.
  if (set) states_[l].writes[c].push_back(values[0]);
  return MMSYSERR_NOERROR;
}

uint32_t FakeMixer::GetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
  size_t l = 0, c = 0;
  // Here the indices serve just to tell fake from real; Details works them out again.
  if (!Find(details->dwControlID, l, c)) return g_WinmmMixerDevice.GetControlDetails(mixer, details, flags);
  return Details(details, false);
}

uint32_t FakeMixer::SetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags)
{
  size_t l = 0, c = 0;
  if (!Find(details->dwControlID, l, c)) return g_WinmmMixerDevice.SetControlDetails(mixer, details, flags);
  return Details(details, true);
}

}  // namespace halvotest
