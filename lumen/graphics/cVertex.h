// The four vertex layouts of the library, each with its flexible-vertex-format code.
#pragma once
#include <d3d9.h>

// Position, normal, one texture coordinate pair.
struct NVERTEX {
  float x = 0, y = 0, z = 0;
  float nx = 0, ny = 0, nz = 0;
  float tu = 0, tv = 0;

  static const DWORD FVF = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
  static DWORD GetFVF() { return FVF; }
  void SetPosition(float px, float py, float pz);
  void SetNormal(float x_, float y_, float z_);
  void SetTexCoord(float u, float v);
};

// Position with diffuse and specular colours.
struct LVERTEX {
  float x = 0, y = 0, z = 0;
  D3DCOLOR diffuse = 0;
  D3DCOLOR specular = 0xFFFFFFFF;
  float tu = 0, tv = 0;

  static const DWORD FVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
  static DWORD GetFVF() { return FVF; }
  void SetPosition(float px, float py, float pz);
  void SetTexCoord(float u, float v);
};

// Pre-transformed: screen position and reciprocal w.
struct TLVERTEX {
  float x = 0, y = 0, z = 0.9f, rhw = 1.0f;
  D3DCOLOR diffuse = 0xFFFFFFFF;
  D3DCOLOR specular = 0;
  float tu = 0, tv = 0;

  static const DWORD FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;
  static DWORD GetFVF() { return FVF; }
  void SetPosition(float px, float py, float pz);
  void SetTexCoord(float u, float v);
  void Copy(const TLVERTEX& other) { *this = other; }
};

// Pre-transformed with two texture coordinate pairs.
struct TLVERTEX2 {
  float x = 0, y = 0, z = 0.9f, rhw = 1.0f;
  D3DCOLOR diffuse = 0xFFFFFFFF;
  D3DCOLOR specular = 0;
  float tu0 = 0, tv0 = 0;
  float tu1 = 0, tv1 = 0;

  static const DWORD FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX2;
  static DWORD GetFVF() { return FVF; }
  void SetPosition(float px, float py, float pz);
  // Set 1 writes the second pair, any other the first.
  void SetTexCoord(float u, float v, int set);
};

static_assert(sizeof(NVERTEX) == 32 && sizeof(LVERTEX) == 28 && sizeof(TLVERTEX) == 32 && sizeof(TLVERTEX2) == 40,
              "vertex layouts are fixed by their format codes");
static_assert(NVERTEX::FVF == 0x112 && LVERTEX::FVF == 0x1C2 && TLVERTEX::FVF == 0x1C4 && TLVERTEX2::FVF == 0x2C4,
              "format codes");
