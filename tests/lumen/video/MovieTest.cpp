// The movie players on DirectShow for real: a writer-made AVI (1 s red, 1 s blue, a tone) played
// into a test window by each renderer, read back from the window's pixels.
#include <gtest/gtest.h>
#include <objbase.h>
#include <cstdlib>
#include <string>
#include "GameWriter.h"
#include "GdiPixels.h"
#include "MovieWriter.h"
#include "SoundWriter.h"
#include "TestWindow.h"
#include "video/cMoviePlayer.h"

using namespace halvotest;

namespace {

constexpr int kWidth = 320, kHeight = 240;

// The members are built in order, and movie_ needs folder_ before it. The player is released in
// TearDown, not left to its destructor, which runs after COM is shut down.
class MovieTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Also true when COM was already initialised on this thread; that call too must be matched by
    // a CoUninitialize.
    com_ = SUCCEEDED(CoInitialize(nullptr));
    window_ = lumentest::MakeWindow(kWidth, kHeight);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(WriteFileBytes(movie_, RedBlueMovie()));
  }
  void TearDown() override
  {
    // The player goes first: it draws into the window and holds COM objects, which must be
    // released before CoUninitialize.
    player_.Release();
    if (window_) DestroyWindow(window_);
    if (com_) CoUninitialize();
  }

  // Plays the movie until it ends, pumping the window and repainting as the engine's poll does;
  // the centre pixel at 0.5 s and 1.5 s, and how long it ran.
  void PlayThrough(DWORD& atHalf, DWORD& atOneAndHalf, DWORD& ranMs)
  {
    ASSERT_TRUE(player_.SetVideoRect(CRECT(0, 0, kWidth, kHeight)));
    const DWORD start = GetTickCount();
    ASSERT_TRUE(player_.Play());
    // Marks a sample not yet taken. CentrePixel gives the same value when the window cannot be
    // read, so the loop simply tries again on its next turn.
    atHalf = atOneAndHalf = 0xDEADBEEF;
    bool running = true;
    while (running && GetTickCount() - start < 6000) {
      lumentest::Pump(20);
      const DWORD at = GetTickCount() - start;
      // 500 ms is the middle of the red second and 1500 ms the middle of the blue one, which
      // leaves half a second on either side for a slow start.
      if (atHalf == 0xDEADBEEF && at >= 500) atHalf = CentrePixel();
      if (atOneAndHalf == 0xDEADBEEF && at >= 1500) atOneAndHalf = CentrePixel();
      player_.Repaint();
      running = player_.IsRunning();
    }
    ranMs = GetTickCount() - start;
  }

  DWORD CentrePixel() const
  {
    const lumentest::BackBufferPixels p = lumentest::ReadWindowClient(window_);
    return p.pixels.empty() ? 0xDEADBEEF : p.At(kWidth / 2, kHeight / 2);
  }

  bool com_ = false;
  HWND window_ = nullptr;
  TempFolder folder_{"movie"};
  std::string movie_ = folder_ / "redblue.avi";
  CMOVIEPLAYER player_;
};

// Compares the three colour bytes one by one and ignores the top byte. With a tolerance of 18,
// 0xF00A05 is near 0xFF0000 (off by 15, 10 and 5), while 0xE00000 is not (off by 31).
bool Near(DWORD rgb, DWORD expected, int tolerance)
{
  for (int shift = 0; shift <= 16; shift += 8) {
    const int a = static_cast<int>((rgb >> shift) & 0xFF), b = static_cast<int>((expected >> shift) & 0xFF);
    if (std::abs(a - b) > tolerance) return false;
  }
  return true;
}

std::string Hex(DWORD v)
{
  char text[16];
  snprintf(text, sizeof text, "%06lx", static_cast<unsigned long>(v));
  return text;
}

}  // namespace

TEST(MovieVolume, SetAndGetMappings)
{
  // Attenuation is in hundredths of a decibel, from -10000 for silence to 0 for full. The expected
  // values lie on two lines: from -4000 up to -2000 at 48, then 25 a step, so 100 gives -2000 + 52
  // * 25 = -700. Both ends are fixed values, and volumes outside 0 to 127 are clamped.
  const struct {
    int volume;
    long attenuation;
  } set[] = {{-5, -10000}, {0, -10000}, {1, -3959}, {24, -3000}, {47, -2042},
             {48, -2000},  {100, -700}, {126, -50}, {127, 0},    {200, 0}};
  for (const auto& c : set) EXPECT_EQ(CMOVIECOMMON::VolumeToAttenuation(c.volume), c.attenuation) << c.volume;
  // Reading back is one straight line over the whole range, rounded up: -2000 gives 8000 * 127 /
  // 10000 = 101.6, so 102. It is not the inverse of the table above.
  const struct {
    long attenuation;
    int volume;
  } get[] = {{-10000, 0}, {0, 127}, {-2000, 102}, {-3000, 89}, {-50, 127}, {-9999, 1}};
  for (const auto& c : get) EXPECT_EQ(CMOVIECOMMON::AttenuationToVolume(c.attenuation), c.volume) << c.attenuation;
}

TEST_F(MovieTest, NoRendererInUseAnswersFalse)
{
  // Renderers are numbered 0 to 2. A refused number leaves no player in use, and each call below
  // must cope with that.
  EXPECT_FALSE(player_.Create(window_, 3));
  EXPECT_EQ(player_.InUse(), nullptr);
  EXPECT_FALSE(player_.Create(window_, -1));
  EXPECT_FALSE(player_.Open(movie_.c_str()));
  EXPECT_FALSE(player_.Play());
  EXPECT_FALSE(player_.Stop());
  EXPECT_FALSE(player_.IsRunning());
  EXPECT_FALSE(player_.Repaint());
  EXPECT_FALSE(player_.SetVolume(64));
  EXPECT_EQ(player_.GetVolume(), 0);
  EXPECT_EQ(player_.PollState(), CMOVIECOMMON::STATE_NONE);
}

// Renderers 1 and 2 draw into the window itself: red, then blue. Renderer 0's child window is
// checked for the play and the end only.
TEST_F(MovieTest, EachRendererPlaysTheMovieToItsEnd)
{
  for (int renderer = 0; renderer <= 2; ++renderer) {
    SCOPED_TRACE("renderer " + std::to_string(renderer));
    ASSERT_TRUE(player_.Create(window_, renderer));
    ASSERT_NE(player_.InUse(), nullptr);
    ASSERT_TRUE(player_.Open(movie_.c_str())) << std::hex << player_.InUse()->GetLastResult();
    EXPECT_TRUE(player_.SetVolume(24));
    // Not the 24 just set: 24 becomes -3000 on the way in, and -3000 reads back as 88.9, rounded
    // up to 89.
    EXPECT_EQ(player_.GetVolume(), 89);
    DWORD half = 0, oneAndHalf = 0, ran = 0;
    PlayThrough(half, oneAndHalf, ran);
    // The movie lasts 2 s; the bound leaves 100 ms for timer steps. The upper bound is the limit
    // at which PlayThrough gives up.
    EXPECT_GE(ran, 1900u);
    EXPECT_LT(ran, 6000u) << "the movie did not end";
    if (renderer != CMOVIEPLAYER::RENDERER_NOVMR) {
      EXPECT_TRUE(Near(half, 0xFF0000, 18)) << Hex(half);
      EXPECT_TRUE(Near(oneAndHalf, 0x0000FF, 18)) << Hex(oneAndHalf);
    }
    // The end stopped and rewound it: it plays again from the start.
    EXPECT_FALSE(player_.IsRunning());
    EXPECT_TRUE(player_.Play());
    // Short against the 2 s of the movie, so it must still be running and the Stop below ends it
    // in the middle.
    lumentest::Pump(300);
    EXPECT_TRUE(player_.IsRunning());
    EXPECT_TRUE(player_.Stop());
    EXPECT_FALSE(player_.IsRunning());
    player_.Release();
    EXPECT_EQ(player_.InUse(), nullptr);
  }
}

TEST_F(MovieTest, TheOldRendererTakesTheVideoAndSoundAloneStillOpens)
{
  CNOVMR plain;
  ASSERT_TRUE(plain.Create(window_));
  ASSERT_TRUE(plain.Open(movie_.c_str()));
  EXPECT_TRUE(plain.ReplacedRenderer());
  // No video: nothing to swap, and the sound still plays.
  const std::string tone = folder_ / "tone.wav";
  // 4410 samples at 44100 a second make a tone of 0.1 s.
  ASSERT_TRUE(WriteFileBytes(tone, WaveWriter(44100, 16, 2).Build(ToneSamples16(4410, 2, 44100, 440, 8000))));
  // Created again without a Release, so the object still comes from the movie. ReplacedRenderer
  // must answer for the new file, not keep the earlier true.
  ASSERT_TRUE(plain.Create(window_));
  EXPECT_TRUE(plain.Open(tone.c_str()));
  EXPECT_FALSE(plain.ReplacedRenderer());
  EXPECT_TRUE(plain.Play());
  plain.Release();
}

TEST_F(MovieTest, FilesThatAreNoMovieDoNotOpen)
{
  const std::string damaged = folder_ / "damaged.avi";
  Bytes bytes = RedBlueMovie();
  // The first 8 bytes, the RIFF tag and size, stay; the rest becomes a pattern. The file still
  // begins like an AVI but has no usable content.
  for (size_t i = 8; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_TRUE(WriteFileBytes(damaged, bytes));
  const std::string missing = folder_ / "missing.avi";
  // 300 letters exceed both the 260 characters of MAX_PATH and the 255 allowed for one file name.
  const std::string tooLong = folder_.Path() + std::string(300, 'a') + ".avi";
  for (int renderer = 0; renderer <= 2; ++renderer) {
    for (const std::string* name : {&damaged, &missing, &tooLong}) {
      // A new Create for each file, so that a failed open cannot influence the next one.
      ASSERT_TRUE(player_.Create(window_, renderer));
      EXPECT_FALSE(player_.Open(name->c_str())) << renderer << " " << name->substr(name->size() - 12);
    }
  }
}
