// Vertex setters.
#include "graphics/cVertex.h"

void NVERTEX::SetPosition(float px, float py, float pz) { x = px, y = py, z = pz; }
void NVERTEX::SetNormal(float x_, float y_, float z_) { nx = x_, ny = y_, nz = z_; }
void NVERTEX::SetTexCoord(float u, float v) { tu = u, tv = v; }
void LVERTEX::SetPosition(float px, float py, float pz) { x = px, y = py, z = pz; }
void LVERTEX::SetTexCoord(float u, float v) { tu = u, tv = v; }
// Leaves rhw as it is, 1.0 by default. The XYZRHW format marks x and y as screen pixels, so
// Direct3D skips the world, view and projection transforms.
void TLVERTEX::SetPosition(float px, float py, float pz) { x = px, y = py, z = pz; }
void TLVERTEX::SetTexCoord(float u, float v) { tu = u, tv = v; }
// Replaces the default depth of 0.9 too, so the caller must choose z.
void TLVERTEX2::SetPosition(float px, float py, float pz) { x = px, y = py, z = pz; }

void TLVERTEX2::SetTexCoord(float u, float v, int set)
{
  if (set == 1) {
    tu1 = u;
    tv1 = v;
  } else {
    tu0 = u;
    tv0 = v;
  }
}
