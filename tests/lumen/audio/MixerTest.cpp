// The mixer and its handles: the master line of this machine's real mixer, and the source lines a
// fake device answers for (this driver has no CD line and its wave-out controls read 0).
#include <gtest/gtest.h>
#include <windows.h>
#include <mmsystem.h>
#include <vector>
#include "FakeMixer.h"
#include "TestWindow.h"
#include "audio/cMixer.h"
#include "audio/cMixerControl.h"

using namespace halvotest;

namespace {

constexpr uint32_t kWaveOut = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
constexpr uint32_t kCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
constexpr uint32_t kVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
constexpr uint32_t kMute = MIXERCONTROL_CONTROLTYPE_MUTE;

// The table as its definition says: steps of 65535 / 127 accumulated in double, truncated.
TEST(MixerVolumeTableTest, LevelsMapToDeviceValuesAndBack)
{
  // Entry i is i steps summed and cut to an integer: 64 steps make about 33025.5, stored as 33025.
  // The loop leaves out the top entry, checked below as a literal, because a rounded sum just
  // under 65535 would be cut to 65534.
  double accumulated = 0;
  for (int i = 1; i < MIXER_LEVEL_MAX; ++i) {
    accumulated += 65535.0 / 127.0;
    EXPECT_EQ(g_MixerVolumeTable[i], static_cast<uint16_t>(accumulated)) << i;
  }
  EXPECT_EQ(g_MixerVolumeTable[0], 0);
  EXPECT_EQ(g_MixerVolumeTable[1], 516);
  EXPECT_EQ(g_MixerVolumeTable[64], 33025);
  EXPECT_EQ(g_MixerVolumeTable[126], 65018);
  EXPECT_EQ(g_MixerVolumeTable[127], 65535);
  // Going back, a value takes the lowest level whose table entry reaches it: 516 is level 1, 517
  // already level 2. An entry's own value therefore returns its own level, and even a value of 1
  // does not read as silence.
  const struct {
    uint32_t value;
    int level;
  } cases[] = {{0, 0}, {1, 1}, {516, 1}, {517, 2}, {33025, 64}, {65018, 126}, {65019, 127}, {65535, 127}, {70000, 127}};
  for (const auto& c : cases) EXPECT_EQ(CMIXERCONTROL::LevelFromValue(c.value), c.level) << c.value;
  // Levels outside the table are clamped to its ends.
  EXPECT_EQ(CMIXERCONTROL::ValueFromLevel(128), 65535u);
  EXPECT_EQ(CMIXERCONTROL::ValueFromLevel(-1), 0u);
}

// Gives each test a window and a mixer that is not open yet, so that a FakeMixer can be in place
// before the test calls Open.
class MixerTest : public ::testing::Test {
protected:
  void SetUp() override { window_ = lumentest::MakeWindow(64, 64); }
  // The mixer was opened on the window, so it closes first. This also runs after a test that
  // closed the mixer itself, so a second Close has to do no harm.
  void TearDown() override
  {
    mixer_.Close();
    DestroyWindow(window_);
  }
  CMIXER mixer_;
  HWND window_ = nullptr;
};

// The speakers' volume and mute of the real mixer read back what was set; the old values are put
// back after (the lines are system-wide, and live per process here).
TEST_F(MixerTest, TheRealMasterLineReadsBackWhatWasSet)
{
  ASSERT_TRUE(mixer_.Open(window_));
  EXPECT_GE(mixer_.Caps().cDestinations, 1u);
  // The last argument picks the unit: true gives levels 0 to 127 through the table, false the
  // device's own numbers.
  const CMIXERCONTROL volume = mixer_.GetControl(CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_VOLUME, true);
  const CMIXERCONTROL mute = mixer_.GetControl(CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_MUTE, false);
  EXPECT_EQ(volume.line.dwComponentType, static_cast<DWORD>(MIXERLINE_COMPONENTTYPE_DST_SPEAKERS));
  EXPECT_EQ(volume.control.dwControlType, kVolume);
  const int oldVolume = volume.GetVolume();
  const int oldMute = mute.GetMute();
  // -1 means the read failed. Stopping here, before the first write, keeps a failed read from
  // being written back as the old setting.
  ASSERT_GE(oldVolume, 0);
  ASSERT_GE(oldMute, 0);
  for (int level : {0, 1, 64, 127, 128}) {
    EXPECT_TRUE(volume.SetVolume(level)) << level;
    EXPECT_EQ(volume.GetVolume(), level > 127 ? 127 : level) << level;
  }
  for (int value : {1, 0}) {
    EXPECT_TRUE(mute.SetMute(value));
    EXPECT_EQ(mute.GetMute(), value);
  }
  EXPECT_EQ(volume.GetMute(), -1) << "a volume handle has no mute";
  EXPECT_FALSE(volume.SetMute(1));
  EXPECT_EQ(mute.GetVolume(), -1) << "a mute handle has no volume";
  EXPECT_FALSE(mute.SetVolume(10));
  const CMIXERCONTROL raw = mixer_.GetControl(CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_VOLUME, false);
  // Both handles reach the same control: 517 lies one above table entry 1, so the level handle
  // rounds it up to 2.
  EXPECT_TRUE(raw.SetVolume(517));
  EXPECT_EQ(raw.GetVolume(), 517);
  EXPECT_EQ(volume.GetVolume(), 2);
  // Restoring has to come before Close, since the handles fail after it.
  volume.SetVolume(oldVolume);
  mute.SetMute(oldMute);
  mixer_.Close();
  EXPECT_EQ(volume.GetVolume(), -1) << "a handle fails once its mixer is closed";
  EXPECT_FALSE(mute.SetMute(0));
}

// Lines of 40 controls: the volume and mute standing past the 30th are found, and nothing is
// written past the list; a stereo volume is written to both channels and read from the first.
TEST_F(MixerTest, FakeWaveAndCdLinesOfFortyControls)
{
  // Each line gives its type, channels, number of controls and the positions of volume and mute:
  // 35 and 38 for wave, 0 and 39 for CD.
  FakeMixer fake({FakeMixer::Line(kWaveOut, 2, 40, 35, 38), FakeMixer::Line(kCd, 2, 40, 0, 39)});
  ASSERT_TRUE(mixer_.Open(window_));
  const struct {
    const char* name;
    int line;
    uint32_t type;
  } lines[] = {{"Wave", CMIXER::LINE_WAVE_OUT, kWaveOut}, {"Cd", CMIXER::LINE_COMPACT_DISC, kCd}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.name);
    const CMIXERCONTROL volume = mixer_.GetControl(l.line, CMIXERCONTROL::CONTROL_VOLUME, true);
    const CMIXERCONTROL mute = mixer_.GetControl(l.line, CMIXERCONTROL::CONTROL_MUTE, false);
    EXPECT_EQ(volume.line.dwComponentType, l.type);
    const struct {
      int level;
      uint32_t value;
      int readBack;
    } cases[] = {{64, 33025, 64}, {0, 0, 0}, {127, 65535, 127}, {128, 65535, 127}, {-5, 0, 0}, {1, 516, 1}};
    for (const auto& c : cases) {
      EXPECT_TRUE(volume.SetVolume(c.level)) << c.level;
      EXPECT_EQ(fake.Values(l.type, kVolume), (std::vector<uint32_t>{c.value, c.value})) << c.level;
      EXPECT_EQ(volume.GetVolume(), c.readBack) << c.level;
    }
    // Unequal channels show which one is read: 517 gives level 2, while 9, or the average 263,
    // would give level 1.
    fake.SetValues(l.type, kVolume, {517, 9});
    EXPECT_EQ(volume.GetVolume(), 2) << "the first channel counts";
    EXPECT_TRUE(mute.SetMute(1));
    EXPECT_EQ(fake.Values(l.type, kMute), (std::vector<uint32_t>{1})) << "a uniform control, one value";
    EXPECT_EQ(mute.GetMute(), 1);
  }
  EXPECT_EQ(fake.Refusals(), 0);
  const CMIXERCONTROL master = mixer_.GetControl(CMIXER::LINE_SPEAKERS, CMIXERCONTROL::CONTROL_VOLUME, true);
  EXPECT_GE(master.GetVolume(), 0) << "the master line stays the real one";
}

TEST_F(MixerTest, WithoutACdLineItsHandlesFail)
{
  FakeMixer fake({FakeMixer::Line(kWaveOut, 1, 2, 0, 1)});
  ASSERT_TRUE(mixer_.Open(window_));
  const CMIXERCONTROL volume = mixer_.GetControl(CMIXER::LINE_COMPACT_DISC, CMIXERCONTROL::CONTROL_VOLUME, true);
  const CMIXERCONTROL mute = mixer_.GetControl(CMIXER::LINE_COMPACT_DISC, CMIXERCONTROL::CONTROL_MUTE, false);
  // A missing line still yields a handle, with control ID 0, whose calls answer -1 or false.
  EXPECT_EQ(volume.control.dwControlID, 0u);
  EXPECT_EQ(volume.GetVolume(), -1);
  EXPECT_FALSE(volume.SetVolume(10));
  EXPECT_EQ(mute.GetMute(), -1);
  EXPECT_FALSE(mute.SetMute(1));
  // 0 is a real reading here, unlike -1: the missing CD line does not spoil the wave line.
  EXPECT_EQ(mixer_.GetControl(CMIXER::LINE_WAVE_OUT, CMIXERCONTROL::CONTROL_VOLUME, true).GetVolume(), 0);
  // kLines is outside the line numbers, and asking for it gets a failing handle too.
  const CMIXERCONTROL outside = mixer_.GetControl(CMIXER::kLines, CMIXERCONTROL::CONTROL_VOLUME, true);
  EXPECT_EQ(outside.GetVolume(), -1);
  CMIXERCONTROL cleared = mixer_.GetControl(CMIXER::LINE_WAVE_OUT, CMIXERCONTROL::CONTROL_VOLUME, true);
  cleared.Clear();
  EXPECT_FALSE(cleared.SetVolume(3));
}

}  // namespace
