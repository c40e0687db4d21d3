// Texture stages and blend presets.
#include "graphics/cTextureStages.h"
#include "graphics/cDgraphics.h"
#include "graphics/cTexture.h"

namespace {

// The rows below fill these fields by position: ALPHA or NOBLEND gives the two blend factors, TEX,
// DIF or MOD an operation with its arguments, colour first.
struct PRESET {
  int srcBlend, destBlend;
  DWORD colorOp, colorArg1, colorArg2;
  DWORD alphaOp, alphaArg1, alphaArg2;
};

// Texture x diffuse is MODULATE of (TEXTURE, DIFFUSE); texture SELECTARG1 and diffuse SELECTARG2
// of the same two arguments.
#define TEX D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE
#define DIF D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE
#define MOD D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE
#define ALPHA D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA
#define NOBLEND D3DBLEND_ONE, D3DBLEND_ZERO
// Indexed by the BLENDPRESET_ number, so the rows must keep the enum's order. Row 7 is {ALPHA,
// DIF, MOD}: colour from diffuse, alpha from texture times diffuse. Row 9 swaps the colour
// arguments because D3DTOP_SUBTRACT takes the second from the first, giving diffuse minus texture.
const PRESET kPresets[] = {
    {ALPHA, TEX, TEX},   {ALPHA, DIF, TEX},
    {ALPHA, TEX, DIF},   {ALPHA, DIF, DIF},
    {ALPHA, MOD, TEX},   {ALPHA, TEX, MOD},
    {ALPHA, MOD, MOD},   {ALPHA, DIF, MOD},
    {ALPHA, MOD, DIF},   {ALPHA, D3DTOP_SUBTRACT, D3DTA_DIFFUSE, D3DTA_TEXTURE, TEX},
    {NOBLEND, TEX, TEX}, {0, 0, 0, 0, 0, 0, 0, 0},  // BLENDPRESET_KEEP
    {NOBLEND, DIF, DIF},
};
#undef TEX
#undef DIF
#undef MOD
#undef ALPHA
#undef NOBLEND
static_assert(sizeof kPresets / sizeof kPresets[0] == BLENDPRESET_COUNT, "one row per preset");

}  // namespace

CTEXTURE_STAGES::CTEXTURE_STAGES() : m_Device(nullptr), m_SrcBlend(D3DBLEND_SRCALPHA), m_DestBlend(D3DBLEND_INVSRCALPHA)
{
  m_StageError.SetClassName("CTEXTURE_STAGES");
  for (int s = 0; s < kStages; ++s) {
    CTEXTURESTAGE& stage = m_Stages[s];
    stage.minFilter = stage.magFilter = D3DTEXF_POINT;
    stage.mipFilter = D3DTEXF_NONE;
    // Direct3D ends the blending cascade at the first stage whose colour operation is
    // D3DTOP_DISABLE, so only stage 0, enabled below, contributes until a setter changes others.
    stage.colorOp = stage.alphaOp = D3DTOP_DISABLE;
    stage.colorArg1 = stage.alphaArg1 = D3DTA_TEXTURE;
    stage.colorArg2 = stage.alphaArg2 = D3DTA_DIFFUSE;
    stage.texture = nullptr;
  }
  m_Stages[0].colorOp = D3DTOP_SELECTARG1;
  m_Stages[0].alphaOp = D3DTOP_MODULATE;
}

bool CTEXTURE_STAGES::CheckStage(int stage)
{
  m_StageError.SetError(0);
  if (stage >= 0 && stage < kStages) return true;
  m_StageError.SetError(CERRORCODE::ERR_AREA_CHECK);
  return false;
}

bool CTEXTURE_STAGES::SetTexture(int stage, CTEXTURE* texture)
{
  if (!CheckStage(stage)) return false;
  // Only the pointer is kept and Apply dereferences it later, so the texture must outlive that use
  // or be replaced with null first.
  m_Stages[stage].texture = texture;
  return true;
}

bool CTEXTURE_STAGES::SetFilter(int stage, int min, int mag, int mip)
{
  if (!CheckStage(stage)) return false;
  m_Stages[stage].minFilter = min;
  m_Stages[stage].magFilter = mag;
  m_Stages[stage].mipFilter = mip;
  return true;
}

bool CTEXTURE_STAGES::SetColorOp(int stage, int argument1, int operation, int argument2)
{
  if (!CheckStage(stage)) return false;
  m_Stages[stage].colorArg1 = argument1;
  m_Stages[stage].colorOp = operation;
  m_Stages[stage].colorArg2 = argument2;
  return true;
}

bool CTEXTURE_STAGES::SetAlphaOp(int stage, int argument1, int operation, int argument2)
{
  if (!CheckStage(stage)) return false;
  m_Stages[stage].alphaArg1 = argument1;
  m_Stages[stage].alphaOp = operation;
  m_Stages[stage].alphaArg2 = argument2;
  return true;
}

// Changes the blend factors and stage 0's operations only; textures, filters and stages 1 to 7
// stay. Nothing reaches the device before Apply.
void CTEXTURE_STAGES::SetBlendPreset(int preset)
{
  // The KEEP row is all zeros and merely fills index 11; loading it would wipe the blend factors.
  if (preset < 0 || preset >= BLENDPRESET_COUNT || preset == BLENDPRESET_KEEP) return;
  const PRESET& p = kPresets[preset];
  SetBlend(p.srcBlend, p.destBlend);
  SetColorOp(0, p.colorArg1, p.colorOp, p.colorArg2);
  SetAlphaOp(0, p.alphaArg1, p.alphaOp, p.alphaArg2);
}

bool CTEXTURE_STAGES::Apply()
{
  if (!m_Device || !m_Device->GetDevice()) return false;
  IDirect3DDevice9* device = m_Device->GetDevice();
  // The &= below still evaluates its right side after a failure, so one failed call does not hold
  // back the rest.
  bool ok = m_Device->SetBlend(m_SrcBlend, m_DestBlend);
  CTSS_INOUT* texCoordIndex = m_Device->TextureStageStates().Find(D3DTSS_TEXCOORDINDEX);
  int handled = 0;
  for (int s = 0; s < kStages; ++s) {
    const CTEXTURESTAGE& stage = m_Stages[s];
    // Stages past the last one with a texture are sent only to switch off what an earlier draw used.
    if (!stage.texture && s >= m_Device->m_StagesInUse) break;
    handled = s + 1;
    ok &= SUCCEEDED(device->SetTexture(s, stage.texture ? stage.texture->GetInterface() : nullptr));
    ok &= SUCCEEDED(texCoordIndex->Set(0, s));
    // Magnification goes before minification here, the reverse of SetFilter.
    ok &= m_Device->SetSamplerFilters(s, stage.magFilter, stage.minFilter, stage.mipFilter);
    ok &= m_Device->SetColorStage(s, stage.colorArg1, stage.colorOp, stage.colorArg2);
    ok &= m_Device->SetAlphaStage(s, stage.alphaArg1, stage.alphaOp, stage.alphaArg2);
  }
  // With m_StagesInUse at 3 and a texture on stage 0 alone, stages 0 to 2 are sent and the count
  // stays 3; it never shrinks here.
  if (handled > m_Device->m_StagesInUse) m_Device->m_StagesInUse = handled;
  return ok;
}
