// Matrices, camera and materials.
#include "graphics/cMatrix.h"

// D3DX takes radians while the angle fields hold degrees; 90 becomes about 1.5708.
float DegreesToRadians(float degrees) { return degrees * 3.1415927f / 180.0f; }

CMATRIX::CMATRIX()
  : m_AngleX(0), m_AngleY(0), m_AngleZ(0), m_TranslationX(0), m_TranslationY(0), m_TranslationZ(0), m_Order(0)
{
  SetIdentity();
}

// Appends other on the right: D3DX multiplies row vectors, so other acts after what the matrix
// already holds. The angle and translation fields stay as they were.
void CMATRIX::Multiply(const CMATRIX& other) { D3DXMatrixMultiply(&m_Matrix, &m_Matrix, &other.m_Matrix); }

void CMATRIX::SetIdentity() { D3DXMatrixIdentity(&m_Matrix); }

// Replaces the whole matrix, dropping any rotation or scaling in it. The stored offsets are what
// AddTranslation sums from.
void CMATRIX::SetTranslation(float x, float y, float z)
{
  m_TranslationX = x;
  m_TranslationY = y;
  m_TranslationZ = z;
  D3DXMatrixTranslation(&m_Matrix, x, y, z);
}

void CMATRIX::AddTranslation(float dx, float dy, float dz)
{
  SetTranslation(m_TranslationX + dx, m_TranslationY + dy, m_TranslationZ + dz);
}

void CMATRIX::AddRotation(float dx, float dy, float dz)
{
  m_AngleX += dx;
  m_AngleY += dy;
  m_AngleZ += dz;
  D3DXMatrixRotationYawPitchRoll(&m_Matrix, DegreesToRadians(m_AngleY), DegreesToRadians(m_AngleX),
                                 DegreesToRadians(m_AngleZ));
}

// The matrix turns about Z alone, but m_AngleX and m_AngleY are kept, so the next AddRotation
// brings them back in.
void CMATRIX::SetRotationZ(float z)
{
  m_AngleZ = z;
  D3DXMatrixRotationZ(&m_Matrix, DegreesToRadians(z));
}

void CMATRIX::SetScaling(float x, float y, float z) { D3DXMatrixScaling(&m_Matrix, x, y, z); }

// fieldOfView goes to D3DX unconverted, so unlike the rotation angles it is in radians.
void CMATRIX::SetPerspective(float fieldOfView, float aspect, float nearZ, float farZ)
{
  D3DXMatrixPerspectiveFovLH(&m_Matrix, fieldOfView, aspect, nearZ, farZ);
}

void CCAMERA::UpdateView()
{
  const D3DXVECTOR3 eye(m_Eye.x, m_Eye.y, m_Eye.z), at(m_LookAt.x, m_LookAt.y, m_LookAt.z), up(m_Up.x, m_Up.y, m_Up.z);
  D3DXMatrixLookAtLH(&m_Matrix, &eye, &at, &up);
}

namespace {

D3DCOLORVALUE ColorValue(float alpha, float red, float green, float blue)
{
  D3DCOLORVALUE c;
  c.r = red;
  c.g = green;
  c.b = blue;
  c.a = alpha;
  return c;
}

// Only the low byte counts, so callers shift the wanted channel down first.
float ChannelToFloat(DWORD channel) { return static_cast<float>(channel & 0xFF) / 255.0f; }

}  // namespace

void SetMaterialDiffuse(D3DMATERIAL9& material, float alpha, float red, float green, float blue)
{
  material.Diffuse = ColorValue(alpha, red, green, blue);
}

void SetMaterialAmbient(D3DMATERIAL9& material, float alpha, float red, float green, float blue)
{
  material.Ambient = ColorValue(alpha, red, green, blue);
}

// 0xFF804020 gives alpha 1.0, red 0.502, green 0.251 and blue 0.125.
void SetMaterialDiffuseARGB(D3DMATERIAL9& material, DWORD argb)
{
  material.Diffuse = ColorValue(ChannelToFloat(argb >> 24), ChannelToFloat(argb >> 16), ChannelToFloat(argb >> 8),
                                ChannelToFloat(argb));
}

// 0.5 gives 127.5 and is stored as 127; 2.0 gives 510, whose low byte 254 is stored.
void StoreColorByte(BYTE& destination, float x) { destination = static_cast<BYTE>(static_cast<int>(x * 255.0f)); }

D3DXVECTOR2 ConstructZeroVector2() { return D3DXVECTOR2(0.0f, 0.0f); }

D3DXVECTOR2& SetFloatPair(D3DXVECTOR2& pair, float x, float y)
{
  pair.x = x;
  pair.y = y;
  return pair;
}
