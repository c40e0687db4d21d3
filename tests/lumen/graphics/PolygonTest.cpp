// Polygons in 2-D and under a world transform, and the managed vertex and index buffers.
#include <gtest/gtest.h>
#include "GraphicsFixture.h"
#include "graphics/cBuffer.h"
#include "graphics/cPolygon.h"
#include "graphics/cVertex.h"

namespace {

using halvotest::Picture;
using lumentest::GraphicsTest;

// Draws small coloured quads on a real device and reads the frame back, so position, transform
// order and refusals are judged by pixels and error codes. Quad fills a polygon's own vertex
// array, a test then changes its matrices or indices, and Frame draws it over the background
// colour. Painted compares one pixel, usually just inside or just outside the expected edge. The
// last tests leave drawing aside and check the locking of vertex and index buffers and the saving
// of a memory buffer.
class PolygonTest : public GraphicsTest {
protected:
  void SetUp() override
  {
    GraphicsTest::SetUp();
    // The states the transitions set before they draw lit vertices.
    ASSERT_TRUE(device_.RenderStates().CullMode().Set(D3DCULL_NONE));
    // Lighting is on by default in Direct3D and would compute the colour from normals and
    // materials; these vertices carry their finished colour.
    ASSERT_TRUE(device_.RenderStates().Find(D3DRS_LIGHTING)->Set(FALSE));
  }
  // A quad strip from (x0, y0) to (x1, y1) in one colour, no texture.
  template <class VERTEX>
  void Quad(CPOLYGON& polygon, float x0, float y0, float x1, float y1, D3DCOLOR colour)
  {
    ASSERT_TRUE(device_.CreatePolygon(&polygon, sizeof(VERTEX), 4, VERTEX::GetFVF(), 0));
    // Strip order runs in a zigzag: top left, top right, bottom left, bottom right for screen
    // coordinates, so that four vertices make two triangles.
    const float xs[] = {x0, x1, x0, x1}, ys[] = {y0, y0, y1, y1};
    for (int i = 0; i < 4; ++i) {
      VERTEX* v = polygon.GetVertex<VERTEX>(i);
      ASSERT_NE(v, nullptr);
      *v = VERTEX();
      v->SetPosition(xs[i], ys[i], 0.5f);
      v->diffuse = colour;
    }
    polygon.m_PrimitiveType = D3DPT_TRIANGLESTRIP;
    polygon.m_PrimitiveCount = 2;
    polygon.SetBlendPreset(BLENDPRESET_COPY_DIFFUSE);
  }
  bool Painted(const Picture& p, int x, int y, D3DCOLOR colour) { return halvotest::NearColour(p.At(x, y), colour, 1); }
};

TEST_F(PolygonTest, PreTransformedPolygonsMoveOnTheProcessorAndKeepTheirVertices)
{
  CPOLYGON polygon;
  Quad<TLVERTEX>(polygon, 10, 20, 30, 40, 0xFFFF0000);
  Picture p = Frame([&] { EXPECT_TRUE(polygon.Draw()); });
  EXPECT_EQ(polygon.GetError(), 0);
  // Drawn half a pixel up and left: exactly the pixels 10-29 by 20-39.
  EXPECT_TRUE(Painted(p, 10, 20, 0xFFFF0000));
  // The last pixel inside: the right and bottom edges at 30 and 40 are not filled, which makes 20
  // by 20 pixels.
  EXPECT_TRUE(Painted(p, 29, 39, 0xFFFF0000));
  EXPECT_TRUE(Painted(p, 9, 20, kBackground));
  EXPECT_TRUE(Painted(p, 30, 39, kBackground));
  EXPECT_TRUE(Painted(p, 29, 40, kBackground));
  // The half-pixel shift must not reach the caller's vertex, or each draw would move the polygon
  // further.
  EXPECT_FLOAT_EQ(polygon.GetVertex<TLVERTEX>(0)->x, 10.0f);

  // The same translation twice lands at the same place; twice the size about the centre.
  polygon.m_Translation.SetTranslation(100, 0, 0);
  // Were the moved positions written back to the polygon, the second round would start at 210
  // instead of 110.
  for (int i = 0; i < 2; ++i) {
    p = Frame([&] { polygon.Draw(); });
    EXPECT_TRUE(Painted(p, 110, 20, 0xFFFF0000));
    EXPECT_TRUE(Painted(p, 109, 20, kBackground));
  }
  // The centre of 10-30 by 20-40 is (20, 30). Moved to the origin, doubled and moved back, the
  // quad covers 0-40 by 10-50; the translation of 100 still set from above makes that 100-140 by
  // 10-50.
  polygon.m_ToCentre.SetTranslation(-20, -30, 0);
  polygon.m_FromCentre.SetTranslation(20, 30, 0);
  polygon.m_Scaling.SetScaling(2, 2, 1);
  p = Frame([&] { polygon.Draw(); });
  EXPECT_TRUE(Painted(p, 100, 10, 0xFFFF0000));
  EXPECT_TRUE(Painted(p, 139, 49, 0xFFFF0000));
  EXPECT_TRUE(Painted(p, 99, 10, kBackground));
}

TEST_F(PolygonTest, WorldPolygonsDrawUnderTheirMatricesInTheirOrder)
{
  // Clip space with identity view and projection: x 0.25 is pixel 400, x 0.5 is pixel 480.
  CPOLYGON polygon;
  Quad<LVERTEX>(polygon, -0.1f, -0.1f, 0.1f, 0.1f, 0xFF00FF00);
  polygon.m_Translation.SetTranslation(0.5f, 0, 0);
  polygon.m_Scaling.SetScaling(0.5f, 0.5f, 1);
  // Rotation, translation, scaling: (p + 0.5) x 0.5 puts the centre at x 0.25.
  Picture p = Frame([&] { EXPECT_TRUE(polygon.Draw()); });
  EXPECT_EQ(polygon.GetError(), 0);
  // The scaled quad reaches 0.05 to each side of its centre, 16 pixels across, so it covers about
  // 384 to 416 and cannot touch the other probe at 480.
  EXPECT_TRUE(Painted(p, 400, 240, 0xFF00FF00)) << halvotest::Hex(p.At(400, 240));
  EXPECT_TRUE(Painted(p, 480, 240, kBackground));
  // Scaling first, then translation: the centre at x 0.5.
  ASSERT_TRUE(polygon.SetTransformOrder(2, 1, 0));
  p = Frame([&] { polygon.Draw(); });
  EXPECT_TRUE(Painted(p, 480, 240, 0xFF00FF00));
  EXPECT_TRUE(Painted(p, 400, 240, kBackground));
  // The world transform is put back after the draw.
  D3DMATRIX world;
  ASSERT_TRUE(device_.GetTransform(D3DTS_WORLD, &world));
  // A world matrix left over from the draw would show 0.5 both here and in _11.
  EXPECT_FLOAT_EQ(world._41, 0.0f);
  EXPECT_FLOAT_EQ(world._11, 1.0f);
}

TEST_F(PolygonTest, IndexedPolygonsDrawAndRefuseIndexesOutsideTheirArrays)
{
  CPOLYGON polygon;
  Quad<TLVERTEX>(polygon, 10, 20, 30, 40, 0xFF0000FF);
  // The quad was made without indices, so it is released and created again with room for six.
  polygon.Release();
  ASSERT_TRUE(device_.CreatePolygon(&polygon, sizeof(TLVERTEX), 4, TLVERTEX::GetFVF(), 6));
  const float xs[] = {10, 30, 10, 30}, ys[] = {20, 20, 40, 40};
  for (int i = 0; i < 4; ++i) {
    *polygon.GetVertex<TLVERTEX>(i) = TLVERTEX();
    polygon.GetVertex<TLVERTEX>(i)->SetPosition(xs[i], ys[i], 0.5f);
    polygon.GetVertex<TLVERTEX>(i)->diffuse = 0xFF0000FF;
  }
  // The first argument is a position in the index array, not a triangle number: the second
  // triangle starts at 3.
  EXPECT_TRUE(polygon.SetTriangle(0, 0, 1, 2));
  EXPECT_TRUE(polygon.SetTriangle(3, 2, 1, 3));
  // Starting at 4 would need positions 4, 5 and 6, but the last one is 5.
  EXPECT_FALSE(polygon.SetTriangle(4, 0, 1, 2));
  EXPECT_EQ(polygon.GetError(), CERRORCODE::ERR_AREA_CHECK);
  EXPECT_FALSE(polygon.SetTriangle(-1, 0, 1, 2));
  polygon.m_PrimitiveType = D3DPT_TRIANGLELIST;
  polygon.m_PrimitiveCount = 2;
  polygon.SetBlendPreset(BLENDPRESET_COPY_DIFFUSE);
  Picture p = Frame([&] { polygon.Draw(); });
  // The refusals above left an error code behind; by the end of a good draw it is back to 0.
  EXPECT_EQ(polygon.GetError(), 0);
  // This corner belongs to the second triangle, so it proves that both were drawn.
  EXPECT_TRUE(Painted(p, 29, 39, 0xFF0000FF));

  // More primitives than the indices hold, or an index past the vertices, is not drawn.
  polygon.m_PrimitiveCount = 3;
  // Three triangles need nine indices and the array holds six.
  Frame([&] { polygon.Draw(); });
  EXPECT_EQ(polygon.GetError(), CERRORCODE::ERR_AREA_CHECK);
  polygon.m_PrimitiveCount = 2;
  // Index 4 names a fifth vertex, and the polygon has four.
  polygon.SetTriangle(3, 2, 1, 4);
  Frame([&] { polygon.Draw(); });
  EXPECT_EQ(polygon.GetError(), CERRORCODE::ERR_AREA_CHECK);

  CPOLYGON empty;
  EXPECT_FALSE(empty.SetTriangle(0, 0, 1, 2));
  EXPECT_FALSE(empty.Draw());
  // Two transforms cannot share place 0. The call changes nothing: scaling keeps place 2, where a
  // half-applied order would have left it at 1.
  EXPECT_FALSE(empty.SetTransformOrder(0, 0, 1));
  EXPECT_EQ(empty.m_Rotation.GetOrder(), 0);
  EXPECT_EQ(empty.m_Scaling.GetOrder(), 2);
}

TEST_F(PolygonTest, TheVertexCopyFollowsAVertexArrayThatGrew)
{
  CPOLYGON polygon;
  Quad<TLVERTEX>(polygon, 10, 20, 30, 40, 0xFFFF0000);
  // This first draw sizes the vertex copy for four vertices, which the growth below makes too
  // small.
  Frame([&] { polygon.Draw(); });
  // The caller makes the mesh bigger between two draws.
  polygon.m_Vertices.Resize(sizeof(TLVERTEX) * 8, "test", __LINE__);
  polygon.m_VertexCount = 8;
  for (int i = 4; i < 8; ++i) {
    *polygon.GetVertex<TLVERTEX>(i) = *polygon.GetVertex<TLVERTEX>(i - 4);
    polygon.GetVertex<TLVERTEX>(i)->x += 100;
  }
  polygon.m_PrimitiveType = D3DPT_TRIANGLELIST;
  // With no primitives nothing is painted, yet the draw still has to bring the copy to the new
  // size.
  polygon.m_PrimitiveCount = 0;
  Frame([&] { polygon.Draw(); });
  EXPECT_EQ(polygon.m_VertexCopy.GetByteSize(), polygon.m_Vertices.GetByteSize());
  // Vertex 7 comes from vertex 3, so 30 + 100 = 130; the old vertices survived the resize.
  EXPECT_FLOAT_EQ(polygon.GetVertex<TLVERTEX>(7)->x, 130.0f);
}

TEST_F(PolygonTest, BuffersLockOnceAndCheckTheirIndices)
{
  CVERTEXBUFFER vertices;
  ASSERT_TRUE(device_.CreateVertexBuffer(&vertices, 4, sizeof(TLVERTEX), TLVERTEX::GetFVF()));
  EXPECT_EQ(vertices.m_Desc.Size, 4 * sizeof(TLVERTEX));
  ASSERT_TRUE(vertices.Lock());
  EXPECT_NE(vertices.GetData(), nullptr);
  EXPECT_FALSE(vertices.Lock());
  EXPECT_EQ(vertices.GetError(), CERRORCODE::ERR_LOCK_ALREADY);
  EXPECT_TRUE(vertices.Unlock());
  // Locks do not nest: the refused second Lock needs no Unlock of its own.
  EXPECT_FALSE(vertices.Unlock());
  EXPECT_EQ(vertices.GetError(), CERRORCODE::ERR_UNLOCK_ALREADY);

  CINDEXBUFFER indices;
  ASSERT_TRUE(device_.CreateIndexBuffer(&indices, 6));
  // Indices can be written only while the buffer is locked; an unlocked one answers with the same
  // code as a second Unlock.
  EXPECT_FALSE(indices.SetTriangle(0, 0, 1, 2));
  EXPECT_EQ(indices.GetError(), CERRORCODE::ERR_UNLOCK_ALREADY);
  ASSERT_TRUE(indices.Lock());
  EXPECT_TRUE(indices.SetTriangle(3, 1, 2, 3));
  EXPECT_FALSE(indices.SetTriangle(4, 1, 2, 3));
  // Still the 3 from the accepted triangle. Had the refused one been written as far as it fits,
  // position 5 would hold 2.
  EXPECT_EQ(indices.m_Data[5], 3);
  EXPECT_TRUE(indices.Unlock());
  CINDEXBUFFER none;
  EXPECT_FALSE(none.Lock());
  EXPECT_EQ(none.GetError(), CERRORCODE::ERR_POINTER_NULL);
}

TEST_F(PolygonTest, AMemoryBufferSavesItsBytes)
{
  CBUFFER buffer;
  EXPECT_FALSE(buffer.SaveToFile((folder_ / "none.bin").c_str()));
  EXPECT_EQ(buffer.GetError(), CERRORCODE::ERR_POINTER_NULL);
  ASSERT_TRUE(buffer.Create(5));
  std::memcpy(buffer.GetPointer(), "abcde", 5);
  const std::string path = folder_ / "bytes.bin";
  ASSERT_TRUE(buffer.SaveToFile(path.c_str()));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // The zeros end the string, since the file holds five letters and no terminator.
  char read[8] = {};
  // Room for eight bytes is offered, so a count of exactly 5 shows that nothing extra was saved.
  EXPECT_EQ(std::fread(read, 1, sizeof read, f), 5u);
  std::fclose(f);
  EXPECT_STREQ(read, "abcde");
  // Saving does not create a missing folder; the file cannot be opened and the call says so.
  EXPECT_FALSE(buffer.SaveToFile((folder_ / "no such folder\\x.bin").c_str()));
  EXPECT_EQ(buffer.GetError(), CERRORCODE::ERR_OPEN);
}

}  // namespace
