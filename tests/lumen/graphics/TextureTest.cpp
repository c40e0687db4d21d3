// Pictures from files and pack archives into textures, surfaces, their locks and copies.
#include <gtest/gtest.h>
#include <d3dx9.h>
#include "GraphicsFixture.h"
#include "GuardedMemory.h"
#include "PictureWriter.h"
#include "system/cPack.h"
#include "graphics/cBitmap.h"
#include "graphics/cPictureDecoder.h"
#include "graphics/cPictureHeader.h"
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
  // The level rectangle the device's rules give a picture of that size.
  CRECT LevelFor(int width, int height)
  {
    DWORD w = 0, h = 0;
    TextureLevelSize(device_.GetCaps().TextureCaps, width, height, w, h);
    return CRECT(0, 0, static_cast<int>(w), static_cast<int>(h));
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
    EXPECT_TRUE(texture.GetLevelRect().IsEqual(LevelFor(c.picture->width, c.picture->height)))
        << texture.GetLevelRect().ToString();
    EXPECT_EQ(texture.GetDevice(), &device_);
    EXPECT_EQ(texture.GetAnimation().totalFrame.Get(), c.frames);
    const Picture level = LevelPixels(texture, texture.GetImageRect());
    ExpectSamePicture(level, c.alpha ? *c.picture : Opaque(*c.picture), c.tolerance, c.alpha);
  }
  // The names the texture keeps: member and archive, or for an entry the member and the pack.
  CTEXTURE byEntry;
  ASSERT_TRUE(
      device_.LoadTexture(&byEntry, pack.c_str(), pack.c_str(), &bmpEntry, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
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
    const std::string file =
        File(("form" + std::to_string(++n) + ".png").c_str(), halvotest::PngFileAs(*c.picture, c.form));
    CTEXTURE texture;
    ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, c.format));
    EXPECT_EQ(texture.GetLevelDescription().Format, c.format);
    EXPECT_TRUE(texture.GetImageRect().IsEqual(0, 0, 24, 12));
    // Read through a surface: the texture's own lock takes only formats with alpha.
    CSURFACE level, copy;
    ASSERT_TRUE(texture.GetSurfaceLevel(&level, 0));
    const CRECT whole = level.GetRect();
    ASSERT_TRUE(
        device_.CreateOffscreenSurface(&copy, whole.Width(), whole.Height(), D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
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

TEST_F(TextureTest, ABitmapGoesIntoTexturesTheProgramCannotLock)
{
  // A default-pool texture without the dynamic usage cannot be locked: it is filled from a
  // system-memory copy, and read back here the same way.
  const Picture picture = halvotest::PatternPicture(8, 8, false);
  const std::string file = File("odd.bmp", halvotest::OddHeaderBmpFile(picture));
  CTEXTURE texture;
  ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_DEFAULT, 0, D3DFMT_A8R8G8B8))
      << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 1);
  CSURFACE level, copy;
  ASSERT_TRUE(texture.GetSurfaceLevel(&level, 0));
  ASSERT_TRUE(device_.CreateOffscreenSurface(&copy, 8, 8, D3DPOOL_SYSTEMMEM, D3DFMT_A8R8G8B8));
  ASSERT_TRUE(copy.CopyRect(&level, CRECT(), CRECT(0, 0, 8, 8))) << copy.GetError();
  ASSERT_TRUE(copy.Lock(CRECT()));
  Picture got;
  got.width = got.height = 8;
  const CPIXELBUFFER& p = copy.GetPixels();
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) got.pixels.push_back(reinterpret_cast<const uint32_t*>(p.row + y * p.pitch)[x]);
  copy.Unlock();
  ExpectSamePicture(got, Opaque(picture), 0, true);
  texture.Release();
  EXPECT_EQ(device_.GetDisplay().m_Textures.GetCount(), 0);

  // A format no lock of the program takes: the copy has nowhere to go, and the load fails.
  CTEXTURE narrow;
  EXPECT_FALSE(device_.LoadTexture(&narrow, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_R5G6B5));
  EXPECT_EQ(device_.GetError(), DGERROR_LOCK);
  EXPECT_TRUE(narrow.IsEmpty());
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
    EXPECT_TRUE(texture.GetLevelRect().IsEqual(LevelFor(c.w, c.h))) << texture.GetLevelRect().ToString();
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
      const unsigned char* at =
          pixels.row + static_cast<ptrdiff_t>(y) * pixels.GetSignedPitch() + x * pixels.GetBytesPerPixel();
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
  ASSERT_TRUE(texture.GetLevelRect().IsEqual(LevelFor(640, 480))) << texture.GetLevelRect().ToString();
  ASSERT_EQ(copy.width, texture.GetLevelRect().Width());
  EXPECT_TRUE(halvotest::NearColour(copy.At(639, 479), 0xFF10E030, 0)) << halvotest::Hex(copy.At(639, 479));
}

// A texture's level 0 (any pool the program locks, A8R8G8B8 or X8R8G8B8) as 0xAARRGGBB pixels.
Picture ImagePixels(CTEXTURE& texture)
{
  Picture out;
  const CRECT image = texture.GetImageRect();
  D3DLOCKED_RECT locked{};
  const RECT area{0, 0, image.right, image.bottom};
  if (FAILED(texture.GetInterface()->LockRect(0, &locked, &area, D3DLOCK_READONLY))) return out;
  out.width = image.right;
  out.height = image.bottom;
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      out.pixels.push_back(
          reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch)[x]);
  texture.GetInterface()->UnlockRect(0);
  return out;
}

// The colours a bitmap of 4 x 3 pixels holds, top row first, as 0xAARRGGBB.
const uint32_t kBitmapColours[12] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFFFFFFFF, 0x80102030, 0x00405060,
                                     0xFF708090, 0x40A0B0C0, 0xFF000000, 0xFFD0E0F0, 0x20F8F8F8, 0xFF080808};

// What the bitmap's depth keeps of a colour: 16 bits keep the high 5 bits a channel (what the
// low 3 become is the copy's choice: tolerance 7), 8 bits the palette entry; only a 32-bit bitmap
// keeps its alpha byte.
uint32_t KeptBy(int bits, uint32_t argb)
{
  if (bits == 32) return argb;
  if (bits == 16) {
    auto five = [](uint32_t c) { return c & 0xF8u; };
    return 0xFF000000u | five(argb >> 16 & 0xFF) << 16 | five(argb >> 8 & 0xFF) << 8 | five(argb & 0xFF);
  }
  return 0xFF000000u | (argb & 0xFFFFFFu);
}

halvotest::Bytes BitmapOf(int bits, bool topDown)
{
  halvotest::BmpWriter w(4, 3, bits);
  std::vector<uint32_t> palette;
  for (int i = 0; i < 12; ++i) {
    const uint32_t c = kBitmapColours[i];
    uint32_t value = c;
    if (bits == 8) {
      palette.push_back(c & 0xFFFFFFu);
      value = static_cast<uint32_t>(i);
    } else if (bits == 16) {
      value = (c >> 19 & 0x1F) << 10 | (c >> 11 & 0x1F) << 5 | (c >> 3 & 0x1F);
    } else if (bits == 24) {
      value = c & 0xFFFFFFu;
    }
    w.Pixel(i % 4, i / 4, value);
  }
  if (bits == 8) w.Palette(palette);
  w.TopDown(topDown);
  return w.Build();
}

// Every bitmap is read by the engine's reader, never by the platform's: each depth and row order
// into both formats the sprite commands ask for, against the colours the test wrote.
TEST_F(TextureTest, BitmapsOfEveryDepthLoadTheirColours)
{
  struct Case {
    int bits;
    bool topDown;
  };
  const Case cases[] = {{8, false}, {16, false}, {24, false}, {24, true}, {32, false}, {32, true}};
  int n = 0;
  for (const Case& c : cases) {
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits" << (c.topDown ? " top-down" : "") << " format " << format);
      const std::string file = File(("depth" + std::to_string(++n) + ".bmp").c_str(), BitmapOf(c.bits, c.topDown));
      CTEXTURE texture;
      ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, format))
          << "error " << device_.GetError();
      EXPECT_EQ(texture.GetLevelDescription().Format, format);
      EXPECT_EQ(texture.GetImageInfo().ImageFileFormat, D3DXIFF_BMP);
      const Picture got = ImagePixels(texture);
      ASSERT_EQ(got.width, 4);
      ASSERT_EQ(got.height, 3);
      for (int i = 0; i < 12; ++i) {
        const uint32_t want = KeptBy(c.bits, kBitmapColours[i]);
        EXPECT_TRUE(halvotest::NearColour(got.At(i % 4, i / 4), want, c.bits == 16 ? 7 : 0, format == D3DFMT_A8R8G8B8))
            << "pixel " << i << ": " << halvotest::Hex(got.At(i % 4, i / 4)) << " against " << halvotest::Hex(want);
      }
    }
  }
}

// DDS and TGA pictures still go to the platform's decoder once their headers pass.
TEST_F(TextureTest, DdsAndTgaPicturesLoadThroughThePlatformDecoder)
{
  const Picture picture = halvotest::PatternPicture(12, 10, true);
  Picture runs = halvotest::SolidPicture(40, 6, 0xC0306090);
  for (int x = 0; x < 40; x += 7) runs.pixels[x] = 0xFF102030;
  struct Case {
    const char* what;
    halvotest::Bytes bytes;
    const Picture* picture;
    D3DXIMAGE_FILEFORMAT kind;
  };
  const Case cases[] = {
      {"DDS", halvotest::DdsFile(picture), &picture, D3DXIFF_DDS},
      {"TGA", halvotest::TgaFile(picture, false), &picture, D3DXIFF_TGA},
      {"TGA with runs", halvotest::TgaFile(runs, true), &runs, D3DXIFF_TGA},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PICTUREINFO header;
    ASSERT_TRUE(CheckPictureHeader(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size(), header));
    EXPECT_EQ(header.width, c.picture->width);
    EXPECT_EQ(header.height, c.picture->height);
    const std::string file = File(("platform" + std::to_string(++n)).c_str(), c.bytes);
    CTEXTURE texture;
    ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8))
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
    EXPECT_EQ(texture.GetImageInfo().ImageFileFormat, c.kind);
    ExpectSamePicture(ImagePixels(texture), *c.picture, 0, true);
  }
}

// Damaged headers of every kind are refused before the platform's decoder sees the bytes: the
// checks read nothing past the bytes (they end at a no-access page), and the load fails with the
// creation code and an empty texture.
TEST_F(TextureTest, DamagedHeadersAreRefusedBeforeThePlatformDecoder)
{
  using halvotest::Bytes;
  // A 1 x 1 bitmap whose height makes stride x height wrap 32 bits: 58 bytes in all.
  Bytes wrapped = halvotest::BmpWriter(1, 1, 24).Build();
  halvotest::PatchI32(wrapped, halvotest::BmpWriter::kHeight, 0x40000000);
  Bytes wrappedUp = wrapped;
  halvotest::PatchI32(wrappedUp, halvotest::BmpWriter::kHeight, -0x40000000);
  const Bytes depth3 = [] {
    Bytes b = halvotest::BmpWriter(2, 2, 8).Build();
    b[halvotest::BmpWriter::kBitCount] = 3;
    return b;
  }();

  const Picture picture = halvotest::PatternPicture(8, 8, true);
  const Bytes dds = halvotest::DdsFile(picture);
  auto ddsWith = [&](size_t at, int32_t value) {
    Bytes b = dds;
    halvotest::PatchI32(b, at, value);
    return b;
  };
  // The count of levels is read when the flags say so: an 8 x 8 picture has four.
  auto levels = [&](int32_t count) {
    Bytes b = ddsWith(DDSFIELD::AT_FLAGS, 0x21007);
    halvotest::PatchI32(b, DDSFIELD::AT_MIPMAPS, count);
    return b;
  };
  const Bytes tga = halvotest::TgaFile(picture, false);
  const Bytes rle = halvotest::TgaFile(halvotest::SolidPicture(8, 8, 0xFF00FF00u), true);
  Bytes rleOverrun = rle;
  rleOverrun[TGAFIELD::HEADER_BYTES] = static_cast<char>(0xFF);  // a run of 128 in a picture of 64
  Bytes mapPastEnd = tga;
  mapPastEnd[TGAFIELD::AT_MAP_TYPE] = 1;
  mapPastEnd[TGAFIELD::AT_MAP_LENGTH] = static_cast<char>(0xFF);
  mapPastEnd[TGAFIELD::AT_MAP_LENGTH + 1] = static_cast<char>(0xFF);
  mapPastEnd[TGAFIELD::AT_MAP_BITS] = 32;

  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"BMP height wrapping 32 bits", wrapped},
      {"BMP top-down height wrapping 32 bits", wrappedUp},
      {"BMP of 3 bits", depth3},
      {"BMP cut after its file header", wrapped.substr(0, 14)},
      {"DDS cut short of its pixels", dds.substr(0, dds.size() - 1)},
      {"DDS header only", dds.substr(0, DDSFIELD::HEADER_BYTES)},
      {"DDS of a huge width", ddsWith(DDSFIELD::AT_WIDTH, 0x7FFFFFFF)},
      {"DDS of no height", ddsWith(DDSFIELD::AT_HEIGHT, 0)},
      {"DDS with a wrong header size", ddsWith(DDSFIELD::AT_SIZE, 0x7C7C)},
      {"DDS with more levels than sizes", levels(9)},
      {"DDS whose smaller levels are missing", levels(4)},
      {"DDS cube map", ddsWith(DDSFIELD::AT_CAPS2, 0xFE00)},
      {"DDS of an unknown kind", ddsWith(DDSFIELD::AT_PF_FLAGS, 0x4)},
      {"DDS magic alone", dds.substr(0, 4)},
      {"TGA cut short of its pixels", tga.substr(0, tga.size() - 1)},
      {"TGA whose colour map runs past the end", mapPastEnd},
      {"TGA run past the picture", rleOverrun},
      {"TGA packets cut short", rle.substr(0, rle.size() - 2)},
      {"bytes of no kind the loader knows", Bytes("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14)},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    halvotest::GUARDEDCOPY guarded(c.bytes);
    ASSERT_TRUE(guarded.Ok());
    PICTUREINFO info;
    EXPECT_FALSE(CheckPictureHeader(guarded.Data(), guarded.Size(), info));
    const std::string file = File(("header" + std::to_string(++n)).c_str(), c.bytes);
    CTEXTURE texture;
    EXPECT_FALSE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
    EXPECT_EQ(device_.GetError(), DGERROR_CREATE);
    EXPECT_TRUE(texture.IsEmpty());
  }
  EXPECT_EQ(wrapped.size(), 58u);
}

// A pixel a run-length stream skips: the reader shows palette entry 0 there.
const int SKIPPED = -1;

// A picture of palette indices, top row first, and the colour table it is shown through.
struct INDEXED {
  int width, height;
  std::vector<int> indices;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  Picture Colours() const
  {
    Picture p;
    p.width = width;
    p.height = height;
    for (int i : indices) p.pixels.push_back(0xFF000000u | palette[static_cast<size_t>(i == SKIPPED ? 0 : i)]);
    return p;
  }
};

std::vector<uint32_t> PaletteOf(int entries)
{
  std::vector<uint32_t> out;
  for (int i = 0; i < entries; ++i)
    out.push_back(static_cast<uint32_t>((0x11 * i + 0x20) & 0xFF) << 16 |
                  static_cast<uint32_t>((0x37 * i + 5) & 0xFF) << 8 | static_cast<uint32_t>((0xF0 - 0x0D * i) & 0xFF));
  return out;
}

Bytes Stream(std::initializer_list<int> bytes)
{
  Bytes out;
  for (int b : bytes) out.push_back(static_cast<char>(b));
  return out;
}

// Escapes of a run-length stream, by name.
enum { EOL = 0, EOB = 1, DELTA = 2 };

// Packed rows of 1 and 4 bits, either row order, and both run-length codings.
struct LOWDEPTH {
  const char* what;
  INDEXED picture;
  Bytes file;
  // The platform's decoder under Wine fills 1- and 4-bit rows with stray bytes, and what it leaves
  // in skipped pixels and in alpha is undefined: it is the reference for the colours of 8-bit and
  // run-length pixels only.
  bool platformReads;
};

LOWDEPTH Packed(const char* what, int bits, int width, int height, int entries, bool topDown)
{
  INDEXED p{width, height, {}, PaletteOf(entries)};
  halvotest::BmpWriter w(width, height, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int index = (x * 3 + y * 5 + x / 2) % entries;
      p.indices.push_back(index);
      w.Pixel(x, y, static_cast<uint32_t>(index));
    }
  w.Palette(p.palette).TopDown(topDown);
  return {what, p, w.Build(), bits == 8};
}

// Stream rows go bottom row first; skipped pixels show palette entry 0.
std::vector<LOWDEPTH> LowDepthPictures()
{
  std::vector<LOWDEPTH> out;
  out.push_back(Packed("1 bit, 9 wide", 1, 9, 3, 2, false));
  out.push_back(Packed("1 bit top-down", 1, 17, 2, 2, true));
  out.push_back(Packed("4 bits", 4, 5, 3, 16, false));
  out.push_back(Packed("4 bits of 12 colours top-down", 4, 7, 4, 12, true));
  out.push_back(Packed("8 bits of 3 colours", 8, 3, 3, 3, false));
  {
    // A run, an odd literal with its pad byte, a full-row run, a delta over a row, a run, the end.
    const int _ = SKIPPED;
    const INDEXED p{6, 4, {_, _, 6, 6, _, _, _, _, _, _, _, _, 5, 5, 5, 5, 5, 5, 1, 1, 1, 2, 3, 4}, PaletteOf(7)};
    const Bytes s = Stream({3, 1, 0, 3, 2, 3, 4, 0, 0, EOL, 6, 5, 0, EOL, 0, DELTA, 2, 1, 2, 6, 0, EOB});
    out.push_back({"RLE8", p, halvotest::BmpWriter(6, 4, 8).Palette(p.palette).Rle(s).Build(), true});
  }
  {
    // Runs of two indices by turns, an odd literal padded to a word, a delta along a row.
    const int _ = SKIPPED;
    const INDEXED p{7, 3, {_, _, _, 12, 13, 12, _, 5, 6, 7, 8, 9, 10, 11, 1, 2, 1, 2, 1, 3, 4}, PaletteOf(16)};
    const Bytes s =
        Stream({5, 0x12, 2, 0x34, 0, EOL, 0, 5, 0x56, 0x78, 0x90, 0, 2, 0xAB, 0, EOL, 0, DELTA, 3, 0, 3, 0xCD, 0, EOB});
    out.push_back({"RLE4", p, halvotest::BmpWriter(7, 3, 4).Palette(p.palette).Rle(s).Build(), true});
  }
  return out;
}

// Pictures of 1 and 4 bits and run-length pictures show the colours their indices name, opaque,
// through the engine's reader, and the colours the platform's decoder shows for the same bytes.
TEST_F(TextureTest, LowDepthAndRunLengthBitmapsLoadTheirColours)
{
  int n = 0;
  for (const LOWDEPTH& c : LowDepthPictures()) {
    for (D3DFORMAT format : {D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8}) {
      SCOPED_TRACE(testing::Message() << c.what << " format " << format);
      const std::string file = File(("low" + std::to_string(++n) + ".bmp").c_str(), c.file);
      CTEXTURE texture;
      ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, format))
          << "error " << device_.GetError();
      EXPECT_EQ(texture.GetLevelDescription().Format, format);
      const Picture got = ImagePixels(texture);
      ExpectSamePicture(got, c.picture.Colours(), 0, format == D3DFMT_A8R8G8B8);
      if (!c.platformReads) continue;

      IDirect3DTexture9* platform = nullptr;
      D3DXIMAGE_INFO info{};
      ASSERT_EQ(D3DXCreateTextureFromFileInMemoryEx(
                    device_.GetDevice(), c.file.data(), static_cast<UINT>(c.file.size()), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                    0, format, D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_FILTER_NONE, 0, &info, nullptr, &platform),
                D3D_OK);
      D3DLOCKED_RECT locked{};
      ASSERT_EQ(platform->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
      Picture theirs;
      theirs.width = static_cast<int>(info.Width);
      theirs.height = static_cast<int>(info.Height);
      for (int y = 0; y < theirs.height; ++y)
        for (int x = 0; x < theirs.width; ++x)
          theirs.pixels.push_back(
              reinterpret_cast<const uint32_t*>(static_cast<const unsigned char*>(locked.pBits) + y * locked.Pitch)[x]);
      platform->UnlockRect(0);
      platform->Release();
      ASSERT_EQ(theirs.width, got.width);
      ASSERT_EQ(theirs.height, got.height);
      for (size_t i = 0; i < c.picture.indices.size(); ++i)
        if (c.picture.indices[i] != SKIPPED) {
          EXPECT_TRUE(halvotest::NearColour(got.pixels[i], theirs.pixels[i], 0, false))
              << "pixel " << i << ": " << halvotest::Hex(got.pixels[i]) << " against "
              << halvotest::Hex(theirs.pixels[i]);
        }
    }
  }
}

// Channel masks of BI_BITFIELDS pictures other than the ones the engine writes.
TEST_F(TextureTest, BitfieldBitmapsReadTheirMasks)
{
  const Picture want = halvotest::PatternPicture(5, 3, false);
  struct Case {
    const char* what;
    int bits;
    uint32_t r, g, b;
    int tolerance;
  };
  const Case cases[] = {{"16 bits 5-6-5", 16, 0xF800, 0x7E0, 0x1F, 7},
                        {"32 bits", 32, 0xFF0000, 0xFF00, 0xFF, 0},
                        {"32 bits blue high", 32, 0xFF00, 0xFF0000, 0xFF000000u, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    halvotest::BmpWriter w(want.width, want.height, c.bits);
    w.Masks(c.r, c.g, c.b);
    auto place = [](uint32_t value, uint32_t mask) {
      uint32_t low = mask & (~mask + 1), width = 0;
      for (uint32_t m = mask / low; m; m >>= 1) ++width;
      return (value >> (8 - width)) * low;
    };
    for (int y = 0; y < want.height; ++y)
      for (int x = 0; x < want.width; ++x) {
        const uint32_t argb = want.At(x, y);
        w.Pixel(x, y, place(argb >> 16 & 0xFF, c.r) | place(argb >> 8 & 0xFF, c.g) | place(argb & 0xFF, c.b));
      }
    const std::string file = File(("fields" + std::to_string(++n) + ".bmp").c_str(), w.Build());
    CTEXTURE texture;
    ASSERT_TRUE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_X8R8G8B8))
        << "error " << device_.GetError();
    ExpectSamePicture(ImagePixels(texture), Opaque(want), c.tolerance, false);
  }
}

// Damaged run-length streams and short packed rows are refused as damaged data: the reader reads
// nothing past the bytes (they end at a no-access page) and the load leaves the texture empty.
TEST_F(TextureTest, DamagedRunLengthStreamsAreRefused)
{
  auto rle8 = [](const Bytes& s) { return halvotest::BmpWriter(4, 2, 8).Palette(PaletteOf(4)).Rle(s).Build(); };
  auto rle4 = [](const Bytes& s) { return halvotest::BmpWriter(4, 2, 4).Palette(PaletteOf(4)).Rle(s).Build(); };
  Bytes topDown = rle8(Stream({4, 1, 0, EOL, 4, 2, 0, EOB}));
  halvotest::PatchI32(topDown, halvotest::BmpWriter::kHeight, -2);
  Bytes sizePastEnd = rle8(Stream({4, 1, 0, EOB}));
  halvotest::PatchI32(sizePastEnd, halvotest::BmpWriter::kSizeImage, 5);
  Bytes rle8OfFourBits = rle4(Stream({4, 0x11, 0, EOB}));
  halvotest::PatchI32(rle8OfFourBits, halvotest::BmpWriter::kCompression, BI_RLE8);
  const Bytes packed = halvotest::BmpWriter(9, 3, 1).Build();
  // Four bytes of stream announcing a picture of 20,000 rows.
  Bytes tall = rle8(Stream({0, EOL, 0, EOB}));
  halvotest::PatchI32(tall, halvotest::BmpWriter::kHeight, 20000);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  const Case cases[] = {
      {"RLE8 run past the row", rle8(Stream({5, 1, 0, EOB}))},
      {"RLE8 run past the row after others", rle8(Stream({2, 1, 3, 1, 0, EOB}))},
      {"RLE8 literal past the row", rle8(Stream({0, 5, 1, 1, 1, 1, 1, 0, 0, EOB}))},
      {"RLE4 run past the row", rle4(Stream({5, 0x12, 0, EOB}))},
      {"RLE4 literal past the row", rle4(Stream({1, 0x10, 0, 4, 0x12, 0x34, 0, EOB}))},
      {"delta past the right edge", rle8(Stream({0, DELTA, 5, 0, 0, EOB}))},
      {"delta past the rows", rle8(Stream({0, DELTA, 0, 2, 0, EOB}))},
      {"run after the last row", rle8(Stream({0, EOL, 0, EOL, 1, 1, 0, EOB}))},
      {"end of line past the rows", rle8(Stream({0, EOL, 0, EOL, 0, EOL, 0, EOB}))},
      {"no end of bitmap", rle8(Stream({4, 1, 0, EOL, 4, 2, 0, EOL}))},
      {"literal cut inside its pad", rle8(Stream({0, 3, 1, 2, 3}))},
      {"delta cut short", rle8(Stream({0, DELTA, 1}))},
      {"stream size past the file's end", sizePastEnd},
      {"top-down run-length picture", topDown},
      {"RLE8 on a 4-bit picture", rle8OfFourBits},
      {"1-bit rows cut short", packed.substr(0, packed.size() - 1)},
      {"run-length picture taller than any picture reader allows", tall},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    halvotest::GUARDEDCOPY guarded(c.bytes);
    ASSERT_TRUE(guarded.Ok());
    CBITMAP bitmap;
    EXPECT_FALSE(bitmap.LoadFromMemory(guarded.Data(), guarded.Size()));
    EXPECT_EQ(bitmap.GetError(), CERRORCODE::ERR_INVALID_VALUE);
    bitmap.Forget();  // the guarded block is not the bitmap's to free
    const std::string file = File(("rle" + std::to_string(++n) + ".bmp").c_str(), c.bytes);
    CTEXTURE texture;
    EXPECT_FALSE(device_.LoadTexture(&texture, file.c_str(), nullptr, nullptr, D3DPOOL_MANAGED, 0, D3DFMT_A8R8G8B8));
    EXPECT_EQ(device_.GetError(), DGERROR_CREATE);
    EXPECT_TRUE(texture.IsEmpty());
  }
}

// Every valid low-depth and run-length file cut at every offset is refused, reading nothing past
// the cut; the whole file still reads.
TEST_F(TextureTest, LowDepthBitmapsCutAtEveryOffsetAreRefused)
{
  for (const LOWDEPTH& c : LowDepthPictures()) {
    SCOPED_TRACE(c.what);
    for (size_t cut = 0; cut <= c.file.size(); ++cut) {
      halvotest::GUARDEDCOPY guarded(c.file.substr(0, cut));
      ASSERT_TRUE(guarded.Ok());
      CBITMAP bitmap;
      const bool read = bitmap.LoadFromMemory(guarded.Data(), guarded.Size());
      bitmap.Forget();
      int width = 0, height = 0;
      EXPECT_EQ(CBITMAP::CheckHeader(guarded.Data(), guarded.Size(), width, height), read) << "cut at " << cut;
      EXPECT_EQ(read, cut == c.file.size()) << "cut at " << cut;
    }
  }
}

}  // namespace
