/*
 * Draws text with D3DX fonts through one D3DX sprite, placed by a 2D transform matrix. DrawText
 * runs the whole sequence of Begin, SetTransform, DrawString and End; a caller using the steps
 * singly must keep that order. Each step clears the last result and records its own failure.
 * Around a device reset, OnDeviceLost has to come before it and OnDeviceReset after it.
 */
#include "graphics/font/cSpriteFont.h"
#include <cstring>
#include "graphics/cDgraphics.h"

void TRANSFORM2D::Reset()
{
  // With scaling 1 and the rest 0 the matrix is the identity; a scaling of 0 would shrink the text
  // to nothing.
  scalingCentre = D3DXVECTOR2(0, 0);
  scalingRotation = 0;
  scaling = D3DXVECTOR2(1, 1);
  rotationCentre = D3DXVECTOR2(0, 0);
  rotation = 0;
  translation = D3DXVECTOR2(0, 0);
  Update();
}

void TRANSFORM2D::Update()
{
  D3DXMatrixTransformation2D(&matrix, &scalingCentre, scalingRotation, &scaling, &rotationCentre, rotation,
                             &translation);
}

BYTE ColourChannelToByte(float value)
{
  if (value >= 1.0f) return 255;
  if (value <= 0.0f) return 0;
  // Adding 0.5 rounds to the nearest step: 0.5 becomes 127.5 + 0.5 = 128. The tests above keep the
  // cast within a byte.
  return static_cast<BYTE>(value * 255.0f + 0.5f);
}

D3DCOLOR PackFontColour(const FONTCOLOUR& colour)
{
  return D3DCOLOR_ARGB(ColourChannelToByte(colour.alpha), ColourChannelToByte(colour.red),
                       ColourChannelToByte(colour.green), ColourChannelToByte(colour.blue));
}

CSPRITEFONT::CSPRITEFONT() : m_Description{}, m_Font(nullptr), m_MipFont(nullptr), m_Sprite(nullptr)
{
  m_Error.SetClassName("CSPRITEFONT");
  m_DrawFlags = DT_WORDBREAK;
}

CSPRITEFONT::~CSPRITEFONT() { Release(); }

bool CSPRITEFONT::Begin()
{
  ClearResult();
  if (!m_Sprite) return Fail(CERRORCODE::ERR_POINTER_NULL);
  m_Result = m_Sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
  return FAILED(m_Result) ? Fail(CBASESPRITEFONTERROR::ERR_BEGIN) : true;
}

bool CSPRITEFONT::SetTransform()
{
  ClearResult();
  if (!m_Sprite) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // The matrix is rebuilt here, so values changed since the last draw take effect.
  UpdateTransform();
  m_Result = m_Sprite->SetTransform(&m_Transform.matrix);
  return FAILED(m_Result) ? Fail(CBASESPRITEFONTERROR::ERR_SETTRANSFORM) : true;
}

bool CSPRITEFONT::DrawString(const char* text, bool smooth)
{
  ClearResult();
  // Both fonts must exist, although smooth picks just one of them.
  if (!m_Font || !m_MipFont || !text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // The text rectangle is the clip; the transform's translation places the text inside it.
  RECT rect = m_TextRect;
  ID3DXFont* font = smooth ? m_MipFont : m_Font;
  // DrawTextA answers the height it drew.
  const INT drawn = font->DrawTextA(m_Sprite, text, static_cast<INT>(strlen(text)), &rect,
                                    static_cast<DWORD>(m_DrawFlags), PackFontColour(m_Colour));
  if (drawn < 0) {
    m_Result = E_FAIL;
    return Fail(CBASESPRITEFONTERROR::ERR_DRAWTEXT);
  }
  return true;
}

bool CSPRITEFONT::End()
{
  ClearResult();
  if (!m_Sprite) return Fail(CERRORCODE::ERR_POINTER_NULL);
  m_Result = m_Sprite->End();
  return FAILED(m_Result) ? Fail(CBASESPRITEFONTERROR::ERR_END) : true;
}

bool CSPRITEFONT::DrawText(const char* text, bool smooth)
{
  if (!Begin()) return false;
  // SetTransform failing skips the drawing, and its own error is the one kept.
  const bool drawn = SetTransform() && DrawString(text, smooth);
  // Saved now because End clears both values when it starts.
  const int error = GetError();
  const HRESULT result = m_Result;
  // Runs even after a failed draw: Begin succeeded, and a D3DX sprite left open would refuse the
  // next Begin.
  const bool ended = End();
  if (!drawn) {
    // The failure of the draw, not End's success, is what the caller reads back.
    m_Error.SetError(error);
    m_Result = result;
  }
  return drawn && ended;
}

bool CSPRITEFONT::GetLogFont(LOGFONTA* out)
{
  ClearResult();
  if (!m_Sprite || !out) return Fail(CERRORCODE::ERR_POINTER_NULL);
  *out = LOGFONTA{};
  out->lfHeight = m_Description.Height;
  out->lfWidth = static_cast<LONG>(m_Description.Width);
  out->lfWeight = static_cast<LONG>(m_Description.Weight);
  out->lfItalic = static_cast<BYTE>(m_Description.Italic);
  out->lfCharSet = m_Description.CharSet;
  out->lfOutPrecision = m_Description.OutputPrecision;
  out->lfQuality = m_Description.Quality;
  out->lfPitchAndFamily = m_Description.PitchAndFamily;
  memcpy(out->lfFaceName, m_Description.FaceName, sizeof(out->lfFaceName));
  // The name is copied at full length, so the last byte is forced to zero to end the string.
  out->lfFaceName[sizeof(out->lfFaceName) - 1] = 0;
  return true;
}

// D3DX fonts and sprites hold video memory resources that must be let go before the device can be
// reset.
void CSPRITEFONT::OnDeviceLost()
{
  if (m_Font) m_Font->OnLostDevice();
  if (m_MipFont) m_MipFont->OnLostDevice();
  if (m_Sprite) m_Sprite->OnLostDevice();
}

bool CSPRITEFONT::OnDeviceReset()
{
  bool restored = true;
  ID3DXFont* fonts[] = {m_Font, m_MipFont};
  // No early exit: one object failing still lets the others be restored, and the answer is true
  // only if all succeeded.
  for (ID3DXFont* font : fonts)
    if (font) restored &= SUCCEEDED(font->OnResetDevice());
  if (m_Sprite) restored &= SUCCEEDED(m_Sprite->OnResetDevice());
  return restored;
}

void CSPRITEFONT::Release()
{
  // Leaves the display's list first, so the list does not keep a pointer to a released font. A
  // second Release skips this because m_Device is null by then.
  if (m_Device) m_Device->GetDisplay().m_SpriteFonts.Remove(this);
  // Addresses of the members, so that the loop can null the members themselves and not copies.
  ID3DXFont** fonts[] = {&m_Font, &m_MipFont};
  for (ID3DXFont** font : fonts) {
    if (*font) (*font)->Release();
    *font = nullptr;
  }
  if (m_Sprite) m_Sprite->Release();
  m_Sprite = nullptr;
  m_DrawFlags = DT_WORDBREAK;
  m_Colour = FONTCOLOUR{1.0f, 1.0f, 1.0f, 1.0f};
  m_Device = nullptr;
}
