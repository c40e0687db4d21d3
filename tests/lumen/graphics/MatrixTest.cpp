// Matrices that remember their angles and translation, materials and colour bytes.
#include <gtest/gtest.h>
#include <cmath>
#include "graphics/cMatrix.h"

namespace {

// Checks the matrix, camera, colour and material helpers by arithmetic alone, with no window or
// device. ExpectPoint sends a point through a matrix as a row vector, so the tests judge what a
// matrix does to space more than its cells. Rotation and translation calls also update stored
// angles and offsets, and the tests follow both the matrix and these stored values from call to
// call, so the order of calls within a test matters.
void ExpectPoint(const CMATRIX& m, float x, float y, float z, float ex, float ey, float ez)
{
  D3DXVECTOR3 in(x, y, z), out;
  D3DXVec3TransformCoord(&out, &in, &m.m_Matrix);
  EXPECT_NEAR(out.x, ex, 1e-5f);
  EXPECT_NEAR(out.y, ey, 1e-5f);
  EXPECT_NEAR(out.z, ez, 1e-5f);
}

TEST(Matrix, StartsAsIdentityWithNothingStored)
{
  CMATRIX m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(m.m_Matrix(r, c), r == c ? 1.0f : 0.0f);
  EXPECT_EQ(m.m_AngleX + m.m_AngleY + m.m_AngleZ, 0.0f);
  EXPECT_EQ(m.GetOrder(), 0);
}

TEST(Matrix, RotationsAccumulateAndRebuild)
{
  CMATRIX m;
  m.AddRotation(0, 90, 0);  // a quarter turn about y: x goes to -z
  ExpectPoint(m, 1, 0, 0, 0, 0, -1);
  m.AddRotation(0, 90, 0);  // rebuilt from 180 degrees, not multiplied
  EXPECT_FLOAT_EQ(m.m_AngleY, 180.0f);
  ExpectPoint(m, 1, 0, 0, -1, 0, 0);
  // The angles are summed per axis: y is 180 - 180 = 0 and x is 90, which takes (0, 1, 0) to (0,
  // 0, 1).
  m.AddRotation(90, -180, 0);  // now only a pitch about x
  ExpectPoint(m, 0, 1, 0, 0, 0, 1);
  CMATRIX z;
  z.SetRotationZ(90);
  EXPECT_FLOAT_EQ(z.m_AngleZ, 90.0f);
  ExpectPoint(z, 1, 0, 0, 0, 1, 0);
}

TEST(Matrix, BuildersOverwriteTheWholeMatrix)
{
  CMATRIX m;
  m.SetTranslation(1, 2, 3);
  ExpectPoint(m, 0, 0, 0, 1, 2, 3);
  m.AddTranslation(1, 1, 1);
  ExpectPoint(m, 0, 0, 0, 2, 3, 4);
  m.SetScaling(2, 3, 4);
  // Had the translation (2, 3, 4) stayed in the matrix, this point would land at (4, 6, 8).
  ExpectPoint(m, 1, 1, 1, 2, 3, 4);   // pure scaling
  EXPECT_EQ(m.m_TranslationX, 2.0f);  // the stored translation is kept
  EXPECT_EQ(m.m_TranslationZ, 4.0f);

  CMATRIX a, b;
  a.SetScaling(2, 2, 2);
  b.SetTranslation(5, 0, 0);
  a.Multiply(b);  // scale, then move
  // 1 x 2 + 5 = 7; the other order would give (1 + 5) x 2 = 12.
  ExpectPoint(a, 1, 0, 0, 7, 0, 0);

  CMATRIX p;
  p.SetPerspective(DegreesToRadians(90), 1.0f, 1.0f, 100.0f);
  // Half of 90 degrees has cotangent 1, and the aspect ratio 1 leaves it unchanged.
  EXPECT_NEAR(p.m_Matrix(0, 0), 1.0f, 1e-5f);
  // A positive 1 here copies z into w, as a left-handed projection does; a right-handed one has
  // -1.
  EXPECT_NEAR(p.m_Matrix(2, 3), 1.0f, 1e-6f);
}

TEST(Camera, LooksFromTheEyeAtTheTarget)
{
  CCAMERA camera;
  EXPECT_EQ(camera.m_Matrix(0, 0), 1.0f);  // identity until the view is built
  camera.m_Eye = CVECTOR3(0, 0, -10);
  camera.m_LookAt = CVECTOR3(0, 0, 0);
  camera.m_Up = CVECTOR3(0, 1, 0);
  camera.UpdateView();
  ExpectPoint(camera, 0, 0, 0, 0, 0, 10);  // the target lies ahead of the eye
  ExpectPoint(camera, 1, 2, 0, 1, 2, 10);
}

TEST(Matrix, DegreesAndColourBytes)
{
  EXPECT_FLOAT_EQ(DegreesToRadians(180), 3.1415927f);
  struct Case {
    float x;
    BYTE byte;
  };
  const Case cases[] = {{1.0f, 255}, {0.999f, 254}, {0.5f, 127}, {0.0f, 0}, {2.0f, 254}};  // no clamping: 510 & 0xFF
  for (const Case& c : cases) {
    // Starting from 9 shows that the 0.0f case really writes its 0.
    BYTE b = 9;
    StoreColorByte(b, c.x);
    EXPECT_EQ(b, c.byte) << c.x;
  }
}

TEST(Material, ColoursFromFloatsAndPackedArgb)
{
  D3DMATERIAL9 m{};
  SetMaterialDiffuseARGB(m, 0x80FF0000);
  EXPECT_FLOAT_EQ(m.Diffuse.r, 1.0f);
  EXPECT_FLOAT_EQ(m.Diffuse.g, 0.0f);
  EXPECT_FLOAT_EQ(m.Diffuse.b, 0.0f);
  // 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(m.Diffuse.a, 0.502f, 0.001f);
  // Alpha comes first in the arguments, then red, green and blue.
  SetMaterialAmbient(m, 0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_FLOAT_EQ(m.Ambient.a, 0.1f);
  EXPECT_FLOAT_EQ(m.Ambient.r, 0.2f);
  EXPECT_FLOAT_EQ(m.Ambient.b, 0.4f);
  SetMaterialDiffuse(m, 1, 0.25f, 0.5f, 0.75f);
  EXPECT_FLOAT_EQ(m.Diffuse.g, 0.5f);
  D3DXVECTOR2 v = ConstructZeroVector2();
  EXPECT_EQ(v.x + v.y, 0.0f);
  EXPECT_EQ(SetFloatPair(v, 3, 4).y, 4.0f);
}

}  // namespace
