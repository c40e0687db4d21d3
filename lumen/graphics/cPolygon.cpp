// Polygons.
#include "graphics/cPolygon.h"
#include <cstring>
#include "graphics/cDgraphics.h"
#include "graphics/cVertex.h"

namespace {

// Vertices (or indices) that count primitives of the type read.
unsigned long long ElementsFor(D3DPRIMITIVETYPE type, unsigned long long count)
{
  // Counts are 64-bit, so tripling a DWORD cannot wrap. An unknown type gives the largest value,
  // which DrawPrimitives then refuses as more than any array holds.
  switch (type) {
    case D3DPT_POINTLIST: return count;
    case D3DPT_LINELIST: return 2 * count;
    case D3DPT_LINESTRIP: return count + 1;
    case D3DPT_TRIANGLELIST: return 3 * count;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return count + 2;
    default: return ~0ull;
  }
}

}  // namespace

CPOLYGON::CPOLYGON()
  : m_Stride(0),
    m_VertexCount(0),
    m_FVF(0),
    m_PrimitiveType(D3DPT_TRIANGLELIST),
    m_PrimitiveCount(0),
    m_Status("CPOLYGON")
{
  std::memset(&m_Material, 0, sizeof m_Material);
  SetTransformOrder(0, 1, 2);
}

CPOLYGON::~CPOLYGON() { Release(); }

// With the device gone, Draw returns false until one is set again.
void CPOLYGON::Release()
{
  m_VertexCopy.Free();
  m_Vertices.Free();
  m_Indices.Free();
  m_Device = nullptr;
}

// Everything is checked before anything is stored, so a refused call leaves the old order in
// place. DrawInWorld needs the three to differ, as it looks for each position in turn.
bool CPOLYGON::SetTransformOrder(int rotation, int translation, int scaling)
{
  const int order[] = {rotation, translation, scaling};
  for (int o : order)
    if (o < 0 || o > 2) return false;
  if (rotation == translation || rotation == scaling || translation == scaling) return false;
  m_Rotation.SetOrder(rotation);
  m_Translation.SetOrder(translation);
  m_Scaling.SetOrder(scaling);
  return true;
}

// i is a position in the index array, not a triangle number: the second triangle of a list starts
// at 3. An empty array returns false without recording an error code.
bool CPOLYGON::SetTriangle(int i, WORD a, WORD b, WORD c)
{
  m_Status.Begin();
  const unsigned count = m_Indices.GetCount();
  if (!count) return false;
  if (i < 0 || static_cast<unsigned>(i) + 3 > count) return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
  WORD* indices = m_Indices.GetAt(0);
  indices[i] = a;
  indices[i + 1] = b;
  indices[i + 2] = c;
  return true;
}

bool CPOLYGON::Draw()
{
  if (!m_Device) return false;
  // Only the vertex format picks the path; other vertices go through the world transform.
  if (m_FVF == TLVERTEX::GetFVF()) DrawTransformed();
  else DrawInWorld();
  return true;
}

// Moves the vertices in place, draws, then puts the saved bytes back, so the transform does not
// build up from one draw to the next.
void CPOLYGON::DrawTransformed()
{
  const unsigned bytes = m_Vertices.GetByteSize();
  // Vertices too small to be read as TLVERTEX are not moved. This also rules out a zero stride
  // before the division below.
  if (!bytes || m_Stride < sizeof(TLVERTEX)) {
    DrawPrimitives();
    return;
  }
  // The copy follows the vertex array's size, which the caller may have changed since.
  if (m_VertexCopy.GetByteSize() != bytes) m_VertexCopy.Allocate(static_cast<int>(bytes), "cPolygon", __LINE__);
  BYTE* vertices = m_Vertices.GetAt(0);
  std::memcpy(m_VertexCopy.GetAt(0), vertices, bytes);

  CMATRIX transform;
  const CMATRIX* steps[] = {&m_ToCentre, &m_Scaling, &m_Rotation, &m_FromCentre, &m_Translation};
  // Applied in the order listed; the order set by SetTransformOrder plays no part on this path.
  for (const CMATRIX* step : steps) transform.Multiply(*step);
  // The stated vertex count is capped by what the array holds: 100 bytes at stride 28 give at most
  // 3.
  const unsigned count = std::min<unsigned>(m_VertexCount, bytes / m_Stride);
  for (unsigned i = 0; i < count; ++i) {
    TLVERTEX* v = reinterpret_cast<TLVERTEX*>(vertices + i * m_Stride);
    D3DXVECTOR2 point(v->x, v->y), moved;
    D3DXVec2TransformCoord(&moved, &point, &transform.m_Matrix);
    // Texel alignment: pixel centres are at half coordinates.
    v->x = moved.x - 0.5f;
    v->y = moved.y - 0.5f;
  }
  DrawPrimitives();
  std::memcpy(vertices, m_VertexCopy.GetAt(0), bytes);
}

void CPOLYGON::DrawInWorld()
{
  CMATRIX saved;
  if (m_Device->GetTransform(D3DTS_WORLD, &saved.m_Matrix)) {
    CMATRIX world;
    const CMATRIX* parts[] = {&m_Rotation, &m_Translation, &m_Scaling};
    // Position 0 is multiplied in first and so acts on the vertices first; the constructor's
    // default is rotation, translation, scaling.
    for (int order = 0; order < 3; ++order)
      for (const CMATRIX* part : parts)
        if (part->GetOrder() == order) world.Multiply(*part);
    if (m_Device->SetTransform(D3DTS_WORLD, &world.m_Matrix)) m_Device->SetMaterial(&m_Material);
  }
  DrawPrimitives();
  m_Device->SetTransform(D3DTS_WORLD, &m_BaseWorld.m_Matrix);
}

bool CPOLYGON::DrawPrimitives()
{
  m_Status.Begin();
  if (!Apply()) return false;
  IDirect3DDevice9* device = m_Device->GetDevice();
  if (!m_Status.Check(m_Device->SetVertexFormat(m_FVF), CPOLYGONERROR::ERR_SETFVF)) return false;
  const void* vertices = m_Vertices.GetByteSize() ? m_Vertices.GetAt(0) : nullptr;
  if (!vertices || !m_Stride) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // Counts whole vertices from the array itself, not from m_VertexCount.
  const UINT vertexCount = m_Vertices.GetByteSize() / m_Stride;
  // A primitive count that would read past the arrays is refused rather than drawn.
  const unsigned long long needed = ElementsFor(m_PrimitiveType, m_PrimitiveCount);
  // With indices the limit is their number, otherwise the number of vertices: two triangles of a
  // list need 6 elements, two of a strip need 4.
  if (needed > (m_Indices.GetCount() ? m_Indices.GetCount() : vertexCount))
    return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
  if (m_Indices.GetCount()) {
    const WORD* indices = m_Indices.GetAt(0);
    // Only the indices this draw uses are checked; each must name an existing vertex, since the
    // device reads the vertices straight from this memory.
    for (unsigned long long i = 0; i < needed; ++i)
      if (indices[i] >= vertexCount) return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
    if (!m_Status.Check(device->DrawIndexedPrimitiveUP(m_PrimitiveType, 0, vertexCount, m_PrimitiveCount,
                                                       m_Indices.GetAt(0), D3DFMT_INDEX16, vertices, m_Stride),
                        CPOLYGONERROR::ERR_DRAWINDEXEDPRIMITIVEUP))
      return false;
  } else if (!m_Status.Check(device->DrawPrimitiveUP(m_PrimitiveType, m_PrimitiveCount, vertices, m_Stride),
                             CPOLYGONERROR::ERR_DRAWPRIMITIVEUP)) {
    return false;
  }
  // Direct3D holds a reference to a bound texture, so unbinding the stages lets the textures go
  // and keeps them out of the next draw.
  for (int s = 0; s < kStages; ++s) device->SetTexture(s, nullptr);
  return true;
}
