// A free-form mesh in user memory: vertex bytes of any vertex format, optional 16-bit indices,
// texture stages, a material and transforms. Pre-transformed meshes move in 2-D on the
// processor; all others draw under a world transform.
#pragma once
#include <d3d9.h>
#include "core/cArray.h"
#include "core/cError.h"
#include "graphics/cMatrix.h"
#include "graphics/cDgStatus.h"
#include "graphics/cTextureStages.h"

class CPOLYGON : public CTEXTURE_STAGES {
public:
  CPOLYGON();
  ~CPOLYGON();
  CPOLYGON(const CPOLYGON&) = delete;
  CPOLYGON& operator=(const CPOLYGON&) = delete;

  void Release();
  // Order indices 0-2 of rotation, translation and scaling; all three must differ.
  bool SetTransformOrder(int rotation, int translation, int scaling);
  // Indices i, i+1, i+2; all three must lie inside the index array.
  bool SetTriangle(int i, WORD a, WORD b, WORD c);
  // False only without a device; the outcome of the draw is in the error code.
  bool Draw();
  bool DrawPrimitives();

  BYTE* GetVertexBytes() { return m_Vertices.GetCount() ? m_Vertices.GetAt(0) : nullptr; }
  template <class VERTEX>
  VERTEX* GetVertex(int i)
  {
    if (i < 0 || static_cast<unsigned>(i + 1) * sizeof(VERTEX) > m_Vertices.GetCount()) return nullptr;
    return reinterpret_cast<VERTEX*>(m_Vertices.GetAt(0)) + i;
  }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

  CMATRIX m_BaseWorld;
  CPOINTER<BYTE> m_VertexCopy;
  CMATRIX m_Rotation;
  CMATRIX m_Translation;
  CMATRIX m_Scaling;
  CMATRIX m_ToCentre;
  CMATRIX m_FromCentre;
  D3DMATERIAL9 m_Material;
  CPOINTER<BYTE> m_Vertices;
  CPOINTER<WORD> m_Indices;
  DWORD m_Stride;
  DWORD m_VertexCount;
  DWORD m_FVF;
  D3DPRIMITIVETYPE m_PrimitiveType;
  DWORD m_PrimitiveCount;

private:
  void DrawTransformed();
  void DrawInWorld();
  CDGSTATUS<CPOLYGONERROR> m_Status;
};
