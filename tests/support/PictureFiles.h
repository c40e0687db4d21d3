// Pictures for the Direct3D tests: PNG and JPEG files through the decoder libraries' own
// encoders, DDS and TGA files written field by field, a bitmap with an unusual header, and pictures read back off a device.
#pragma once
#include <d3d9.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>
#include "BackBuffer.h"
#include "GameWriter.h"

namespace halvotest {

// Pixels as 0xAARRGGBB, rows top to bottom: the record the back-buffer read-back fills.
using Picture = lumentest::BackBufferPixels;

// A picture whose every pixel differs from its neighbours: the colour names the place.
Picture PatternPicture(int width, int height, bool withAlpha);
Picture SolidPicture(int width, int height, uint32_t argb);
// Opaque gradients with no sharp edge, for lossy formats.
Picture SmoothPicture(int width, int height);

// The PNG forms a game's tools write: RGBA, gray, RGB without alpha, 16 bits a channel, interlaced.
enum class PngForm { Rgba, Gray, Rgb, Rgb16, InterlacedRgba };
Bytes PngFile(const Picture& picture);  // RGBA
Bytes PngFileAs(const Picture& picture, PngForm form);
Bytes JpegFile(const Picture& picture, int quality);
// A 24-bit bitmap whose info header is 44 bytes long: a plain bitmap reader takes it, D3DX does not.
Bytes OddHeaderBmpFile(const Picture& picture);

// Pictures the platform's decoder reads: an uncompressed A8R8G8B8 DDS of one level, and a 32-bit
// true-colour TGA stored top-down, with run-length packets when rle is set.
Bytes DdsFile(const Picture& picture);
Bytes TgaFile(const Picture& picture, bool rle);

// The bytes of a picture followed by more (a trailer).
Bytes Joined(Bytes a, const Bytes& b);

// The back buffer (or any render target surface) as a picture, through a system-memory copy;
// alpha reads as 0.
Picture ReadBack(IDirect3DDevice9* device, IDirect3DSurface9* target = nullptr);
// A bitmap file the program saved, read with the engine's own reader; empty when it cannot be
// read. bits, when given, receives its bits per pixel.
Picture ReadBmpFile(const std::string& path, int* bits = nullptr);
// Channels of two colours differ by at most tolerance each (alpha ignored unless asked).
bool NearColour(uint32_t a, uint32_t b, int tolerance, bool withAlpha = false);
std::string Hex(uint32_t v);

// Decoders: the bare libraries into memory, as the benchmarks compare with.
bool DecodePng(const Bytes& file, Picture& out);
bool DecodeJpeg(const Bytes& file, Picture& out);
// The same JPEG decode into rows that rowsFor(width, height, pitch) hands out (null: refused).
using JpegRows = std::function<unsigned char*(int width, int height, int& pitch)>;
bool DecodeJpegTo(const Bytes& file, const JpegRows& rowsFor);

}  // namespace halvotest
