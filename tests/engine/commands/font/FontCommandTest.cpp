// Command group 19 as scripts run it: every statement written by the game writer, the settings
// read back through the getters and the font element, texts drawn on the GDI draw target and on
// the Direct3D back buffer.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "FontPictures.h"
#include "Player.h"
#include "RunLoopFixture.h"
#include "TestWindow.h"
#include "script/CommandTable.h"
#include "commands/font/FontCommand.h"
#include "elements/Font.h"
#include "graphics/cDgraphics.h"
#include "game/Ini.h"
#include "script/Script.h"

using namespace halvotest;
using namespace runlooptest;
using namespace runlooptest::ex;

namespace {

// Runs the font statements as scripts and checks them through the script's getters, the fields of
// the font element and the pixels drawn. The fixture gives GDI drawing a bitmap of its own; tests
// of the Direct3D fonts make a window and device themselves and read the back buffer. The options
// set before a script decide which kind of font it creates and draws with, so each test sets them
// first. The last test checks the command table without a script.
constexpr uint32_t kBackgroundRgb = 0x102030;
constexpr int kHeight = 24;

class FontCommandTest : public RunLoopTest {
public:
  // What the checks of the cases read.
  using RunLoopTest::Arr;
  using RunLoopTest::Bool;
  using RunLoopTest::Font;
  using RunLoopTest::FontAt;
  using RunLoopTest::Int;
  using RunLoopTest::Str;
  // Public like the names above: the checks are lambdas that get a FontCommandTest&, and a test
  // body, being a derived class, cannot reach protected members through a reference to its base.
  fonttest::DIBTARGET target_;

protected:
  void SetUp() override
  {
    RunLoopTest::SetUp();
    // The bitmap has to exist before it is registered as the target. Its uniform background is
    // what the ink checks compare each pixel with.
    ASSERT_TRUE(target_.Create(320, 200, kBackgroundRgb));
    SetGdiFontTarget(&target_);
  }
  void TearDown() override
  {
    RunLoopTest::TearDown();
    // The target is registered by address and target_ goes away with the fixture, so the
    // registration is taken back here.
    SetGdiFontTarget(nullptr);
    // The column count is global and the wrapping test lowers it to 6; 50 is put back for the
    // tests that follow.
    SetMessageColumnCount(50);
    g_Ini.options.Free();
  }
  // The GDI font of font0 (option 4), in the face games ask for.
  static Statement CreateGdiFont(bool bold = false, bool italic = false)
  {
    // A positive height asks GDI for the height of the whole character cell, which is why the
    // pixel checks can work with cells of kHeight rows.
    return Code(CMD_FONT_CREATE, {Fnt(), I(kHeight), S(fonttest::kFace), B(bold), B(italic)});
  }
};

TEST_F(FontCommandTest, EveryStatementOfTheGroup)
{
  // One row of the table: the options are set first, the statements then run as a single script
  // named after the case, and check looks at what is left behind.
  struct CASE {
    const char* name;
    std::initializer_list<int> options;
    std::vector<Statement> statements;
    std::function<void(FontCommandTest&)> check;
  };
  const CASE cases[] = {
      {"CreateAndGetFaceBold",
       {CINI::kOptionGdiDrawing},
       {CreateGdiFont(true, false), Code(CMD_FONT_GET_FACE, {Fnt(), G(0), Gs(0), Gb(0), Gb(1)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Int(0), kHeight);
         EXPECT_STREQ(t.Str(0).GetString(), fonttest::kFace);
         EXPECT_EQ(t.Bool(0), 1) << "weight 700";
         EXPECT_EQ(t.Bool(1), 0);
       }},
      {"NormalWeightIsNotBold",
       {CINI::kOptionGdiDrawing},
       {CreateGdiFont(false, true), Code(CMD_FONT_GET_FACE, {Fnt(), G(0), Gs(0), Gb(0), Gb(1)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 0) << "weight 400";
         EXPECT_EQ(t.Bool(1), 1);
       }},
      {"SetColorKeepsTheLowByteOfEachChannel",
       {},
       {Code(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(300), I(7), I(-1)}),
        Code(CMD_FONT_GET_COLOR, {Fnt(), G(0), G(1), G(2), G(3)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Int(0), 255);
         // 300 is 12C in hex, and its low byte 2C is 44. In the same way -1 comes back as 255.
         EXPECT_EQ(t.Int(1), 44);
         EXPECT_EQ(t.Int(2), 7);
         EXPECT_EQ(t.Int(3), 255);
         // The statement takes alpha, red, green, blue and the element packs them in that order
         // from the top byte: 255, 44, 7, 255 give FF 2C 07 FF.
         EXPECT_EQ(t.Font().textColour, 0xFF2C07FFu);
       }},
      {"Layout",
       {},
       {Code(CMD_FONT_SET_LAYOUT, {Fnt(), I(3), I(-5), B(false), B(true), B(true), B(false)}),
        Code(CMD_FONT_GET_LAYOUT, {Fnt(), G(0), G(1), Gb(0), Gb(1), Gb(2), Gb(3)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Int(0), 3);
         EXPECT_EQ(t.Int(1), -5);
         EXPECT_EQ(t.Bool(0), 0) << "smoothing";
         EXPECT_EQ(t.Bool(1), 1) << "centred";
         EXPECT_EQ(t.Bool(2), 1) << "vertical";
         EXPECT_EQ(t.Bool(3), 0) << "right to left";
         EXPECT_EQ(t.Font().centred, 1);
         EXPECT_EQ(t.Font().vertical, 1);
       }},
      {"ShadowColour",
       {},
       {Code(CMD_FONT_SET_SHADOW_COLOR, {Fnt(), I(128), I(10), I(20), I(30)}),
        Code(CMD_FONT_GET_SHADOW_COLOR, {Fnt(), G(0), G(1), G(2), G(3)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Font().shadowColour, 0x800A141Eu);
         // Folds the four channels into one decimal number so that a single check covers their
         // order: 128, 10, 20, 30 give 128102030. Two swapped channels would change it.
         EXPECT_EQ(t.Int(0) * 1000000 + t.Int(1) * 10000 + t.Int(2) * 100 + t.Int(3), 128102030);
       }},
      {"Shadow",
       {},
       {Code(CMD_FONT_SET_SHADOW, {Fnt(), B(true), I(-3), I(4)}),
        Code(CMD_FONT_GET_SHADOW, {Fnt(), Gb(0), G(0), G(1)})},
       [](FontCommandTest& t) {
         EXPECT_EQ(t.Bool(0), 1);
         EXPECT_EQ(t.Int(0), -3);
         EXPECT_EQ(t.Int(1), 4);
       }},
      {"GradientFlag",
       {},
       {Code(CMD_FONT_SET_FLAG_A, {Fnt(), B(true)}), Code(CMD_FONT_GET_FLAG_A, {Fnt()})},
       [](FontCommandTest& t) {
         // The flag getters answer with a result instead of writing into a variable. The script
         // ends without pushing it, so it is still in the staging slot.
         EXPECT_EQ(g_ResultQueue.staging.boolValue, 1);
         EXPECT_EQ(t.Font().gradient, 1);
         EXPECT_EQ(t.Font().outline, 0);
       }},
      {"OutlineFlag",
       {},
       {Code(CMD_FONT_SET_FLAG_B, {Fnt(), B(true)}), Code(CMD_FONT_SET_FLAG_B, {Fnt(), B(false)}),
        Code(CMD_FONT_GET_FLAG_B, {Fnt()})},
       [](FontCommandTest& t) {
         // The flag was turned on and then off, so this 0 shows that the second statement worked
         // and not merely that nothing was set.
         EXPECT_EQ(g_ResultQueue.staging.boolValue, 0);
         EXPECT_EQ(t.Font().outline, 0);
       }},
      {"ResetGivesTheTableAndKeepsTheFlags",
       {CINI::kOptionGdiDrawing},
       {CreateGdiFont(), Code(CMD_FONT_SET_COLOR, {Fnt(), I(1), I(2), I(3), I(4)}),
        Code(CMD_FONT_SET_SHADOW_COLOR, {Fnt(), I(5), I(6), I(7), I(8)}),
        Code(CMD_FONT_SET_SHADOW, {Fnt(), B(true), I(9), I(9)}),
        Code(CMD_FONT_SET_LAYOUT, {Fnt(), I(3), I(5), B(false), B(true), B(true), B(true)}),
        Code(CMD_FONT_SET_FLAG_A, {Fnt(), B(true)}), Code(CMD_FONT_SET_FLAG_B, {Fnt(), B(true)}),
        Code(CMD_FONT_RESET, {Fnt()}), Code(CMD_FONT_GET_COLOR, {Fnt(), G(0), G(1), G(2), G(3)}),
        Code(CMD_FONT_GET_SHADOW_COLOR, {Fnt(), G(4), G(5), G(6), G(7)}),
        Code(CMD_FONT_GET_SHADOW, {Fnt(), Gb(0), G(8), G(9)}),
        Code(CMD_FONT_GET_LAYOUT, {Fnt(), A(0), A(1), Gb(1), Gb(2), Gb(3), Gb(0)})},
       [](FontCommandTest& t) {
         // In the order of the getters: g0 to g3 are the text colour, opaque white; g4 to g7 the
         // shadow colour, opaque black; g8 and g9 the shadow offset, 2 and 2. All differ from what
         // the script set before the reset.
         const int32_t want[] = {255, 255, 255, 255, 255, 0, 0, 0, 2, 2};
         for (int i = 0; i < 10; ++i) EXPECT_EQ(t.Int(i), want[i]) << "g" << i;
         EXPECT_EQ(t.Arr(0), 0);
         EXPECT_EQ(t.Arr(1), 0);
         EXPECT_EQ(t.Bool(1), 1) << "smoothing on";
         EXPECT_EQ(t.Bool(2), 0);
         EXPECT_EQ(t.Bool(3), 0);
         EXPECT_EQ(t.Bool(0), 0) << "right to left, after the shadow flag was read as off";
         // Reset leaves the gradient and outline flags alone, so both are still on from the
         // statements before it.
         EXPECT_EQ(t.Font().gradient, 1);
         EXPECT_EQ(t.Font().outline, 1);
         LOGFONTA face;
         // A font without a GDI face has no LOGFONT to give, so the failed call is the sign that
         // the reset let go of it.
         EXPECT_FALSE(t.Font().gdiFont.GetLogFont(&face)) << "the face is gone";
       }},
      {"ReleaseFromAnElementToTheEnd",
       {},
       {Code(CMD_FONT_SET_COLOR, {FntAt(0), I(1), I(1), I(1), I(1)}),
        Code(CMD_FONT_SET_COLOR, {FntAt(1), I(1), I(1), I(1), I(1)}),
        Code(CMD_FONT_SET_COLOR, {FntAt(2), I(1), I(1), I(1), I(1)}), Code(CMD_FONT_RELEASE, {FntAt(1), I(0)})},
       [](FontCommandTest& t) {
         // An end of 0 means up to the end of the array. The release starts at index 1, so element
         // 0 keeps its colour and elements 1 and 2 return to white.
         EXPECT_EQ(t.FontAt(0).textColour, 0x01010101u);
         EXPECT_EQ(t.FontAt(1).textColour, 0xFFFFFFFFu);
         EXPECT_EQ(t.FontAt(2).textColour, 0xFFFFFFFFu);
       }},
      {"ReleaseWithAnEndNotPastTheIndexResetsNothing",
       {},
       {Code(CMD_FONT_SET_COLOR, {FntAt(1), I(1), I(1), I(1), I(1)}), Code(CMD_FONT_RELEASE, {FntAt(1), I(1)})},
       [](FontCommandTest& t) { EXPECT_EQ(t.FontAt(1).textColour, 0x01010101u); }},
      {"ReleaseWithANegativeEndResetsNothing",
       {},
       {Code(CMD_FONT_SET_COLOR, {FntAt(0), I(1), I(1), I(1), I(1)}),
        Code(CMD_FONT_SET_COLOR, {FntAt(2), I(1), I(1), I(1), I(1)}), Code(CMD_FONT_RELEASE, {FntAt(0), I(-1)})},
       [](FontCommandTest& t) {
         // Only 0 stands for the end of the array; -1 gives an empty range, so the first and the
         // last element both keep their colour.
         EXPECT_EQ(t.FontAt(0).textColour, 0x01010101u);
         EXPECT_EQ(t.FontAt(2).textColour, 0x01010101u);
       }},
      {"ReleaseWithAnEndPastTheArrayStopsAtItsEnd",
       {},
       {Code(CMD_FONT_SET_COLOR, {FntAt(2), I(1), I(1), I(1), I(1)}), Code(CMD_FONT_RELEASE, {FntAt(0), I(10)})},
       [](FontCommandTest& t) { EXPECT_EQ(t.FontAt(2).textColour, 0xFFFFFFFFu); }},
      {"GradientBrightnessWithoutTheGlyphQuadOption",
       {},
       {Code(CMD_FONT_SET_GRADIENT_BRIGHTNESS, {Fnt(), F(0.25f)})},
       [](FontCommandTest& t) { EXPECT_EQ(t.Font().glyphFont.GetGradientBrightness(), 1.0f); }},
      {"GradientBrightnessWithTheGlyphQuadOption",
       {CINI::kOptionGlyphQuadFont},
       {Code(CMD_FONT_SET_GRADIENT_BRIGHTNESS, {Fnt(), F(1.5f)})},
       [](FontCommandTest& t) { EXPECT_EQ(t.Font().glyphFont.GetGradientBrightness(), 1.5f); }},
      {"DrawTextOnTheGdiDrawTarget",
       {CINI::kOptionGdiDrawing},
       {CreateGdiFont(), Code(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(255), I(255), I(0)}),
        Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(30), I(40), B(false), S("字%d字"), I(7)})},
       [](FontCommandTest& t) {
         const Picture p = t.target_.Read();
         // The text becomes 字7字 and needs less than the three cells allowed here. Yellow is the
         // colour set above, FFFF00 without its alpha.
         const fonttest::INK ink =
             fonttest::InkOf(p, RECT{29, 39, 30 + 3 * kHeight + 1, 40 + kHeight + 1}, 0xFFFF00, kBackgroundRgb);
         EXPECT_GT(ink.inside, 60);
         EXPECT_EQ(ink.strayOutside, 0);
         // A full-width character takes at most about 24 pixels and a digit about half of that, so
         // ink to the right of 30 + 24 + 12 = 66 can only come from the second 字. It shows that
         // the whole formatted text was drawn.
         EXPECT_GT(ink.bounds.right, 30 + kHeight + 12) << "the digit after the first character";
       }},
      {"DrawTextOfAnEmptyTextDrawsNothing",
       {CINI::kOptionGdiDrawing},
       {CreateGdiFont(), Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(30), I(40), B(false), S("")})},
       [](FontCommandTest& t) {
         // The rectangle is empty, so any pixel that differs from the background would count as
         // stray.
         EXPECT_EQ(fonttest::InkOf(t.target_.Read(), RECT{}, 0, kBackgroundRgb).strayOutside, 0);
       }},
      {"AStatementWithoutAFontDoesNothing",
       {},
       {Code(CMD_FONT_SET_COLOR, {}), Code(CMD_FONT_RESET, {})},
       [](FontCommandTest& t) { EXPECT_EQ(t.Font().textColour, 0xFFFFFFFFu); }},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    // Options come before the script, because the statements act by them: the gradient brightness,
    // for one, is taken only with the glyph-quad option.
    SetOptions(c.options);
    // All cases share these four fonts. Reset keeps the gradient and outline flags, so they carry
    // over: GradientFlag expects outline to be 0 and therefore has to stand before the reset case,
    // which leaves both flags on. Script variables are not cleared here, so a case should read
    // only what its own script wrote.
    for (const FONT* f : {&Font(), &FontAt(0), &FontAt(1), &FontAt(2)}) const_cast<FONT*>(f)->Reset();
    // A fresh bitmap for each case, so that ink from an earlier one is not counted.
    ASSERT_TRUE(target_.Create(320, 200, kBackgroundRgb));
    EXPECT_EQ(RunStatements(c.name, c.statements), COMMAND_END);
    c.check(*this);
  }
}

TEST_F(FontCommandTest, DrawTextWrapsAtTheMessageColumnsKeepingAClosingCharacter)
{
  SetOptions({CINI::kOptionGdiDrawing});
  SetMessageColumnCount(6);  // columns of single-byte width: three full-width characters
  // あいう fills the six columns. The full stop may not begin a line and stays behind them as a
  // fourth character, so え is the first to move down.
  EXPECT_EQ(RunStatements("wrap", {CreateGdiFont(), Code(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(255), I(255), I(255)}),
                                   Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(30), I(40), B(true), S("あいう。え")})}),
            COMMAND_END);
  const Picture p = target_.Read();
  // Pixels of anything but the background in the cell at (x, y): a full stop is thin.
  auto ink = [&](int x, int y) {
    int lit = 0;
    for (int r = y; r < y + kHeight; ++r)
      for (int c = x; c < x + kHeight; ++c) lit += (p.At(c, r) & 0xFFFFFF) != kBackgroundRgb;
    return lit;
  };
  EXPECT_GT(ink(30, 40), 10);
  EXPECT_GT(ink(30 + 3 * kHeight, 40), 2) << "the full stop stays on the first line";
  EXPECT_GT(ink(30, 40 + kHeight), 10) << "the next character begins the second line";
  // え stands alone on the second line, so the cell beside it is empty; likewise nothing follows
  // the full stop in the fifth cell of the first line.
  EXPECT_EQ(ink(30 + kHeight, 40 + kHeight), 0);
  EXPECT_EQ(ink(30 + 4 * kHeight, 40), 0);
}

// A plain font parameter is a copy that draws as the caller's font; its reset as the called
// script returns leaves the caller's face in place.
TEST_F(FontCommandTest, AFontPassedByValueDrawsAsTheOriginal)
{
  SetOptions({CINI::kOptionGdiDrawing});
  ScriptWriter draw;
  // The called script declares a local font and names it as its parameter, so the font passed by
  // the caller arrives in f.
  const int f = draw.Local(KIND_FONT, Decl::Var("f"));
  draw.Add(stmt::Function({item::Local(KIND_FONT, f)}));
  draw.Add(Code(CMD_FONT_DRAW_TEXT, {{item::Local(KIND_FONT, f)}, I(30), I(40), B(false), S("字")}));
  Save("draw.spt", draw);
  // The caller draws again after the call, at x 130. By then the called script has returned and
  // its copy is reset, so the second 字 shows that the original still works.
  EXPECT_EQ(RunStatements("caller", {CreateGdiFont(), Code(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(255), I(255), I(0)}),
                                     Code(CMD_CALL, {I(1), S("draw.spt"), Fnt()}),
                                     Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(130), I(40), B(false), S("字")})}),
            COMMAND_END);
  const Picture p = target_.Read();
  for (int left : {30, 130}) {
    SCOPED_TRACE(left);
    const fonttest::INK ink =
        fonttest::InkOf(p, RECT{left - 1, 39, left + kHeight + 1, 40 + kHeight + 1}, 0xFFFF00, kBackgroundRgb);
    EXPECT_GT(ink.inside, 40) << "the yellow 字 at its place";
  }
  // One rectangle spans both characters. Each was checked in its own cell above; this one catches
  // ink anywhere else on the bitmap.
  EXPECT_EQ(
      fonttest::InkOf(p, RECT{29, 39, 130 + kHeight + 1, 40 + kHeight + 1}, 0xFFFF00, kBackgroundRgb).strayOutside, 0);
  LOGFONTA face{};
  // The drawing could succeed with some other face, so the face itself is asked for as well, and
  // its height compared.
  ASSERT_TRUE(Font().GetLogFont(&face)) << "the caller's font keeps its face";
  EXPECT_EQ(face.lfHeight, kHeight);
}

TEST_F(FontCommandTest, AFontThatCannotBeCreatedIsReported)
{
  SetOptions({CINI::kOptionGdiDrawing});
  // Takes away the target that SetUp registered, which makes the creation fail.
  SetGdiFontTarget(nullptr);  // no GDI display to draw into
  ScriptWriter w;
  w.Add(CreateGdiFont());
  Save("nofont.spt", w);
  // Start and AnswerBox are used because the script waits in the box. After OK it goes on to its
  // end, and the font element is left without a handle.
  Start("nofont.spt");
  const BoxSeen box = AnswerBox(GetCurrentProcessId(), IDOK, 10000, "ランタイムエラー");
  EXPECT_TRUE(box.found);
  EXPECT_NE(box.text.find("ﾌｫﾝﾄを作成できません"), std::string::npos) << box.text;
  EXPECT_EQ(Finish(), COMMAND_END);
  EXPECT_EQ(Font().gdiFont.GetFontHandle(), nullptr);
}

TEST_F(FontCommandTest, TextOnTheBackBufferThroughBothDirect3DFonts)
{
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "fonts");
  ASSERT_NE(window, nullptr);
  // The device is created for the window, so the window comes first here and is destroyed last,
  // after the device is released.
  ASSERT_TRUE(g_DGraphics.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
  struct CASE {
    const char* name;
    std::initializer_list<int> options;
    bool gradient;  // only the glyph-quad font draws it
  } cases[] = {{"glyph-quad font", {CINI::kOptionGlyphQuadFont}, true}, {"D3DX font", {}, false}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    SetOptions(c.options);
    // The same colour as kBackgroundRgb, which the ink checks below rely on.
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
    // The gradient flag is set for both fonts, so that a difference in the picture comes from the
    // font and not from the script.
    EXPECT_EQ(RunStatements("direct3d", {Code(CMD_FONT_CREATE, {Fnt(), I(48), S(fonttest::kFace), B(true), B(false)}),
                                         Code(CMD_FONT_SET_COLOR, {Fnt(), I(255), I(0), I(0), I(255)}),
                                         Code(CMD_FONT_SET_FLAG_A, {Fnt(), B(true)}),
                                         Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(200), I(100), B(false), S("田")})}),
              COMMAND_END);
    const Picture p = ReadBack(g_DGraphics.GetDevice());
    // The cell of a font 48 high drawn at (200, 100), with one pixel of margin on each side for
    // smoothed edges.
    const RECT cell{199, 99, 249, 149};
    const fonttest::INK ink = fonttest::InkOf(p, cell, 0x0000FF, kBackgroundRgb);
    EXPECT_EQ(ink.strayOutside, 0);
    // A gradient changes the colour from row to row, so pixels of the plain text colour are
    // counted only for the font that draws none.
    if (!c.gradient) {
      EXPECT_GT(ink.inside, 100) << "pixels of the text colour";
    }
    // At least 21 rows of ink give thirds of 7 rows or more, enough for a mean; an empty picture
    // stops the test here instead of comparing nothing.
    ASSERT_GT(ink.bounds.bottom - ink.bounds.top, 20);
    const int third = (ink.bounds.bottom - ink.bounds.top) / 3;
    // Compares the top third of the ink with the bottom third. Both use the rows where ink was
    // found and not those of the cell, so space above or below the glyph does not shift them.
    const double top = fonttest::MeanBrightness(p, cell, ink.bounds.top, ink.bounds.top + third, kBackgroundRgb);
    const double bottom =
        fonttest::MeanBrightness(p, cell, ink.bounds.bottom - third, ink.bounds.bottom, kBackgroundRgb);
    if (c.gradient) EXPECT_GT(top, bottom + 150) << "lighter tops";
    else EXPECT_LT(top, bottom + 100) << "no gradient";
    // The font is reset while the device still exists, before the next round creates it again with
    // other options and before the release after the loop.
    Font().Reset();
  }
  g_DGraphics.Release();
  DestroyWindow(window);
}

// Height 96 is the cell height, -96 the character height: the glyphs of the second are larger,
// whichever of the two was drawn first.
TEST_F(FontCommandTest, GlyphQuadFontsOfHeightAndMinusHeightDrawTheirOwnGlyphs)
{
  HWND window = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, "fonts");
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(g_DGraphics.Create(window, 640, 480, 32, DGFLAG_ENGINE, 60)) << g_DGraphics.GetError();
  SetOptions({CINI::kOptionGlyphQuadFont});
  // Both fonts exist before either is drawn: first goes to font0 and is drawn at x 100, second to
  // element 0 of the array and is drawn at x 300. Running both orders would reveal glyphs of one
  // height being reused for the other.
  struct CASE {
    const char* name;
    int first, second;
  } cases[] = {{"cell height first", 96, -96}, {"character height first", -96, 96}};
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(g_DGraphics.Clear(D3DCOLOR_XRGB(0x10, 0x20, 0x30), D3DCLEAR_TARGET));
    EXPECT_EQ(RunStatements(c.first > 0 ? "cellfirst" : "characterfirst",
                            {Code(CMD_FONT_CREATE, {Fnt(), I(c.first), S(fonttest::kFace), B(false), B(false)}),
                             Code(CMD_FONT_CREATE, {FntAt(0), I(c.second), S(fonttest::kFace), B(false), B(false)}),
                             Code(CMD_FONT_DRAW_TEXT, {Fnt(), I(100), I(100), B(false), S("田")}),
                             Code(CMD_FONT_DRAW_TEXT, {FntAt(0), I(300), I(100), B(false), S("田")})}),
              COMMAND_END);
    const Picture p = ReadBack(g_DGraphics.GetDevice());
    // Measures the rows from the topmost to the lowest pixel that is not background, so faint edge
    // pixels count too. The box starts inverted, with top 480 and bottom 0, and the first such
    // pixel sets both. Without ink the height would be negative, which the check on ink.inside
    // reports.
    auto inkHeight = [&](int left) {
      const fonttest::INK ink = fonttest::InkOf(p, RECT{left - 1, 99, left + 110, 210}, 0xFFFFFF, kBackgroundRgb);
      RECT box{640, 480, 0, 0};
      for (int y = 99; y < 210; ++y)
        for (int x = left - 1; x < left + 110; ++x)
          if ((p.At(x, y) & 0xFFFFFF) != kBackgroundRgb) {
            box.top = std::min<LONG>(box.top, y);
            box.bottom = std::max<LONG>(box.bottom, y + 1);
          }
      EXPECT_GT(ink.inside, 50);
      return box.bottom - box.top;
    };
    // The sign decides which picture is which: with 96 first the cell-height font is at x 100,
    // with -96 first it is at x 300.
    const int cellHeight = inkHeight(c.first > 0 ? 100 : 300);
    const int characterHeight = inkHeight(c.first > 0 ? 300 : 100);
    // IPA Gothic's cell is 2203/2048 of its character height: 96 pixels of cell draw a 田
    // about 5 pixels shorter than 96 pixels of character.
    EXPECT_GE(characterHeight, cellHeight + 3) << cellHeight << " and " << characterHeight;
    // Both fonts are reset each round, so the second order creates its fonts anew and the device
    // is released without fonts still in use.
    Font().Reset();
    FontAt(0).Reset();
  }
  g_DGraphics.Release();
  DestroyWindow(window);
}

TEST(FontCommandTable, HoldsEveryCodeOfTheGroupOnce)
{
  const CCOMMANDTABLE<CFONTCOMMAND>& table = CFONTCOMMAND::Table();
  EXPECT_EQ(table.size(), 18u);
  // A code is the group number times 256 plus an index, so the loop goes through all 256 codes the
  // group can have. Inside the range of named codes the table and NameOf must both answer; outside
  // it both must give null.
  for (int32_t code = GROUP_FONT << 8; code < (GROUP_FONT + 1) << 8; ++code) {
    const bool named = code >= CMD_FONT_CREATE && code <= CMD_FONT_SET_GRADIENT_BRIGHTNESS;
    EXPECT_EQ(table.Find(code) != nullptr, named) << std::hex << code;
    EXPECT_EQ(g_FontCommand.NameOf(code) != nullptr, named) << std::hex << code;
  }
  EXPECT_STREQ(g_FontCommand.NameOf(CMD_FONT_SET_COLOR), "FontSetColor");
  // The first code after the last named one. Run has to answer COMMAND_UNKNOWN for it, since the
  // table has no method to call.
  FONTCODE unknown = static_cast<FONTCODE>(CMD_FONT_SET_GRADIENT_BRIGHTNESS + 1);
  CFONTCOMMAND group;
  EXPECT_EQ(table.Run(group, unknown), COMMAND_UNKNOWN);
}

}  // namespace
