// Pictures for the Direct3D tests.
#include "PictureFiles.h"
#include "BackBuffer.h"
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <png.h>
#include <setjmp.h>
#include "graphics/cBitmap.h"

namespace halvotest {

// The factors 7, 5 and 3 make each step in x or y change the colour: (1, 0) gives red 7, green 0,
// blue 3, and (0, 1) gives red 0, green 5, blue 3. Red alone repeats after 256 columns, as 7 is
// odd. With alpha on, the same place also sets the alpha, which starts at 0 in the top left
// corner.
Picture PatternPicture(int width, int height, bool withAlpha)
{
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t a = withAlpha ? static_cast<uint32_t>((x * 37 + y * 11) & 0xFF) : 0xFF;
      const uint32_t r = (x * 7) & 0xFF, g = (y * 5) & 0xFF, b = ((x + y) * 3) & 0xFF;
      p.pixels[static_cast<size_t>(y) * width + x] = (a << 24) | (r << 16) | (g << 8) | b;
    }
  return p;
}

Picture SmoothPicture(int width, int height)
{
  Picture p;
  p.width = width;
  p.height = height;
  // Red grows with x and green with y, while blue stays at 0x80. Dividing by the full width keeps
  // the top value below 255: at width 256 the last column gets 255 * 255 / 256 = 254.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      p.pixels.push_back(0xFF000080u | (static_cast<uint32_t>(x * 255 / width) << 16) |
                         (static_cast<uint32_t>(y * 255 / height) << 8));
  return p;
}

Picture SolidPicture(int width, int height, uint32_t argb)
{
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(static_cast<size_t>(width) * height, argb);
  return p;
}

namespace {

// libpng calls this for each piece of output; the io pointer is the Bytes that PngFileAs returns
// in the end.
void PngWrite(png_structp png, png_bytep data, png_size_t length)
{
  Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

// Nothing needs flushing in memory, but a null flush callback would make libpng use its own, which
// treats the io pointer as a FILE.
void PngFlush(png_structp) {}

// The input file and the read position, which PngReadBytes moves forward between calls.
struct PngRead {
  const Bytes* file;
  size_t at;
};

void PngReadBytes(png_structp png, png_bytep data, png_size_t length)
{
  PngRead* in = static_cast<PngRead*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in DecodePng, so a file that ends early
  // makes the decode return false.
  if (in->at + length > in->file->size()) png_error(png, "short");
  std::memcpy(data, in->file->data() + in->at, length);
  in->at += length;
}

}  // namespace

Bytes PngFile(const Picture& picture) { return PngFileAs(picture, PngForm::Rgba); }

Bytes PngFileAs(const Picture& picture, PngForm form)
{
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, where the write structures are freed and an empty
  // result stands for failure.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return Bytes();
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  const int type = form == PngForm::Gray                                      ? PNG_COLOR_TYPE_GRAY
                   : form == PngForm::Rgba || form == PngForm::InterlacedRgba ? PNG_COLOR_TYPE_RGB_ALPHA
                                                                              : PNG_COLOR_TYPE_RGB;
  const int depth = form == PngForm::Rgb16 ? 16 : 8;
  png_set_IHDR(png, info, picture.width, picture.height, depth, type,
               form == PngForm::InterlacedRgba ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const int channels = type == PNG_COLOR_TYPE_GRAY ? 1 : type == PNG_COLOR_TYPE_RGB ? 3 : 4;
  const int bytes = depth / 8;
  std::vector<std::vector<uint8_t>> rows(picture.height,
                                         std::vector<uint8_t>(size_t(picture.width) * channels * bytes));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y);
      // In file order: red, green, blue, alpha. The channel count cuts the list short, so RGB
      // drops alpha and Gray stores the red channel alone.
      const uint8_t values[] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c),
                                static_cast<uint8_t>(c >> 24)};
      // At 16 bits the same byte fills both halves of a sample: 0xAB is written as 0xABAB.
      // DecodePng strips it back to 0xAB, so no precision is lost on the round trip.
      for (int k = 0; k < channels; ++k)
        for (int b = 0; b < bytes; ++b) rows[y][(size_t(x) * channels + k) * bytes + b] = values[k];
    }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // Takes all rows at once because an interlaced file goes over the picture in several passes.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

bool DecodePng(const Bytes& file, Picture& out)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  PngRead in{&file, 0};
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &in, PngReadBytes);
  png_read_info(png, info);
  // These transforms bring every PNG form to four 8-bit channels in the order blue, green, red,
  // alpha, which a little-endian DWORD reads as 0xAARRGGBB. Alpha 0xFF is added only where the
  // file has none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Has to follow the transforms: it makes them take effect for the rows read below.
  png_read_update_info(png, info);
  out.width = static_cast<int>(png_get_image_width(png, info));
  out.height = static_cast<int>(png_get_image_height(png, info));
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  std::vector<png_bytep> rows(out.height);
  // libpng decodes straight into the picture through these pointers, with no copy afterwards.
  for (int y = 0; y < out.height; ++y)
    rows[y] = reinterpret_cast<png_bytep>(&out.pixels[static_cast<size_t>(y) * out.width]);
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

namespace {

// The manager must stay the first member: JpegFail gets a pointer to it and casts that to the
// whole struct to reach the jump buffer.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// Replaces libjpeg's default handler, which would end the whole process on an error.
void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

Bytes JpegFile(const Picture& picture, int quality)
{
  jpeg_compress_struct info;
  JpegError error;
  // The error manager has to be in place before the compressor is created, since creating it can
  // already report an error.
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  if (setjmp(error.jump)) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return Bytes();
  }
  jpeg_create_compress(&info);
  // libjpeg allocates the output buffer itself and stores its address and size here; freeing it is
  // left to the caller.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = picture.width;
  info.image_height = picture.height;
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, quality, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3);
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop. Each row is
  // repacked to three bytes a pixel because JPEG has no alpha.
  while (info.next_scanline < info.image_height) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, static_cast<int>(info.next_scanline));
      row[x * 3 + 0] = static_cast<uint8_t>(c >> 16);
      row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
      row[x * 3 + 2] = static_cast<uint8_t>(c);
    }
    JSAMPROW rows[] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Copied only after jpeg_finish_compress, which writes the last data and sets the final size.
  Bytes out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

bool DecodeJpegTo(const Bytes& file, const JpegRows& rowsFor)
{
  jpeg_decompress_struct info;
  JpegError error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<unsigned char*>(const_cast<char*>(reinterpret_cast<const char*>(file.data()))),
               static_cast<unsigned long>(file.size()));
  jpeg_read_header(&info, TRUE);
  // A libjpeg-turbo colour space: it writes blue, green, red and an opaque alpha, so the rows need
  // no conversion.
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  int pitch = 0;
  // Asked for only now because the output size is settled by jpeg_start_decompress. The callback
  // also sets pitch, the distance in bytes between rows.
  unsigned char* pixels = rowsFor(static_cast<int>(info.output_width), static_cast<int>(info.output_height), pitch);
  if (!pixels) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  while (info.output_scanline < info.output_height) {
    // The signed multiplication lets pitch be wider than a row, or negative for rows stored
    // bottom-up.
    JSAMPROW row = pixels + static_cast<ptrdiff_t>(info.output_scanline) * pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

bool DecodeJpeg(const Bytes& file, Picture& out)
{
  // Sizes the picture once the dimensions are known and lends its tightly packed pixels as the
  // rows.
  return DecodeJpegTo(file, [&](int width, int height, int& pitch) {
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<size_t>(width) * height);
    pitch = width * 4;
    return reinterpret_cast<unsigned char*>(out.pixels.data());
  });
}

Bytes DdsFile(const Picture& picture)
{
  ByteWriter w;
  // The header's size field, 124, counts the 31 four-byte fields that follow the magic: 7 up to
  // the level count, 11 reserved, 8 of pixel format and 5 of capabilities. Adding or dropping a
  // field would shift the pixels.
  w.Raw("DDS ", 4).I32(124).I32(0x1 | 0x2 | 0x4 | 0x8 | 0x1000).I32(picture.height).I32(picture.width);
  w.I32(picture.width * 4).I32(0).I32(1);
  for (int i = 0; i < 11; ++i) w.I32(0);
  // The pixel format: 32 bytes, RGB with alpha, the A8R8G8B8 masks.
  w.I32(32).I32(0x40 | 0x1).I32(0).I32(32).I32(0xFF0000).I32(0xFF00).I32(0xFF).I32(static_cast<int32_t>(0xFF000000u));
  w.I32(0x1000).I32(0).I32(0).I32(0).I32(0);
  for (DWORD c : picture.pixels) w.I32(static_cast<int32_t>(c));
  return w.Get();
}

Bytes TgaFile(const Picture& picture, bool rle)
{
  ByteWriter w;
  // Type 10 is run-length true colour and type 2 is the uncompressed kind. The zeros mean no id
  // text, no colour map and an origin of 0, 0; the header is 18 bytes in all.
  w.U8(0).U8(0).U8(rle ? 10 : 2).U16(0).U16(0).U8(0).U16(0).U16(0);
  // Top-down rows, 8 alpha bits.
  w.U16(static_cast<uint16_t>(picture.width)).U16(static_cast<uint16_t>(picture.height)).U8(32).U8(0x28);
  const std::vector<DWORD>& p = picture.pixels;
  auto pixel = [&](DWORD c) { w.I32(static_cast<int32_t>(c)); };  // blue, green, red, alpha
  if (!rle) {
    for (DWORD c : p) pixel(c);
    return w.Get();
  }
  // Runs of equal pixels as one repeated pixel, the rest as raw packets; at most 128 a packet.
  size_t i = 0;
  // Each pass writes one packet and moves i past the pixels it covers, so i always stands at the
  // first pixel not yet written.
  while (i < p.size()) {
    size_t run = 1;
    while (i + run < p.size() && run < 128 && p[i + run] == p[i]) ++run;
    if (run > 1) {
      // The high bit marks a repeated pixel and the low seven bits hold the count less one: 5
      // equal pixels give 0x84, and the limit of 128 gives 0xFF.
      w.U8(static_cast<uint8_t>(0x80 | (run - 1)));
      pixel(p[i]);
      i += run;
      continue;
    }
    // A raw packet ends before a pixel that equals the one preceding it, so it can take the first
    // pixel of a run. For A B B B it writes A B raw with count byte 1, and the next pass writes
    // the other two as a run with 0x81.
    size_t raw = 1;
    while (i + raw < p.size() && raw < 128 && p[i + raw] != p[i + raw - 1]) ++raw;
    w.U8(static_cast<uint8_t>(raw - 1));
    for (size_t k = 0; k < raw; ++k) pixel(p[i + k]);
    i += raw;
  }
  return w.Get();
}

Bytes OddHeaderBmpFile(const Picture& picture)
{
  const int infoSize = 44;
  // Rounds each row up to a multiple of four bytes, as bitmaps require: a width of 5 needs 15
  // bytes and takes 16.
  const int stride = (picture.width * 3 + 3) & ~3;
  // 14 bytes of file header plus 44 of info header put the pixels at 58. A reader has to follow
  // this offset rather than assume the usual 54.
  const int offBits = 14 + infoSize;
  ByteWriter w;
  w.U8('B').U8('M').I32(offBits + stride * picture.height).I32(0).I32(offBits);
  w.I32(infoSize).I32(picture.width).I32(picture.height).U16(1).U16(24).I32(BI_RGB).I32(0).I32(0).I32(0).I32(0).I32(0);
  w.I32(0);  // the four bytes past the usual header
  // The positive height in the header means bottom-up storage, so the last row is written first.
  for (int y = picture.height - 1; y >= 0; --y) {
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.At(x, y);
      w.U8(static_cast<uint8_t>(c)).U8(static_cast<uint8_t>(c >> 8)).U8(static_cast<uint8_t>(c >> 16));
    }
    for (int pad = picture.width * 3; pad < stride; ++pad) w.U8(0);
  }
  return w.Get();
}

// The first argument is taken by value, so the caller's bytes stay as they were.
Bytes Joined(Bytes a, const Bytes& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Picture ReadBmpFile(const std::string& path, int* bits)
{
  Picture out;
  CBITMAP bmp;
  if (!bmp.LoadFile(path.c_str()) || !bmp.Lock(CRECT())) return out;
  // Set only once the file has loaded and locked; on failure the caller's value is untouched.
  if (bits) *bits = bmp.GetBitsPerPixel();
  out.width = bmp.GetWidth();
  out.height = bmp.GetHeight();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = bmp.GetPixelBuffer().GetPixelAddress(x, y, true);
      // Takes the first three bytes of a pixel as blue, green and red, so the file should hold 24
      // or 32 bits. A pixel without an address becomes 0xDEADBEEF, which no real pixel can match
      // because their top byte is 0.
      out.pixels.push_back(p ? (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]) : 0xDEADBEEFu);
    }
  bmp.Unlock();
  return out;
}

Picture ReadBack(IDirect3DDevice9* device, IDirect3DSurface9* target)
{
  return lumentest::ReadRenderTarget(device, target);
}

bool NearColour(uint32_t a, uint32_t b, int tolerance, bool withAlpha)
{
  // Walks the channels from blue upwards, reaching alpha at shift 24 only when asked. The limit is
  // inclusive: with tolerance 2, 0x10 and 0x12 match, but 0x10 and 0x13 do not.
  for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > tolerance || d < -tolerance) return false;
  }
  return true;
}

std::string Hex(uint32_t v)
{
  char text[16];
  // Pads with zeros to eight digits, so 0xFF reads as 000000FF and colours line up in messages.
  std::snprintf(text, sizeof text, "%08X", v);
  return text;
}

}  // namespace halvotest
