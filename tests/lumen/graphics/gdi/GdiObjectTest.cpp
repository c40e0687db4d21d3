/*
 * Checks the GDI holders (pen, brush, font, palette, device context) and the DIB canvas against
 * GDI itself. What a holder does is confirmed from outside it: by the process's object count, by
 * GetCurrentObject and GetPixel on the raw handle, or by reading the bitmap's memory. Canvas tests
 * rest on one pixel memory seen from two sides, so drawing through the DC is flushed before the
 * memory is read, and an effect runs while the bitmap is locked.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include <string>
#include <vector>
#include "GameWriter.h"
#include "PictureWriter.h"
#include "graphics/cBitmap.h"
#include "graphics/gdi/cDibCanvas.h"
#include "graphics/gdi/cEffect.h"
#include "graphics/gdi/cGdiObject.h"

using namespace halvotest;

namespace {

// The process's GDI objects in use. Where GetGuiResources does not count them (Wine answers 0),
// the free room of the handle table tells the same: it is filled with pens, which are counted
// and deleted again.
long GdiObjectsInUse()
{
  const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  // Both ways of counting grow when more objects are in use. If 9000 pens fit before and 8995 fit
  // after, the answers are -9000 and -8995, five more, just as a real count would tell.
  if (counted) return static_cast<long>(counted);
  std::vector<HPEN> pens;
  // The table is full when CreatePen returns null; the cap of 1000000 ends the loop where no such
  // limit is met.
  for (HPEN p; pens.size() < 1000000 && (p = CreatePen(PS_SOLID, 1, RGB(1, 2, 3))) != nullptr;) pens.push_back(p);
  for (HPEN p : pens) DeleteObject(p);
  return -static_cast<long>(pens.size());
}

// Reads one pixel straight from the bitmap's memory. Only as many bytes as the depth needs are
// copied into a zeroed value, so a 24-bit pixel comes back as 0x00RRGGBB with no stray top byte.
// Whoever drew with GDI calls GdiFlush first.
uint32_t CanvasPixel(CDIBCANVAS& c, int x, int y)
{
  CBITMAP& b = c.GetBitmap();
  b.Lock(CRECT());
  uint32_t v = 0;
  std::memcpy(&v, b.GetPixelBuffer().GetPixelAddress(x, y, true), b.GetBitsPerPixel() / 8);
  b.Unlock();
  return v;
}

TEST(GdiObject, CreatedAndReleasedTenThousandTimesTheCountStaysFlat)
{
  // An 8-bit bitmap with a colour table, because a 24-bit one would give the palette holder
  // nothing to create.
  CBITMAP palettised;
  ASSERT_TRUE(palettised.Create(4, 4, 8, 16));
  // Warm-up: the first use of a kind may allocate what GDI keeps for the process.
  CDIBCANVAS warm;
  ASSERT_TRUE(warm.Create(8, 8, 32));
  warm.GetDC().Ellipse(0, 0, 4, 4, RGB(1, 2, 3), RGB(4, 5, 6));
  warm.Release();
  CGDIDC warmScreen;  // the window manager keeps a cache of window DCs
  warmScreen.GetDC(nullptr);
  warmScreen.ReleaseDC();
  // The baseline is taken after the warm-up canvas and screen DC are released, so that only what
  // the loop leaves behind can move it.
  const long before = GdiObjectsInUse();
  // More objects in all than the handle table holds: a leak would also make creations fail.
  for (int i = 0; i < 10000; ++i) {
    CGDIPEN pen;
    CGDIBRUSH brush;
    CGDIFONT font;
    CGDIPALETTE palette;
    CGDIDC dc;
    CDIBCANVAS canvas;
    // The colour, the font height (12 to 19) and the canvas depth change with i, so the rounds do
    // not keep asking for one identical object. Even rounds make an 8-bit canvas, odd rounds a
    // 32-bit one.
    ASSERT_TRUE(pen.Create(RGB(i & 0xFF, 0, 0), 1, PS_SOLID)) << i;
    ASSERT_TRUE(brush.Create(RGB(0, i & 0xFF, 0))) << i;
    ASSERT_TRUE(font.Create("MS Gothic", 12 + i % 8, FW_NORMAL, false, false, false)) << i;
    ASSERT_TRUE(palette.CreateFromBitmap(&palettised)) << i;
    ASSERT_TRUE(dc.CreateCompatible(nullptr)) << i;
    ASSERT_TRUE(canvas.Create(8, 8, i % 2 ? 32 : 8)) << i;
    // Shapes with temporary tools, and one with the holder's own.
    CGDIDC& cdc = canvas.GetDC();
    ASSERT_TRUE(cdc.Rectangle(0, 0, 4, 4, RGB(9, 9, 9), RGB(8, 8, 8))) << i;
    ASSERT_TRUE(cdc.FillRect(RECT{1, 1, 3, 3}, RGB(7, 7, 7))) << i;
    // While the holders are set, they do the drawing and the two colour arguments of Ellipse are
    // ignored. They are taken off again before pen is created anew, which deletes the GDI pen it
    // held.
    cdc.SetPen(&pen);
    cdc.SetBrush(&brush);
    ASSERT_TRUE(cdc.Ellipse(0, 0, 8, 8, 0, 0)) << i;
    cdc.SetPen(nullptr);
    cdc.SetBrush(nullptr);
    // Re-creating a holder deletes what it held.
    ASSERT_TRUE(pen.Create(RGB(0, 0, 1), 2, PS_DASH)) << i;
    ASSERT_TRUE(dc.DeleteCompatible()) << i;
    // A DC from GetDC is borrowed from the window manager and goes back through ReleaseDC, whereas
    // the memory DC above is deleted.
    CGDIDC screen;
    ASSERT_TRUE(screen.GetDC(nullptr)) << i;
    ASSERT_TRUE(screen.SetTextColor(RGB(1, 2, 3)));
    ASSERT_TRUE(screen.ReleaseDC()) << i;
  }
  const long after = GdiObjectsInUse();
  // A leak of one object per round would show as 10000, so a margin of 2 absorbs noise without
  // hiding it. The second check looks the other way, for a count that fell.
  EXPECT_LE(after, before + 2) << "objects in use (or minus the free room) before " << before << ", after " << after;
  EXPECT_GE(after + 2, before);
}

TEST(GdiObject, FontFaceIsCutAtAWholeCharacterAndKeepsItsTerminator)
{
  CGDIFONT font;
  // lfFaceName holds 32 bytes, so 31 of the 40 letters remain and the last byte is the terminator.
  const std::string longAscii(40, 'A');
  ASSERT_TRUE(font.Create(longAscii.c_str(), 16, FW_BOLD, true, false, true));
  EXPECT_EQ(std::string(font.GetLogFont().lfFaceName), std::string(31, 'A'));
  EXPECT_EQ(font.GetLogFont().lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(font.GetLogFont().lfWeight, FW_BOLD);
  EXPECT_TRUE(font.GetLogFont().lfItalic);
  EXPECT_TRUE(font.GetLogFont().lfStrikeOut);
  // 30 bytes, then a double-byte character that would end at byte 32: it does not fit.
  const std::string face = std::string(30, 'B') + "\x82\xA0" + "C";
  ASSERT_TRUE(font.Create(face.c_str(), 16, FW_NORMAL, false, false, false));
  EXPECT_EQ(std::string(font.GetLogFont().lfFaceName), std::string(30, 'B'));
  // 29 bytes and one double-byte character make exactly 31, the longest face that fits whole.
  const std::string fits = std::string(29, 'D') + "\x82\xA0";
  ASSERT_TRUE(font.Create(fits.c_str(), 16, FW_NORMAL, false, false, false));
  EXPECT_EQ(std::string(font.GetLogFont().lfFaceName), fits);
  EXPECT_TRUE(font.Recreate());
  LOGFONTA copy = font.GetLogFont();
  CGDIFONT other;
  ASSERT_TRUE(other.CreateFromLogFont(&copy));
  EXPECT_EQ(std::string(other.GetLogFont().lfFaceName), fits);
  // Deleting clears the stored LOGFONT as well as the handle, so the height of 16 reads as 0
  // afterwards.
  font.Delete();
  EXPECT_EQ(font.GetHandle(), nullptr);
  EXPECT_EQ(font.GetLogFont().lfHeight, 0);
}

TEST(GdiObject, ShapesPutTheDcsToolsBackAndKeepTheHoldersOwn)
{
  CDIBCANVAS canvas;
  ASSERT_TRUE(canvas.Create(16, 16, 32));
  CGDIDC& dc = canvas.GetDC();
  // The DC's own tools are noted before anything is drawn; comparing handles later proves that the
  // very same objects were selected back.
  const HGDIOBJ pen = GetCurrentObject(dc.GetHandle(), OBJ_PEN);
  const HGDIOBJ brush = GetCurrentObject(dc.GetHandle(), OBJ_BRUSH);
  ASSERT_TRUE(dc.Rectangle(2, 2, 10, 10, RGB(255, 0, 0), RGB(0, 0, 255)));
  EXPECT_EQ(GetCurrentObject(dc.GetHandle(), OBJ_PEN), pen);
  EXPECT_EQ(GetCurrentObject(dc.GetHandle(), OBJ_BRUSH), brush);
  EXPECT_EQ(dc.GetPen(), nullptr);
  EXPECT_EQ(dc.GetBrush(), nullptr);
  // GDI may batch drawing calls, so the pixels are certain to be in the DIB memory only after a
  // flush.
  GdiFlush();
  // The top byte of a 32-bit pixel is masked off because GDI gives it no defined meaning. RGB(255,
  // 0, 0) is 0x0000FF as a COLORREF but 0xFF0000 in the bitmap.
  EXPECT_EQ(CanvasPixel(canvas, 2, 2) & 0xFFFFFF, 0xFF0000u) << "the pen's colour on the edge";
  EXPECT_EQ(CanvasPixel(canvas, 5, 5) & 0xFFFFFF, 0x0000FFu) << "the brush's colour inside";

  CGDIPEN own;
  CGDIBRUSH ownBrush;
  ASSERT_TRUE(own.Create(RGB(0, 255, 0), 1, PS_SOLID));
  ASSERT_TRUE(ownBrush.Create(RGB(0, 255, 0)));
  // The holders are green and the calls below pass RGB(1, 1, 1), so green pixels prove that a tool
  // that was set wins over the colour argument.
  dc.SetPen(&own);
  dc.SetBrush(&ownBrush);
  ASSERT_TRUE(dc.Line(0, 12, 8, 12, RGB(1, 1, 1)));
  ASSERT_TRUE(dc.FillRect(RECT{12, 12, 14, 14}, RGB(1, 1, 1)));
  EXPECT_EQ(dc.GetPen(), &own);
  EXPECT_EQ(dc.GetBrush(), &ownBrush);
  // Even the holder's own pen is selected only for the length of a shape; between calls the DC has
  // its original pen.
  EXPECT_EQ(GetCurrentObject(dc.GetHandle(), OBJ_PEN), pen);
  GdiFlush();
  EXPECT_EQ(CanvasPixel(canvas, 3, 12) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(CanvasPixel(canvas, 13, 13) & 0xFFFFFF, 0x00FF00u);

  // A holder without a DC answers false to drawing and deleting alike.
  CGDIDC none;
  EXPECT_FALSE(none.FillRect(RECT{0, 0, 1, 1}, 0));
  EXPECT_FALSE(none.TextOut("x", 0, 0));
  EXPECT_FALSE(none.DeleteCompatible());
}

TEST(GdiObject, CanvasPixelsAreOneMemoryForGdiAndTheEffects)
{
  CEFFECT::Initialize();
  CBITMAP picture;
  BmpWriter w(3, 2, 24);
  // The three channels differ in each pixel, so swapped channels or rows would be noticed.
  w.Pixel(0, 0, 0x102030).Pixel(2, 1, 0xA0B0C0);
  const Bytes bytes = w.Build();
  unsigned char* block = static_cast<unsigned char*>(std::malloc(bytes.size()));
  std::memcpy(block, bytes.data(), bytes.size());
  ASSERT_TRUE(picture.LoadFromMemory(block, bytes.size()));

  CDIBCANVAS canvas;
  ASSERT_TRUE(canvas.CreateFromBitmap(&picture));
  EXPECT_EQ(canvas.GetPalette().GetHandle(), nullptr) << "24 bits make no palette";
  EXPECT_EQ(CanvasPixel(canvas, 0, 0), 0x102030u);
  EXPECT_EQ(CanvasPixel(canvas, 2, 1), 0xA0B0C0u);
  EXPECT_EQ(GetPixel(canvas.GetDC().GetHandle(), 2, 1), RGB(0xA0, 0xB0, 0xC0));

  // An effect writes through the bitmap; GDI reads it from the DC.
  CBITMAP& b = canvas.GetBitmap();
  // The lock covers the single pixel (1, 0), right and bottom being exclusive, and the fill is
  // meant to stay inside it. The effect gets a pointer to the bitmap's buffer, so it runs before
  // Unlock.
  ASSERT_TRUE(b.Lock(CRECT(1, 0, 2, 1)));
  CEFFECT fill;
  fill.SetDestination(&b.GetPixelBuffer());
  fill.SetColor(0xFF336699);
  ASSERT_TRUE(fill.Run(CEFFECT::TYPE_FILL));
  b.Unlock();
  EXPECT_EQ(GetPixel(canvas.GetDC().GetHandle(), 1, 0), RGB(0x33, 0x66, 0x99));

  TempFolder dir("canvas");
  ASSERT_TRUE(b.SaveToFile((dir / "canvas.bmp").c_str()));
  CDIBCANVAS loaded;
  ASSERT_TRUE(loaded.Load((dir / "canvas.bmp").c_str()));
  EXPECT_EQ(CanvasPixel(loaded, 1, 0), 0x336699u);
  // A failed load does not leave the earlier picture in place: the canvas is empty afterwards.
  EXPECT_FALSE(loaded.Load((dir / "missing.bmp").c_str()));
  EXPECT_TRUE(loaded.IsEmpty());
}

// The software back end reads pictures through the same bitmap reader: 1-bit and run-length
// files show their colours in the canvas's DC.
TEST(GdiObject, CanvasLoadsLowDepthAndRunLengthPictures)
{
  const std::vector<uint32_t> palette = {0x102030, 0xC0B0A0, 0x00FF00, 0x0000FF};
  BmpWriter packed(10, 2, 1);
  // Ten 1-bit pixels need two bytes a row. Pixel 9 is the second bit of the second byte and pixel
  // 8 the clear bit before it, so the cases below reach past the first byte.
  packed.Palette({palette[0], palette[1]}).Pixel(9, 0, 1).Pixel(0, 1, 1);
  // Bottom row: two of index 2 then two of index 3; top row: skipped by the end of line (entry 0).
  const Bytes stream("\x02\x22\x02\x33\x00\x00\x00\x01", 8);
  const Bytes rle = BmpWriter(4, 2, 4).Palette(palette).Rle(stream).Build();
  struct Case {
    const char* what;
    Bytes file;
    int x, y;
    uint32_t colour;
  };
  const Case cases[] = {
      {"1 bit set", packed.Build(), 9, 0, palette[1]},       {"1 bit clear", packed.Build(), 8, 0, palette[0]},
      {"1 bit lower row", packed.Build(), 0, 1, palette[1]}, {"RLE4 run", rle, 1, 1, palette[2]},
      {"RLE4 run by turns", rle, 3, 1, palette[3]},          {"RLE4 skipped", rle, 2, 0, palette[0]}};
  TempFolder dir("lowcanvas");
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / ("p" + std::to_string(++n) + ".bmp");
    ASSERT_TRUE(WriteFileBytes(path, c.file));
    CDIBCANVAS canvas;
    ASSERT_TRUE(canvas.Load(path.c_str()));
    EXPECT_EQ(GetPixel(canvas.GetDC().GetHandle(), c.x, c.y),
              RGB(c.colour >> 16, c.colour >> 8 & 0xFF, c.colour & 0xFF));
  }
}

TEST(GdiObject, PaletteOfAnEightBitPictureHasDefinedEntriesPastItsTable)
{
  CBITMAP b;
  ASSERT_TRUE(b.Create(2, 2, 8, 16));
  // Entry 3 lies inside the table of 16 and entry 200 far outside it. The palette still has all
  // 256 entries, and those past the table must be black instead of whatever the memory held.
  b.SetPaletteEntry(3, 10, 20, 30);
  CGDIPALETTE palette;
  ASSERT_TRUE(palette.CreateFromBitmap(&b));
  PALETTEENTRY entries[256];
  ASSERT_EQ(GetPaletteEntries(palette.GetHandle(), 0, 256, entries), 256u);
  EXPECT_EQ(entries[3].peRed, 10);
  EXPECT_EQ(entries[3].peBlue, 30);
  EXPECT_EQ(entries[200].peRed | entries[200].peGreen | entries[200].peBlue, 0);
  CBITMAP rgb;
  ASSERT_TRUE(rgb.Create(2, 2, 24, 0));
  CGDIPALETTE none;
  // A bitmap without a colour table counts as success with no handle, while a null bitmap is a
  // failure. Callers have to look at the handle to know whether a palette exists.
  EXPECT_TRUE(none.CreateFromBitmap(&rgb));
  EXPECT_EQ(none.GetHandle(), nullptr);
  EXPECT_FALSE(none.CreateFromBitmap(nullptr));

  CDIBCANVAS canvas;
  ASSERT_TRUE(canvas.CreateFromBitmap(&b));
  EXPECT_NE(canvas.GetPalette().GetHandle(), nullptr);
  // Creating over a canvas that already holds a picture is allowed; at 8 bits it gets a full table
  // of 256, and a width of 0 is refused.
  EXPECT_TRUE(canvas.Create(5, 3, 8));
  EXPECT_EQ(canvas.GetBitmap().GetPaletteSize(), 256);
  EXPECT_FALSE(canvas.Create(0, 3, 32));
}

}  // namespace
