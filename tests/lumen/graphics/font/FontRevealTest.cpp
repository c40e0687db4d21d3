// The reveal and drawing of laid-out text through a recording font, on a clock the test sets.
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "RecordingFont.h"
#include "graphics/font/cFontRenderer.h"

using fonttest::AddText;
using fonttest::DRAWCALL;
using fonttest::RECORDINGFONT;

namespace {

// The tests set the time themselves, so every interval is exact. The settings made in SetUp belong
// to the renderer and stay in force when Start replaces the text.
class Reveal : public testing::Test {
protected:
  void SetUp() override
  {
    renderer_.SetClock(&clock_);
    renderer_.m_Animate = true;
    renderer_.m_FadeAlpha = true;
    renderer_.m_RevealInterval = 50;
    renderer_.m_TickInterval = 16;
  }
  void Start(const char* text, DWORD ownInterval = 0)
  {
    // The list is emptied before the new text goes in, so a test can call Start again and see the
    // reveal begin anew. Settings changed before the call, such as the drawing modes, survive it.
    renderer_.Clear();
    renderer_.HideAll();
    AddText(renderer_, text, &font_, 0, ownInterval);
    renderer_.Layout();
  }
  // One frame at time t; the text it drew.
  std::string DrawAt(DWORD t)
  {
    // The record is emptied first, so the string holds this frame's draws only. An outlined
    // character appears in it once for each of its draws. The result of Draw is dropped here;
    // tests that need it call Draw themselves.
    clock_.now = t;
    font_.draws.clear();
    renderer_.Draw();
    std::string s;
    for (const DRAWCALL& d : font_.draws) s += d.text;
    return s;
  }
  // The index counts everything in the list, ruby and newlines too, and must be below the list's
  // length, as nothing checks it.
  CFONTOPERATOR& At(int i) { return *std::next(renderer_.GetList().begin(), i); }

  // Declared ahead of the font that is given its address, so the journal outlives it. The renderer
  // comes last and is destroyed first, while its font and clock still exist.
  std::vector<std::string> journal_;
  RECORDINGFONT font_{24, &journal_};
  fonttest::SETCLOCK clock_;
  CFONTRENDERER renderer_;
};

TEST_F(Reveal, OneCharacterPerIntervalAndOnlyOnePerDraw)
{
  Start("あいう");
  struct STEP {
    DWORD t;
    const char* drawn;  // before this draw's reveal
    int revealed;       // after it
  };
  // A draw shows what was revealed before it and then reveals at most one more. The wait must be
  // longer than the interval: at 1050 exactly 50 have passed and nothing happens, at 1051 "い"
  // comes. The long gap up to 9000 still brings only one character.
  const STEP steps[] = {{1000, "", 1},     {1050, "あ", 1},   {1051, "あ", 2},
                        {1101, "あい", 2}, {9000, "あい", 3}, {9001, "あいう", 3}};
  for (const STEP& s : steps) {
    EXPECT_EQ(DrawAt(s.t), s.drawn) << s.t;
    EXPECT_EQ(renderer_.m_RevealedCount, s.revealed) << s.t;
  }
}

// A character's own interval holds back the character after it.
TEST_F(Reveal, OwnIntervalHoldsTheNextCharacterBack)
{
  Start("あ", 500);
  // Added after Start had laid the text out, so a second Layout follows.
  AddText(renderer_, "いう", &font_);
  renderer_.Layout();
  // "あ" appears at 1000 and holds "い" back until more than its own 500 have passed, at 1501. "い"
  // has no interval of its own, so the renderer's 50 applies and "う" comes at 1552.
  const std::pair<DWORD, int> steps[] = {{1000, 1}, {1100, 1}, {1500, 1}, {1501, 2}, {1551, 2}, {1552, 3}};
  for (const auto& s : steps) {
    DrawAt(s.first);
    EXPECT_EQ(renderer_.m_RevealedCount, s.second) << s.first;
  }
}

TEST_F(Reveal, FadesTakeTenTicksAndTheOutlineTwentyFive)
{
  Start("あ");
  DrawAt(1000);  // reveals it
  DWORD t = 1000;
  for (int tick = 1; tick <= 25; ++tick) {
    // One more than the tick interval of 16, so each draw is exactly one tick.
    t += 17;
    DrawAt(t);
    ASSERT_EQ(font_.draws.size(), 1u);
    // The tick comes before the drawing within a frame: the first draw after the reveal already
    // shows 0.1.
    EXPECT_FLOAT_EQ(font_.draws[0].colour.alpha, tick >= 10 ? 1.0f : tick * 0.1f) << tick;
    // Compared exactly, so the fade has to end on 1 itself and not merely near it after ten steps
    // of 0.1.
    EXPECT_EQ(At(0).m_Fade == 1.0f, tick >= 10) << tick;
    EXPECT_EQ(At(0).m_OutlineFade == 1.0f, tick >= 25) << tick;
    // Completion follows the character's fade only; the outline needs fifteen more ticks.
    EXPECT_EQ(renderer_.IsRevealComplete(), tick >= 10) << tick;
  }
  // Not more than the tick interval since the last tick: no tick.
  Start("あ");
  // The reveal is at t + 100 and the first tick 17 later. The last draw comes 16 after that tick,
  // which is not enough for another, so the fade stays at 0.1.
  DrawAt(t + 100);
  DrawAt(t + 117);
  DrawAt(t + 133);
  EXPECT_FLOAT_EQ(At(0).m_Fade, 0.1f);
}

TEST_F(Reveal, ShowAllShowsEverythingAtTheNextDraw)
{
  Start("あいう");
  DrawAt(1000);
  EXPECT_FALSE(renderer_.IsRevealComplete());
  renderer_.ShowAll();
  EXPECT_EQ(DrawAt(1001), "あいう");
  for (const DRAWCALL& d : font_.draws) EXPECT_EQ(d.colour.alpha, 1.0f);
  EXPECT_TRUE(renderer_.IsRevealComplete());
}

TEST_F(Reveal, RubyRunIsRevealedAtOnceAfterItsBase)
{
  Start("漢字");
  AddText(renderer_, "かんじ", &font_, 2);
  AddText(renderer_, "だ", &font_);
  renderer_.Layout();
  // The three ruby characters come together at 1060, only 9 after "字", without waiting for the
  // interval. They start the wait again for "だ", which is still missing at 1061 and comes at 1111,
  // 51 after the ruby.
  const std::pair<DWORD, int> steps[] = {{1000, 1}, {1051, 2}, {1060, 5}, {1061, 5}, {1111, 6}};
  for (const auto& s : steps) {
    DrawAt(s.first);
    EXPECT_EQ(renderer_.m_RevealedCount, s.second) << s.first;
  }
}

TEST_F(Reveal, FrozenRunsNeitherClock)
{
  Start("あい");
  DrawAt(1000);
  renderer_.m_Frozen = true;
  // Both gaps of 1000 are far beyond the reveal and tick intervals, so a running clock would show
  // as a second character or a fade above 0.
  DrawAt(2000);
  DrawAt(3000);
  EXPECT_EQ(renderer_.m_RevealedCount, 1);
  EXPECT_EQ(At(0).m_Fade, 0.0f);
}

TEST_F(Reveal, MotionFollowsTheFade)
{
  renderer_.m_TickInterval = 0;
  renderer_.m_RotateIn = renderer_.m_ZoomIn = renderer_.m_SlideIn = true;
  renderer_.m_RotateAmount = 90;
  renderer_.m_ZoomAmount = 1;
  renderer_.m_SlideAmount = {10, -20};
  Start("あ");
  AddText(renderer_, "る", &font_, 1);
  renderer_.Layout();
  // The draw at 1000 reveals the base and the next five are ticks of 0.1, which leaves half of the
  // motion. That gives a rotation of -90 * 0.5 = -45, a scale of 1 + 1 * 0.5 = 1.5 and a slide of
  // (5, -10). The centres are half the 24-pixel cell.
  for (DWORD t = 1000; t <= 1005; ++t) DrawAt(t);  // five ticks after the reveal
  ASSERT_FLOAT_EQ(At(0).m_Fade, 0.5f);
  ASSERT_EQ(font_.draws.size(), 2u);
  const DRAWCALL& base = font_.draws[0];
  EXPECT_FLOAT_EQ(base.rotation, -45.0f);
  EXPECT_FLOAT_EQ(base.scaleX, 1.5f);
  EXPECT_FLOAT_EQ(base.scaleY, 1.5f);
  EXPECT_FLOAT_EQ(base.x, At(0).m_Position.x + 5);
  EXPECT_FLOAT_EQ(base.y, At(0).m_Position.y - 10);
  EXPECT_FLOAT_EQ(font_.RotationCentre().x, 12);
  EXPECT_FLOAT_EQ(font_.ScalingCentre().y, 12);
  const DRAWCALL& ruby = font_.draws[1];  // ruby does not move
  EXPECT_EQ(ruby.rotation, 0.0f);
  EXPECT_EQ(ruby.scaleX, 1.0f);
  EXPECT_FLOAT_EQ(ruby.x, At(1).m_Position.x);

  // Drawn without the reveal (a backlog line, the no-wait speed), half-way or not, it stands still.
  renderer_.m_Animate = false;
  DrawAt(1006);
  ASSERT_EQ(font_.draws.size(), 2u);
  EXPECT_FLOAT_EQ(font_.draws[0].x, At(0).m_Position.x);
  EXPECT_FLOAT_EQ(font_.draws[0].y, At(0).m_Position.y);
  EXPECT_EQ(font_.draws[0].rotation, 0.0f);
}

// Five draws a millisecond apart with every draw a tick: "あ" is revealed by draw 1 and complete
// in draw 11, "い" revealed by draw 2 and complete in draw 12.
struct MODECASE {
  const char* name;
  std::function<void(CFONTRENDERER&)> set;
  std::function<std::string(int)> drawn;  // by draw number from 1
};

class DrawingModes : public Reveal, public testing::WithParamInterface<MODECASE> {};

TEST_P(DrawingModes, DrawWhatTheModeAllows)
{
  const MODECASE& c = GetParam();
  // With both intervals at 0, draws one millisecond apart each pass the "longer than" test, so
  // draw numbers can stand for time.
  renderer_.m_RevealInterval = 0;
  renderer_.m_TickInterval = 0;
  c.set(renderer_);
  Start("あい");
  for (int draw = 1; draw <= 15; ++draw) {
    // Both characters are complete by draw 12, so this matters only to the mode that draws a
    // character once.
    if (draw == 14) renderer_.RedrawFromStart();
    EXPECT_EQ(DrawAt(1000 + draw), c.drawn(draw)) << "draw " << draw;
  }
  // These hold in every mode: what is left undrawn is still revealed and faded.
  EXPECT_EQ(renderer_.m_RevealedCount, 2);
  EXPECT_EQ(At(1).m_Fade, 1.0f);
}

// Both ends are included.
auto within = [](int d, int from, int to) { return from <= d && d <= to; };

// A character is revealed after the drawing, so "あ" first shows in draw 2. While fading it shows
// in draws 2 to 10; its tenth tick, in draw 11, moves it from the fading to the complete mode. "い"
// runs one draw behind.
INSTANTIATE_TEST_SUITE_P(
    Reveal, DrawingModes,
    testing::Values(
        MODECASE{"All", [](CFONTRENDERER&) {},
                 [](int d) { return std::string(d >= 2 ? "あ" : "") + (d >= 3 ? "い" : ""); }},
        MODECASE{"OnlyFading", [](CFONTRENDERER& r) { r.m_OnlyFading = true; },
                 [](int d) { return std::string(within(d, 2, 10) ? "あ" : "") + (within(d, 3, 11) ? "い" : ""); }},
        MODECASE{"OnlyComplete", [](CFONTRENDERER& r) { r.m_OnlyComplete = true; },
                 [](int d) { return std::string(d >= 11 ? "あ" : "") + (d >= 12 ? "い" : ""); }},
        // Each once, in the draw it completes; RedrawFromStart before draw 14 draws both again.
        MODECASE{"OnlyNewlyComplete", [](CFONTRENDERER& r) { r.m_OnlyNewlyComplete = true; },
                 [](int d) { return std::string(d == 11 || d == 14 ? "あ" : "") + (d == 12 || d == 14 ? "い" : ""); }},
        MODECASE{"NoDrawing", [](CFONTRENDERER& r) { r.m_NoDrawing = true; }, [](int) { return std::string(); }}),
    [](const testing::TestParamInfo<MODECASE>& row) { return std::string(row.param.name); });

TEST_F(Reveal, NoDrawingBeginsNoBatch)
{
  renderer_.m_NoDrawing = true;
  Start("あい");
  // "あ" is revealed at 1000 and "い" at 1060, the first draw more than 50 later, while the journal
  // shows not even an empty batch.
  for (DWORD t = 1000; t < 1100; t += 20) DrawAt(t);
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(renderer_.m_RevealedCount, 2);
}

// Without the reveal every character is fully shown, or at the overriding alphas.
TEST_F(Reveal, WithoutAnimationEverythingShows)
{
  renderer_.m_Animate = false;
  Start("あい");
  EXPECT_EQ(DrawAt(1000), "あい");
  for (const DRAWCALL& d : font_.draws) EXPECT_EQ(d.colour.alpha, 1.0f);
  EXPECT_TRUE(renderer_.IsRevealComplete());

  renderer_.m_OverrideMainAlpha = renderer_.m_OverrideOutlineAlpha = true;
  renderer_.m_MainAlpha = 0.5f;
  renderer_.m_OutlineAlpha = 0.25f;
  At(0).m_Outline = true;
  DrawAt(1001);
  // Eight outline draws and the character for "あ", then one for "い". Index 0 is thus an outline
  // draw and index 8 the first character itself.
  ASSERT_EQ(font_.draws.size(), 10u);
  EXPECT_EQ(font_.draws[0].colour.alpha, 0.25f);
  EXPECT_EQ(font_.draws[8].colour.alpha, 0.5f);
  // An overriding alpha of 0.5 does not count as an unfinished fade.
  EXPECT_TRUE(renderer_.IsRevealComplete());
}

TEST_F(Reveal, EmptyListDrawsNothingAndIsComplete)
{
  Start("");
  clock_.now = 1000;
  // Draw is called directly to see its result: having nothing to draw counts as success.
  EXPECT_TRUE(renderer_.Draw());
  EXPECT_TRUE(journal_.empty());
  EXPECT_TRUE(renderer_.IsRevealComplete());
}

// They keep no place of their own: drawn, they would land where they were added.
TEST_F(Reveal, NewlinesAndTabsAreNeverDrawn)
{
  renderer_.m_Animate = false;
  for (bool ignore : {false, true}) {
    // An ignored newline breaks no line but is still in the list, so it has to be skipped in both
    // settings.
    renderer_.m_IgnoreNewlines = ignore;
    Start("あ\nい\tう");
    EXPECT_EQ(DrawAt(1000), "あいう") << ignore;
  }
}

// Outline in eight places around the pen, the shadow, then the character.
TEST_F(Reveal, OutlineThenShadowThenTheCharacter)
{
  renderer_.m_Animate = false;
  renderer_.m_Origin = {10, 20};
  Start("あ");
  CFONTOPERATOR& op = At(0);
  op.m_Outline = op.m_Shadow = op.m_Gradient = op.m_Smooth = true;
  op.m_ShadowOffset = {3, 4};
  // Red and blue differ between the two colours, so each draw shows which one it used.
  op.m_Colour = {1, 0.5f, 0.25f, 1};
  op.m_OutlineColour = {0, 0, 1, 1};
  DrawAt(1000);
  struct AT {
    float x, y;
    bool outlineColour;
  };
  // The outline lies one pixel from the pen at (10, 20), the four sides first and then the
  // corners. The shadow is at (10 + 3, 20 + 4) in the outline's colour. The character comes last
  // and so on top, and it alone has the gradient.
  const AT expected[] = {{9, 20, true},  {11, 20, true}, {10, 19, true}, {10, 21, true}, {9, 19, true},
                         {11, 19, true}, {9, 21, true},  {11, 21, true}, {13, 24, true}, {10, 20, false}};
  ASSERT_EQ(font_.draws.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const DRAWCALL& d = font_.draws[i];
    EXPECT_EQ(d.x, expected[i].x) << i;
    EXPECT_EQ(d.y, expected[i].y) << i;
    EXPECT_EQ(d.colour.blue, expected[i].outlineColour ? 1.0f : 0.25f) << i;
    EXPECT_EQ(d.colour.red, expected[i].outlineColour ? 0.0f : 1.0f) << i;
    EXPECT_EQ(d.gradient, !expected[i].outlineColour) << i;
    EXPECT_TRUE(d.smooth) << i;
  }
}

// The overrides hold for the draw only.
TEST_F(Reveal, OverridesReplaceTheFlagsForOneDraw)
{
  renderer_.m_Animate = false;
  renderer_.m_OverrideOutline = renderer_.m_OutlineValue = true;
  // Only the switch is set; the value stays at its default, which turns smoothing off for this
  // draw.
  renderer_.m_OverrideSmooth = true;
  Start("あ");
  At(0).m_Smooth = true;
  DrawAt(1000);
  // Eight outline draws and the character, though its own outline flag is off.
  EXPECT_EQ(font_.draws.size(), 9u);
  EXPECT_FALSE(font_.draws.back().smooth);
  EXPECT_FALSE(At(0).m_Outline);
  EXPECT_TRUE(At(0).m_Smooth);
}

TEST_F(Reveal, OneBatchPerRunOfAFont)
{
  renderer_.m_Animate = false;
  // Both fonts write to one journal, so the order of their batches can be seen. Each entry starts
  // with the font's height.
  RECORDINGFONT other(32, &journal_);
  Start("あい");
  AddText(renderer_, "う", &other);
  AddText(renderer_, "え", &font_);
  renderer_.Layout();
  DrawAt(1000);
  // "え" returns to the first font but gets a new batch. Text is drawn in list order, and one
  // font's batch ends before the next begins.
  EXPECT_EQ(journal_, (std::vector<std::string>{"24 begin", "24 draw あ", "24 draw い", "24 end", "32 begin",
                                                "32 draw う", "32 end", "24 begin", "24 draw え", "24 end"}));
}

TEST_F(Reveal, FailuresMakeTheFrameFalse)
{
  renderer_.m_Animate = false;
  Start("あい");
  font_.beginResult = false;  // still receives its characters
  clock_.now = 1000;
  EXPECT_TRUE(renderer_.Draw());
  EXPECT_EQ(font_.draws.size(), 2u);
  // A failed batch start alone left the result true; a failed character draw turns it false.
  font_.drawResult = false;
  EXPECT_FALSE(renderer_.Draw());
  font_.drawResult = true;
  // Drawing succeeds again by now, so the missing font is the only cause of the failure. It is
  // also recorded on the character itself, whose own Draw fails too.
  At(1).m_Font = nullptr;
  EXPECT_FALSE(renderer_.Draw());
  EXPECT_EQ(At(1).m_Error.GetError(), CERRORCODE::ERR_POINTER_NULL);
  EXPECT_FALSE(At(1).Draw());
}

}  // namespace
