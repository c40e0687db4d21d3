// A MIDI out port that records what a player sends, each message with the player's step count
// at the moment it left; it opens or refuses as the test says.
#pragma once
#include <windows.h>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>
#include "SwapIn.h"
#include "audio/cMidi.h"
#include "audio/cMidiOut.h"

namespace halvotest {

class MidiRecorder : public CMIDIOUTPORT {
public:
  struct MESSAGE {
    int64_t step;
    std::string bytes;  // a short message's status and data bytes, or the whole long message
    bool isLong;
  };
  uint32_t openResult = 0;  // what Open answers
  const CMIDI* player = nullptr;
  int opens = 0, closes = 0;

  uint32_t Open(void** device) override
  {
    ++opens;
    *device = openResult ? nullptr : this;
    return openResult;
  }
  void Close(void*) override { ++closes; }
  uint32_t Short(void*, uint32_t m) override
  {
    const unsigned char status = static_cast<unsigned char>(m & 0xFF);
    std::string b(1, static_cast<char>(status));
    b += static_cast<char>(m >> 8 & 0xFF);
    if (!(status >= 0xC0 && status <= 0xDF)) b += static_cast<char>(m >> 16 & 0xFF);
    Add({Step(), b, false});
    return 0;
  }
  uint32_t Long(void*, const unsigned char* bytes, uint32_t n) override
  {
    Add({Step(), std::string(reinterpret_cast<const char*>(bytes), n), true});
    return 0;
  }
  std::vector<MESSAGE> Messages()
  {
    std::lock_guard<std::mutex> g(lock_);
    return messages_;
  }
  void Clear()
  {
    std::lock_guard<std::mutex> g(lock_);
    messages_.clear();
  }

private:
  int64_t Step() const { return player ? player->GetStepCount() : 0; }
  void Add(const MESSAGE& m)
  {
    std::lock_guard<std::mutex> g(lock_);
    messages_.push_back(m);
  }
  std::mutex lock_;
  std::vector<MESSAGE> messages_;
};

// Puts the port in for the scope's length.
using UseMidiPort = SwapIn<CMIDIOUTPORT, g_MidiOutPort>;

}  // namespace halvotest
