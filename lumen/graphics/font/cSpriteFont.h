// The Direct3D back-end's plain sprite font: whole strings drawn by a D3DX font into a D3DX
// sprite batch, moved, turned and scaled by a 2-D transform on the sprite. The D3DX objects hold
// default-pool resources, so every bound font is in the device's sprite-font registry.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include "graphics/cDgDisplay.h"
#include "graphics/font/cBaseSpriteFont.h"
#undef DrawText

// Scale about one centre and rotation about another, then the translation; angles in radians.
struct TRANSFORM2D {
  D3DXVECTOR2 scalingCentre;
  float scalingRotation;
  D3DXVECTOR2 scaling;
  D3DXVECTOR2 rotationCentre;
  float rotation;
  D3DXVECTOR2 translation;
  D3DXMATRIX matrix;

  TRANSFORM2D() { Reset(); }
  void Reset();
  void Update();
  void SetScalingCentre(float x, float y) { scalingCentre = D3DXVECTOR2(x, y); }
  void SetScaling(float sx, float sy) { scaling = D3DXVECTOR2(sx, sy); }
  void SetRotationCentre(float x, float y) { rotationCentre = D3DXVECTOR2(x, y); }
  void SetRotation(float degrees) { rotation = degrees * 3.1415927f / 180.0f; }
  void SetTranslation(float x, float y) { translation = D3DXVECTOR2(x, y); }
};

// A colour channel 0.0-1.0 as a byte: 255 at 1.0 or more, 0 at 0.0 or less, else rounded.
BYTE ColourChannelToByte(float value);
// The colour as a D3DCOLOR, each channel clamped and rounded.
D3DCOLOR PackFontColour(const FONTCOLOUR& colour);

class CSPRITEFONT : public CBASESPRITEFONT, public CDGRESETHOOK {
public:
  CSPRITEFONT();
  ~CSPRITEFONT() override;

  void SetScalingCentre(float x, float y) override { m_Transform.SetScalingCentre(x, y); }
  // The one angle of the transform, as SetRotation.
  void SetScalingRotation(float degrees) override { m_Transform.SetRotation(degrees); }
  void SetScaling(float sx, float sy) override { m_Transform.SetScaling(sx, sy); }
  void SetRotationCentre(float x, float y) override { m_Transform.SetRotationCentre(x, y); }
  void SetRotation(float degrees) override { m_Transform.SetRotation(degrees); }
  void SetTranslation(float x, float y) override { m_Transform.SetTranslation(x, y); }
  void UpdateTransform() override { m_Transform.Update(); }
  bool Begin() override;
  bool SetTransform() override;
  bool DrawString(const char* text, bool smooth) override;
  bool End() override;
  int GetHeight() override { return m_Description.Height; }
  bool PreloadGlyphs(const char*, bool) override { return true; }
  void SetDrawFlags(int flags) override { m_DrawFlags = flags; }
  void SetClipRect(int left, int top, int right, int bottom) override { m_TextRect = CRECT(left, top, right, bottom); }
  bool DrawText(const char* text, bool smooth) override;
  bool GetLogFont(LOGFONTA* out) override;

  // Around a device reset: the D3DX objects let go of their device resources and take them again.
  void OnDeviceLost();
  // False when a D3DX object could not take its resources again.
  bool OnDeviceReset();
  void SaveForReset() override { OnDeviceLost(); }
  bool RestoreAfterReset() override { return OnDeviceReset(); }
  void DetachDevice() override { m_Device = nullptr; }

  // Leaves the registry, releases the D3DX objects and returns to the constructed defaults.
  void Release();

  const TRANSFORM2D& GetTransform2D() const { return m_Transform; }
  ID3DXFont* GetPlainFont() const { return m_Font; }
  ID3DXFont* GetMipFont() const { return m_MipFont; }
  ID3DXSprite* GetSprite() const { return m_Sprite; }

  D3DXFONT_DESCA m_Description;
  ID3DXFont* m_Font;
  ID3DXFont* m_MipFont;
  ID3DXSprite* m_Sprite;
  TRANSFORM2D m_Transform;
};
