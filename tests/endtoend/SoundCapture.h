// What halvo.exe plays, captured. The harness's ALSA device is replaced, for this test's own games,
// by a file plugin over the null device: everything Wine mixes lands in one raw file (float32
// stereo at 48 kHz), whose envelope is measured (not its samples: Wine resamples).
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>
#include "GameWriter.h"

namespace halvotest {

// Games this process starts play into a capture file of its own while the object lives. The
// Wine programs it starts read the harness's ALSA configuration (a Windows process cannot hand
// them an environment of their own), so its default device becomes the file plugin for that time
// and is put back afterwards; the end-to-end tests run alone, so no other program plays meanwhile.
class CaptureTo {
public:
  CaptureTo(TempFolder& folder, const std::string& name);
  ~CaptureTo();
  CaptureTo(const CaptureTo&) = delete;
  CaptureTo& operator=(const CaptureTo&) = delete;
  bool Active() const { return active_; }

  // Peak magnitude of each 10 ms window of the capture (both channels).
  std::vector<float> Envelope() const;

private:
  TempFolder& folder_;
  std::string name_;
  std::string conf_, saved_, path_;
  bool active_ = false;
};

// Runs of windows louder than the threshold: (first window, length).
std::vector<std::pair<size_t, size_t>> LoudRuns(const std::vector<float>& e, float threshold);
float PeakOf(const std::vector<float>& e, size_t from, size_t n);
// The runs, for the failure messages: [first window + length, peak].
std::string Describe(const std::vector<std::pair<size_t, size_t>>& runs, const std::vector<float>& e);

}  // namespace halvotest
