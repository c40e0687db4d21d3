/*
 * Reads the system mixer's lines and controls once, at Open, and hands out copies of them by
 * index. Open closes what was open, reads the destination lines, then the source lines of
 * destination 0; ReadLine files each under its component type and fetches its controls. GetControl
 * asks the device nothing: it copies the stored records and adds the address of m_Handle, so the
 * CMIXER must outlive its handles.
 */
#include "audio/cMixer.h"
#include <vector>
#include "audio/cMixerDevice.h"

namespace {

// In mmsystem's order, as the control-type indexes count them.
constexpr uint32_t kControlTypeTable[CMIXER::kControlTypes] = {
    MIXERCONTROL_CONTROLTYPE_CUSTOM,         MIXERCONTROL_CONTROLTYPE_BOOLEANMETER,
    MIXERCONTROL_CONTROLTYPE_SIGNEDMETER,    MIXERCONTROL_CONTROLTYPE_PEAKMETER,
    MIXERCONTROL_CONTROLTYPE_UNSIGNEDMETER,  MIXERCONTROL_CONTROLTYPE_BOOLEAN,
    MIXERCONTROL_CONTROLTYPE_ONOFF,          MIXERCONTROL_CONTROLTYPE_MUTE,
    MIXERCONTROL_CONTROLTYPE_MONO,           MIXERCONTROL_CONTROLTYPE_LOUDNESS,
    MIXERCONTROL_CONTROLTYPE_STEREOENH,      MIXERCONTROL_CONTROLTYPE_BUTTON,
    MIXERCONTROL_CONTROLTYPE_DECIBELS,       MIXERCONTROL_CONTROLTYPE_SIGNED,
    MIXERCONTROL_CONTROLTYPE_UNSIGNED,       MIXERCONTROL_CONTROLTYPE_PERCENT,
    MIXERCONTROL_CONTROLTYPE_SLIDER,         MIXERCONTROL_CONTROLTYPE_PAN,
    MIXERCONTROL_CONTROLTYPE_QSOUNDPAN,      MIXERCONTROL_CONTROLTYPE_FADER,
    MIXERCONTROL_CONTROLTYPE_VOLUME,         MIXERCONTROL_CONTROLTYPE_BASS,
    MIXERCONTROL_CONTROLTYPE_TREBLE,         MIXERCONTROL_CONTROLTYPE_EQUALIZER,
    MIXERCONTROL_CONTROLTYPE_SINGLESELECT,   MIXERCONTROL_CONTROLTYPE_MUX,
    MIXERCONTROL_CONTROLTYPE_MULTIPLESELECT, MIXERCONTROL_CONTROLTYPE_MIXER,
    MIXERCONTROL_CONTROLTYPE_MICROTIME,      MIXERCONTROL_CONTROLTYPE_MILLITIME,
};

// A driver's count beyond this is not believed: the line's controls are not read.
constexpr DWORD kMaximumControls = 4096;

}  // namespace

CMIXER::~CMIXER() { Close(); }

// Destination types come first, then source types: index 4 is DST_FIRST + 4, index 14 is SRC_FIRST
// + 14 - 9 = SRC_FIRST + 5.
uint32_t CMIXER::ComponentTypeOf(int lineIndex)
{
  if (lineIndex < kDestinationTypes) return MIXERLINE_COMPONENTTYPE_DST_FIRST + static_cast<uint32_t>(lineIndex);
  return MIXERLINE_COMPONENTTYPE_SRC_FIRST + static_cast<uint32_t>(lineIndex - kDestinationTypes);
}

uint32_t CMIXER::ControlTypeOf(int controlIndex) { return kControlTypeTable[controlIndex]; }

bool CMIXER::Open(HWND window)
{
  Close();
  HMIXER handle = nullptr;
  const DWORD flags = window ? CALLBACK_WINDOW : CALLBACK_NULL;
  if (g_MixerDevice->Open(&handle, m_MixerId, reinterpret_cast<DWORD_PTR>(window), flags) != MMSYSERR_NOERROR ||
      !handle)
    return false;
  m_Handle = handle;
  // Zeroed caps count no destinations, so the mixer then stays open with no lines and Open still
  // returns true.
  if (g_MixerDevice->GetDevCaps(m_Handle, &m_Caps) != MMSYSERR_NOERROR) m_Caps = MIXERCAPSA{};
  DWORD sources = 0;
  for (DWORD d = 0; d < m_Caps.cDestinations; ++d) {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwDestination = d;
    if (g_MixerDevice->GetLineInfo(m_Handle, &line, MIXER_GETLINEINFOF_DESTINATION) != MMSYSERR_NOERROR) break;
    if (d == 0) sources = line.cConnections;
    ReadLine(line, 0, kDestinationTypes);
  }
  for (DWORD s = 0; s < sources; ++s) {
    MIXERLINEA line{};
    line.cbStruct = sizeof line;
    line.dwDestination = 0;
    line.dwSource = s;
    if (g_MixerDevice->GetLineInfo(m_Handle, &line, MIXER_GETLINEINFOF_SOURCE) != MMSYSERR_NOERROR) break;
    ReadLine(line, kDestinationTypes, kSourceTypes);
  }
  return true;
}

// A line whose component type is not in the given range is dropped. When two lines share a type
// the later one replaces the earlier, controls included, so a slot never mixes two lines.
void CMIXER::ReadLine(const MIXERLINEA& line, int first, int count)
{
  int slot = -1;
  for (int i = first; i < first + count; ++i)
    if (ComponentTypeOf(i) == line.dwComponentType) slot = i;
  if (slot < 0) return;
  m_Lines[slot] = line;
  for (MIXERCONTROLA& c : m_Controls[slot]) c = MIXERCONTROLA{};
  if (line.cControls == 0 || line.cControls > kMaximumControls) return;
  // The whole list is asked for: the device answers only for the line's own count.
  std::vector<MIXERCONTROLA> controls(line.cControls);
  MIXERLINECONTROLSA request{};
  request.cbStruct = sizeof request;
  request.dwLineID = line.dwLineID;
  request.cControls = line.cControls;
  request.cbmxctrl = sizeof(MIXERCONTROLA);
  request.pamxctrl = controls.data();
  if (g_MixerDevice->GetLineControls(m_Handle, &request, MIXER_GETLINECONTROLSF_ALL) != MMSYSERR_NOERROR) return;
  // The device may list controls in any order; each goes to the slot of its type, the last one
  // winning when a type comes twice. Types outside the table are left out.
  for (const MIXERCONTROLA& c : controls)
    for (int t = 0; t < kControlTypes; ++t)
      if (kControlTypeTable[t] == c.dwControlType) m_Controls[slot][t] = c;
}

void CMIXER::Close()
{
  if (m_Handle) g_MixerDevice->Close(m_Handle);
  // Handles look through the address of this field, so setting it to null makes their detail calls
  // fail while the mixer is closed.
  m_Handle = nullptr;
  m_MixerId = 0;
  m_Caps = MIXERCAPSA{};
  for (int i = 0; i < kLines; ++i) {
    m_Lines[i] = MIXERLINEA{};
    for (MIXERCONTROLA& c : m_Controls[i]) c = MIXERCONTROLA{};
  }
}

CMIXERCONTROL CMIXER::GetControl(int lineIndex, int controlIndex, bool useTable) const
{
  CMIXERCONTROL handle;
  if (lineIndex < 0 || lineIndex >= kLines || controlIndex < 0 || controlIndex >= kControlTypes) return handle;
  // The handle's line index restarts at 0 for sources, so 14 becomes 5, while the arrays below
  // still take the full index.
  handle.lineIndex = lineIndex < kDestinationTypes ? lineIndex : lineIndex - kDestinationTypes;
  handle.controlIndex = controlIndex;
  handle.line = m_Lines[lineIndex];
  handle.control = m_Controls[lineIndex][controlIndex];
  handle.mixer = &m_Handle;
  handle.useTable = useTable;
  return handle;
}
