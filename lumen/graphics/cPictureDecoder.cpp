// PNG and JPEG decoding into texture memory.
#include "graphics/cPictureDecoder.h"
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>
#include <jpeglib.h>
#include <png.h>

namespace {

const unsigned char kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
const int kMaxSide = PICTURE_MAX_SIDE;

// ---- PNG: every read goes through one bounds-checked source.

struct PNGSOURCE {
  const unsigned char* data;
  size_t size;
  size_t at;
};

// libpng calls this for each piece of input it wants. at never passes size, so the subtraction
// cannot wrap, and png_error does not return: control jumps to the setjmp in ReadPng before
// anything is copied.
void PngRead(png_structp png, png_bytep out, png_size_t length)
{
  PNGSOURCE* source = static_cast<PNGSOURCE*>(png_get_io_ptr(png));
  if (length > source->size - source->at) png_error(png, "truncated");
  std::memcpy(out, source->data + source->at, length);
  source->at += length;
}

void PngWarning(png_structp, png_const_charp) {}
void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The transforms that turn any PNG into 8-bit blue, green, red, alpha.
void ToBgra(png_structp png, png_infop info)
{
  // Taken before any transform is requested, so the tests below see the type stored in the file.
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_16(png);
  // Adds an opaque fourth byte only to pixels that have no alpha of their own, so both kinds end
  // up 4 bytes wide, as DecodePicture's pitch test assumes.
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  // Lets png_read_image run all the passes of an interlaced picture.
  png_set_interlace_handling(png);
  // Must follow every png_set call: it fixes the row layout that the read then uses.
  png_read_update_info(png, info);
}

// No C++ object lives in the frames a libpng error jumps over.
bool ReadPng(const unsigned char* data, size_t size, PICTUREINFO* probe, png_bytep* rows)
{
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PNGSOURCE source{data, size, 0};
  // Errors raised by the libpng calls below come back here with a nonzero value, and the
  // structures are freed on this single path.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Oversized pictures fail while the header is read, before any row is touched.
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_read_fn(png, &source, PngRead);
  png_read_info(png, info);
  // A probe stops after the header and leaves rows unused; without one, rows must hold a pointer
  // for each line of the picture.
  if (probe) {
    probe->width = static_cast<int>(png_get_image_width(png, info));
    probe->height = static_cast<int>(png_get_image_height(png, info));
    const int type = png_get_color_type(png, info);
    // A palette or colour-key picture can carry transparency in a tRNS chunk without an alpha
    // channel, so both are asked.
    probe->alpha = (type & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    probe->fileFormat = D3DXIFF_PNG;
  } else {
    ToBgra(png, info);
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off after its pixels is still refused.
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// ---- JPEG

struct JPEGERROR {
  // Must stay the first member: JpegFail casts libjpeg's pointer to the manager back to the whole
  // JPEGERROR to find jump.
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg requires that error_exit does not return, hence the jump back into ReadJpeg.
void JpegFail(j_common_ptr info) { longjmp(reinterpret_cast<JPEGERROR*>(info->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

bool ReadJpeg(const unsigned char* data, size_t size, PICTUREINFO* probe, unsigned char* pixels, int pitch)
{
  jpeg_decompress_struct info;
  JPEGERROR error;
  info.err = jpeg_std_error(&error.manager);
  error.manager.error_exit = JpegFail;
  error.manager.emit_message = JpegQuiet;
  if (setjmp(error.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  if (probe) {
    probe->width = static_cast<int>(info.image_width);
    probe->height = static_cast<int>(info.image_height);
    probe->alpha = false;
    probe->fileFormat = D3DXIFF_JPG;
  } else {
    // Set between jpeg_read_header, which fills in the default colour space, and
    // jpeg_start_decompress, which fixes it. This libjpeg-turbo format writes 255 in the alpha
    // byte.
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    while (info.output_scanline < info.output_height) {
      // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
      // row; the cast keeps the offset from being computed in int.
      JSAMPROW row = pixels + static_cast<ptrdiff_t>(info.output_scanline) * pitch;
      jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
  }
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace

bool IsPngSignature(const unsigned char* data, size_t size)
{
  return data && size >= 8 && std::memcmp(data, kPngSignature, 8) == 0;
}

bool IsJpegSignature(const unsigned char* data, size_t size)
{
  return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

bool ProbePicture(const unsigned char* data, size_t size, PICTUREINFO& info)
{
  if (!data) return false;
  bool read = false;
  if (IsPngSignature(data, size)) read = ReadPng(data, size, &info, nullptr);
  else if (IsJpegSignature(data, size)) read = ReadJpeg(data, size, &info, nullptr, 0);
  // The side limit is repeated here because ReadJpeg sets none itself.
  return read && info.width > 0 && info.height > 0 && info.width <= kMaxSide && info.height <= kMaxSide;
}

bool DecodePicture(const unsigned char* data, size_t size, const PICTUREINFO& info, unsigned char* pixels, int pitch)
{
  // Each pixel takes 4 bytes, so a width of 100 needs a pitch of at least 400; a negative pitch is
  // refused too.
  if (!data || !pixels || pitch < info.width * 4) return false;
  PICTUREINFO again;
  // The header must still say what the caller made room for.
  if (!ProbePicture(data, size, again) || again.width != info.width || again.height != info.height) return false;
  if (info.fileFormat == D3DXIFF_PNG) {
    // The vector lives in this frame, below the one ReadPng jumps back to, so its destructor runs
    // after a failed decode as well.
    std::vector<png_bytep> rows(static_cast<size_t>(info.height));
    for (int y = 0; y < info.height; ++y) rows[y] = pixels + static_cast<ptrdiff_t>(y) * pitch;
    return ReadPng(data, size, nullptr, rows.data());
  }
  return ReadJpeg(data, size, nullptr, pixels, pitch);
}
