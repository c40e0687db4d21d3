// The five screen transitions. Each runs to its end inside its statement; the present's frame
// wait paces it. A step that cannot reach the end value ends the transition at once in its
// final image, so every loop ends.
#include "presentation/Wipe.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include "core/cLineList.h"
#include "core/cRange.h"
#include "core/cString.h"
#include "graphics/cPolygon.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/cVertex.h"
#include "game/Environment.h"
#include "presentation/WipeFrame.h"
#include "game/ErrorReport.h"
#include "script/Random.h"

using namespace wipe;

namespace {

constexpr float kPi = 3.1415926535f;
float SinDegrees(float degrees) { return std::sin(degrees * kPi / 180.0f); }

// Replaces the top byte and keeps the three colour bytes. The alpha is cut to eight bits, so a
// value out of range wraps round instead of reaching into the colour: 256 becomes 0.
void SetAlphaByte(D3DCOLOR& colour, int alpha)
{
  colour = (colour & 0x00FFFFFFu) | (static_cast<DWORD>(alpha & 0xFF) << 24);
}

// The piece text is laid out on an 800 x 600 picture.
constexpr float kPieceWidth = 800.0f, kPieceHeight = 600.0f;
constexpr int kLeftPieces = 22;  // pieces before this drift left, the others right
// From 255 down by 5 a frame, the pieces are drawn for 51 frames.
constexpr int kShatterFadeStep = 5;

// The tab-separated integer fields of one piece line.
std::vector<int> PieceFields(const char* line)
{
  std::vector<int> fields;
  if (!line) return fields;
  const char* p = line;
  for (;;) {
    const char* tab = p;
    while (*tab && *tab != '\t') ++tab;
    if (tab == p) break;  // the first empty field ends the line
    CSTRING field;
    field.Append(p, static_cast<int>(tab - p));
    fields.push_back(field.ToInt());
    // The last field has no tab behind it. Stopping here keeps p from stepping past the
    // terminating zero.
    if (!*tab) break;
    p = tab + 1;
  }
  return fields;
}

// State of the shatter. The vectors pieces, speeds and spins run in parallel, indexed by the line
// of the piece text. A line that yields no piece keeps its slot with an empty polygon, so the
// lines after it keep their index, which decides whether they drift left or right.
struct WIPE1_STATE {
  CCAMERA camera;
  CMATRIX world;
  CMATRIX projection;
  std::vector<CPOLYGON> pieces;
  std::vector<CVECTOR3> speeds;
  std::vector<CVECTOR3> spins;
  CFLOATRANGE fade;
  float frames = 0;
  CLINELIST pieceText;
  WIPEPICTURE background;
  WIPEPICTURE shattered;
  float lift = 0;
  float gravity = 0;
  CSTRING textName;

  void Setup();
  void BuildPiece(int i, const std::vector<int>& fields);
  void Run();
};

void WIPE1_STATE::Setup()
{
  frames = 0;
  fade.Set(0, 255, kShatterFadeStep, 255);
  // When the text does not load and the report returns, pieces stays empty and Run shows the
  // background alone until the fade has run out.
  if (!g_Environment.LoadLineListFile(pieceText, textName.GetString() ? textName.GetString() : "")) {
    ReportOrStop("テキスト[ %s ]をロードできませんでした", textName.GetString() ? textName.GetString() : "");
    return;
  }
  const int count = pieceText.GetCount();
  // A new vector of the full size is moved in, which needs no copy of a CPOLYGON; assign, as used
  // for the two vectors below, would need one.
  pieces = std::vector<CPOLYGON>(static_cast<size_t>(count));
  speeds.assign(static_cast<size_t>(count), CVECTOR3(0, 0, 0));
  spins.assign(static_cast<size_t>(count), CVECTOR3(0, 0, 0));
  for (int i = 0; i < count; ++i) BuildPiece(i, PieceFields(pieceText.GetLine(i)));
  SetRenderState(D3DRS_LIGHTING, TRUE);
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  // The pieces spin and show their backs, which culling would drop.
  SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  // The fade travels in the alpha of the material's diffuse colour. With the vertex colour as
  // source the pieces would stay at the opaque white that BuildPiece gives them.
  SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  SetPlaneView(camera, world, projection);
}

void WIPE1_STATE::BuildPiece(int i, const std::vector<int>& fields)
{
  // The fields are a centre x and y followed by the x and y of each corner. Eight fields give 8 /
  // 2 - 1 = 3 corners, and an odd ninth field is ignored.
  const int n = static_cast<int>(fields.size()) / 2 - 1;
  // A fan needs three corners; a shorter line is no piece.
  if (n < 3) return;
  CPOLYGON& piece = pieces[static_cast<size_t>(i)];
  if (!g_DGraphics.CreatePolygon(&piece, sizeof(LVERTEX), static_cast<DWORD>(n), LVERTEX::FVF, 0)) return;
  const float cx = static_cast<float>(fields[0]), cy = static_cast<float>(fields[1]);
  // Texture coordinates of the 800 x 600 layout within the picture's own part of the texture.
  const PICTURESIZE size = SizeOf(shattered);
  // Scales a layout coordinate to the used part of the texture. A picture 800 wide in a texture
  // 1024 wide maps u = 800 to 0.78125. A texture size of zero gives 0 rather than a division by
  // zero.
  const float su = size.textureWidth ? static_cast<float>(size.width) / size.textureWidth / kPieceWidth : 0;
  const float sv = size.textureHeight ? static_cast<float>(size.height) / size.textureHeight / kPieceHeight : 0;
  for (int j = 0; j < n; ++j) {
    const float u = static_cast<float>(fields[2 + 2 * j]), v = static_cast<float>(fields[3 + 2 * j]);
    LVERTEX* vertex = piece.GetVertex<LVERTEX>(j);
    *vertex = LVERTEX();
    vertex->diffuse = 0xFFFFFFFF;
    vertex->SetTexCoord(u * su, v * sv);
    // Corners are stored relative to the piece's centre, so that the piece turns about itself. The
    // 800 x 600 layout becomes 4 x 3 units, so 200 pixels right of the centre is 1 unit; y changes
    // sign because the layout counts downwards.
    vertex->SetPosition((u - cx) / kPieceWidth * 4, -((v - cy) / kPieceHeight * 3), 0);
  }
  // Puts the centre back in its place in the layout: (400, 300) falls on the origin and x = 0 on
  // -2.
  piece.m_Translation.SetTranslation((cx - 400) / kPieceWidth * 4, -((cy - 300) / kPieceHeight * 3), 0);
  // Sideways drift is 0 to 0.05 units a frame. The spins below are 0.01 to 0.10 about x and 0.02
  // to 0.20 about y, with the y spin mirrored between the left and right pieces.
  const float drift = static_cast<float>(NextRandom() % 101) / 2000;
  speeds[static_cast<size_t>(i)] = CVECTOR3(i < kLeftPieces ? -drift : drift, 0, 0);
  const float spinX = static_cast<float>(NextRandom() % 10 + 1) / 100;
  const float spinY = static_cast<float>(NextRandom() % 10 + 1) / 50;
  spins[static_cast<size_t>(i)] = CVECTOR3(spinX, i < kLeftPieces ? spinY : -spinY, 0);
  piece.m_PrimitiveType = D3DPT_TRIANGLEFAN;
  // A fan of n corners has n - 2 triangles, so a piece with five corners draws three.
  piece.m_PrimitiveCount = static_cast<DWORD>(n - 2);
  piece.SetTexture(0, shattered.texture);
  SetMaterialDiffuse(piece.m_Material, 1, 1, 1, 1);
  SetMaterialAmbient(piece.m_Material, 1, 1, 1, 1);
  piece.SetBlendPreset(BLENDPRESET_MODULATE_ALPHA);
}

void WIPE1_STATE::Run()
{
  ApplyView(camera, world, projection);
  while (fade.value > 0) {
    ShowFrame([&] {
      DrawWhole(background);
      for (size_t i = 0; i < pieces.size(); ++i) {
        CPOLYGON& piece = pieces[i];
        if (!piece.m_VertexCount) continue;
        SetMaterialDiffuseARGB(piece.m_Material, (static_cast<DWORD>(fade.value) << 24) | 0x00FFFFFFu);
        // The motion adds up inside the drawing callback, so each run of it moves the pieces once.
        // The vertical speed starts at lift and loses gravity every frame: lift 0.05 with gravity
        // 0.01 rises for five frames, stands still for one, then falls.
        piece.m_Translation.AddTranslation(speeds[i].x, lift - gravity * frames, speeds[i].z);
        piece.m_Rotation.AddRotation(spins[i].x, spins[i].y, spins[i].z);
        piece.Draw();
      }
    });
    fade.StepDown();
    frames += 1;
  }
  // The final image stays in the back buffer for the script's present.
  DrawScene([&] { DrawWhole(background); });
}

// Transition 2.
struct WIPE2_STATE {
  // Each mesh is its picture cut into one quad per pixel row, which lets every row slide and fade
  // by changing its four vertices.
  CPOLYGON meshes[2];
  WIPEPICTURE sprites[2];
  // phaseStep moves the whole wave on from frame to frame, while rowPhaseStep is the angle between
  // neighbouring rows and so sets how tight the wave is.
  float phaseStep = 0;
  float rowPhaseStep = 0;
  float alphaStep = 0;
  float amplitude = 0;

  void Setup();
  void BuildMesh(int k);
  enum WAVE { FIRST, SECOND, BOTH };
  void Run();
  void RunWave(WAVE wave);
};

void WIPE2_STATE::Setup()
{
  for (int k = 0; k < 2; ++k) {
    const PICTURESIZE size = SizeOf(sprites[k]);
    // A skipped picture leaves its mesh without rows, and RunWave goes by the vertex count of each
    // mesh.
    if (!HasPicture(sprites[k]) || size.height <= 0) continue;
    const DWORD rows = static_cast<DWORD>(size.height);
    if (!g_DGraphics.CreatePolygon(&meshes[k], sizeof(TLVERTEX), 4 * rows, TLVERTEX::FVF, 6 * rows)) continue;
    BuildMesh(k);
  }
}

void WIPE2_STATE::BuildMesh(int k)
{
  CPOLYGON& mesh = meshes[k];
  const PICTURESIZE size = SizeOf(sprites[k]);
  const float w = static_cast<float>(size.width);
  const float tw = static_cast<float>(size.textureWidth), th = static_cast<float>(size.textureHeight);
  mesh.SetTexture(0, sprites[k].texture);
  mesh.SetFilter(0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
  mesh.SetBlendPreset(BLENDPRESET_DIFFUSE_ALPHA);
  mesh.m_PrimitiveType = D3DPT_TRIANGLELIST;
  mesh.m_PrimitiveCount = 2 * static_cast<DWORD>(size.height);
  for (int r = 0; r < size.height; ++r) {
    // Corners run top left, top right, bottom left, bottom right. RunWave relies on this order
    // when it treats even corners as the left edge.
    const float xs[] = {0, w, 0, w}, ys[] = {float(r), float(r), float(r + 1), float(r + 1)};
    const float us[] = {0, w / tw, 0, w / tw}, vs[] = {r / th, r / th, (r + 1) / th, (r + 1) / th};
    for (int c = 0; c < 4; ++c) {
      TLVERTEX* v = mesh.GetVertex<TLVERTEX>(4 * r + c);
      *v = TLVERTEX();
      v->SetPosition(xs[c], ys[c], 1);
      v->rhw = 0.9f;
      v->SetTexCoord(us[c], vs[c]);
    }
    // Row 2 starts at vertex 8, so its triangles are 8, 9, 10 and 10, 9, 11. Indices of 16 bits
    // reach 65536 vertices, which is 16384 rows.
    const WORD base = static_cast<WORD>(4 * r);
    const WORD order[] = {0, 1, 2, 2, 1, 3};
    for (int e = 0; e < 6; ++e) *mesh.m_Indices.GetAt(6 * r + e) = static_cast<WORD>(base + order[e]);
  }
}

void WIPE2_STATE::Run()
{
  const bool first = HasPicture(sprites[0]), second = HasPicture(sprites[1]);
  RunWave(first && !second ? FIRST : !first && second ? SECOND : BOTH);
}

void WIPE2_STATE::RunWave(WAVE wave)
{
  CFLOATRANGE phase, alpha;
  phase.Set(0, 359, phaseStep, 0);
  // A lone second picture fades out from 255 to 0. In the other two waves the alpha climbs from 0
  // to 255 and belongs to the first picture.
  alpha.Set(0, 255, alphaStep, wave == SECOND ? 255.0f : 0.0f);
  const float target = wave == SECOND ? 0.0f : 255.0f;
  // Rows move out by the picture's width less half a pixel.
  const float width = static_cast<float>(SizeOf(sprites[wave == SECOND ? 1 : 0]).width) - 0.5f;
  // A step that cannot move the alpha never reaches its end: straight to the final image.
  bool moving = alphaStep > 0;
  for (int frame = 0; moving && alpha.value != target && frame < FrameLimit(); ++frame) {
    CFLOATRANGE rowPhase;
    // The rows start afresh from the phase of the frame. With a phase of 30 and a row step of 2,
    // row 10 stands at 50 degrees.
    rowPhase.SetClamped(0, 359, rowPhaseStep, phase.value);
    const int a = static_cast<int>(alpha.value);
    float weight = 255 - alpha.value;
    // With one picture the swing is widest where it is transparent and gone where it is opaque.
    // With two it must vanish at both ends, so it peaks halfway: alpha 100 weighs 100, 127 weighs
    // 127 and 200 weighs 54.
    if (wave == BOTH) weight = alpha.value < 127 ? alpha.value : 254 - alpha.value;
    const int rows = static_cast<int>(std::max(meshes[0].m_VertexCount, meshes[1].m_VertexCount) / 4);
    for (int r = 0; r < rows; ++r) {
      const float offset = amplitude * weight * SinDegrees(rowPhase.value);
      for (int k = 0; k < 2; ++k) {
        // The row count comes from the taller mesh, so the shorter one runs out first.
        if (static_cast<int>(meshes[k].m_VertexCount / 4) <= r) continue;
        // In a cross-fade the second picture takes the rest: 55 when the first has 200.
        const int rowAlpha = wave == BOTH && k == 1 ? 255 - a : a;
        for (int c = 0; c < 4; ++c) {
          TLVERTEX* v = meshes[k].GetVertex<TLVERTEX>(4 * r + c);
          if (!v) continue;
          v->x = (c % 2 == 0) ? offset : width + offset;
          SetAlphaByte(v->diffuse, rowAlpha);
        }
      }
      rowPhase.StepUpWrap();
    }
    phase.StepUpWrap();
    // A positive step can still be too small to change the float, such as 0.000001 added to 200.
    // The comparison after the step catches that and ends the loop.
    const float before = alpha.value;
    if (wave == SECOND) alpha.StepDown();
    else alpha.StepUp();
    moving = alpha.value != before;
    ShowFrame([&] {
      if (wave != SECOND) meshes[0].Draw();
      if (wave != FIRST) meshes[1].Draw();
    });
  }
  // The loop stops once the alpha reaches its target, before drawing it, so this frame brings the
  // first picture at full strength. A lone second picture has no successor to show.
  if (wave != SECOND) ShowFrame([&] { DrawWhole(sprites[0]); });
}

// Transition 3.
struct WIPE3_STATE {
  CCAMERA camera;
  CMATRIX world;
  CMATRIX projection;
  // Each strip has two vertices per pixel column: column c owns vertex 2c at the top and 2c + 1 at
  // the bottom.
  CPOLYGON strips[2];
  WIPEPICTURE sprites[2];
  int speed = 0;
  int bandWidth = 0;

  void Setup();
  void BuildStrip(int k);
  void Run();
};

void WIPE3_STATE::Setup()
{
  for (int k = 0; k < 2; ++k) {
    const PICTURESIZE size = SizeOf(sprites[k]);
    if (!HasPicture(sprites[k]) || size.width <= 0) continue;
    if (!g_DGraphics.CreatePolygon(&strips[k], sizeof(LVERTEX), 2 * static_cast<DWORD>(size.width), LVERTEX::FVF, 0))
      continue;
    BuildStrip(k);
    strips[k].SetTexture(0, sprites[k].texture);
    strips[k].SetFilter(0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
    strips[k].SetBlendPreset(BLENDPRESET_DIFFUSE_ALPHA);
  }
  // Lit by the ambient light alone, the strips take their alpha from their vertices, whatever
  // an earlier shatter left in the material source.
  SetRenderState(D3DRS_LIGHTING, TRUE);
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
  SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  SetPlaneView(camera, world, projection);
}

void WIPE3_STATE::BuildStrip(int k)
{
  CPOLYGON& strip = strips[k];
  // Both strips are measured by the incoming picture when it has a texture, so that column c lies
  // at the same place in each. The number of columns still follows each strip's own picture.
  const PICTURESIZE size = SizeOf(sprites[0].texture ? sprites[0] : sprites[k]);
  const float w = static_cast<float>(size.width), h = static_cast<float>(size.height);
  const float tw = static_cast<float>(size.textureWidth), th = static_cast<float>(size.textureHeight);
  // Maps pixels to a plane of 4 x 3 units about the origin: in a picture 800 wide, 0 becomes -2,
  // 400 becomes 0 and 800 becomes 2.
  auto mapX = [&](float a) { return (a - w / 2) / w * 4; };
  auto mapY = [&](float a) { return (a - h / 2) / h * -3; };
  for (DWORD j = 0; 2 * j + 1 < strip.m_VertexCount; ++j) {
    LVERTEX* top = strip.GetVertex<LVERTEX>(static_cast<int>(2 * j));
    LVERTEX* bottom = strip.GetVertex<LVERTEX>(static_cast<int>(2 * j + 1));
    *top = LVERTEX();
    *bottom = LVERTEX();
    top->SetPosition(mapX(float(j)), mapY(0), 0);
    top->SetTexCoord(float(j) / tw, 0);
    bottom->SetPosition(mapX(float(j)), mapY(h), 0);
    bottom->SetTexCoord(float(j) / tw, h / th);
    top->diffuse = top->specular = bottom->diffuse = bottom->specular = 0xFFFFFFFF;
  }
  SetMaterialDiffuse(strip.m_Material, 1, 1, 1, 1);
  SetMaterialAmbient(strip.m_Material, 1, 1, 1, 1);
  strip.m_PrimitiveType = D3DPT_TRIANGLESTRIP;
  // The count is unsigned, so fewer than two vertices would wrap to a huge number without the
  // test.
  strip.m_PrimitiveCount = strip.m_VertexCount >= 2 ? strip.m_VertexCount - 2 : 0;
}

void WIPE3_STATE::Run()
{
  const int width = SizeOf(sprites[0]).width;
  ApplyView(camera, world, projection);
  // No band or no advance: the sweep would never end.
  long long start = speed > 0 && bandWidth > 0 ? -static_cast<long long>(bandWidth) : width;
  // p is the left edge of the band. The lower bound keeps width - p below within an int when
  // bandWidth is huge.
  int p = static_cast<int>(std::max<long long>(start, -0x40000000LL));
  // The band spans half a turn: 90 columns make 2 degrees each.
  const float angleStep = bandWidth > 0 ? 180.0f / static_cast<float>(bandWidth) : 0;
  // Columns beyond a strip are ignored, since the two pictures may differ in width and the loops
  // below run over the incoming one.
  auto setColumn = [](CPOLYGON& strip, int c, float z, int alpha, bool setAlpha) {
    if (c < 0 || static_cast<DWORD>(2 * c + 1) >= strip.m_VertexCount) return;
    for (int e = 0; e < 2; ++e) {
      LVERTEX* v = strip.GetVertex<LVERTEX>(2 * c + e);
      if (!v) return;
      v->z = z;
      if (setAlpha) SetAlphaByte(v->diffuse, alpha);
    }
  };
  for (int frame = 0; p < width && frame < FrameLimit(); ++frame) {
    for (int c = 0; c < width; ++c) {
      // Behind the band the incoming picture is opaque, and beyond the band's middle it is
      // transparent until the band's own loop sets it. Setting z to 0 also flattens columns that
      // the band raised in the previous frame.
      if (c < p) setColumn(strips[0], c, 0, 255, true);
      else if (c > p + bandWidth / 2) setColumn(strips[0], c, 0, 0, true);
      else setColumn(strips[0], c, 0, 0, false);
      // The outgoing picture is cleared behind the band only; ahead of it, columns keep the opaque
      // white from BuildStrip.
      setColumn(strips[1], c, 0, 0, c < p);
    }
    // Only the band's columns on the screen are visited; the angle of column e is e steps up.
    CFLOATRANGE angle;
    angle.Set(0, 180, angleStep, 0);
    // With p = -60 and a band of 90, columns 60 to 89 of the band are visited, which are 0 to 29
    // on the screen.
    const int firstColumn = std::max(0, -p), lastColumn = std::min(bandWidth, width - p);
    for (int e = firstColumn; e < lastColumn; ++e) {
      const int c = p + e;
      angle.value = angle.Clamped(static_cast<float>(e) * angleStep);
      const float z = -SinDegrees(angle.value);
      // At the trailing edge, angle 0, the incoming picture has alpha 255 and the outgoing one 0.
      // In the middle, at 90 degrees, z is -1 and both have 127.
      setColumn(strips[0], c, z, static_cast<int>((180 - angle.value) / 180 * 255), true);
      setColumn(strips[1], c, z, static_cast<int>(angle.value / 180 * 255), true);
    }
    ShowFrame([&] {
      strips[0].Draw();
      strips[1].Draw();
    });
    // Past the screen the sweep is done; the sum stays within int.
    p = static_cast<int>(std::min<long long>(static_cast<long long>(p) + speed, width));
  }
  ShowFrame([&] { DrawWhole(sprites[0]); });
}

// Transition 4.
struct WIPE4_STATE {
  CSPRITE overlay;
  CSPRITE picture;
  WIPEPICTURE source;
  // The size of the step without its sign; the direction is held by closing.
  int step = 0;
  bool closing = false;

  void Setup();
  void Run();
};

void WIPE4_STATE::Setup()
{
  g_DGraphics.CreateSprite(&overlay);
  g_DGraphics.CreateSprite(&picture);
  overlay.SetVertexColourArgb(CSPRITE::kAllCorners, 0x00FFFFFF);
  overlay.SetBlendPreset(BLENDPRESET_DIFFUSE);
  overlay.SetSize(static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()));
  if (source.texture && !source.texture->IsEmpty()) {
    picture.SetTexture(0, source.texture);
    picture.SetSizeFromTexture();
    picture.SetFullTextureCoords();
  }
  picture.SetBlendPreset(BLENDPRESET_MODULATE_ALPHA);
}

void WIPE4_STATE::Run()
{
  const int w = ScreenWidth(), h = ScreenHeight();
  // The one less keeps a remnant: on 800 x 600 the margins end at 399 and 299, which leaves a
  // point of 2 x 2 pixels.
  const int hw = w / 2 - 1, hh = h / 2 - 1;
  CINTRANGE vertical, horizontal;
  // The values are margins cut from each side. Closing starts with none, opening with the largest
  // of both.
  vertical.Set(0, hh, step, closing ? 0 : hh);
  horizontal.Set(0, hw, step, closing ? 0 : hw);
  // Without a step the picture would never move: its last frame at once.
  if (step <= 0) {
    vertical.value = closing ? hh : 0;
    horizontal.value = closing ? hw : 0;
  }
  for (;;) {
    const float v = static_cast<float>(vertical.value), x = static_cast<float>(horizontal.value);
    if (vertical.value != hh) {
      // First phase: the picture has its full width and is squeezed in height while the overlay
      // grows denser. On 600 lines a margin of 150 leaves a height of 300 and an overlay alpha of
      // about 0.5.
      const float a = hh > 0 ? v / hh : 1;
      overlay.SetVertexColour(CSPRITE::kAllCorners, a, 1, 1, 1);
      // Out of the point the picture is whole again, however far one step took the fade.
      picture.SetVertexColour(CSPRITE::kAllCorners, 1, 1, 1, 1);
      for (CSPRITE* s : {&overlay, &picture}) {
        s->SetSize(static_cast<float>(w), h - 2 * v);
        s->SetPosition(0, v);
      }
    } else {
      // Second phase: the flat line shrinks towards the centre and fades with its width, from 1 at
      // margin 0 to 0 at hw.
      const float a = hw > 0 ? 1 - x / hw : 0;
      for (CSPRITE* s : {&overlay, &picture}) {
        s->SetVertexColour(CSPRITE::kAllCorners, a, 1, 1, 1);
        s->SetSize(w - 2 * x, h - 2 * v);
        s->SetPosition(x, v);
      }
    }
    ShowFrame([&] {
      picture.Draw(0, CSPRITE::DRAW_AS_SET);
      overlay.Draw(0, CSPRITE::DRAW_AS_SET);
    });
    // The end is tested after the frame is shown, so the final margins are drawn before the loop
    // is left.
    if (closing) {
      if (horizontal.value == hw) break;
      // The width waits for the height: horizontal moves only once vertical has arrived at hh,
      // beginning in that same turn.
      if (vertical.StepUp() == hh) horizontal.StepUp();
    } else {
      if (vertical.value == 0) break;
      // Opening runs the phases in reverse, the line widening fully before the height grows.
      if (horizontal.StepDown() == 0) vertical.StepDown();
    }
  }
}

// Transition 5.
struct WIPE5_STATE {
  CPOLYGON frame;
  CSPRITE picture;
  WIPEPICTURE sprites[2];
  float rotationStep = 0;
  float zoomStep = 0;

  void Setup();
  void BuildFrame();
  void Run();
};

void WIPE5_STATE::Setup()
{
  g_DGraphics.CreateSprite(&picture);
  if (sprites[0].texture && !sprites[0].texture->IsEmpty()) {
    picture.SetTexture(0, sprites[0].texture);
    picture.SetSizeFromTexture();
    picture.SetFullTextureCoords();
  }
  if (g_DGraphics.CreatePolygon(&frame, sizeof(TLVERTEX), 20, TLVERTEX::FVF, 54)) BuildFrame();
  SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
}

void WIPE5_STATE::BuildFrame()
{
  // The window is 254 x 256 pixels on an 800 x 600 screen, centred; other screens scale it.
  const float cx = static_cast<float>(ScreenWidth() / 2), cy = static_cast<float>(ScreenHeight() / 2);
  // On a screen 1600 wide hw is 254, so the window is 508 pixels wide.
  const float hw = 127.0f * ScreenWidth() / 800, hh = 128.0f * ScreenHeight() / 600;
  // Far enough out that the sheet still reaches about 1000 pixels from the centre at the smallest
  // zoom of 0.01.
  const float outside = 100000;
  const float xs[] = {-outside, cx - hw, cx + hw, outside}, ys[] = {-outside, cy - hh, cy + hh, outside};
  for (int i = 0; i < 20; ++i) {
    TLVERTEX* v = frame.GetVertex<TLVERTEX>(i);
    *v = TLVERTEX();
    v->diffuse = 0xFFFFFFFF;
    v->specular = 0xFF000000;
    v->z = 1;
    v->rhw = 0.9f;
    // The first 16 vertices form a 4 x 4 grid, column i % 4 and row i / 4. The last four repeat
    // the corners of the middle cell with texture coordinates from 0 to 1, so that the window
    // picture fills that cell exactly.
    if (i < 16) {
      v->x = xs[i % 4];
      v->y = ys[i / 4];
    } else {
      const int corner = i - 16;
      v->x = xs[1 + corner % 2];
      v->y = ys[1 + corner / 2];
      v->SetTexCoord(static_cast<float>(corner % 2), static_cast<float>(corner / 2));
    }
  }
  // Two triangles for each of the nine cells. The middle cell uses vertices 16 to 19 in place of
  // 5, 6, 9 and 10.
  const WORD indices[] = {0, 1, 5,  0, 5,  4,  1,  2,  6,  1,  6,  5,  2,  3,  7,  2,  7,  6,
                          4, 5, 9,  4, 9,  8,  16, 17, 19, 16, 19, 18, 6,  7,  11, 6,  11, 10,
                          8, 9, 13, 8, 13, 12, 9,  10, 14, 9,  14, 13, 10, 11, 15, 10, 15, 14};
  static_assert(sizeof(indices) / sizeof(indices[0]) == 54, "eighteen triangles");
  for (int i = 0; i < 54; ++i) *frame.m_Indices.GetAt(i) = indices[i];
  frame.m_PrimitiveType = D3DPT_TRIANGLELIST;
  frame.m_PrimitiveCount = 18;
  frame.SetTexture(0, sprites[1].texture);
}

void WIPE5_STATE::Run()
{
  // The sign of zoomStep gives the direction: a positive step opens the window from 0.01 to 10, a
  // negative one closes it from 10 to 0.01.
  const bool opening = zoomStep > 0;
  CFLOATRANGE rotation, zoom;
  rotation.Set(0, 359, rotationStep, 0);
  zoom.Set(0.01f, 10, zoomStep, opening ? 0.01f : 10);
  const float end = opening ? 10.0f : 0.01f;
  // A zoom that does not move (step 0, or too small to change the value) goes to its end.
  if (zoom.Clamped(zoom.value + zoomStep) == zoom.value) zoom.value = end;
  const float cx = static_cast<float>(ScreenWidth() / 2), cy = static_cast<float>(ScreenHeight() / 2);
  for (int frames = 1;; ++frames) {
    // At the frame limit the zoom jumps to its end, which is still drawn before the loop breaks.
    if (frames == FrameLimit()) zoom.value = end;
    // The screen centre goes to the origin for scaling and turning and back afterwards; otherwise
    // the window would move about the top left corner.
    frame.m_ToCentre.SetTranslation(-cx, -cy, 0);
    frame.m_Scaling.SetScaling(zoom.value, zoom.value, 0);
    frame.m_Rotation.SetRotationZ(rotation.value);
    frame.m_FromCentre.SetTranslation(cx, cy, 0);
    ShowFrame([&] {
      picture.Draw(0, CSPRITE::DRAW_AS_SET);
      frame.Draw();
    });
    if (zoom.value == end) break;
    const float before = zoom.value;
    zoom.StepUp();
    if (zoom.value == before) zoom.value = end;
    rotation.StepUpWrap();
  }
}

}  // namespace

void WipeShatter(const WIPEPICTURE& background, const WIPEPICTURE& shattered, const char* pieceText, float lift,
                 float gravity)
{
  WIPE1_STATE state;
  state.background = background;
  state.shattered = shattered;
  // A null name becomes an empty one, so Setup goes through the ordinary load and its report.
  state.textName = pieceText ? pieceText : "";
  state.lift = lift;
  state.gravity = gravity;
  state.Setup();
  state.Run();
}

void WipeRowMesh(const WIPEPICTURE& first, const WIPEPICTURE& second, float alphaStep, float phaseStep,
                 float rowPhaseStep, float amplitude)
{
  WIPE2_STATE state;
  state.sprites[0] = first;
  state.sprites[1] = second;
  state.alphaStep = alphaStep;
  state.phaseStep = phaseStep;
  state.rowPhaseStep = rowPhaseStep;
  state.amplitude = amplitude;
  state.Setup();
  state.Run();
}

void WipeGrid(const WIPEPICTURE& incoming, const WIPEPICTURE& outgoing, int speed, int bandWidth)
{
  WIPE3_STATE state;
  state.sprites[0] = incoming;
  state.sprites[1] = outgoing;
  state.speed = speed;
  state.bandWidth = bandWidth;
  state.Setup();
  state.Run();
}

void WipeFade(const WIPEPICTURE& picture, int step)
{
  WIPE4_STATE state;
  state.source = picture;
  // A positive step closes the picture and a negative one opens it. Zero counts as opening, and
  // Run then shows the whole picture in a single frame.
  state.closing = step > 0;
  // The absolute value in 64 bits: the lowest int has none in 32.
  state.step = static_cast<int>(std::min<long long>(std::llabs(static_cast<long long>(step)), 0x7fffffff));
  state.Setup();
  state.Run();
}

void WipeIris(const WIPEPICTURE& under, const WIPEPICTURE& window, float zoomStep, float rotationStep)
{
  WIPE5_STATE state;
  state.sprites[0] = under;
  state.sprites[1] = window;
  state.zoomStep = zoomStep;
  state.rotationStep = rotationStep;
  state.Setup();
  state.Run();
}
