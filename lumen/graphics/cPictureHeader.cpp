// Header checks of the picture kinds that D3DX decodes, before it sees the bytes.
#include "graphics/cPictureHeader.h"
#include <cstdint>
#include "graphics/cBitmap.h"

namespace {

// Reads byte by byte, so p needs no alignment. The top byte is widened before its shift because
// 0x80 or more would not fit a signed int.
uint32_t U32(const unsigned char* p)
{
  return static_cast<uint32_t>(p[0] | p[1] << 8 | p[2] << 16) | uint32_t(p[3]) << 24;
}
uint32_t U16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | p[1] << 8); }

// Sides of 1 to 16384 pass. The upper bound also keeps the size products below small: 16384 x
// 16384 pixels of 4 bytes are 2^30 bytes.
bool SideFits(uint32_t side) { return side > 0 && side <= static_cast<uint32_t>(PICTURE_MAX_SIDE); }

// ---- DDS: one plain 2D picture, its levels inside the bytes.

const uint32_t kDdsMagic = 0x20534444u;  // "DDS "
const uint32_t kDdsFourCc = 0x4u;
const uint32_t kDdsCubeMap = 0x200u;
const uint32_t kDdsVolume = 0x200000u;

// The first character lands in the low byte, which matches what U32 reads from the same four
// characters in file order.
uint32_t FourCc(char a, char b, char c, char d)
{
  return static_cast<uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(c)) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(d)) << 24;
}

// Bytes of one level: 4 x 4 blocks for the compressed kinds, whole rows for the others; 0 for a
// kind that is not read.
unsigned long long DdsLevelBytes(uint32_t pfFlags, uint32_t fourCc, uint32_t bits, uint32_t width, uint32_t height)
{
  if (pfFlags & kDdsFourCc) {
    unsigned long long block;
    if (fourCc == FourCc('D', 'X', 'T', '1')) block = 8;
    else if (fourCc == FourCc('D', 'X', 'T', '2') || fourCc == FourCc('D', 'X', 'T', '3') ||
             fourCc == FourCc('D', 'X', 'T', '4') || fourCc == FourCc('D', 'X', 'T', '5'))
      block = 16;
    else return 0;
    // Partial blocks count as whole ones: a 10 x 5 DXT1 level has 3 x 2 blocks of 8 bytes, 48 in
    // all.
    return block * ((width + 3) / 4) * ((height + 3) / 4);
  }
  if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
  return static_cast<unsigned long long>(width) * (bits / 8) * height;
}

bool CheckDds(const unsigned char* p, size_t size, PICTUREINFO& info)
{
  // The size test comes first, so every fixed offset read below lies inside the bytes.
  if (size < DDSFIELD::HEADER_BYTES || U32(p + DDSFIELD::AT_MAGIC) != kDdsMagic) return false;
  if (U32(p + DDSFIELD::AT_SIZE) != DDSFIELD::DESCRIPTION_BYTES) return false;
  if (U32(p + DDSFIELD::AT_PF_SIZE) != DDSFIELD::PIXELFORMAT_BYTES) return false;
  const uint32_t width = U32(p + DDSFIELD::AT_WIDTH), height = U32(p + DDSFIELD::AT_HEIGHT);
  if (!SideFits(width) || !SideFits(height)) return false;
  // The loader makes 2D textures: cube maps and volumes are not pictures of it.
  if (U32(p + DDSFIELD::AT_CAPS2) & (kDdsCubeMap | kDdsVolume)) return false;
  const uint32_t pfFlags = U32(p + DDSFIELD::AT_PF_FLAGS), fourCc = U32(p + DDSFIELD::AT_PF_FOURCC);
  const uint32_t bits = U32(p + DDSFIELD::AT_PF_BITS);
  // The count of levels is taken whatever the flags say: the platform's reader takes it so too.
  uint32_t levels = U32(p + DDSFIELD::AT_MIPMAPS);
  if (levels == 0) levels = 1;
  // The longest possible chain halves the larger side down to 1: 256 allows 9 levels. Refusing
  // more also bounds the loop below, whatever count the file states.
  uint32_t most = 1;
  for (uint32_t side = width > height ? width : height; side > 1; side >>= 1) ++most;
  if (levels > most) return false;
  unsigned long long total = 0;
  uint32_t w = width, h = height;
  for (uint32_t level = 0; level < levels; ++level) {
    const unsigned long long bytes = DdsLevelBytes(pfFlags, fourCc, bits, w, h);
    // Zero means an unsupported pixel kind, since both sides stay at least 1.
    if (bytes == 0) return false;
    total += bytes;
    // A side stops at 1 while the other goes on shrinking: 8 x 2, 4 x 1, 2 x 1, 1 x 1.
    w = w > 1 ? w / 2 : 1;
    h = h > 1 ? h / 2 : 1;
  }
  // The header size was checked at the top, so this cannot wrap. Extra bytes after the last level
  // are accepted.
  if (total > size - DDSFIELD::HEADER_BYTES) return false;
  info.width = static_cast<int>(width);
  info.height = static_cast<int>(height);
  // Any four-character format is reported as having alpha, DXT1 included; for the rest, bit 0x1 of
  // the pixel flags decides.
  info.alpha = (pfFlags & kDdsFourCc) != 0 || (pfFlags & 0x1u) != 0;
  info.fileFormat = D3DXIFF_DDS;
  return true;
}

// ---- TGA: the colour map and every pixel packet inside the bytes.

struct TGAHEADER {
  uint32_t idLength, mapType, imageType, mapLength, mapBits, width, height, bits;
};

// Reads fixed offsets without a test, so both callers first make sure that HEADER_BYTES are there.
TGAHEADER ReadTga(const unsigned char* p)
{
  return TGAHEADER{p[TGAFIELD::AT_ID_LENGTH],        p[TGAFIELD::AT_MAP_TYPE], p[TGAFIELD::AT_IMAGE_TYPE],
                   U16(p + TGAFIELD::AT_MAP_LENGTH), p[TGAFIELD::AT_MAP_BITS], U16(p + TGAFIELD::AT_WIDTH),
                   U16(p + TGAFIELD::AT_HEIGHT),     p[TGAFIELD::AT_BITS]};
}

bool TgaHeaderSound(const TGAHEADER& t)
{
  // Type 10 becomes base 2. Any other stray bit stays in base and falls to the default case, which
  // refuses it.
  const uint32_t base = t.imageType & ~static_cast<uint32_t>(TGAFIELD::TYPE_RLE);
  if (t.imageType != base && t.imageType != (base | TGAFIELD::TYPE_RLE)) return false;
  if (t.mapType > 1 || !SideFits(t.width) || !SideFits(t.height)) return false;
  // Checked for every picture with a map, even a true-colour one, because CheckTga needs the entry
  // size to step over the map.
  if (t.mapType == 1 && t.mapBits != 15 && t.mapBits != 16 && t.mapBits != 24 && t.mapBits != 32) return false;
  switch (base) {
    case TGAFIELD::TYPE_MAPPED: return t.mapType == 1 && t.mapLength > 0 && t.bits == 8;
    case TGAFIELD::TYPE_TRUECOLOR: return t.bits == 15 || t.bits == 16 || t.bits == 24 || t.bits == 32;
    case TGAFIELD::TYPE_GRAY: return t.bits == 8;
    default: return false;
  }
}

bool CheckTga(const unsigned char* p, size_t size, PICTUREINFO& info)
{
  if (size < TGAFIELD::HEADER_BYTES) return false;
  const TGAHEADER t = ReadTga(p);
  if (!TgaHeaderSound(t)) return false;
  // Rounds up to whole bytes, so a 15-bit pixel takes 2.
  const size_t pixelBytes = (t.bits + 7) / 8;
  const size_t mapBytes = t.mapType == 1 ? static_cast<size_t>(t.mapLength) * ((t.mapBits + 7) / 8) : 0;
  // The pixels start after the header, the id text and the map: no id and 256 entries of 24 bits
  // put them at 18 + 768 = 786.
  size_t at = TGAFIELD::HEADER_BYTES + t.idLength + mapBytes;
  // Keeps size - at from wrapping in the tests that follow.
  if (at > size) return false;
  unsigned long long left = static_cast<unsigned long long>(t.width) * t.height;
  if (!(t.imageType & TGAFIELD::TYPE_RLE)) {
    if (left * pixelBytes > size - at) return false;
  } else {
    // Every packet: a count byte, then one pixel repeated or that many pixels; none runs past
    // the picture's last pixel. Each packet takes a byte, so the walk ends with the bytes.
    while (left > 0) {
      if (at >= size) return false;
      const unsigned char head = p[at++];
      // The low seven bits hold the count less one. With 24-bit pixels, head 0x83 repeats one
      // pixel 4 times from 3 bytes, while 0x03 brings 4 pixels in 12 bytes.
      const unsigned long long count = (head & 0x7Fu) + 1u;
      if (count > left) return false;
      const unsigned long long data = (head & 0x80u) ? pixelBytes : count * pixelBytes;
      // Tested before at moves, so at never passes size.
      if (data > size - at) return false;
      at += static_cast<size_t>(data);
      left -= count;
    }
  }
  info.width = static_cast<int>(t.width);
  info.height = static_cast<int>(t.height);
  info.alpha = t.bits == 32;
  info.fileFormat = D3DXIFF_TGA;
  return true;
}

}  // namespace

// TGA is tried last: it has no signature, and its test would otherwise get to judge bytes that one
// of the signatures identifies.
PICTUREKIND PictureKindOf(const unsigned char* data, size_t size)
{
  if (!data) return PICTUREKIND_UNKNOWN;
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') return PICTUREKIND_BMP;
  if (IsPngSignature(data, size)) return PICTUREKIND_PNG;
  if (IsJpegSignature(data, size)) return PICTUREKIND_JPEG;
  if (size >= 4 && U32(data) == kDdsMagic) return PICTUREKIND_DDS;
  if (size >= TGAFIELD::HEADER_BYTES && TgaHeaderSound(ReadTga(data))) return PICTUREKIND_TGA;
  return PICTUREKIND_UNKNOWN;
}

bool CheckPictureHeader(const unsigned char* data, size_t size, PICTUREINFO& info)
{
  // Clears what an earlier picture left in info; the BMP case relies on this for alpha, which it
  // does not set.
  info = PICTUREINFO();
  switch (PictureKindOf(data, size)) {
    case PICTUREKIND_BMP: {
      if (!CBITMAP::CheckHeader(data, size, info.width, info.height)) return false;
      info.fileFormat = D3DXIFF_BMP;
      return true;
    }
    case PICTUREKIND_PNG:
    case PICTUREKIND_JPEG: return ProbePicture(data, size, info);
    case PICTUREKIND_DDS: return CheckDds(data, size, info);
    case PICTUREKIND_TGA: return CheckTga(data, size, info);
    default: return false;
  }
}
