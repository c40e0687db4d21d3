// The records of the particle layers. They live for the whole run: a script sets a slot up with
// one statement and steps it with later ones.
#pragma once
#include <cstdint>
#include <vector>
#include "core/cRange.h"
#include "graphics/cMatrix.h"
#include "graphics/cPolygon.h"
#include "presentation/Wipe.h"

// 16-bit indices address at most this many quads of one polygon.
constexpr int kWipeMaxQuads = 0x10000 / 4;

struct WIPE6_SLOT {
  CPOLYGON polygon;
  WIPEPICTURE sprite;
  int32_t columns = 0, rows = 0;
  float startX = 0, startY = 0;
  float spacingX = 0, spacingY = 0;
  float jitterX = 0, jitterY = 0;
  float speedX = 0, speedY = 0;
  float extraX = 0, extraY = 0;
  float alpha = 0, alphaJitter = 0;
  bool frozen = false;
  bool preRolling = false;
  int32_t preRoll = 0;
  int32_t recycleLine = 0;

  void Setup();
  void Step();

private:
  void PlaceQuad(int q, float x, float y, float w, float h);
};
constexpr int kWipe6Slots = 4;
extern WIPE6_SLOT g_Wipe6Slots[kWipe6Slots];

constexpr int kWipe7Layers = 32;
struct WIPE7_STATE {
  CCAMERA camera;
  CMATRIX world;
  CMATRIX projection;
  CPOLYGON layers[kWipe7Layers];
  bool active[kWipe7Layers] = {};
  WIPEPICTURE sprite;
  bool rise = false;
  bool frozen = false;
  bool preRolling = false;
  int32_t preRoll = 0;
  int32_t squaresPerLayer = 0;
  int32_t layerCount = 0;
  int32_t launchInterval = 0;
  int32_t stepCounter = 0;
  float startHeight = 0, fallSpeed = 0, extraFall = 0, endHeight = 0;
  float spreadX = 0, spreadZ = 0;
  float fadePerStep = 0;
  CVECTOR3 eye{0, 0, 0};

  void Setup();
  void Step();
};
extern WIPE7_STATE g_Wipe7State;

struct WIPE8_RECORD {
  int32_t count = 0;
  int32_t preRoll = 0;
  bool noDraw = false;
  bool frozen = false;
  float alphaStep = 0;
  uint32_t interval = 0;
  CSTOPWATCH stopwatch;
  float blockWidth = 0, blockHeight = 0;
  float centreX = 0, centreY = 0;
  float anchorWidth = 0, anchorHeight = 0;
  CPOLYGON polygon;
  WIPEPICTURE block;
  WIPEPICTURE anchor;
  std::vector<CVECTOR3> offsets;  // x, y of each block's corner from the centre
  std::vector<float> alphas;
  std::vector<bool> fadingIn;

  void Setup();
  void Step();

private:
  void NewOffset(int i);
  void UpdateCentre();
  void PlaceBlock(int i);
  void StoreAlpha(int i);
};
constexpr int kWipe8Slots = 3;
extern WIPE8_RECORD g_Wipe8Records[kWipe8Slots];
