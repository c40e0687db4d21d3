// The MIDI out port the player sends through. The real one is the MIDI mapper of winmm; a test puts
// in a port of its own (there is no MIDI device on every machine) through g_MidiOutPort.
#pragma once
#include <cstdint>

class CMIDIOUTPORT {
public:
  virtual ~CMIDIOUTPORT() {}
  // An MMRESULT: 0 and the device, or the error and no device.
  virtual uint32_t Open(void** device) = 0;
  virtual void Close(void* device) = 0;
  // A channel message, status in the low byte.
  virtual uint32_t Short(void* device, uint32_t message) = 0;
  // A System Exclusive message, sent whole before the call returns.
  virtual uint32_t Long(void* device, const unsigned char* bytes, uint32_t length) = 0;
};

// midiOutOpen on MIDI_MAPPER with no callback.
class CMAPPERMIDIOUTPORT : public CMIDIOUTPORT {
public:
  enum { kLongDoneWaitMs = 1000 };
  uint32_t Open(void** device) override;
  void Close(void* device) override;
  uint32_t Short(void* device, uint32_t message) override;
  uint32_t Long(void* device, const unsigned char* bytes, uint32_t length) override;
};

extern CMAPPERMIDIOUTPORT g_MidiMapperPort;
// The port every player opens; the mapper unless a test put its own in.
extern CMIDIOUTPORT* g_MidiOutPort;
