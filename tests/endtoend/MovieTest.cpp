// halvo.exe end to end with movies: a writer-made AVI (1 s red, 1 s blue, a 440 Hz tone) played in
// the game window by each renderer, seen in the window's pixels and heard in the capture; movies
// that do not load; the quit question over a playing movie.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>
#include "GameScript.h"
#include "GdiPixels.h"
#include "MovieWriter.h"
#include "SoundCapture.h"
#include "commands/movie/MovieCodes.h"

using namespace halvotest;

namespace {

constexpr int kPeak = 12000;
const char kMovieName[] = "redblue.avi";

Statement Call(int32_t code, std::vector<Expr> args = {}) { return stmt::Code(code, std::move(args)); }

// Until the movie has ended: MovieIsPlaying into g1, again while it is true.
void WaitForTheEnd(ScriptWriter& s)
{
  s.Add(Call(CMD_MOVIE_IS_PLAYING));
  KeepResult(s, 1, 1);
  s.Add(stmt::If({item::Global(0, 1), item::Int(0), item::Op(OP_NOT_EQUAL)}, 2));
  s.Add(stmt::Jump(-4));
}

// Opens the movie (g0 := MovieOpen), plays it (MoviePlay twice: the second finds it running),
// "playing g0" in the caption, then "ended g0" at its end. With the quiet replay the movie plays
// once more at volume 24 ("quiet g2" with g2 := MovieGetValue); then MovieStop and the end.
ScriptWriter MovieScript(const std::string& movie, bool quietReplay)
{
  ScriptWriter s;
  s.Add(stmt::Function());
  s.Add(Call(CMD_MOVIE_OPEN, {{item::Str(movie)}}));
  KeepResult(s, 1, 0);
  s.Add(Call(CMD_MOVIE_PLAY));
  s.Add(Call(CMD_MOVIE_PLAY));
  s.Add(Caption("playing %d", {Global(0)}));
  WaitForTheEnd(s);
  s.Add(Caption("ended %d", {Global(0)}));
  if (quietReplay) {
    s.Add(Call(CMD_MOVIE_SET_VOLUME, {{item::Int(24)}}));
    s.Add(Call(CMD_MOVIE_GET_VALUE));
    KeepResult(s, 0, 2);
    s.Add(Call(CMD_MOVIE_PLAY));
    WaitForTheEnd(s);
    s.Add(Caption("quiet %d", {Global(2)}));
  }
  s.Add(Call(CMD_MOVIE_STOP));
  s.Add(WaitMs(500));
  s.Add(stmt::Return());
  return s;
}

// The game with the movie in its movie folder; renderer 1 and 2 by options 2 and 3.
GameBuilder MovieGame(int renderer, const ScriptWriter& main, const Bytes& movie = RedBlueMovie(kPeak))
{
  GameBuilder game = CaptionGame("ムービー", main);
  if (renderer == 1) game.hvi.options[2] = 1;
  if (renderer == 2) game.hvi.options[3] = 1;
  game.hvi.Folder(HviWriter::FOLDER_MOVIE, "movie");
  game.File(std::string("movie\\") + kMovieName, movie);
  return game;
}

// Starts the game of the renderer and the script in the folder; its window once the script
// reported "playing 1", null when it did not.
HWND StartPlaying(GameProcess& game, TempFolder& folder, int renderer, const ScriptWriter& main)
{
  if (!MovieGame(renderer, main).WriteTo(folder.Path()) || !game.Start(folder.Path())) return nullptr;
  HWND window = game.WaitForWindow();
  if (!window || !WaitForCaption(window, "playing 1")) {
    ADD_FAILURE() << "no movie played: " << (window ? WindowCaption(window) : std::string("no window"));
    return nullptr;
  }
  return window;
}

// Whether the centre of the window shows the colour (within 18 a channel: the mixing renderer 7
// rounds through its own format) at some moment of [from, from + 300 ms) after start.
bool ShowsAt(HWND window, DWORD start, DWORD from, DWORD rgb, std::string& seen)
{
  while (GetTickCount() - start < from) Sleep(5);
  do {
    const lumentest::BackBufferPixels p = lumentest::ReadWindowClient(window);
    if (p.pixels.empty()) continue;
    const DWORD v = p.At(p.width / 2, p.height / 2);
    char text[16];
    snprintf(text, sizeof text, " %06lx", static_cast<unsigned long>(v));
    seen += text;
    bool matches = true;
    for (int shift = 0; shift <= 16; shift += 8)
      matches =
          matches && std::abs(static_cast<int>((v >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) <= 18;
    if (matches) return true;
    Sleep(30);
  } while (GetTickCount() - start < from + 300);
  return false;
}

float Median(std::vector<float> values)
{
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

}  // namespace

TEST(MovieGame, EachRendererPlaysTheMovieInTheWindowAndTheGameGoesOn)
{
  for (int renderer = 0; renderer <= 2; ++renderer) {
    SCOPED_TRACE("renderer " + std::to_string(renderer));
    TempFolder folder("moviegame");
    CaptureTo capture(folder, "capture.raw");
    ASSERT_TRUE(capture.Active()) << "the harness's ALSA configuration cannot be taken over";
    const bool quietReplay = renderer == 0;
    GameProcess game;
    HWND window = StartPlaying(game, folder, renderer, MovieScript(kMovieName, quietReplay));
    ASSERT_NE(window, nullptr);
    const DWORD start = GetTickCount();
    // The old renderer's child window stands still under a Direct3D device: only the mixing
    // renderers' pictures are looked at.
    if (renderer != 0) {
      std::string seen;
      EXPECT_TRUE(ShowsAt(window, start, 500, 0xFF0000, seen)) << "red:" << seen;
      seen.clear();
      EXPECT_TRUE(ShowsAt(window, start, 1500, 0x0000FF, seen)) << "blue:" << seen;
    }
    EXPECT_TRUE(WaitForCaption(window, "ended 1", 8000)) << WindowCaption(window);
    EXPECT_GE(GetTickCount() - start, 1800u);
    if (quietReplay) {
      EXPECT_TRUE(WaitForCaption(window, "quiet 89", 8000)) << WindowCaption(window);
    }
    ASSERT_TRUE(game.WaitForExit(10000));
    EXPECT_EQ(game.ExitCode(), 0u);

    // The capture comes in pieces (about 120 ms each, with gaps, and a resampler's overshoot where
    // they join): the level is the median of the windows' peaks, not the length. The full movie's
    // windows, then (volume 24 is -30 dB: 379 of the file's 12000) the quiet replay's, after them.
    const std::vector<float> e = capture.Envelope();
    ASSERT_GT(e.size(), 100u) << "nothing was captured";
    const float full = kPeak / 32768.0f, quiet = full * 379 / kPeak;
    std::vector<float> loudWindows, quietWindows;
    size_t lastLoud = 0, firstQuiet = e.size();
    for (size_t i = 0; i < e.size(); ++i) {
      if (e[i] > full / 4) {
        loudWindows.push_back(e[i]);
        lastLoud = i;
      } else if (e[i] > quiet / 4) {
        quietWindows.push_back(e[i]);
        firstQuiet = std::min(firstQuiet, i);
      }
    }
    const std::string heard = Describe(LoudRuns(e, quiet / 4), e);
    EXPECT_NEAR(Median(loudWindows), full, full * 0.1f) << heard;
    if (quietReplay) {
      EXPECT_NEAR(Median(quietWindows), quiet, quiet * 0.1f) << heard;
      EXPECT_GT(firstQuiet, lastLoud) << heard;
    }
  }
}

TEST(MovieGame, AMovieThatDoesNotLoadIsReported)
{
  Bytes damaged = RedBlueMovie(kPeak);
  for (size_t i = 12; i < damaged.size(); ++i) damaged[i] = static_cast<char>(i * 13);
  const struct {
    const char* what;
    const char* name;
    bool askToContinue;
  } cases[] = {
      {"missing, the game ends", "missing.avi", false},
      {"damaged, the game ends", kMovieName, false},
      {"missing, the player goes on", "missing.avi", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder("moviegame");
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(Call(CMD_MOVIE_OPEN, {{item::Str(c.name)}}));
    KeepResult(s, 1, 0);
    s.Add(Call(CMD_MOVIE_PLAY));
    s.Add(Caption("open %d", {Global(0)}));
    s.Add(WaitMs(50));
    s.Add(stmt::Jump(-1));
    GameBuilder game = MovieGame(2, s, damaged);
    if (c.askToContinue) game.hvi.featureFlags[1] = 1;
    ASSERT_TRUE(game.WriteTo(folder.Path()));
    GameProcess process;
    ASSERT_TRUE(process.Start(folder.Path()));
    const BoxSeen box = Answer(process, "ランタイムエラー", c.askToContinue ? IDYES : IDOK);
    ASSERT_TRUE(box.found);
    EXPECT_NE(box.text.find(std::string("ファイル[ ") + c.name + " ]のロードに失敗しました"), std::string::npos)
        << box.text;
    if (c.askToContinue) {
      HWND window = process.WaitForWindow();
      ASSERT_NE(window, nullptr);
      EXPECT_TRUE(WaitForCaption(window, "open 0")) << WindowCaption(window);
      CloseAndQuit(process, window);
    } else {
      ASSERT_TRUE(process.WaitForExit());
      EXPECT_EQ(process.ExitCode(), static_cast<DWORD>(-1));
    }
  }
}

// The player closes the window while the movie plays: the movie stops before the question, and
// after No the game goes on with the movie ended long before its two seconds.
TEST(MovieGame, TheQuitQuestionStopsTheMovie)
{
  TempFolder folder("moviegame");
  GameProcess game;
  HWND window = StartPlaying(game, folder, 2, MovieScript(kMovieName, false));
  ASSERT_NE(window, nullptr);
  const DWORD start = GetTickCount();
  Sleep(300);
  PostMessageA(window, WM_CLOSE, 0, 0);
  const BoxSeen no = Answer(game, "確認", IDNO);
  ASSERT_TRUE(no.found);
  EXPECT_TRUE(WaitForCaption(window, "ended 1", 3000)) << WindowCaption(window);
  EXPECT_LT(GetTickCount() - start, 1500u);
  ASSERT_TRUE(game.WaitForExit());
  EXPECT_EQ(game.ExitCode(), 0u);
}

// A game that ends while its movie plays: the shutdown ends the repaint timer and releases the
// playing movie, and the program ends cleanly.
TEST(MovieGame, TheShutdownEndsAPlayingMovie)
{
  for (int renderer = 0; renderer <= 2; ++renderer) {
    SCOPED_TRACE("renderer " + std::to_string(renderer));
    TempFolder folder("moviegame");
    ScriptWriter s;
    s.Add(stmt::Function());
    s.Add(Call(CMD_MOVIE_OPEN, {{item::Str(kMovieName)}}));
    s.Add(Call(CMD_MOVIE_PLAY));
    s.Add(WaitMs(400));
    s.Add(stmt::Return());
    ASSERT_TRUE(MovieGame(renderer, s).WriteTo(folder.Path()));
    GameProcess game;
    ASSERT_TRUE(game.Start(folder.Path()));
    ASSERT_TRUE(game.WaitForExit(10000));
    EXPECT_EQ(game.ExitCode(), 0u);
  }
}
