// The mask reveal of a sprite.
#include "graphics/cSpriteEffect.h"
#include <algorithm>
#include "core/cRange.h"

// Drives a mask reveal one step per Apply call. A Start call arms the run, the first Apply saves
// the sprite's stages and corners and sets up two-stage blending, later ones move m_Level from 1
// to 0 and back to 1, and the last puts the saved state back. The same sprite must be passed for
// the whole run and outlive it, because PutBack writes through the pointer kept at the start.
CSPRITEEFFECT::CSPRITEEFFECT()
  : m_SavedStages{},
    m_Flags(0),
    m_Step(0),
    m_Level(1.0f),
    m_Phase(PHASE_START),
    m_Timed(false),
    m_HalfDuration(0),
    m_PhaseStart(0),
    m_Mask(nullptr),
    m_Sprite(nullptr)
{
  m_Error.SetClassName("CSPRITEEFFECT");
}

void CSPRITEEFFECT::Start(CTEXTURE* mask)
{
  // A run broken off half-way gives the sprite its own stages back before the new one saves them.
  PutBack();
  m_Mask = mask;
  m_Level = 1.0f;
  m_Phase = PHASE_START;
  m_Flags = STARTED;
}

void CSPRITEEFFECT::StartCrossFade(CTEXTURE* mask, DWORD durationMs)
{
  Start(mask);
  m_HalfDuration = durationMs / 2;
  m_Timed = true;
}

void CSPRITEEFFECT::StartStepped(CTEXTURE* mask, float step)
{
  Start(mask);
  m_Step = step;
  m_Timed = false;
}

void CSPRITEEFFECT::PutBack()
{
  if (!m_Sprite) return;
  std::copy(m_SavedStages, m_SavedStages + CTEXTURE_STAGES::kStages, m_Sprite->m_Stages);
  std::copy(m_SavedCorners, m_SavedCorners + CSPRITE::kCorners, m_Sprite->m_Corners);
  m_Sprite = nullptr;
}

float CSPRITEEFFECT::Elapsed(DWORD now) const
{
  // Unsigned subtraction survives the wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 ms, which
  // with a half of 64 ms gives 0.5.
  return static_cast<float>(static_cast<DWORD>(now - m_PhaseStart)) / static_cast<float>(m_HalfDuration);
}

bool CSPRITEEFFECT::Apply(CSPRITE* sprite)
{
  m_Error.SetError(0);
  if (!sprite) {
    m_Error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return false;
  }
  if (!(m_Flags & STARTED)) return false;
  const DWORD now = GetMilliseconds();
  // A timed reveal too short to have a middle shows the picture at once.
  if (m_Timed && m_HalfDuration == 0 && m_Phase < PHASE_RESTORE) {
    PutBack();
    m_Phase = PHASE_RESTORE;
  }
  switch (m_Phase) {
    case PHASE_START:
      m_Sprite = sprite;
      std::copy(sprite->m_Stages, sprite->m_Stages + CTEXTURE_STAGES::kStages, m_SavedStages);
      std::copy(sprite->m_Corners, sprite->m_Corners + CSPRITE::kCorners, m_SavedCorners);
      // The picture moves to stage 1 before the mask takes stage 0; the other order would lose it.
      sprite->SetTexture(1, sprite->GetTexture(0));
      sprite->SetTexture(0, m_Mask);
      sprite->SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
      sprite->SetColorOp(0, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
      // At level 0.25 a mask alpha of 0.75 gives 0.5 and one of 0.2 clamps to 0, so opaque places
      // show first.
      sprite->SetAlphaOp(0, D3DTA_TEXTURE, D3DTOP_SUBTRACT, D3DTA_DIFFUSE);
      sprite->SetColorOp(1, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_TEXTURE);
      sprite->SetAlphaOp(1, D3DTA_CURRENT, D3DTOP_MODULATE, D3DTA_TEXTURE);
      m_PhaseStart = now;
      m_Phase = PHASE_FADE_IN;
      break;
    case PHASE_FADE_IN:
      m_Level = m_Timed ? 1.0f - Elapsed(now) : m_Level - m_Step;
      if (m_Level <= 0) {
        m_Level = 0;
        m_Phase = PHASE_FILL;
        // At level 0 mask minus level equals mask plus level, so the switch of operation makes no
        // jump.
        sprite->SetColorOp(0, D3DTA_TEXTURE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE);
        sprite->SetAlphaOp(0, D3DTA_TEXTURE, D3DTOP_ADD, D3DTA_DIFFUSE);
        m_PhaseStart = now;
      }
      break;
    case PHASE_FILL:
      m_Level = m_Timed ? Elapsed(now) : m_Level + m_Step;
      if (m_Level >= 1) {
        m_Level = 1;
        m_Phase = PHASE_FULL;
      }
      break;
    case PHASE_FULL: m_Phase = PHASE_RESTORE; break;
    case PHASE_RESTORE:
      PutBack();
      sprite->SetEffect(nullptr);
      m_Phase = PHASE_FINISHED;
      break;
    default: break;
  }
  if (m_Phase < PHASE_RESTORE) sprite->SetVertexColour(CSPRITEENUMS::kAllCorners, m_Level, 1, 1, 1);
  return true;
}
