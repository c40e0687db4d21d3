// A DirectSound device on the harness's null device for the sound tests, with helpers that read
// a buffer's bytes back by locking it.
#pragma once
#include <gtest/gtest.h>
#include <string>
#include "GameWriter.h"
#include "TestWindow.h"
#include "audio/cDSound.h"
#include "audio/cDSoundBuffer.h"

namespace lumentest {

class SoundDeviceTest : public ::testing::Test {
protected:
  static void SetUpTestSuite()
  {
    window_ = MakeWindow(64, 64);
    device_ = new CDSOUND;
    ASSERT_TRUE(device_->Create(window_, CDSOUND::OPTION_SOFTWARE, nullptr)) << device_->GetError();
  }
  static void TearDownTestSuite()
  {
    delete device_;
    device_ = nullptr;
    DestroyWindow(window_);
  }
  static CDSOUND& Device() { return *device_; }
  static HWND Window() { return window_; }

  static inline CDSOUND* device_ = nullptr;
  static inline HWND window_ = nullptr;
};

// The bytes [offset, offset + n) of the buffer, read through a lock (wrapping at its end).
inline std::string ReadBack(CDSOUNDBUFFER& b, uint32_t offset, uint32_t n)
{
  if (!b.Lock(offset, n)) return std::string();
  std::string out(reinterpret_cast<const char*>(b.GetRegion(0)), b.GetRegionSize(0));
  if (b.GetRegion(1)) out.append(reinterpret_cast<const char*>(b.GetRegion(1)), b.GetRegionSize(1));
  b.Unlock();
  return out;
}
inline std::string ReadAll(CDSOUNDBUFFER& b) { return ReadBack(b, 0, b.GetBufferBytes()); }

}  // namespace lumentest

namespace lumentest {

// Byte strings compared with a short report: sizes and the first byte that differs.
inline ::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
  if (actual == expected) return ::testing::AssertionSuccess();
  size_t i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << i;
}

}  // namespace lumentest
