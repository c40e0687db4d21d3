// The transitions and particle layers as a game runs them: sprite statements written by the game
// writer and run by the run loop, the pictures read back after the run.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <vector>
#include "PictureFiles.h"
#include "Player.h"
#include "RunLoopFixture.h"
#include "TestWindow.h"
#include "commands/sprite/SpriteCodes.h"
#include "elements/Sprite.h"
#include "graphics/cDgraphics.h"
#include "game/Ini.h"
#include "presentation/Wipe.h"
#include "presentation/WipeLayers.h"
#include "script/Random.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Carries no alpha byte, which is the form SetClearColorRgb is given; Clear calls and pixel
// comparisons need 0xFF000000 OR-ed in.
constexpr DWORD kClear = 0x202020;
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

double ShareOf(const Picture& a, DWORD colour, int tolerance = 40)
{
  // An empty picture counts as share 0, so a read-back that gave no pixels fails the "greater
  // than" checks instead of dividing by zero.
  if (a.pixels.empty()) return 0;
  size_t n = 0;
  for (DWORD p : a.pixels) n += NearColour(p, colour, tolerance);
  return static_cast<double>(n) / a.pixels.size();
}

// While the hook runs, count is the zero-based index of the current frame, because it is raised
// after the comparison. With captureAt 20 the 21st frame is kept; the default -1 matches no frame.
struct LASTFRAME {
  int count = 0;
  int captureAt = -1;
  Picture at;
  static void Hook(void* context)
  {
    LASTFRAME& f = *static_cast<LASTFRAME*>(context);
    if (f.count == f.captureAt) f.at = ReadBack(g_DGraphics.GetDevice());
    ++f.count;
  }
};

class WipeStatementTest : public RunLoopTest {
protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    g_Environment.folders.picture = folder_.Path().c_str();
    window_ = lumentest::MakeWindow(640, 480, WS_POPUP, "wipe statements");
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(g_DGraphics.Create(window_, 640, 480, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
    g_DGraphics.SetClearColorRgb(kClear);
    SaveImage("a.png", PngFile(SolidPicture(640, 480, kRed)));
    Picture window = SolidPicture(256, 256, kGreen);
    // The iris samples this first texel for its surround, so blue left on the final frame would
    // mean that the window had not opened past the screen edges.
    window.pixels[0] = kBlue;
    SaveImage("w.png", PngFile(window));
    std::string pieces;
    // Four strips of 200 x 600 cover an 800 x 600 layout. Each line holds the centre and then four
    // corners, clockwise from the top left: strip 1 gives 300 300, 200 0, 400 0, 400 600, 200 600.
    for (int i = 0; i < 4; ++i) {
      const int x0 = i * 200;
      pieces += std::to_string(x0 + 100) + "\t300\t" + std::to_string(x0) + "\t0\t" + std::to_string(x0 + 200) +
                "\t0\t" + std::to_string(x0 + 200) + "\t600\t" + std::to_string(x0) + "\t600\r\n";
    }
    SaveImage("pieces.txt", Bytes(pieces.begin(), pieces.end()));
  }
  void TearDown() override
  {
    // The hook's context is a local of the test body, gone by now, so it is unhooked before
    // anything else. The layers are released while the device still exists.
    SetWipeFrameHook(nullptr, nullptr);
    ReleaseWipeLayers();
    RunLoopTest::TearDown();  // the sprite variables go before the device
    g_DGraphics.Release();
    DestroyWindow(window_);
    lumentest::Pump();
    g_Environment.folders.picture.Clear();
  }
  int RunStatements(const std::string& name, const std::vector<Statement>& statements)
  {
    ScriptWriter w;
    for (const Statement& s : statements) w.Add(s);
    Save(name + ".spt", w);
    return Run(name + ".spt");
  }
  std::vector<Statement> WithPictures(const Statement& transition)
  {
    // The loads come first because the transition refers to sprites 0 and 1, which these two
    // statements fill.
    return {Code(CMD_SPRITE_LOAD, {Spr(0), S("a.png")}), Code(CMD_SPRITE_LOAD, {Spr(1), S("w.png")}), transition};
  }
  HWND window_ = nullptr;
};

TEST_F(WipeStatementTest, EachTransitionStatementEndsOnItsFinalImage)
{
  struct CASE {
    const char* name;
    Statement transition;
    DWORD finalColour;
    bool presented;  // the final image is a presented frame, else it waits in the back buffer
  } cases[] = {
      {"iris opening", Code(CMD_WIPE_IRIS, {Spr(0), Spr(1), F(0.5f), F(7)}), kGreen, true},
      {"shatter", Code(CMD_WIPE_SHATTER, {Spr(0), Spr(1), S("pieces.txt"), F(0), F(0.002f)}), kRed, false},
      {"row mesh", Code(CMD_WIPE_ROW_MESH, {Spr(0), Spr(1), F(15), F(10), F(3), F(0.2f)}), kRed, true},
      {"grid", Code(CMD_WIPE_GRID, {Spr(0), Spr(1), I(32), I(64)}), kRed, true},
      {"fade opening", Code(CMD_WIPE_FADE, {Spr(0), I(-16)}), kRed, true},
  };
  for (const CASE& c : cases) {
    // Two runs per case: the first finds the number of frames, the second captures the frame with
    // the last index. Both start from the same seed, so the count holds for the second run too.
    SCOPED_TRACE(c.name);
    const std::vector<Statement> script = WithPictures(c.transition);
    // Scripts are kept by name once loaded: each run writes its own.
    LASTFRAME counted;
    SetWipeFrameHook(&LASTFRAME::Hook, &counted);
    SeedRandom(11);
    // The pointer difference is the row's index, which gives the script names count0, last0,
    // count1 and so on.
    EXPECT_EQ(RunStatements(std::string("count") + std::to_string(&c - cases), script), COMMAND_END);
    EXPECT_GT(counted.count, 1);
    // The shatter sets the bound, fading from 255 to 5 in steps of 5, which is 51 frames. The fade
    // at step 16 takes 15 + 20 = 35, and the others fewer.
    EXPECT_LE(counted.count, 51);
    LASTFRAME last;
    last.captureAt = counted.count - 1;
    SetWipeFrameHook(&LASTFRAME::Hook, &last);
    SeedRandom(11);
    EXPECT_EQ(RunStatements(std::string("last") + std::to_string(&c - cases), script), COMMAND_END);
    EXPECT_EQ(last.count, counted.count);
    // The shatter draws its final image after its last hooked frame, so there the back buffer has
    // to be read instead of the captured picture.
    const Picture final = c.presented ? last.at : ReadBack(g_DGraphics.GetDevice());
    EXPECT_GT(ShareOf(final, c.finalColour), 0.99) << Hex(final.pixels.empty() ? 0 : final.At(320, 240));
  }
}

TEST_F(WipeStatementTest, ParticleStatementsStepTheSameForTheSameSeed)
{
  // Builds the twenty arguments in statement order: eight typed ones, then twelve floats. The
  // fourth is slot 0, the sixth and seventh are 6 columns and 3 rows. Just the setup flag changes
  // between set-up and step.
  auto kind6 = [](bool setup) {
    std::vector<Expr> args = {Spr(1), B(setup), B(false), I(0), I(480), I(6), I(3), I(1)};
    const float floats[] = {10, 0, 100, 120, 40, 30, 2, 15, 3, 5, 0.9f, 0.2f};
    for (float f : floats) args.push_back(F(f));
    return Code(CMD_WIPE_KIND6_SETUP, args);
  };
  std::vector<Statement> script = {Code(CMD_SPRITE_LOAD, {Spr(1), S("w.png")}), kind6(true), kind6(false),
                                   kind6(false)};
  // Scripts are kept by name once loaded: each run writes its own.
  Picture runs[2];
  for (Picture& run : runs) {
    // Both runs must start from the same pixels, because the layer is drawn over what the back
    // buffer already holds.
    g_DGraphics.Clear(0xFF000000 | kClear, D3DCLEAR_TARGET);
    SeedRandom(21);
    ASSERT_EQ(RunStatements("kind6_" + std::to_string(&run - runs), script), COMMAND_END);
    run = ReadBack(g_DGraphics.GetDevice());
  }
  EXPECT_LT(ShareOf(runs[0], 0xFF000000 | kClear, 0), 0.9) << "the particles are drawn";
  EXPECT_EQ(runs[0].pixels, runs[1].pixels);
}

TEST_F(WipeStatementTest, AParticleSlotPastTheRecordsIsReported)
{
  TempFolder reports("reports");
  // These settings are globals shared by the whole process, so they are put back by hand below.
  g_Ini.startupCompleted = 1;
  g_Ini.featureFlags.Allocate(4, __FILE__, __LINE__);
  *g_Ini.featureFlags.GetAt(CINI::kFeatureAskToContinue) = 1;
  g_Ini.options.Allocate(8, __FILE__, __LINE__);
  for (int i = 0; i < 8; ++i) *g_Ini.options.GetAt(i) = false;  // Direct3D drawing
  *g_Ini.options.GetAt(CINI::kOptionUserSaveFolder) = 1;
  g_Ini.userFolder = reports.Path().c_str();
  ScriptWriter w;
  // Slot 3 is one past the last valid slot; the accepted range is 0 to 2.
  w.Add(Code(CMD_WIPE_BLOCKS, {I(3), Spr(0), Spr(1), B(false)}));
  Save("slot.spt", w);
  // Start and Finish are separate calls so that the error box can be answered while the script is
  // held up by it. Yes means go on, which is why the script still ends with COMMAND_END.
  Start("slot.spt");
  const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDYES, 10000, "ランタイムエラー");
  const int result = Finish();
  // Restored before the ASSERT below, since a failed ASSERT leaves the function at once.
  g_Ini.startupCompleted = 0;
  g_Ini.featureFlags.Free();
  g_Ini.options.Free();
  g_Ini.userFolder.Clear();
  EXPECT_EQ(result, COMMAND_END);
  ASSERT_TRUE(box.found);
  // rfind with position 0 is a prefix test: what follows the first sentence of the report is left
  // open.
  EXPECT_EQ(box.text.rfind("1 番目の引数は設定範囲を超えています。", 0), 0u) << box.text;
}

}  // namespace
