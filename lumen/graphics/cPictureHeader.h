// The gate before the platform's picture decoder: the kind of a picture file, and its header read
// and checked against the size of the bytes. BMP headers are read by the bitmap reader
// (cBitmap.cpp), PNG and JPEG headers by their decoders (cPictureDecoder.cpp), DDS and TGA headers
// here. Bytes of any other kind never reach D3DX.
#pragma once
#include <cstddef>
#include "graphics/cPictureDecoder.h"

enum PICTUREKIND {
  PICTUREKIND_UNKNOWN,
  PICTUREKIND_BMP,
  PICTUREKIND_PNG,
  PICTUREKIND_JPEG,
  PICTUREKIND_DDS,
  PICTUREKIND_TGA,
};

// The kind by the file's signature (TGA, which has none, by a header that reads as one).
PICTUREKIND PictureKindOf(const unsigned char* data, size_t size);

// True when the header lies inside the bytes, its numbers are sound and the pixels it announces
// fit in what follows it; the size goes into info.
bool CheckPictureHeader(const unsigned char* data, size_t size, PICTUREINFO& info);

// Field offsets of the two headers read here (little-endian).
struct DDSFIELD {
  enum {
    AT_MAGIC = 0,
    AT_SIZE = 4,
    AT_FLAGS = 8,
    AT_HEIGHT = 12,
    AT_WIDTH = 16,
    AT_PITCH = 20,
    AT_DEPTH = 24,
    AT_MIPMAPS = 28,
    AT_PF_SIZE = 76,
    AT_PF_FLAGS = 80,
    AT_PF_FOURCC = 84,
    AT_PF_BITS = 88,
    AT_CAPS2 = 112,
    HEADER_BYTES = 128,  // magic and the 124-byte header
    DESCRIPTION_BYTES = 124,
    PIXELFORMAT_BYTES = 32,
  };
};

struct TGAFIELD {
  enum {
    AT_ID_LENGTH = 0,
    AT_MAP_TYPE = 1,
    AT_IMAGE_TYPE = 2,
    AT_MAP_FIRST = 3,
    AT_MAP_LENGTH = 5,
    AT_MAP_BITS = 7,
    AT_WIDTH = 12,
    AT_HEIGHT = 14,
    AT_BITS = 16,
    AT_DESCRIPTOR = 17,
    HEADER_BYTES = 18,
  };
  enum { TYPE_MAPPED = 1, TYPE_TRUECOLOR = 2, TYPE_GRAY = 3, TYPE_RLE = 8 };
};
