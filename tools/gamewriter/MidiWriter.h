// Standard MIDI Files written field by field: a header and track chunks of raw events, each
// written with its delta time, so that a test can make files the player must refuse as well.
#pragma once
#include <cstdint>
#include <vector>
#include "GameWriter.h"

namespace halvotest {

// The variable-length quantity of n (up to 28 bits), most significant group first.
Bytes MidiVarLen(uint32_t n);

class SmfWriter {
public:
  uint16_t format = 1;
  uint16_t division = 480;
  int32_t statedTrackCount = -1;  // -1: the true count

  // A new track; events go to the last one.
  SmfWriter& Track();
  // One event: its delta time, then the bytes as given (status or running-status data).
  SmfWriter& Event(uint32_t delta, const Bytes& bytes);
  SmfWriter& Tempo(uint32_t delta, uint32_t microsecondsPerQuarter);
  SmfWriter& EndOfTrack(uint32_t delta = 0);
  // Bytes of the current track as they are, without a delta time.
  SmfWriter& Raw(const Bytes& bytes);
  Bytes Build() const;

private:
  std::vector<Bytes> tracks_;
};

}  // namespace halvotest
