#include "graphics/cBitmap.h"
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "system/cFile.h"
#include "system/cPack.h"
#include "graphics/cPictureDecoder.h"
#include "graphics/gdi/cEffect.h"

namespace {

uint16_t ReadU16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const unsigned char* p) { return static_cast<uint32_t>(ReadInt32LE(p)); }
void WriteU16(unsigned char* p, uint16_t v)
{
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

// The largest block of rows a picture may have: sizes stay in int32 everywhere after the check.
const long long kMaxRowBytes = INT_MAX - 2048;

// Every number of a bitmap header passes this one check before the bitmap uses it.
namespace bmpcheck {

struct LAYOUT {
  int width = 0, height = 0;  // height made positive
  bool topDown = false;
  int bitsPerPixel = 0;
  bool bitfields = false;
  uint32_t masks[4] = {};  // red, green, blue, alpha
  int palette = 0;         // colour-table entries (8 bits and fewer)
  int fileBits = 0;        // the depth stored in the file: 1 and 4 bits are read as 8
  uint32_t compression = BI_RGB;
  size_t streamBytes = 0;  // RLE: the bytes of the stream after offBits
  size_t tableOffset = 0;  // colour table or masks
  size_t offBits = 0;
  int bytesPerRow = 0, stride = 0;
};

long long StrideOf(int bitsPerPixel, long long width) { return (bitsPerPixel * width + 31) / 32 * 4; }

// True when the stored rows (or the stream) have to be read into a new 8-bit block.
bool NeedsExpansion(const LAYOUT& l) { return l.fileBits < 8 || l.compression == BI_RLE8 || l.compression == BI_RLE4; }

// The escapes of a run-length stream, after a zero count byte.
enum { RLE_END_OF_LINE = 0, RLE_END_OF_BITMAP = 1, RLE_DELTA = 2 };

// Reads the rows of a 1- or 4-bit picture, or its RLE8/RLE4 stream, as one palette index a byte
// into rows stride bytes apart, bottom row first (dst all zero beforehand; null: only checks).
// Every read stays inside the stream and every write inside the picture: a run, a delta or an
// end of line past the rows, or a stream that ends before its end-of-bitmap, is damaged data.
bool ExpandRows(const unsigned char* src, size_t size, const LAYOUT& l, unsigned char* dst)
{
  const int w = l.width, h = l.height;
  auto put = [&](int x, int y, unsigned char index) {
    if (dst) dst[static_cast<size_t>(y) * l.stride + x] = index;
  };
  if (l.compression == BI_RGB) {
    const size_t fileStride = static_cast<size_t>(StrideOf(l.fileBits, w));
    const int perByte = 8 / l.fileBits;
    const unsigned mask = (1u << l.fileBits) - 1;
    if (!dst) return true;  // the size of the rows was checked with the header
    for (int row = 0; row < h; ++row) {
      const unsigned char* in = src + fileStride * static_cast<size_t>(row);
      const int y = l.topDown ? h - 1 - row : row;
      for (int x = 0; x < w; ++x) {
        const int shift = 8 - l.fileBits * (x % perByte + 1);
        put(x, y, static_cast<unsigned char>(in[x / perByte] >> shift & mask));
      }
    }
    return true;
  }
  const bool four = l.compression == BI_RLE4;
  size_t at = 0;
  int x = 0, y = 0;
  for (;;) {
    if (size - at < 2) return false;
    const int count = src[at], value = src[at + 1];
    at += 2;
    if (count > 0) {
      // A run: one index, or for RLE4 two indices by turns.
      if (y >= h || count > w - x) return false;
      for (int i = 0; i < count; ++i, ++x)
        put(x, y, static_cast<unsigned char>(four ? (i % 2 ? value & 0xF : value >> 4) : value));
    } else if (value == RLE_END_OF_LINE) {
      if (y >= h) return false;
      x = 0;
      ++y;
    } else if (value == RLE_END_OF_BITMAP) {
      return true;
    } else if (value == RLE_DELTA) {
      if (size - at < 2) return false;
      const int dx = src[at], dy = src[at + 1];
      at += 2;
      if (dx > w - x || dy >= h - y) return false;
      x += dx;
      y += dy;
    } else {
      // Literal indices, padded to a whole 16-bit word.
      const size_t bytes = four ? (static_cast<size_t>(value) + 1) / 2 : static_cast<size_t>(value);
      const size_t padded = (bytes + 1) / 2 * 2;
      if (y >= h || value > w - x || size - at < padded) return false;
      for (int i = 0; i < value; ++i, ++x) {
        const unsigned char b = src[at + (four ? i / 2 : i)];
        put(x, y, static_cast<unsigned char>(four ? (i % 2 ? b & 0xF : b >> 4) : b));
      }
      at += padded;
    }
  }
}

// A channel mask must be one run of at most 8 bits inside the pixel; masks must not overlap.
bool MasksSound(const uint32_t* masks, int count, int bitsPerPixel)
{
  uint32_t seen = 0;
  const uint32_t inside = bitsPerPixel >= 32 ? 0xFFFFFFFFu : (1u << bitsPerPixel) - 1;
  for (int i = 0; i < count; ++i) {
    const uint32_t m = masks[i];
    if (i == 3 && m == 0) continue;  // no alpha channel
    if (m == 0 || (m & ~inside) || (m & seen)) return false;
    const uint32_t low = m & (~m + 1);
    const uint32_t run = m + low;  // one run of bits: adding its lowest bit clears all of them
    if (run & m) return false;
    int width = 0;
    for (uint32_t r = m / low; r; r >>= 1) ++width;
    if (width > 8) return false;
    seen |= m;
  }
  return true;
}

// ERR_NONE, or the code of the first check the bytes fail.
int Check(const unsigned char* p, size_t size, bool needPixels, LAYOUT& out)
{
  if (!p) return CERRORCODE::ERR_POINTER_NULL;
  if (size < 2 || p[0] != 'B' || p[1] != 'M') return CERRORCODE::ERR_INVALID_VALUE;
  if (size < BMP_HEADER_BYTES) return CERRORCODE::ERR_INVALID_VALUE;
  const uint32_t infoSize = ReadU32(p + BMPFIELD::AT_INFO_SIZE);
  const uint32_t offBits = ReadU32(p + BMPFIELD::AT_OFF_BITS);
  const int32_t width = ReadInt32LE(p + BMPFIELD::AT_WIDTH);
  const int32_t height = ReadInt32LE(p + BMPFIELD::AT_HEIGHT);
  const int bits = ReadU16(p + BMPFIELD::AT_BIT_COUNT);
  const uint32_t compression = ReadU32(p + BMPFIELD::AT_COMPRESSION);
  const uint32_t clrUsed = ReadU32(p + BMPFIELD::AT_CLR_USED);

  if (infoSize < BMP_INFOHEADER_BYTES || infoSize > size - BMP_FILEHEADER_BYTES) return CERRORCODE::ERR_INVALID_VALUE;
  if (width <= 0 || height == 0 || height == INT_MIN) return CERRORCODE::ERR_INVALID_VALUE;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return CERRORCODE::ERR_INVALID_VALUE;
  const bool rle = (compression == BI_RLE8 && bits == 8) || (compression == BI_RLE4 && bits == 4);
  if (compression != BI_RGB && !rle && !(compression == BI_BITFIELDS && (bits == 16 || bits == 32))) {
    return CERRORCODE::ERR_INVALID_VALUE;
  }
  // Run-length pictures are stored bottom-up only.
  if (rle && height < 0) return CERRORCODE::ERR_INVALID_VALUE;
  // A few bytes of runs or packed bits may announce a picture far larger than themselves: pictures
  // read into a block of their own keep to the sides every picture reader allows.
  if ((rle || bits < 8) && (width > PICTURE_MAX_SIDE || height > PICTURE_MAX_SIDE || height < -PICTURE_MAX_SIDE)) {
    return CERRORCODE::ERR_INVALID_VALUE;
  }
  out = LAYOUT();
  out.width = width;
  out.height = height < 0 ? -height : height;
  out.topDown = height < 0;
  out.bitsPerPixel = bits < 8 ? 8 : bits;
  out.fileBits = bits;
  out.compression = compression;
  out.tableOffset = BMP_FILEHEADER_BYTES + static_cast<size_t>(infoSize);
  out.offBits = offBits;

  size_t headersEnd = out.tableOffset;
  if (compression == BI_BITFIELDS) {
    // The masks follow a 40-byte header, and lie inside the larger ones, at the same place.
    headersEnd = std::max<size_t>(headersEnd, BMP_HEADER_BYTES + BMP_MASK_BYTES);
    if (size < BMP_HEADER_BYTES + BMP_MASK_BYTES) return CERRORCODE::ERR_INVALID_VALUE;
    for (int i = 0; i < 3; ++i) out.masks[i] = ReadU32(p + BMPFIELD::AT_MASKS + 4 * i);
    if (bits == 32 && infoSize >= BMP_INFOHEADER_BYTES + 16 && size >= BMP_HEADER_BYTES + 16) {
      out.masks[3] = ReadU32(p + BMPFIELD::AT_MASKS + 12);
    }
    out.bitfields = true;
    if (!MasksSound(out.masks, 4, bits)) return CERRORCODE::ERR_INVALID_VALUE;
  }
  if (bits <= 8) {
    const uint32_t entries = 1u << bits;
    out.palette = clrUsed == 0 || clrUsed > entries ? static_cast<int>(entries) : static_cast<int>(clrUsed);
    headersEnd += 4 * static_cast<size_t>(out.palette);
  }
  if (offBits < headersEnd || offBits > size) return CERRORCODE::ERR_INVALID_VALUE;

  // The rows as held in memory: 1 and 4 bits become one index a byte.
  const long long bytesPerRow = static_cast<long long>(out.bitsPerPixel / 8) * width;
  const long long stride = StrideOf(out.bitsPerPixel, width);
  if (stride > kMaxRowBytes || stride * out.height > kMaxRowBytes) return CERRORCODE::ERR_INVALID_VALUE;
  out.bytesPerRow = static_cast<int>(bytesPerRow);
  out.stride = static_cast<int>(stride);
  if (!needPixels) return CERRORCODE::ERR_NONE;
  if (rle) {
    // The stream is what biSizeImage says, or the rest of the file when it says nothing.
    const uint32_t sizeImage = ReadU32(p + BMPFIELD::AT_SIZE_IMAGE);
    if (sizeImage > size - offBits) return CERRORCODE::ERR_INVALID_VALUE;
    out.streamBytes = sizeImage ? sizeImage : size - offBits;
    if (!ExpandRows(p + offBits, out.streamBytes, out, nullptr)) return CERRORCODE::ERR_INVALID_VALUE;
    return CERRORCODE::ERR_NONE;
  }
  const long long fileStride = StrideOf(bits, width);
  if (static_cast<unsigned long long>(fileStride * out.height) > size - offBits) return CERRORCODE::ERR_INVALID_VALUE;
  return CERRORCODE::ERR_NONE;
}

// 1- and 4-bit rows and RLE streams become an 8-bit block of the same palette, which every user
// of a bitmap reads; the source bytes are left as they are.
int Expand(const unsigned char* image, size_t size, const LAYOUT& l, unsigned char*& block, size_t& blockSize)
{
  const size_t table = 4 * static_cast<size_t>(l.palette);
  const size_t rows = static_cast<size_t>(l.stride) * static_cast<size_t>(l.height);
  blockSize = BMP_HEADER_BYTES + table + rows;
  block = static_cast<unsigned char*>(std::calloc(blockSize, 1));
  if (!block) return CERRORCODE::ERR_MEMORY_ALLOCATION;
  std::memcpy(block, image, BMP_HEADER_BYTES);
  std::memcpy(block + BMP_HEADER_BYTES, image + l.tableOffset, table);
  WriteInt32LE(block + BMPFIELD::AT_FILE_SIZE, static_cast<int>(blockSize));
  WriteInt32LE(block + BMPFIELD::AT_OFF_BITS, static_cast<int>(blockSize - rows));
  WriteInt32LE(block + BMPFIELD::AT_INFO_SIZE, BMP_INFOHEADER_BYTES);
  WriteInt32LE(block + BMPFIELD::AT_HEIGHT, l.height);
  WriteU16(block + BMPFIELD::AT_BIT_COUNT, 8);
  WriteInt32LE(block + BMPFIELD::AT_COMPRESSION, BI_RGB);
  WriteInt32LE(block + BMPFIELD::AT_SIZE_IMAGE, 0);
  WriteInt32LE(block + BMPFIELD::AT_CLR_USED, l.palette == BMP_MAX_PALETTE ? 0 : l.palette);
  const size_t stream = l.compression == BI_RGB ? size - l.offBits : l.streamBytes;
  if (!ExpandRows(image + l.offBits, stream, l, block + blockSize - rows)) {
    std::free(block);
    block = nullptr;
    return CERRORCODE::ERR_INVALID_VALUE;
  }
  return CERRORCODE::ERR_NONE;
}

}  // namespace bmpcheck

void SwapRows(unsigned char* a, unsigned char* b, size_t n)
{
  for (size_t i = 0; i < n; ++i) std::swap(a[i], b[i]);
}

}  // namespace

CBITMAP::CBITMAP()
  : m_ColourKey(0), m_LastResult(0), m_Image(nullptr), m_Source(nullptr), m_ImageSize(0), m_Locked(false)
{
  m_Error.SetClassName("CBITMAP");
  Clear();
}

CBITMAP::~CBITMAP() { Clear(); }

void CBITMAP::Forget()
{
  // A block read from the lent bytes is the bitmap's own.
  if (m_Source) std::free(m_Image);
  m_Source = nullptr;
  m_Image = nullptr;
  m_ImageSize = 0;
  m_Info = nullptr;
  m_ColorTable = nullptr;
  m_Bits = nullptr;
  m_Width = m_Height = m_BitsPerPixel = m_BytesPerRow = m_Stride = m_PaletteSize = 0;
  m_Rect = CRECT();
  m_Pixels.Clear();
  m_Locked = false;
}

void CBITMAP::Clear()
{
  std::free(m_Source);
  m_Source = nullptr;
  std::free(m_Image);
  m_Image = nullptr;
  Forget();
  m_ColourKey = 0;
  m_ColourKeyPattern = 0;
}

int CBITMAP::GetOffBits() const { return m_Image ? ReadInt32LE(m_Image + BMPFIELD::AT_OFF_BITS) : 0; }

void CBITMAP::TakeLayout(unsigned char* image, size_t size, bool withPixels)
{
  // Called only on blocks that passed bmpcheck::Check.
  bmpcheck::LAYOUT l;
  bmpcheck::Check(image, size, withPixels, l);
  m_Image = image;
  m_ImageSize = size;
  m_Info = reinterpret_cast<BITMAPINFO*>(image + BMP_FILEHEADER_BYTES);
  m_ColorTable = reinterpret_cast<RGBQUAD*>(image + l.tableOffset);
  m_Bits = withPixels ? image + l.offBits : nullptr;
  m_Width = l.width;
  m_Height = l.height;
  m_BitsPerPixel = l.bitsPerPixel;
  m_BytesPerRow = l.bytesPerRow;
  m_Stride = l.stride;
  m_PaletteSize = l.palette;
  m_Rect = CRECT(0, 0, m_Width, m_Height);
  if (l.bitfields) m_Format.Setup(l.bitsPerPixel, l.masks[3], l.masks[0], l.masks[1], l.masks[2]);
  else m_Format.SetFromBitmapHeader(&m_Info->bmiHeader);
}

bool CBITMAP::ParseBlock(unsigned char* image, size_t size, bool needPixels)
{
  bmpcheck::LAYOUT l;
  const int code = bmpcheck::Check(image, size, needPixels, l);
  if (code != ERR_NONE) return Fail(code);
  if (needPixels && bmpcheck::NeedsExpansion(l)) {
    size_t blockSize = 0;
    unsigned char* block = nullptr;
    const int expanded = bmpcheck::Expand(image, size, l, block, blockSize);
    if (expanded != ERR_NONE) return Fail(expanded);
    TakeLayout(block, blockSize, true);
    m_Source = image;
    return true;
  }
  if (l.topDown) {
    // Rows of a top-down picture are put in the bottom-up order every user of the block expects.
    if (needPixels) {
      unsigned char* rows = image + l.offBits;
      for (int y = 0; y < l.height / 2; ++y) {
        SwapRows(rows + static_cast<size_t>(y) * l.stride, rows + static_cast<size_t>(l.height - 1 - y) * l.stride,
                 static_cast<size_t>(l.stride));
      }
    }
    WriteInt32LE(image + BMPFIELD::AT_HEIGHT, l.height);
  }
  // GDI reads as many colour-table entries as biClrUsed says (at most 256): the count is made to
  // say what the checked table holds, and nothing for pictures that use no table.
  WriteInt32LE(image + BMPFIELD::AT_CLR_USED, l.palette == BMP_MAX_PALETTE ? 0 : l.palette);
  TakeLayout(image, size, needPixels);
  return true;
}

bool CBITMAP::CheckHeader(const unsigned char* image, size_t size, int& width, int& height)
{
  bmpcheck::LAYOUT l;
  if (bmpcheck::Check(image, size, true, l) != ERR_NONE) return false;
  width = l.width;
  height = l.height;
  return true;
}

bool CBITMAP::LoadFromMemory(unsigned char* image, size_t size)
{
  m_Error.SetError(ERR_NONE);
  if (!image) return Fail(ERR_POINTER_NULL);
  Clear();
  // The block is the bitmap's from here on, parsed or not: the next Clear frees it.
  m_Image = image;
  m_ImageSize = size;
  return ParseBlock(image, size, true);
}

bool CBITMAP::LoadFile(const char* name, const char* pack, const PACK_ENTRY* entry)
{
  m_Error.SetError(ERR_NONE);
  Clear();
  CFILE file;
  if (!file.Load(name, pack, -1, entry, true) || !file.GetData()) return Fail(ERR_LOAD);
  unsigned char* bytes = file.GetData();
  const int size = file.GetDataSize();
  file.Detach();
  return LoadFromMemory(bytes, static_cast<size_t>(size));
}

bool CBITMAP::Create(int width, int height, int bitsPerPixel, int paletteSize)
{
  m_Error.SetError(ERR_NONE);
  if (width < 0 || height < 0 || (bitsPerPixel != 8 && bitsPerPixel != 16 && bitsPerPixel != 24 && bitsPerPixel != 32))
    return Fail(ERR_INVALID_VALUE);
  if (bitsPerPixel == 8 && paletteSize > BMP_MAX_PALETTE) return Fail(ERR_INVALID_VALUE);
  const long long stride = bmpcheck::StrideOf(bitsPerPixel, width);
  if (stride > kMaxRowBytes || stride * height > kMaxRowBytes) return Fail(ERR_INVALID_VALUE);
  Clear();
  // An empty palette would write biClrUsed 0, which every reader takes for 256 entries.
  const int palette = bitsPerPixel != 8 ? 0 : paletteSize <= 0 ? BMP_MAX_PALETTE : paletteSize;
  const size_t tableBytes = bitsPerPixel == 8    ? 4 * static_cast<size_t>(palette)
                            : bitsPerPixel == 16 ? BMP_MASK_BYTES
                                                 : 0;
  const size_t rows = static_cast<size_t>(stride * height);
  const size_t blockSize = BMP_HEADER_BYTES + tableBytes + rows;
  unsigned char* block = static_cast<unsigned char*>(std::calloc(blockSize, 1));
  if (!block) return Fail(ERR_MEMORY_ALLOCATION);

  block[0] = 'B';
  block[1] = 'M';
  WriteInt32LE(block + BMPFIELD::AT_FILE_SIZE, static_cast<int>(blockSize));
  WriteInt32LE(block + BMPFIELD::AT_OFF_BITS, static_cast<int>(blockSize - rows));
  WriteInt32LE(block + BMPFIELD::AT_INFO_SIZE, BMP_INFOHEADER_BYTES);
  WriteInt32LE(block + BMPFIELD::AT_WIDTH, width);
  WriteInt32LE(block + BMPFIELD::AT_HEIGHT, height);
  WriteU16(block + BMPFIELD::AT_PLANES, 1);
  WriteU16(block + BMPFIELD::AT_BIT_COUNT, static_cast<uint16_t>(bitsPerPixel));
  if (bitsPerPixel == 16) {
    WriteInt32LE(block + BMPFIELD::AT_COMPRESSION, BI_BITFIELDS);
    WriteInt32LE(block + BMPFIELD::AT_MASKS, 0x7C00);
    WriteInt32LE(block + BMPFIELD::AT_MASKS + 4, 0x3E0);
    WriteInt32LE(block + BMPFIELD::AT_MASKS + 8, 0x1F);
  }
  if (bitsPerPixel == 8) WriteInt32LE(block + BMPFIELD::AT_CLR_USED, palette == BMP_MAX_PALETTE ? 0 : palette);

  if (width == 0 || height == 0) {
    // Nothing to read back through the checks of a file: the layout is taken as made.
    m_Image = block;
    m_ImageSize = blockSize;
    m_Info = reinterpret_cast<BITMAPINFO*>(block + BMP_FILEHEADER_BYTES);
    m_ColorTable = reinterpret_cast<RGBQUAD*>(block + BMP_HEADER_BYTES);
    m_Bits = block + blockSize - rows;
    m_Width = width;
    m_Height = height;
    m_BitsPerPixel = bitsPerPixel;
    m_BytesPerRow = bitsPerPixel / 8 * width;
    m_Stride = static_cast<int>(stride);
    m_PaletteSize = palette;
    m_Rect = CRECT(0, 0, width, height);
    m_Format.SetFromBitmapHeader(&m_Info->bmiHeader);
    return true;
  }
  TakeLayout(block, blockSize, true);
  return true;
}

bool CBITMAP::SaveToFile(const char* path)
{
  m_Error.SetError(ERR_NONE);
  if (!path || !m_Image || !m_Bits) return Fail(ERR_POINTER_NULL);
  const int offBits = GetOffBits();
  std::vector<unsigned char> headers(m_Image, m_Image + offBits);
  WriteInt32LE(headers.data() + BMPFIELD::AT_FILE_SIZE, static_cast<int>(offBits + GetRowBytes()));
  CSAFESAVE out;
  if (!out.Open(path)) return Fail(ERR_OPEN);
  if (!out.Write(headers.data(), offBits) || !out.Write(m_Bits, static_cast<int>(GetRowBytes())) || !out.Commit()) {
    return Fail(ERR_SAVE);
  }
  return true;
}

bool CBITMAP::Lock(const CRECT& rect)
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits) return Fail(ERR_POINTER_NULL);
  if (m_Locked) return Fail(ERR_LOCK_ALREADY);
  CRECT area = rect;
  if (area.IsEqual(0, 0, 0, 0)) area = m_Rect;
  if (!area.IsValid()) return Fail(ERR_INVALID_VALUE);
  if (area.left < 0 || area.top < 0 || area.right > m_Width || area.bottom > m_Height) return Fail(ERR_AREA_CHECK);
  m_Pixels.Attach(m_Bits, m_Width, m_Height, m_BitsPerPixel, m_Stride, &m_Format, true, area);
  if (m_BitsPerPixel == 8) m_Pixels.SetPalette(m_ColorTable, m_PaletteSize);
  m_Pixels.row = m_Pixels.GetPixelAddress(area.left, area.top, true);
  m_Locked = true;
  return true;
}

bool CBITMAP::Unlock()
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits) return Fail(ERR_POINTER_NULL);
  if (!m_Locked) return Fail(ERR_UNLOCK_ALREADY);
  m_Pixels.Clear();
  m_Locked = false;
  return true;
}

bool CBITMAP::CopyHeaderFrom(const CBITMAP* source)
{
  m_Error.SetError(ERR_NONE);
  Clear();
  if (!source || !source->m_Image || !source->m_Bits) return Fail(ERR_POINTER_NULL);
  const size_t headerBytes = static_cast<size_t>(source->GetOffBits());
  unsigned char* block = static_cast<unsigned char*>(std::malloc(headerBytes));
  if (!block) return Fail(ERR_MEMORY_ALLOCATION);
  std::memcpy(block, source->m_Image, headerBytes);
  m_Image = block;
  m_ImageSize = headerBytes;
  return ParseBlock(block, headerBytes, false);
}

bool CBITMAP::SetPixelMemory(unsigned char* bits)
{
  m_Error.SetError(ERR_NONE);
  if (!m_Image || !bits) return Fail(ERR_POINTER_NULL);
  if (m_Locked) return Fail(ERR_LOCK_ALREADY);
  m_Bits = bits;
  return true;
}

bool CBITMAP::Blit(CBITMAP* source, int x, int y, CRECT sourceRect)
{
  m_Error.SetError(ERR_NONE);
  if (!source || !m_Bits || !source->m_Bits) return Fail(ERR_POINTER_NULL);
  if (source->m_BitsPerPixel != m_BitsPerPixel) return Fail(ERR_INVALID_VALUE);
  if (sourceRect.IsEqual(0, 0, 0, 0)) sourceRect = source->m_Rect;
  // Both rectangles in picture rows (top row 0), as Lock takes them: the source is cut to its
  // picture first, then the placed copy to this one.
  CRECT clipped = sourceRect.Intersect(source->m_Rect);
  if (!clipped.IsValid()) return Fail(ERR_AREA_CHECK);
  x += clipped.left - sourceRect.left;
  y += clipped.top - sourceRect.top;
  if (!m_Rect.ClipBlit(x, y, clipped)) return Fail(ERR_AREA_CHECK);
  const CRECT dest(x, y, x + clipped.Width(), y + clipped.Height());
  if (!Lock(dest)) return false;
  if (!source->Lock(clipped)) {
    Unlock();
    return Fail(source->GetError());
  }
  CEFFECT effect;
  effect.SetBuffers(&m_Pixels, &source->m_Pixels);
  const bool drawn = effect.Run(CEFFECT::TYPE_COPY);
  if (m_BitsPerPixel == 8) {
    const int entries = std::min(m_PaletteSize, source->m_PaletteSize);
    std::memcpy(m_ColorTable, source->m_ColorTable, 4 * static_cast<size_t>(entries));
  }
  source->Unlock();
  Unlock();
  return drawn ? true : Fail(ERR_INVALID_VALUE);
}

bool CBITMAP::CopyFrom(CBITMAP* source)
{
  m_Error.SetError(ERR_NONE);
  if (!source || !source->m_Bits) return Fail(ERR_POINTER_NULL);
  if (!Create(source->m_Width, source->m_Height, source->m_BitsPerPixel, source->m_PaletteSize)) return false;
  if (m_Width == 0 || m_Height == 0) return true;
  return Blit(source, 0, 0, CRECT());
}

bool CBITMAP::SwapRedBlue()
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits) return Fail(ERR_POINTER_NULL);
  if (m_BitsPerPixel != 24) return Fail(ERR_INVALID_VALUE);
  for (int y = 0; y < m_Height; ++y) {
    unsigned char* p = m_Bits + static_cast<size_t>(y) * m_Stride;
    for (int x = 0; x < m_Width; ++x, p += 3) std::swap(p[0], p[2]);
  }
  return true;
}

bool CBITMAP::FlipVertical()
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits) return Fail(ERR_POINTER_NULL);
  for (int y = 0; y < m_Height / 2; ++y) {
    SwapRows(m_Bits + static_cast<size_t>(y) * m_Stride, m_Bits + static_cast<size_t>(m_Height - 1 - y) * m_Stride,
             static_cast<size_t>(m_Stride));
  }
  return true;
}

bool CBITMAP::SwapPaletteIndices(int a, int b)
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits) return Fail(ERR_POINTER_NULL);
  if (m_BitsPerPixel != 8 || a == b || a < 0 || b < 0 || a >= m_PaletteSize || b >= m_PaletteSize)
    return Fail(ERR_INVALID_VALUE);
  for (int y = 0; y < m_Height; ++y) {
    unsigned char* p = m_Bits + static_cast<size_t>(y) * m_Stride;
    for (int x = 0; x < m_Width; ++x) {
      if (p[x] == a) p[x] = static_cast<unsigned char>(b);
      else if (p[x] == b) p[x] = static_cast<unsigned char>(a);
    }
  }
  std::swap(m_ColorTable[a], m_ColorTable[b]);
  return true;
}

bool CBITMAP::RotatePalette(int n)
{
  m_Error.SetError(ERR_NONE);
  if (m_BitsPerPixel != 8) return Fail(ERR_INVALID_VALUE);
  if (!m_ColorTable || !m_Bits || m_PaletteSize <= 0) return Fail(ERR_POINTER_NULL);
  n %= m_PaletteSize;
  if (n < 0) n += m_PaletteSize;
  if (n == 0) return true;
  std::vector<RGBQUAD> old(m_ColorTable, m_ColorTable + m_PaletteSize);
  for (int i = 0; i < m_PaletteSize; ++i) m_ColorTable[i] = old[(i - n + m_PaletteSize) % m_PaletteSize];
  // Indices past the table stay as they are: they name no entry before or after.
  for (int y = 0; y < m_Height; ++y) {
    unsigned char* p = m_Bits + static_cast<size_t>(y) * m_Stride;
    for (int x = 0; x < m_Width; ++x)
      if (p[x] < m_PaletteSize) p[x] = static_cast<unsigned char>((p[x] + n) % m_PaletteSize);
  }
  return true;
}

bool CBITMAP::ResizePalette(int n)
{
  m_Error.SetError(ERR_NONE);
  if (!m_Bits || !m_Image) return Fail(ERR_POINTER_NULL);
  if (m_BitsPerPixel != 8) return Fail(ERR_INVALID_VALUE);
  if (n < 1 || n > 255) return Fail(ERR_AREA_CHECK);
  // Rows lent by a canvas cannot move into a new block.
  if (m_Bits < m_Image || m_Bits >= m_Image + m_ImageSize) return Fail(ERR_INVALID_VALUE);
  const size_t rows = GetRowBytes();
  const size_t blockSize = BMP_HEADER_BYTES + 4 * static_cast<size_t>(n) + rows;
  unsigned char* block = static_cast<unsigned char*>(std::calloc(blockSize, 1));
  if (!block) return Fail(ERR_MEMORY_ALLOCATION);
  std::memcpy(block, m_Image, BMP_HEADER_BYTES);
  WriteInt32LE(block + BMPFIELD::AT_INFO_SIZE, BMP_INFOHEADER_BYTES);
  std::memcpy(block + BMP_HEADER_BYTES, m_ColorTable, 4 * static_cast<size_t>(std::min(n, m_PaletteSize)));
  std::memcpy(block + blockSize - rows, m_Bits, rows);
  WriteInt32LE(block + BMPFIELD::AT_FILE_SIZE, static_cast<int>(blockSize));
  WriteInt32LE(block + BMPFIELD::AT_OFF_BITS, static_cast<int>(blockSize - rows));
  WriteInt32LE(block + BMPFIELD::AT_CLR_USED, n);
  const int32_t key = m_ColourKey;
  Clear();
  TakeLayout(block, blockSize, true);
  m_ColourKey = key;
  return true;
}

bool CBITMAP::SetPaletteEntry(int index, int r, int g, int b)
{
  m_Error.SetError(ERR_NONE);
  if (!m_ColorTable || m_BitsPerPixel != 8) return Fail(ERR_POINTER_NULL);
  index &= 0xFF;
  if (index >= m_PaletteSize) return Fail(ERR_AREA_CHECK);
  m_ColorTable[index].rgbBlue = static_cast<BYTE>(b);
  m_ColorTable[index].rgbGreen = static_cast<BYTE>(g);
  m_ColorTable[index].rgbRed = static_cast<BYTE>(r);
  m_ColorTable[index].rgbReserved = 0;
  return true;
}

void CBITMAP::SetColourKey(uint32_t color)
{
  m_ColourKey = m_Format.ColorToPixel16(color);
  const uint64_t key = static_cast<uint16_t>(m_ColourKey);
  m_ColourKeyPattern = key | key << 16 | key << 32 | key << 48;
}
