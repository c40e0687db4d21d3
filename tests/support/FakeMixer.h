// A mixer device that answers for the source lines of the first destination itself (this machine's
// driver has no CD line, and its wave-out controls read 0) and passes everything else to the real
// mixer: the master line stays real. Each fake line has the controls the test gives, in order;
// every value set is kept per control and channel, with the history of what was written.
#pragma once
#include <windows.h>
#include <mmsystem.h>
#include <cstdint>
#include <mutex>
#include <vector>
#include "audio/cMixerDevice.h"

namespace halvotest {

class FakeMixer : public CMIXERDEVICE {
public:
  struct CONTROL {
    uint32_t type;
    bool uniform;
  };
  struct LINE {
    uint32_t componentType;
    uint32_t channels;
    std::vector<CONTROL> controls;
  };

  // Puts itself in as g_MixerDevice with these source lines; the destructor puts winmm back.
  explicit FakeMixer(std::vector<LINE> sources);
  ~FakeMixer() override;
  FakeMixer(const FakeMixer&) = delete;
  FakeMixer& operator=(const FakeMixer&) = delete;

  // A line of that many controls: custom ones, with a volume (non-uniform) and a mute (uniform)
  // standing at the given places.
  static LINE Line(uint32_t componentType, uint32_t channels, int controls, int volumeAt, int muteAt);

  // The values of the fake line's control of that type, per channel; empty when it has none.
  std::vector<uint32_t> Values(uint32_t componentType, uint32_t controlType);
  void SetValues(uint32_t componentType, uint32_t controlType, const std::vector<uint32_t>& values);
  // Every value written to the first channel of that control, in order.
  std::vector<uint32_t> Writes(uint32_t componentType, uint32_t controlType);
  // Detail calls refused for a wrong size or channel count.
  int Refusals();

  uint32_t Open(HMIXER* mixer, UINT id, DWORD_PTR callback, DWORD flags) override;
  uint32_t Close(HMIXER mixer) override;
  uint32_t GetDevCaps(HMIXER mixer, MIXERCAPSA* caps) override;
  uint32_t GetLineInfo(HMIXER mixer, MIXERLINEA* line, DWORD flags) override;
  uint32_t GetLineControls(HMIXER mixer, MIXERLINECONTROLSA* controls, DWORD flags) override;
  uint32_t GetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;
  uint32_t SetControlDetails(HMIXER mixer, MIXERCONTROLDETAILS* details, DWORD flags) override;

private:
  struct STATE {
    std::vector<std::vector<uint32_t>> values;  // per control, per channel
    std::vector<std::vector<uint32_t>> writes;  // per control
  };
  static constexpr DWORD kLineIdBase = 0x7F000000;
  static constexpr DWORD kControlIdBase = 0x7E000000;
  static constexpr DWORD kControlsPerLine = 0x1000;
  // The line and control a control id names; false for a real one.
  bool Find(DWORD controlId, size_t& line, size_t& control) const;
  int FindType(uint32_t componentType, uint32_t controlType, size_t& line, size_t& control) const;
  uint32_t Details(MIXERCONTROLDETAILS* details, bool set);

  std::vector<LINE> sources_;
  std::vector<STATE> states_;
  std::mutex lock_;
  int refusals_ = 0;
};

}  // namespace halvotest
