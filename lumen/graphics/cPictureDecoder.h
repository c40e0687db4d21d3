// PNG and JPEG pictures decoded with libpng and libjpeg straight into the locked level of a
// texture: D3DX under Wine goes through a generic pixel conversion that costs several times the
// decoding itself. Damaged data is refused (never read past the bytes given).
#pragma once
#include <windows.h>
#include <d3dx9.h>
#include <cstddef>

// Far larger than any texture a device makes; keeps the row arithmetic of every reader inside 32 bits.
const int PICTURE_MAX_SIDE = 16384;

struct PICTUREINFO {
  int width = 0;
  int height = 0;
  bool alpha = false;
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
};

bool IsPngSignature(const unsigned char* data, size_t size);
bool IsJpegSignature(const unsigned char* data, size_t size);
// True for PNG and JPEG bytes whose header reads; the size and kind go into info.
bool ProbePicture(const unsigned char* data, size_t size, PICTUREINFO& info);
// Writes info.height rows of info.width 32-bit pixels (blue, green, red, alpha bytes; opaque
// where the picture has no alpha) pitch bytes apart. False when the data is damaged.
bool DecodePicture(const unsigned char* data, size_t size, const PICTUREINFO& info, unsigned char* pixels, int pitch);
