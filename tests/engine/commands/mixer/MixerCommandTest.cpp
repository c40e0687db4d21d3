// Group 18 through writer-made statements: the real master line of this machine's mixer, the wave
// and CD lines of a fake device behind the same calls, option 0, and the game's three volumes on
// sounds loaded on the real sound device.
#include <windows.h>
#include <mmsystem.h>
#include <vector>
#include "FakeMixer.h"
#include "Player.h"
#include "SoundFixture.h"
#include "commands/mixer/MixerCommand.h"
#include "commands/sound/SoundCodes.h"
#include "commands/stream/StreamChannel.h"
#include "game/Ini.h"
#include "presentation/TextSystem.h"
#include "script/VariableFrame.h"

using namespace halvotest;
using namespace runlooptest::ex;
using namespace soundtest;

namespace {

constexpr uint32_t kWaveOut = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
constexpr uint32_t kCd = MIXERLINE_COMPONENTTYPE_SRC_COMPACTDISC;
constexpr uint32_t kVolume = MIXERCONTROL_CONTROLTYPE_VOLUME;
const char kRangeReport[] = "1 番目の引数は設定範囲を超えています。";

// The speakers' volume as winmm gives it, on a mixer of its own: what the player's mixer shows.
uint32_t MasterDeviceValue()
{
  HMIXER mixer = nullptr;
  if (mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER) != MMSYSERR_NOERROR) return 0xFFFFFFFF;
  HMIXEROBJ object = reinterpret_cast<HMIXEROBJ>(mixer);
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
  MIXERCONTROLA control{};
  MIXERLINECONTROLSA controls{};
  controls.cbStruct = sizeof controls;
  controls.dwControlType = kVolume;
  controls.cControls = 1;
  controls.cbmxctrl = sizeof control;
  controls.pamxctrl = &control;
  DWORD value = 0xFFFFFFFF;
  MIXERCONTROLDETAILS details{};
  details.cbStruct = sizeof details;
  details.cChannels = 1;
  details.cbDetails = sizeof value;
  details.paDetails = &value;
  if (mixerGetLineInfoA(object, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE) == 0) {
    controls.dwLineID = line.dwLineID;
    if (mixerGetLineControlsA(object, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE) == 0) {
      details.dwControlID = control.dwControlID;
      mixerGetControlDetailsA(object, &details, MIXER_OBJECTF_HMIXER | MIXER_GETCONTROLDETAILSF_VALUE);
    }
  }
  mixerClose(mixer);
  return value;
}

class MixerStatements : public SoundCommandTest {
protected:
  void SetUp() override
  {
    SoundCommandTest::SetUp();
    SetOptions({});
    WriteFile("tone.wav", WaveWriter(22050, 16, 1).Build(ToneSamples16(2205, 1, 22050, 440, 8000)));
    OpenMixerLines(ui_.Window(), false);
    savedMaster_ = g_MasterVolumeControl.GetVolume();
    ASSERT_GE(savedMaster_, 0) << "the master line is real";
  }
  void TearDown() override
  {
    g_MasterVolumeControl.SetVolume(savedMaster_);
    g_TextSystem.lineVoice.Attach(nullptr);
    CloseMixerLines();
    g_Ini.options.Free();
    SoundCommandTest::TearDown();
  }
  // se[0] an effect, se[1] a voice, se[2] an effect with a volume of its own (30).
  void LoadSounds()
  {
    SaveSounds("load.spt", {
                               Call(CMD_SOUND_LOAD, {Se(0), S("tone.wav")}),
                               Call(CMD_SOUND_LOAD, {Se(1), S("tone.wav")}),
                               Call(CMD_SOUND_SET_KIND, {Se(1), I(SOUND::KIND_VOICE)}),
                               Call(CMD_SOUND_LOAD, {Se(2), S("tone.wav")}),
                               Call(CMD_SOUND_SET_VOLUME, {Se(2), I(30)}),
                           });
    ASSERT_EQ(Run("load.spt"), COMMAND_END);
  }
  int SoundVolume(int i) const { return Element(i).CDSOUNDBUFFER::GetVolume(); }
  void SetArray(const std::vector<int32_t>& values)
  {
    for (size_t i = 0; i < values.size(); ++i) Arr(static_cast<int>(i)) = values[i];
  }
  static std::vector<int32_t> Globals()
  {
    return {g_MasterVolume.load(), g_WaveVolume.load(),  g_StreamVolume.load(),
            g_CdVolume.load(),     g_SoundVolume.load(), g_VoiceVolume.load()};
  }

  // The source lines this machine lacks: a stereo wave line of 40 controls, its volume past the
  // 30th, and a CD line.
  FakeMixer fake_{{FakeMixer::Line(kWaveOut, 2, 40, 35, 38), FakeMixer::Line(kCd, 1, 4, 1, 2)}};
  int savedMaster_ = -1;
};

TEST_F(MixerStatements, TheMasterLineReadsBackEveryLevel)
{
  for (int level : {0, 1, 64, 127}) {
    SCOPED_TRACE(level);
    Int(0) = level;
    Int(1) = -9;
    SaveSounds("master.spt", {Code(CMD_MIXER_SET_LINE_A, {G(0)}), Code(CMD_MIXER_GET_LINE_A, {}), ToInt(1)});
    EXPECT_EQ(Run("master.spt"), COMMAND_END);
    EXPECT_EQ(Int(1), level);
    EXPECT_EQ(g_MasterVolume.load(), level);
    EXPECT_EQ(MasterDeviceValue(), g_MixerVolumeTable[level]) << "the system's own mixer shows it";
  }
  // A change made outside shows up in the next read.
  g_MasterVolumeControl.SetVolume(20);
  SaveSounds("read.spt", {Code(CMD_MIXER_GET_LINE_A, {}), ToInt(1)});
  EXPECT_EQ(Run("read.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 20);
  // The start-up took the master's mute too.
  const int mute = g_MasterMuteControl.GetMute();
  ASSERT_GE(mute, 0);
  EXPECT_TRUE(g_MasterMuteControl.SetMute(!mute));
  EXPECT_EQ(g_MasterMuteControl.GetMute(), !mute);
  EXPECT_TRUE(g_MasterMuteControl.SetMute(mute));
}

TEST_F(MixerStatements, TheWaveAndCdLinesAreSetAndReadBack)
{
  Int(0) = 64;
  Int(1) = 127;
  SaveSounds("lines.spt", {Code(CMD_MIXER_SET_LINE_B, {G(0)}), Code(CMD_MIXER_SET_CD, {G(1)})});
  EXPECT_EQ(Run("lines.spt"), COMMAND_END);
  EXPECT_EQ(fake_.Values(kWaveOut, kVolume), (std::vector<uint32_t>{33025, 33025})) << "both channels";
  EXPECT_EQ(fake_.Values(kCd, kVolume), (std::vector<uint32_t>{65535}));
  EXPECT_EQ(g_WaveVolume.load(), 64);
  EXPECT_EQ(g_CdVolume.load(), 127);
  fake_.SetValues(kWaveOut, kVolume, {517, 0});
  fake_.SetValues(kCd, kVolume, {516});
  SaveSounds("get.spt", {Code(CMD_MIXER_GET_LINE_B, {}), ToInt(2), Code(CMD_MIXER_GET_CD, {}), ToInt(3)});
  EXPECT_EQ(Run("get.spt"), COMMAND_END);
  EXPECT_EQ(Int(2), 2);
  EXPECT_EQ(Int(3), 1);
  EXPECT_EQ(g_WaveVolume.load(), 2);
  EXPECT_EQ(g_CdVolume.load(), 1);
  EXPECT_EQ(fake_.Refusals(), 0);
}

// The start-up takes the three mixer volumes from their lines (a CD fade then starts where the
// line stands), the game's three at full.
TEST_F(MixerStatements, TheStartUpReadsTheMixerLines)
{
  CloseMixerLines();
  fake_.SetValues(kWaveOut, kVolume, {33025, 33025});
  fake_.SetValues(kCd, kVolume, {517});
  g_MasterVolumeControl.Clear();
  g_StreamVolume = g_SoundVolume = g_VoiceVolume = 3;
  OpenMixerLines(ui_.Window(), false);
  EXPECT_EQ(g_WaveVolume.load(), 64);
  EXPECT_EQ(g_CdVolume.load(), 2);
  EXPECT_EQ(g_MasterVolume.load(), savedMaster_);
  EXPECT_EQ(g_StreamVolume.load(), 127);
  EXPECT_EQ(g_SoundVolume.load(), 127);
  EXPECT_EQ(g_VoiceVolume.load(), 127);

  // Left alone, no line is opened and the three read 0.
  CloseMixerLines();
  OpenMixerLines(ui_.Window(), true);
  EXPECT_FALSE(g_Mixer.IsOpen());
  EXPECT_EQ(Globals(), (std::vector<int32_t>{0, 0, 127, 0, 127, 127}));
  OpenMixerLines(ui_.Window(), false);
}

TEST_F(MixerStatements, SetAllStoresAndAppliesTheSixAndGetAllReadsThemBack)
{
  LoadSounds();
  SetArray({10, 20, 30, 40, 50, 60});
  SaveSounds("all.spt", {Code(CMD_MIXER_SET_ALL, {A(0)})});
  EXPECT_EQ(Run("all.spt"), COMMAND_END);
  EXPECT_EQ(Globals(), (std::vector<int32_t>{10, 20, 30, 40, 50, 60}));
  EXPECT_EQ(MasterDeviceValue(), g_MixerVolumeTable[10]);
  EXPECT_EQ(fake_.Values(kWaveOut, kVolume), (std::vector<uint32_t>{g_MixerVolumeTable[20], g_MixerVolumeTable[20]}));
  EXPECT_EQ(fake_.Values(kCd, kVolume), (std::vector<uint32_t>{g_MixerVolumeTable[40]}));
  EXPECT_EQ(SoundVolume(0), 50);
  EXPECT_EQ(SoundVolume(1), 60);
  EXPECT_EQ(SoundVolume(2), 30) << "a sound with a volume of its own keeps it";

  // Read into the array's last four elements: nothing is written past its end.
  SetArray({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1});
  Int(0) = -5;
  SaveSounds("get.spt", {Code(CMD_MIXER_GET_ALL, {A(0)}), Code(CMD_MIXER_GET_ALL, {A(6)})});
  EXPECT_EQ(Run("get.spt"), COMMAND_END);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Arr(6 + i), Globals()[i]) << i;
  EXPECT_EQ(Arr(5), 60);

  // From the array's last three elements: the other three volumes stay.
  SetArray({0, 0, 0, 0, 0, 0, 0, 1, 2, 3});
  SaveSounds("tail.spt", {Code(CMD_MIXER_SET_ALL, {A(7)})});
  EXPECT_EQ(Run("tail.spt"), COMMAND_END);
  EXPECT_EQ(Globals(), (std::vector<int32_t>{1, 2, 3, 40, 50, 60}));
}

// Option 0 keeps the commands off the system mixer; MixerSetAll still stores all six.
TEST_F(MixerStatements, OptionZeroLeavesTheSystemMixerAlone)
{
  LoadSounds();
  SetOptions({CINI::kOptionLeaveMixer});
  g_MasterVolumeControl.SetVolume(77);
  g_MasterVolume = 33;
  g_WaveVolume = 34;
  g_CdVolume = 35;
  Int(0) = 5;
  SaveSounds("alone.spt", {Code(CMD_MIXER_SET_LINE_A, {G(0)}), Code(CMD_MIXER_SET_LINE_B, {G(0)}),
                           Code(CMD_MIXER_SET_CD, {G(0)}), Code(CMD_MIXER_GET_LINE_A, {}), ToInt(1),
                           Code(CMD_MIXER_GET_LINE_B, {}), ToInt(2), Code(CMD_MIXER_GET_CD, {}), ToInt(3)});
  EXPECT_EQ(Run("alone.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), 33);
  EXPECT_EQ(Int(2), 34);
  EXPECT_EQ(Int(3), 35);
  EXPECT_EQ(g_MasterVolumeControl.GetVolume(), 77);

  SetArray({1, 2, 3, 4, 5, 6});
  SaveSounds("all.spt", {Code(CMD_MIXER_SET_ALL, {A(0)})});
  EXPECT_EQ(Run("all.spt"), COMMAND_END);
  EXPECT_EQ(Globals(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(g_MasterVolumeControl.GetVolume(), 77);
  EXPECT_TRUE(fake_.Writes(kWaveOut, kVolume).empty());
  EXPECT_TRUE(fake_.Writes(kCd, kVolume).empty());
  EXPECT_EQ(SoundVolume(0), 5);
  EXPECT_EQ(SoundVolume(1), 6);
}

TEST_F(MixerStatements, TheGameVolumesReachTheirSounds)
{
  LoadSounds();
  g_TextSystem.lineVoice.Attach(&Element(2));
  Int(0) = 70;
  Int(1) = 40;
  Int(2) = 90;
  SaveSounds("own.spt", {Code(CMD_MIXER_SET_SOUND, {G(0)}), Code(CMD_MIXER_SET_VOICE, {G(1)}),
                         Code(CMD_MIXER_SET_STREAM, {G(2)}), Code(CMD_MIXER_GET_SOUND, {}), ToInt(3),
                         Code(CMD_MIXER_GET_VOICE, {}), ToInt(4), Code(CMD_MIXER_GET_STREAM, {}), ToInt(5)});
  EXPECT_EQ(Run("own.spt"), COMMAND_END);
  EXPECT_EQ(SoundVolume(0), 70);
  EXPECT_EQ(SoundVolume(1), 40) << "a voice that follows the voice volume";
  EXPECT_EQ(SoundVolume(2), 40) << "the message text's voice takes the voice volume";
  EXPECT_EQ(Int(3), 70);
  EXPECT_EQ(Int(4), 40);
  EXPECT_EQ(Int(5), 90);
  EXPECT_EQ(g_StreamVolume.load(), 90);
}

// Without a mixer the lines fail quietly: a read answers -1 and keeps the volume it had.
TEST_F(MixerStatements, ALineThatCannotBeReadAnswersMinusOne)
{
  CloseMixerLines();
  g_MasterVolume = 12;
  g_CdVolume = 13;
  Int(0) = 7;
  SaveSounds("none.spt", {Code(CMD_MIXER_GET_LINE_A, {}), ToInt(1), Code(CMD_MIXER_GET_CD, {}), ToInt(2),
                          Code(CMD_MIXER_SET_LINE_B, {G(0)})});
  EXPECT_EQ(Run("none.spt"), COMMAND_END);
  EXPECT_EQ(Int(1), -1);
  EXPECT_EQ(Int(2), -1);
  EXPECT_EQ(g_MasterVolume.load(), 12);
  EXPECT_EQ(g_CdVolume.load(), 13);
  EXPECT_EQ(g_WaveVolume.load(), 7);
  OpenMixerLines(ui_.Window(), false);
}

// A value of 128 is reported once; when the player goes on it is stored, and the line clamps it.
TEST_F(MixerStatements, AnOutOfRangeVolumeIsReportedAndUsedWhenThePlayerGoesOn)
{
  AskToContinue(true);
  TempFolder reports("reports");
  g_Ini.userFolder = reports.Path().c_str();
  SetOptions({CINI::kOptionUserSaveFolder});
  SetArray({128, 1, 2, 3, 4, 5});
  SaveSounds("range.spt", {Code(CMD_MIXER_SET_ALL, {A(0)})});
  {
    BoxAnswerer report(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
    EXPECT_EQ(Run("range.spt"), COMMAND_END);
    const BoxSeen box = report.Wait();
    ASSERT_TRUE(box.found);
    EXPECT_EQ(box.text.rfind(kRangeReport, 0), 0u) << box.text;
  }
  EXPECT_EQ(Globals(), (std::vector<int32_t>{128, 1, 2, 3, 4, 5}));
  EXPECT_EQ(MasterDeviceValue(), 65535u);
  EXPECT_EQ(fake_.Values(kCd, kVolume), (std::vector<uint32_t>{g_MixerVolumeTable[3]}));

  Int(0) = -1;
  SaveSounds("cd.spt", {Code(CMD_MIXER_SET_CD, {G(0)})});
  {
    BoxAnswerer report(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
    EXPECT_EQ(Run("cd.spt"), COMMAND_END);
    EXPECT_TRUE(report.Wait().found);
  }
  EXPECT_EQ(g_CdVolume.load(), -1);
  EXPECT_EQ(fake_.Values(kCd, kVolume), (std::vector<uint32_t>{0}));
  g_Ini.userFolder.Clear();
}

}  // namespace
