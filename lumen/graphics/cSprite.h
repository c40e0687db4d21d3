// The library's picture on screen: one textured quad of four pre-transformed vertices, moved,
// turned about a centre, scaled and tinted per corner, drawn as a two-triangle strip with the
// blending of its texture stages. An animated texture gives each draw its cell of the sheet.
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include "core/cError.h"
#include "graphics/cMatrix.h"
#include "core/cRect.h"
#include "graphics/cDgStatus.h"
#include "graphics/cTextureStages.h"
#include "graphics/cVertex.h"

class CSPRITEEFFECT;

// Draw flags of sprites (the sprite cursor takes the same).
struct CSPRITEENUMS {
  enum {
    DRAW_AS_SET = 0x1,       // the quad as set, no animation frame
    ADVANCE_BY_TIME = 0x4,   // step the animation by the clock, else select the given frame
    ADD_FRAME_OFFSET = 0x8,  // the frame's offset moves this draw only
    KEEP_STAGES = 0x10,      // send no stage settings and leave the textures bound
  };
  // Corner -1 stands for all four (colours) or the whole texture rectangle (texture points).
  static const int kAllCorners = -1;
};

struct FLOATPAIR {
  float x, y;
};

class CSPRITE : public CTEXTURE_STAGES, public CSPRITEENUMS {
public:
  static const int kCorners = 4;

  CSPRITE();
  ~CSPRITE();
  CSPRITE(const CSPRITE&) = default;
  CSPRITE& operator=(const CSPRITE&) = default;

  void Reset();
  bool SetSize(float w, float h);
  bool SetSizeFromTexture();
  bool SetFullTextureCoords();
  bool SetSourceRect(int left, int top, int right, int bottom);
  bool SetTexCoordsFromRect(int left, int top, int right, int bottom);
  bool SetTexturePoint(int corner, float x, float y);
  FLOATPAIR GetTexturePoint(int corner);
  bool SetVertexPosition(int corner, float x, float y);
  FLOATPAIR GetVertexPosition(int corner);
  CRECT GetVertexRect() const;
  CRECT GetTextureRect();
  // Channels 0..1 (clamped); 1.0 stores 255, 0.5 stores 127.
  bool SetVertexColour(int corner, float a, float r, float g, float b);
  bool SetVertexColourArgb(int corner, DWORD argb);
  bool SetSpecularColour(int corner, float a, float r, float g, float b);
  bool SetSpecularColourArgb(int corner, DWORD argb);
  void SetRotationCentre(float cx, float cy);
  FLOATPAIR GetRotationCentre() const;
  void SetRotation(float degrees);
  float GetRotation() const { return m_Rotation.m_AngleZ; }
  void SetScale(float sx, float sy);
  FLOATPAIR GetScale() const { return {m_Scaling.m_Matrix._11, m_Scaling.m_Matrix._22}; }
  void SetPosition(float x, float y);
  FLOATPAIR GetPosition() const { return {m_Position.m_TranslationX + 0.5f, m_Position.m_TranslationY + 0.5f}; }
  void SetEffect(CSPRITEEFFECT* effect) { m_Effect = effect; }
  bool HasEffect() const { return m_Effect != nullptr; }
  bool IsUnbound() const { return m_Device == nullptr; }
  bool Draw(int frame, DWORD flags, int unused1 = 0, int unused2 = 0);
  // The four corners moved, turned and scaled as Draw would send them, without drawing; a
  // caller that batches quads takes them from GetDrawCorner.
  void ComputeDrawCorners() { Transform(); }

  const TLVERTEX& GetCorner(int i) const { return m_Corners[i]; }
  const TLVERTEX& GetDrawCorner(int i) const { return m_DrawCorners[i]; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

  CMATRIX m_Rotation;
  CMATRIX m_Scaling;
  CMATRIX m_Position;
  CMATRIX m_ToCentre;
  CMATRIX m_FromCentre;
  TLVERTEX m_Corners[kCorners];
  TLVERTEX m_DrawCorners[kCorners];
  bool m_Rotating;
  bool m_ScalingOn;
  CSPRITEEFFECT* m_Effect;

private:
  friend class CSPRITEEFFECT;
  bool HasTexture();
  bool CheckCorner(int corner);
  bool SetColour(int corner, float a, float r, float g, float b, bool specular);
  void SelectFrame(int frame, DWORD flags);
  void Transform();

  CDGSTATUS<CSPRITEERROR> m_Status;
};
