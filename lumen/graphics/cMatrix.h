// Transform matrices that remember what they were built from, the camera and materials.
#pragma once
#include <d3dx9math.h>
#include <d3d9types.h>
#include "core/cRange.h"

float DegreesToRadians(float degrees);

class CMATRIX {
public:
  CMATRIX();
  void Multiply(const CMATRIX& other);
  int GetOrder() const { return m_Order; }
  void SetOrder(int order) { m_Order = order; }
  void SetIdentity();
  void SetTranslation(float x, float y, float z);
  void AddTranslation(float dx, float dy, float dz);
  // The angles accumulate and the matrix is rebuilt from their sums (degrees).
  void AddRotation(float dx, float dy, float dz);
  void SetRotationZ(float z);
  void SetScaling(float x, float y, float z);
  void SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ);

  D3DXMATRIX m_Matrix;
  float m_AngleX, m_AngleY, m_AngleZ;
  float m_TranslationX, m_TranslationY, m_TranslationZ;
  int m_Order;
};

// A view matrix from eye, look-at and up; the caller fills the three vectors.
class CCAMERA : public CMATRIX {
public:
  void UpdateView();
  CVECTOR3 m_Eye;
  CVECTOR3 m_LookAt;
  CVECTOR3 m_Up;
};

void SetMaterialDiffuse(D3DMATERIAL9& material, float alpha, float red, float green, float blue);
void SetMaterialAmbient(D3DMATERIAL9& material, float alpha, float red, float green, float blue);
void SetMaterialDiffuseARGB(D3DMATERIAL9& material, DWORD argb);
// The channel's byte of x: x times 255, truncated, not clamped.
void StoreColorByte(BYTE& destination, float x);

// The two-float value of sprite centres, scales and positions.
D3DXVECTOR2 ConstructZeroVector2();
D3DXVECTOR2& SetFloatPair(D3DXVECTOR2& pair, float x, float y);
