// Sprites.
#include "graphics/cSprite.h"
#include <algorithm>
#include "graphics/cDgraphics.h"
#include "graphics/cSpriteEffect.h"
#include "graphics/cTexture.h"

namespace {

// A channel of 0..1 as its colour byte: value x 255, truncated.
DWORD ChannelByte(float value)
{
  BYTE b = 0;
  // The clamp turns 1.7 into 1 and -0.2 into 0. A NaN becomes 0, because std::max returns its
  // first argument when the comparison is false.
  StoreColorByte(b, std::min(1.0f, std::max(0.0f, value)));
  return b;
}

float ByteChannel(DWORD argb, int shift) { return static_cast<float>((argb >> shift) & 0xFF) / 255.0f; }

}  // namespace

// Reset finishes the set-up and leaves the device null, so a new sprite cannot draw until it has
// been given one.
CSPRITE::CSPRITE() : m_Rotating(false), m_ScalingOn(false), m_Effect(nullptr), m_Status("CSPRITE") { Reset(); }

CSPRITE::~CSPRITE() { Reset(); }

void CSPRITE::Reset()
{
  // Opaque white, and only for the diffuse colour: corner positions, texture coordinates and
  // specular colours survive a Reset.
  for (TLVERTEX& corner : m_Corners) corner.diffuse = 0xFFFFFFFF;
  // The effect is only forgotten, not deleted; whoever passed it to SetEffect keeps ownership.
  m_Effect = nullptr;
  m_Device = nullptr;
  CMATRIX* transforms[] = {&m_Rotation, &m_Scaling, &m_Position, &m_ToCentre, &m_FromCentre};
  for (CMATRIX* t : transforms) *t = CMATRIX();
  m_Rotating = m_ScalingOn = false;
}

bool CSPRITE::HasTexture()
{
  const CTEXTURE* texture = m_Stages[0].texture;
  // Zero sizes are refused because the callers divide by the level's width and height.
  if (texture && texture->GetLevelDescription().Width && texture->GetLevelDescription().Height) return true;
  return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
}

bool CSPRITE::CheckCorner(int corner)
{
  return (corner >= 0 && corner < kCorners) || m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
}

bool CSPRITE::SetSize(float w, float h)
{
  m_Status.Begin();
  // Corners run top left, top right, bottom left, bottom right, the order a two-triangle strip
  // needs; the other methods rely on it.
  const float xs[] = {0, w, 0, w}, ys[] = {0, 0, h, h};
  for (int i = 0; i < kCorners; ++i) {
    m_Corners[i].x = xs[i];
    m_Corners[i].y = ys[i];
  }
  // Every change of size moves the centre to the middle, (32, 16) for a 64 x 32 quad, so a centre
  // of one's own must be set afterwards.
  SetRotationCentre(w / 2, h / 2);
  return true;
}

bool CSPRITE::SetSizeFromTexture()
{
  m_Status.Begin();
  if (!HasTexture()) return false;
  const D3DXIMAGE_INFO& info = m_Stages[0].texture->GetImageInfo();
  return SetSize(static_cast<float>(info.Width), static_cast<float>(info.Height));
}

bool CSPRITE::SetFullTextureCoords()
{
  m_Status.Begin();
  if (!HasTexture()) return false;
  const CTEXTURE* texture = m_Stages[0].texture;
  const CRECT image = texture->GetImageRect();
  // The image may fill only part of the texture level: a 100 x 60 image in a 128 x 64 level gets
  // coordinates up to 0.78125 and 0.9375.
  return SetTexCoordsFromRect(0, 0, image.right, image.bottom);
}

bool CSPRITE::SetSourceRect(int left, int top, int right, int bottom)
{
  m_Status.Begin();
  if (!HasTexture()) return false;
  SetSize(static_cast<float>(right - left), static_cast<float>(bottom - top));
  return SetTexCoordsFromRect(left, top, right, bottom);
}

bool CSPRITE::SetTexCoordsFromRect(int left, int top, int right, int bottom)
{
  m_Status.Begin();
  if (!HasTexture()) return false;
  const D3DSURFACE_DESC& level = m_Stages[0].texture->GetLevelDescription();
  const float w = static_cast<float>(level.Width), h = static_cast<float>(level.Height);
  // Pixels become fractions of the level: the rectangle 32, 0, 64, 32 in a 128 x 64 level gives u
  // from 0.25 to 0.5 and v from 0 to 0.5.
  const float us[] = {left / w, right / w, left / w, right / w}, vs[] = {top / h, top / h, bottom / h, bottom / h};
  for (int i = 0; i < kCorners; ++i) m_Corners[i].SetTexCoord(us[i], vs[i]);
  return true;
}

bool CSPRITE::SetTexturePoint(int corner, float x, float y)
{
  m_Status.Begin();
  if (corner != kAllCorners && !CheckCorner(corner)) return false;
  if (!HasTexture()) return false;
  const D3DSURFACE_DESC& level = m_Stages[0].texture->GetLevelDescription();
  const float u = x / level.Width, v = y / level.Height;
  if (corner != kAllCorners) {
    m_Corners[corner].SetTexCoord(u, v);
    return true;
  }
  // The extent must be taken before the corners are overwritten. The rectangle then moves without
  // changing size: u from 0 to 0.25, moved to x = 64 in a 128-wide level, becomes 0.5 to 0.75.
  const float du = m_Corners[1].tu - m_Corners[0].tu, dv = m_Corners[2].tv - m_Corners[0].tv;
  const float us[] = {u, u + du, u, u + du}, vs[] = {v, v, v + dv, v + dv};
  for (int i = 0; i < kCorners; ++i) m_Corners[i].SetTexCoord(us[i], vs[i]);
  return true;
}

FLOATPAIR CSPRITE::GetTexturePoint(int corner)
{
  m_Status.Begin();
  // A failure returns the same pair as a genuine 0, 0, so GetError is what tells them apart.
  if (!CheckCorner(corner) || !HasTexture()) return {0, 0};
  const D3DSURFACE_DESC& level = m_Stages[0].texture->GetLevelDescription();
  return {m_Corners[corner].tu * level.Width, m_Corners[corner].tv * level.Height};
}

bool CSPRITE::SetVertexPosition(int corner, float x, float y)
{
  m_Status.Begin();
  if (!CheckCorner(corner)) return false;
  m_Corners[corner].x = x;
  m_Corners[corner].y = y;
  return true;
}

FLOATPAIR CSPRITE::GetVertexPosition(int corner)
{
  m_Status.Begin();
  if (!CheckCorner(corner)) return {0, 0};
  return {m_Corners[corner].x, m_Corners[corner].y};
}

// Uses corners 0 and 3 as set, before rotation, scaling and position; corners 1 and 2 have no
// influence even if they were moved singly.
CRECT CSPRITE::GetVertexRect() const { return CRECT(m_Corners[0].x, m_Corners[0].y, m_Corners[3].x, m_Corners[3].y); }

CRECT CSPRITE::GetTextureRect()
{
  m_Status.Begin();
  if (!HasTexture()) return CRECT();
  const FLOATPAIR a = GetTexturePoint(0), b = GetTexturePoint(3);
  return CRECT(a.x, a.y, b.x, b.y);
}

bool CSPRITE::SetColour(int corner, float a, float r, float g, float b, bool specular)
{
  m_Status.Begin();
  if (corner != kAllCorners && !CheckCorner(corner)) return false;
  // Packs the channels as ARGB: a = 1, r = 0.5, g = 0, b = 0 gives 0xFF7F0000.
  const D3DCOLOR colour = (ChannelByte(a) << 24) | (ChannelByte(r) << 16) | (ChannelByte(g) << 8) | ChannelByte(b);
  for (int i = 0; i < kCorners; ++i) {
    if (corner != kAllCorners && i != corner) continue;
    (specular ? m_Corners[i].specular : m_Corners[i].diffuse) = colour;
  }
  return true;
}

bool CSPRITE::SetVertexColour(int corner, float a, float r, float g, float b)
{
  return SetColour(corner, a, r, g, b, false);
}

bool CSPRITE::SetVertexColourArgb(int corner, DWORD argb)
{
  return SetColour(corner, ByteChannel(argb, 24), ByteChannel(argb, 16), ByteChannel(argb, 8), ByteChannel(argb, 0),
                   false);
}

bool CSPRITE::SetSpecularColour(int corner, float a, float r, float g, float b)
{
  return SetColour(corner, a, r, g, b, true);
}

bool CSPRITE::SetSpecularColourArgb(int corner, DWORD argb)
{
  return SetColour(corner, ByteChannel(argb, 24), ByteChannel(argb, 16), ByteChannel(argb, 8), ByteChannel(argb, 0),
                   true);
}

void CSPRITE::SetRotationCentre(float cx, float cy)
{
  // The two translations must stay exact opposites, or turning and scaling would also shift the
  // quad.
  m_ToCentre.SetTranslation(-cx, -cy, 0);
  m_FromCentre.SetTranslation(cx, cy, 0);
}

FLOATPAIR CSPRITE::GetRotationCentre() const { return {m_FromCentre.m_TranslationX, m_FromCentre.m_TranslationY}; }

void CSPRITE::SetRotation(float degrees)
{
  m_Rotation.SetRotationZ(degrees);
  // Lets Transform skip the matrix products for an unturned sprite; 360 is not 0 and still takes
  // the full path.
  m_Rotating = degrees != 0;
}

void CSPRITE::SetScale(float sx, float sy)
{
  // The zero z scale has no effect on the quad, since Transform passes only x and y through the
  // matrix.
  m_Scaling.SetScaling(sx, sy, 0);
  m_ScalingOn = !(sx == 1 && sy == 1);
}

// Direct3D 9 puts pixel centres at whole coordinates, so the half-pixel shift lines texels up with
// pixels: 100 is stored as 99.5. GetPosition adds the half back.
void CSPRITE::SetPosition(float x, float y) { m_Position.SetTranslation(x - 0.5f, y - 0.5f, 0); }

void CSPRITE::SelectFrame(int frame, DWORD flags)
{
  if (!m_Stages[0].texture) {
    m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
    return;
  }
  // The animation belongs to the texture, so sprites that share a texture also share its current
  // frame.
  CANIMATION& animation = m_Stages[0].texture->GetAnimation();
  if (flags & ADVANCE_BY_TIME) animation.AdvanceByTime();
  else animation.currentFrame.Set(frame);
  ANIMEBLTINFO blit;
  if (!animation.bltInfoProperty.Get(&blit, -1)) return;  // the previous source rectangle stays
  // Sets the quad to the cell's size and recentres it, replacing an earlier SetSize or
  // SetRotationCentre; a lasting enlargement belongs in SetScale.
  SetSourceRect(blit.sheet.left, blit.sheet.top, blit.sheet.right, blit.sheet.bottom);
  if (flags & ADD_FRAME_OFFSET) {
    const FLOATPAIR at = GetPosition();
    // GetPosition and SetPosition cancel each other's half pixel, so exactly the frame's offset is
    // added. It changes m_Position, which Draw puts back.
    SetPosition(at.x + blit.x, at.y + blit.y);
  }
}

void CSPRITE::Transform()
{
  // Working on a copy keeps m_Corners unmoved, so repeated draws do not add up their
  // transformations; colours and texture coordinates come along.
  std::copy(m_Corners, m_Corners + kCorners, m_DrawCorners);
  CMATRIX transform;
  if (m_Rotating || m_ScalingOn) {
    // The centre goes to the origin, the quad is turned and scaled there, then it goes back and on
    // to its position. Turning before scaling matters when the two scale factors differ.
    transform = m_ToCentre;
    if (m_Rotating) transform.Multiply(m_Rotation);
    if (m_ScalingOn) transform.Multiply(m_Scaling);
    transform.Multiply(m_FromCentre);
    transform.Multiply(m_Position);
  } else {
    // With neither turning nor scaling, the two centre translations would cancel out, so the
    // position alone is enough.
    transform = m_Position;
  }
  // The stride of a whole vertex makes the call rewrite just x and y in place and step over the
  // other fields.
  D3DXVec2TransformCoordArray(reinterpret_cast<D3DXVECTOR2*>(&m_DrawCorners[0].x), sizeof(TLVERTEX),
                              reinterpret_cast<const D3DXVECTOR2*>(&m_DrawCorners[0].x), sizeof(TLVERTEX),
                              &transform.m_Matrix, kCorners);
}

bool CSPRITE::Draw(int frame, DWORD flags, int, int)
{
  m_Status.Begin();
  // Leaving here, before the effect and the frame selection, means that a sprite without a device
  // does not step its texture's animation.
  if (!m_Device || !m_Device->GetDevice()) return false;
  if (m_Effect) m_Effect->Apply(this);
  // Saved after the effect and before the frame offset, so a move made by the effect lasts while
  // the offset is undone below.
  const CMATRIX position = m_Position;
  // This must precede Transform, because selecting a frame rewrites the corners and possibly the
  // position.
  if (!(flags & DRAW_AS_SET)) SelectFrame(frame, flags);
  Transform();
  const bool sendStages = !(flags & KEEP_STAGES);
  if (sendStages) Apply();
  IDirect3DDevice9* device = m_Device->GetDevice();
  // The && stops the draw if the vertex format was refused, as the device would then misread the
  // vertices.
  bool drawn = m_Status.Check(m_Device->SetVertexFormat(TLVERTEX::GetFVF()), CSPRITEERROR::ERR_SETFVF) &&
               m_Status.Check(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, m_DrawCorners, sizeof(TLVERTEX)),
                              CSPRITEERROR::ERR_DRAWPRIMITIVEUP);
  // The next sprite of the scene most likely binds the same texture: the textures stay bound
  // until the scene ends, which is cheaper than unbinding and binding them again per sprite.
  if (drawn && sendStages) m_Device->KeepStageTextures();
  // Runs after a failed draw too; otherwise the offsets would pile up in the position from one
  // draw to the next.
  if (flags & ADD_FRAME_OFFSET) m_Position = position;
  return drawn;
}
