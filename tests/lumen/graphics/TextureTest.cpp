// Pictures from files and pack archives into textures, surfaces, their locks and copies.
#include <gtest/gtest.h>
#include <d3dx9.h>
#include "GraphicsFixture.h"
#include "GuardedMemory.h"
#include "PictureWriter.h"
#include "system/cPack.h"
#include "graphics/cBitmap.h"
#include "graphics/cPictureDecoder.h"
#include "graphics/cSurface.h"
#include "graphics/cTexture.h"

namespace {

using halvotest::Bytes;
using halvotest::PackWriter;
using halvotest::Picture;
using lumentest::GraphicsTest;

// Level 0 of a lockable texture as a picture.
Picture LevelPixels(CTEXTURE& texture, const CRECT& area)
{
  Picture out;
  if (!texture.Lock(area)) return out;
  const CPIXELBUFFER& pixels = texture.GetPixels();
  out.width = pixels.width;
  out.height = pixels.height;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(reinterpret_cast<const uint32_t*>(pixels.row + y * pixels.pitch)[x]);
  texture.Unlock();
  return out;
}

// Every pixel within tolerance; the first difference is reported.
void ExpectSamePicture(const Picture& got, const Picture& want, int tolerance, bool withAlpha)
{
  ASSERT_EQ(got.width, want.width);
  ASSERT_EQ(got.height, want.height);
  for (int y = 0; y < want.height; ++y)
    for (int x = 0; x < want.width; ++x)
      if (!halvotest::NearColour(got.At(x, y), want.At(x, y), tolerance, withAlpha)) {
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << halvotest::Hex(got.At(x, y)) << " against "
                      << halvotest::Hex(want.At(x, y));
        return;
      }
}

Picture Opaque(Picture p)
{
  for (DWORD& c : p.pixels) c |= 0xFF000000u;
  return p;
}

class TextureTest : public GraphicsTest {
protected:
  DWORD Rounded(int n, int other)
  {
    DWORD size = NextPowerOfTwo(n);
    if (device_.GetCaps().TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) size = std::max(size, NextPowerOfTwo(other));
    return size;
  }
};

TEST_F(TextureTest, PicturesLoadAtTheirOwnSizeIntoLevelsTheDeviceRounds)
{
  const Picture png = halvotest::PatternPicture(64, 32, true);
  const Picture large = halvotest::PatternPicture(640, 480, false);
  const Picture jpeg = halvotest::SmoothPicture(96, 40);
  const Picture bmp = halvotest::PatternPicture(30, 20, false);
  const Picture packed = halvotest::PatternPicture(48, 16, true);
  const Bytes bmpBytes = halvotest::OddHeaderBmpFile(bmp);
  {
    // The bitmap really is one that D3DX refuses.
    D3DXIMAGE_INFO info;
    ASSERT_TRUE(FAILED(D3DXGetImageInfoFromFileInMemory(bmpBytes.data(), static_cast<UINT>(bmpBytes.size()), &info)));
  }
  // Three frames of 100 ms, cells side by side.
  auto frame = [](uint16_t u) {
    halvotest::TrailerFrame f;
    f.time = 100;
    f.u = u;
    return f;
  };
  const Bytes trailer = halvotest::AnimTrailer(16, 16, {frame(0), frame(16), frame(32)});
  PackWriter members;
  members.Add("pic.png", halvotest::PngFile(png))
      .Add("large.png", halvotest::PngFile(large))
      .Add("odd.bmp", bmpBytes)
      .Add("sheet.png", halvotest::Joined(halvotest::Zlc3(halvotest::PngFile(packed)), trailer));
  const std::string pack = Pack(members);
  const Bytes jpegBytes = halvotest::JpegFile(jpeg, 95);
  const std::string jpegFile = File("photo.jpg", jpegBytes);
  // A JPEG is lossy: its pixels are what the bare decoder makes of the same bytes, give or take
  // the rounding of two decoders.
  Picture jpegDecoded;
  ASSERT_TRUE(halvotest::DecodeJpeg(jpegBytes, jpegDecoded));
  CFILE reader;
  ASSERT_TRUE(reader.FindByName(pack.c_str(), "odd.bmp"));
  const PACK_ENTRY bmpEntry = reader.GetCurrentEntry();

  struct Case {
    const char* what;
    const char* name;
    const char* archive;
    const PACK_ENTRY* entry;
    const Picture* picture;
    int tolerance;
    bool alpha;
    int frames;
  };
  const Case cases[] = {
      {"PNG member", "pic.png", pack.c_str(), nullptr, &png, 0, true, 0},
      {"640 x 480 PNG", "large.png", pack.c_str(), nullptr, &large, 0, true, 0},
      {"loose JPEG", jpegFile.c_str(), nullptr, nullptr, &jpegDecoded, 4, false, 0},
      {"bitmap D3DX refuses, by entry", pack.c_str(), nullptr, &bmpEntry, &bmp, 0, true, 0},
      {"ZLC3 member with a trailer", "sheet.png", pack.c_str(), nullptr, &packed, 0, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CTEXTURE texture;
    ASSERT_TRUE(device_.LoadTexture(&texture, c.name, c.entry ? c.name : c.archive, c.entry, D3DPOOL_MANAGED, 0,
                                    D3DFMT_A8R8G8B8))
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
    EXPECT_TRUE(texture.GetImageRect().IsEqual(0, 0, c.picture->width, c.picture->height))
        << texture.GetImageRect().ToString();
    const DWORD w = Rounded(c.picture->width, c.picture->height), h = Rounded(c.picture->height, c.picture->width);
    EXPECT_TRUE(texture.GetLevelRect().IsEqual(0, 0, w, h)) << texture.GetLevelRect().ToString();
    EXPECT_EQ(texture.GetDevice(), &device_);
    EXPECT_EQ(texture.GetAnimation().totalFrame.Get(), c.frames);
    const Picture level = LevelPixels(texture, texture.GetImageRect());
    ExpectSamePicture(level, c.alpha ? *c.picture : Opaque(*c.picture), c.tolerance, c.alpha);
  }
  // The names the texture keeps: member and archive, or for an entry the member and the pack.
  CTEXTURE byEntry;
  ASSERT_TRUE(device_.LoadTexture(&byEntry, pack.c_str(), pack.c_str(), &bmpEntry, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  EXPECT_STREQ(byEntry.GetFileName().GetString(), "odd.bmp");
  EXPECT_STREQ(byEntry.GetArchiveName().GetString(), pack.c_str());
}

TEST_F(TextureTest, BytesNoReaderTakesFailAndLeaveTheTextureEmpty)
{
  Bytes notBitmap = {'B', 'M', 'x', 'y', 'z'};
  PackWriter members;
  members.Add("text.png", Bytes{'h', 'e', 'l', 'l', 'o'}).Add("broken.bmp", notBitmap);
  const std::string pack = Pack(members);
  struct Case {
    const char* name;
    int error;
  };
  const Case cases[] = {{"text.png", DGERROR_CREATE}, {"broken.bmp", DGERROR_CREATE}, {"missing.png", DGERROR_LOAD}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTEXTURE texture;
    EXPECT_FALSE(device_.LoadTexture(&texture, c.name, pack.c_str(), nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
    EXPECT_EQ(device_.GetError(), c.error);
    EXPECT_TRUE(texture.IsEmpty());
    EXPECT_STREQ(texture.GetFileName().GetString(), c.name);
  }
}

TEST_F(TextureTest, EveryFormOfPngDecodesToThePicture)
{
  // Gray pictures keep only one channel: the picture is made gray to begin with.
  Picture gray = halvotest::PatternPicture(24, 12, false);
  for (DWORD& c : gray.pixels) c = 0xFF000000u | (c & 0xFF) * 0x010101u;
  const Picture opaque = halvotest::PatternPicture(24, 12, false);
  const Picture alpha = halvotest::PatternPicture(24, 12, true);
  struct Case {
    const char* what;
    halvotest::PngForm form;
    const Picture* picture;
    D3DFORMAT format;
  };
  const Case cases[] = {{"gray", halvotest::PngForm::Gray, &gray, D3DFMT_A8R8G8B8},
                        {"RGB", halvotest::PngForm::Rgb, &opaque, D3DFMT_A8R8G8B8},
                        {"16 bits", halvotest::PngForm::Rgb16, &opaque, D3DFMT_A8R8G8B8},
                        {"interlaced", halvotest::PngForm::InterlacedRgba, &alpha, D3DFMT_A8R8G8B8},
                        {"into X8R8G8B8", halvotest::PngForm::Rgb, &opaque, D3DFMT_X8R8G8B8}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = File(("form" + std::to_string(++n) + ".png").c_str(), halvotest::PngFileAs(*c.picture, c.form));
    CTEXTURE texture;
    ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, c.format));
    EXPECT_EQ(texture.GetLevelDescription().Format, c.format);
    EXPECT_TRUE(texture.GetImageRect().IsEqual(0, 0, 24, 12));
    // Read through a surface: the texture's own lock takes only formats with alpha.
    CSURFACE level, copy;
    ASSERT_TRUE(texture.GetSurfaceLevel(&level, 0));
    ASSERT_TRUE(device_.CreateOffscreenSurface(&copy, 32, 16, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
    ASSERT_TRUE(copy.CopyRect(&level, CRECT(), CRECT()));
    ASSERT_TRUE(copy.Lock(CRECT(0, 0, 24, 12)));
    Picture got;
    got.width = 24;
    got.height = 12;
    const CPIXELBUFFER& p = copy.GetPixels();
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 24; ++x) got.pixels.push_back(reinterpret_cast<const uint32_t*>(p.row + y * p.pitch)[x]);
    copy.Unlock();
    ExpectSamePicture(got, *c.picture, 0, c.format == D3DFMT_A8R8G8B8);
  }
}

TEST_F(TextureTest, DamagedPicturesFailWithoutReadingPastTheirBytes)
{
  const Bytes png = halvotest::PngFile(halvotest::PatternPicture(64, 64, true));
  const Bytes jpeg = halvotest::JpegFile(halvotest::SmoothPicture(64, 64), 90);
  Bytes badCrc = png;
  badCrc[40] ^= 0x55;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {{"PNG cut in half", png.substr(0, png.size() / 2)},
                        {"PNG header only", png.substr(0, 40)},
                        {"PNG with a damaged chunk", badCrc},
                        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2)},
                        {"JPEG markers only", jpeg.substr(0, 4)}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The decoders on bytes that end at a no-access page: a read past the end faults.
    halvotest::GUARDEDCOPY guarded(c.bytes);
    ASSERT_TRUE(guarded.Ok());
    PICTUREINFO info;
    if (ProbePicture(guarded.Data(), guarded.Size(), info)) {
      std::vector<unsigned char> pixels(static_cast<size_t>(info.width) * info.height * 4);
      EXPECT_FALSE(DecodePicture(guarded.Data(), guarded.Size(), info, pixels.data(), info.width * 4));
    }
    // Through the loader: refused with the creation code, the texture left empty.
    const std::string file = File(("damaged" + std::to_string(++n)).c_str(), c.bytes);
    CTEXTURE texture;
    EXPECT_FALSE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
    EXPECT_EQ(device_.GetError(), DGERROR_CREATE);
    EXPECT_TRUE(texture.IsEmpty());
  }
}

TEST_F(TextureTest, ABitmapFallbackThatCannotBeFilledFails)
{
  // A default-pool texture without the dynamic usage cannot be locked: the copy has nowhere to go.
  const std::string file = File("odd.bmp", halvotest::OddHeaderBmpFile(halvotest::PatternPicture(8, 8, false)));
  CTEXTURE texture;
  EXPECT_FALSE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  EXPECT_EQ(device_.GetError(), DGERROR_LOCK);
  EXPECT_TRUE(texture.IsEmpty());
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 0);
}

TEST_F(TextureTest, CreatedTexturesKeepTheAskedSizeAsTheirImageSize)
{
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{300, 200}, Case{640, 480}, Case{1, 1}}) {
    CTEXTURE texture;
    ASSERT_TRUE(device_.CreateTexture(&texture, c.w, c.h, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
    EXPECT_TRUE(texture.GetImageRect().IsEqual(0, 0, c.w, c.h));
    EXPECT_TRUE(texture.GetLevelRect().IsEqual(0, 0, Rounded(c.w, c.h), Rounded(c.h, c.w)))
        << texture.GetLevelRect().ToString();
    EXPECT_EQ(texture.m_PixelFormat.alpha.mask, 0xFF000000u);
  }
  // Default-pool textures are listed once and leave the list with their release.
  CTEXTURE listed;
  ASSERT_TRUE(device_.CreateTexture(&listed, 16, 16, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.CreateTexture(&listed, 32, 16, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8));
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 1);
  listed.Release();
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 0);
}

TEST_F(TextureTest, LocksAreRefusedForFormatsAndTwiceOver)
{
  CSURFACE wide, narrow;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&narrow, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_R5G6B5));
  EXPECT_FALSE(narrow.Lock(CRECT()));
  EXPECT_EQ(narrow.GetError(), 0);
  ASSERT_TRUE(device_.CreateOffscreenSurface(&wide, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(wide.Lock(CRECT(2, 2, 4, 4)));
  EXPECT_EQ(wide.GetPixels().width, 2);
  EXPECT_FALSE(wide.Lock(CRECT()));
  EXPECT_EQ(wide.GetError(), CERRORCODE::ERR_LOCK_ALREADY);
  EXPECT_TRUE(wide.Unlock());
  EXPECT_FALSE(wide.Unlock());
  EXPECT_EQ(wide.GetError(), CERRORCODE::ERR_UNLOCK_ALREADY);

  CTEXTURE texture;
  ASSERT_TRUE(device_.CreateTexture(&texture, 8, 8, D3DPOOL_MANAGED, 0, D3DFMT_X8R8G8B8));
  EXPECT_FALSE(texture.Lock(CRECT()));
  EXPECT_EQ(texture.GetError(), CTEXTUREERROR::ERR_INVALID_FORMAT);
  // Outside the level: refused rather than handing out memory that is not there.
  CTEXTURE argb;
  ASSERT_TRUE(device_.CreateTexture(&argb, 8, 8, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  EXPECT_FALSE(argb.Lock(CRECT(0, 0, 9, 8)));
  EXPECT_EQ(argb.GetError(), CERRORCODE::ERR_AREA_CHECK);
}

TEST_F(TextureTest, CopiesCheckTheirRectanglesWithEachClassesCodes)
{
  CSURFACE a, b;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&a, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.CreateOffscreenSurface(&b, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  EXPECT_FALSE(a.CopyRect(&b, CRECT(1, 0, 9, 8), CRECT()));
  EXPECT_EQ(a.GetError(), CSURFACEERROR::ERR_DEST_RECT);
  EXPECT_FALSE(a.CopyRect(&b, CRECT(), CRECT(0, -1, 8, 7)));
  EXPECT_EQ(a.GetError(), CSURFACEERROR::ERR_SRC_RECT);
  CTEXTURE t, u;
  ASSERT_TRUE(device_.CreateTexture(&t, 8, 8, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.CreateTexture(&u, 8, 8, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  EXPECT_FALSE(t.CopyRect(&u, CRECT(1, 0, 9, 8), CRECT()));
  EXPECT_EQ(t.GetError(), CTEXTUREERROR::ERR_DEST_RECT);
  EXPECT_FALSE(t.CopyRect(&u, CRECT(), CRECT(0, -1, 8, 7)));
  EXPECT_EQ(t.GetError(), CTEXTUREERROR::ERR_SRC_RECT);
}

TEST_F(TextureTest, CopiesTakeTheRouteThePoolsAllow)
{
  // Source picture in a managed texture; its level is the source of every route.
  const Picture picture = halvotest::PatternPicture(8, 8, true);
  const std::string file = File("p.png", halvotest::PngFile(picture));
  CTEXTURE source;
  ASSERT_TRUE(device_.LoadTexture(&source, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  CSURFACE level;
  ASSERT_TRUE(source.GetSurfaceLevel(&level, 0));

  // Software: managed into system memory.
  CSURFACE memory;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&memory, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(memory.CopyRect(&level, CRECT(), CRECT())) << memory.GetError();
  // Memory image: into the default pool; hardware: default to default, stretched two to one.
  CSURFACE video, stretched, back;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&video, 8, 8, D3DPOOL_DEFAULT, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(video.CopyRect(&memory, CRECT(), CRECT())) << video.GetError();
  ASSERT_TRUE(device_.CreateOffscreenSurface(&stretched, 16, 16, D3DPOOL_DEFAULT, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(stretched.CopyRect(&video, CRECT(), CRECT())) << stretched.GetError();
  // And back to system memory through a memory image again, to read it.
  CSURFACE result;
  ASSERT_TRUE(device_.CreateOffscreenSurface(&result, 16, 16, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(result.CopyRect(&stretched, CRECT(), CRECT())) << result.GetError();
  ASSERT_TRUE(result.Lock(CRECT()));
  const CPIXELBUFFER& p = result.GetPixels();
  for (int y = 0; y < 16; y += 3)
    for (int x = 0; x < 16; x += 5) {
      const uint32_t got = reinterpret_cast<const uint32_t*>(p.row + y * p.pitch)[x];
      EXPECT_TRUE(halvotest::NearColour(got, picture.At(x / 2, y / 2), 0, true))
          << x << "," << y << " " << halvotest::Hex(got) << " " << halvotest::Hex(picture.At(x / 2, y / 2));
    }
  result.Unlock();
  EXPECT_EQ(device_.GetDisplay().m_Surfaces.GetCount(), 2);
}

TEST_F(TextureTest, APictureSavedAsABitmapHasThePicturesOwnSize)
{
  const Picture picture = halvotest::PatternPicture(100, 60, false);
  const std::string file = File("shot.png", halvotest::PngFile(picture));
  CTEXTURE texture;
  ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
  const std::string saved = folder_ / "saved.bmp";
  ASSERT_TRUE(texture.SaveToFile(saved.c_str(), D3DXIFF_BMP, CRECT())) << texture.GetError();
  CBITMAP bitmap;
  ASSERT_TRUE(bitmap.LoadFile(saved.c_str()));
  EXPECT_EQ(bitmap.GetWidth(), 100);
  EXPECT_EQ(bitmap.GetHeight(), 60);
  ASSERT_TRUE(bitmap.Lock(CRECT()));
  CPIXELBUFFER& pixels = bitmap.GetPixelBuffer();
  for (int y : {0, 31, 59})
    for (int x : {0, 50, 99}) {
      const unsigned char* at = pixels.row + static_cast<ptrdiff_t>(y) * pixels.GetSignedPitch() + x * pixels.GetBytesPerPixel();
      const uint32_t got = at[0] | (at[1] << 8) | (at[2] << 16);
      EXPECT_TRUE(halvotest::NearColour(got, picture.At(x, y), 0)) << x << "," << y;
    }
  bitmap.Unlock();
}

TEST_F(TextureTest, TheBackBufferCopiesIntoATexture)
{
  CTEXTURE texture;
  ASSERT_TRUE(device_.CreateTexture(&texture, 640, 480, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(device_.Clear(0xFF10E030, D3DCLEAR_TARGET));
  ASSERT_TRUE(device_.CopyBackBufferToTexture(&texture)) << device_.GetError();
  CSURFACE level;
  ASSERT_TRUE(texture.GetSurfaceLevel(&level, 0));
  const Picture copy = halvotest::ReadBack(device_.GetDevice(), level.GetInterface());
  ASSERT_EQ(copy.width, 1024);
  EXPECT_TRUE(halvotest::NearColour(copy.At(639, 479), 0xFF10E030, 0)) << halvotest::Hex(copy.At(639, 479));
}

}  // namespace
