// The settings of the eight texture stages and the frame-buffer blend, with the thirteen blend
// presets that sprites, polygons and sprite fonts share.
#pragma once
#include <d3d9.h>
#include "core/cError.h"

class CDGRAPHICS;
class CTEXTURE;

// One stage: filters, colour and alpha operations, and its texture (not owned).
struct CTEXTURESTAGE {
  DWORD minFilter;
  DWORD magFilter;
  DWORD mipFilter;
  DWORD colorOp;
  DWORD alphaOp;
  DWORD colorArg1;
  DWORD colorArg2;
  DWORD alphaArg1;
  DWORD alphaArg2;
  CTEXTURE* texture;
};

// The blend presets; any other number changes nothing.
enum {
  BLENDPRESET_TEXTURE = 0,
  BLENDPRESET_DIFFUSE_COLOR = 1,
  BLENDPRESET_DIFFUSE_ALPHA = 2,
  BLENDPRESET_DIFFUSE = 3,
  BLENDPRESET_MODULATE_COLOR = 4,
  BLENDPRESET_MODULATE_ALPHA = 5,
  BLENDPRESET_MODULATE = 6,
  BLENDPRESET_GLYPH = 7,  // diffuse colour, texture x diffuse alpha: the glyph-quad font's
  BLENDPRESET_MODULATE_COLOR_DIFFUSE_ALPHA = 8,
  BLENDPRESET_SUBTRACT = 9,
  BLENDPRESET_COPY = 10,
  BLENDPRESET_KEEP = 11,
  BLENDPRESET_COPY_DIFFUSE = 12,
  BLENDPRESET_COUNT = 13,
};

class CTEXTURE_STAGES {
public:
  static const int kStages = 8;

  CTEXTURE_STAGES();

  // Stage indices 0-7; outside: error 15, nothing changed.
  bool SetTexture(int stage, CTEXTURE* texture);
  bool SetFilter(int stage, int min, int mag, int mip);
  bool SetColorOp(int stage, int argument1, int operation, int argument2);
  bool SetAlphaOp(int stage, int argument1, int operation, int argument2);
  void SetBlend(int source, int destination)
  {
    m_SrcBlend = source;
    m_DestBlend = destination;
  }
  void SetBlendPreset(int preset);
  // Sends the stages through the device's state caches; textures are set directly.
  bool Apply();

  CTEXTURE* GetTexture(int stage = 0) const
  {
    return stage >= 0 && stage < kStages ? m_Stages[stage].texture : nullptr;
  }
  int GetStageError() const { return m_StageError.GetError(); }

  CDGRAPHICS* m_Device;  // first: the device's CreateSprite binds any object through it
  CTEXTURESTAGE m_Stages[kStages];
  int m_SrcBlend;
  int m_DestBlend;

protected:
  bool CheckStage(int stage);
  CERROR m_StageError;
};
