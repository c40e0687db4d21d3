// The particle layers: each call sets a layer up or moves it one step and draws it in a scene
// of its own; the script presents the frame.
#include "presentation/WipeLayers.h"
#include <algorithm>
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/cVertex.h"
#include "presentation/WipeFrame.h"
#include "game/ErrorReport.h"
#include "script/Random.h"

using namespace wipe;

WIPE6_SLOT g_Wipe6Slots[kWipe6Slots];
WIPE7_STATE g_Wipe7State;
WIPE8_RECORD g_Wipe8Records[kWipe8Slots];

namespace {

// Corners run top left, top right, bottom left, bottom right; the two triangles share the diagonal
// 1-2. Quad 2 starts at vertex 8 and gets the indices 8, 9, 10, 10, 9, 11.
const WORD kQuadOrder[] = {0, 1, 2, 2, 1, 3};

// Four screen-space corners of quad q from (x, y), w x h, and its six indices.
void SetQuadCorners(CPOLYGON& polygon, int q, float x, float y, float w, float h)
{
  const float xs[] = {x, x + w, x, x + w}, ys[] = {y, y, y + h, y + h};
  for (int c = 0; c < 4; ++c) {
    TLVERTEX* v = polygon.GetVertex<TLVERTEX>(4 * q + c);
    v->x = xs[c];
    v->y = ys[c];
  }
}

// Resets the four vertices and writes the indices, but leaves the position to SetQuadCorners and
// the alpha to SetQuadAlpha. Use it in a set-up only, since it wipes the position that a kind 6
// step reads back.
void BuildQuad(CPOLYGON& polygon, int q)
{
  for (int c = 0; c < 4; ++c) {
    TLVERTEX* v = polygon.GetVertex<TLVERTEX>(4 * q + c);
    *v = TLVERTEX();
    v->z = 1;
    v->rhw = 0.9f;
    v->SetTexCoord(static_cast<float>(c % 2), static_cast<float>(c / 2));
  }
  for (int e = 0; e < 6; ++e) *polygon.m_Indices.GetAt(6 * q + e) = static_cast<WORD>(4 * q + kQuadOrder[e]);
}

void SetQuadAlpha(CPOLYGON& polygon, int q, float alpha)
{
  for (int c = 0; c < 4; ++c) {
    TLVERTEX* v = polygon.GetVertex<TLVERTEX>(4 * q + c);
    BYTE a = 0;
    StoreColorByte(a, alpha);
    // Replaces the top byte alone, so the red, green and blue of the vertex survive each fade
    // step.
    v->diffuse = (v->diffuse & 0x00FFFFFFu) | (static_cast<DWORD>(a) << 24);
  }
}

// The quads the vertex array holds: a released polygon keeps its counts but not its arrays.
int QuadCount(CPOLYGON& polygon)
{
  // The stride is tested first because the next line divides by it.
  if (!polygon.m_Stride || !polygon.GetVertexBytes()) return 0;
  const unsigned held = polygon.m_Vertices.GetByteSize() / polygon.m_Stride;
  return static_cast<int>(std::min<unsigned>(polygon.m_VertexCount, held) / 4);
}

// A polygon of count quads; false (polygon empty) for none.
bool CreateQuads(CPOLYGON& polygon, int count, DWORD stride, DWORD fvf)
{
  // Releasing first lets a slot be set up again, and leaves it empty when the count is 0 or the
  // creation fails, which the steps then detect through QuadCount.
  polygon.Release();
  polygon.m_Vertices.SetOptions(false, true);
  polygon.m_Indices.SetOptions(false, true);
  if (count <= 0) return false;
  // Four vertices and six indices per quad. At the limit of 16384 quads the last vertex is number
  // 65535, the highest a WORD index can hold.
  if (!g_DGraphics.CreatePolygon(&polygon, stride, 4 * static_cast<DWORD>(count), fvf, 6 * static_cast<DWORD>(count)))
    return false;
  polygon.m_PrimitiveType = D3DPT_TRIANGLELIST;
  polygon.m_PrimitiveCount = 2 * static_cast<DWORD>(count);
  return true;
}

}  // namespace

// Kind 6.

void WIPE6_SLOT::PlaceQuad(int q, float x, float y, float w, float h) { SetQuadCorners(polygon, q, x, y, w, h); }

// Lays the quads out row by row, so quad q sits at row q / columns. Nothing is drawn here; the
// first picture appears with the next step call.
void WIPE6_SLOT::Setup()
{
  if (!CreateQuads(polygon, columns * rows, sizeof(TLVERTEX), TLVERTEX::FVF)) return;
  const PICTURESIZE size = SizeOf(sprite);
  const float w = static_cast<float>(size.textureWidth), h = static_cast<float>(size.textureHeight);
  polygon.SetTexture(0, sprite.texture);
  float x = startX, y = startY;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int q = row * columns + column;
      BuildQuad(polygon, q);
      // The jitter is centred on the grid point and is not added to x itself, so offsets do not
      // pile up along the row. A jitterX of 10 moves a quad by -5 to 5 pixels.
      const float qx = x + RandRange(jitterX / 2, -jitterX / 2);
      const float qy = y + RandRange(jitterY / 2, -jitterY / 2);
      PlaceQuad(q, qx, qy, w, h);
      const float a = alphaJitter == 0 ? alpha : alpha + RandRange(alphaJitter / 2, -alphaJitter / 2);
      SetQuadAlpha(polygon, q, a);
      x += spacingX;
    }
    x = startX;
    y += spacingY;
  }
  // The flag keeps Step from drawing while the layer is advanced to a spread-out state. A frozen
  // slot does not move here either, so its pre-roll has no effect.
  preRolling = true;
  for (int i = 0; i < preRoll; ++i) Step();
  preRolling = false;
}

void WIPE6_SLOT::Step()
{
  // Never set up (or set up with no particles): nothing to move or draw.
  const int quads = QuadCount(polygon);
  // The row loops below index by row * columns + column, so the polygon must hold exactly that
  // many quads. After a release the count is 0 and the step ends here.
  if (!quads || columns <= 0 || quads != columns * rows) return;
  if (!frozen) {
    const PICTURESIZE size = SizeOf(sprite);
    const float w = static_cast<float>(size.textureWidth), h = static_cast<float>(size.textureHeight);
    for (int q = 0; q < quads; ++q) {
      // The first corner is the only record of where a quad is; the other three are rebuilt from
      // it on every step.
      const TLVERTEX* first = polygon.GetVertex<TLVERTEX>(4 * q);
      const float qx = first->x + speedX + RandRange(extraX, 0);
      const float qy = first->y + speedY + RandRange(extraY, 0);
      PlaceQuad(q, qx, qy, w, h);
    }
    // A row goes back to the top only when the upper edge of each of its quads has reached the
    // recycle line. With the line at 480, a row with quads at 481 and 479 waits. If several rows
    // are past it, the lowest row number goes first and the others wait for later steps.
    for (int row = 0; row < rows; ++row) {
      bool gone = true;
      for (int column = 0; column < columns && gone; ++column)
        gone = polygon.GetVertex<TLVERTEX>(4 * (row * columns + column))->y >= static_cast<float>(recycleLine);
      if (!gone) continue;
      float x = startX;
      for (int column = 0; column < columns; ++column) {
        PlaceQuad(row * columns + column, x + RandRange(jitterX / 2, -jitterX / 2),
                  startY + RandRange(jitterY / 2, -jitterY / 2), w, h);
        x += spacingX;
      }
      break;  // one row per step
    }
  }
  if (!preRolling) DrawScene([&] { polygon.Draw(); });
}

// Sets a slot up or, without the setup flag, steps it. The sprite, the frozen flag and the recycle
// line are taken over on every call, so a script can change them while the layer runs; the other
// values count only at set-up.
void WipeKind6Setup(const WIPE6_ARGS& args)
{
  // The upper bound is exclusive, and the last number is the argument's position counted from 1,
  // one more than the number noted beside the field.
  if (!CheckArgumentRange(0, kWipe6Slots, args.slot, 4)) return;
  WIPE6_SLOT& slot = g_Wipe6Slots[args.slot];
  slot.sprite = args.sprite;
  slot.frozen = args.frozen;
  slot.recycleLine = args.recycleLine;
  if (!args.setup) {
    slot.Step();
    return;
  }
  // The quads of one slot share a 16-bit index array.
  if (!CheckArgumentRange(0, kWipeMaxQuads + 1, args.columns, 6)) return;
  // Limits the rows by division, so columns * rows can neither overflow nor pass the quad limit:
  // 100 columns allow up to 163 rows, 16300 quads. The max avoids dividing by zero columns.
  if (!CheckArgumentRange(0, kWipeMaxQuads / std::max(args.columns, 1) + 1, args.rows, 7)) return;
  slot.columns = args.columns;
  slot.rows = args.rows;
  slot.preRoll = args.preRoll;
  slot.startX = args.startX;
  slot.startY = args.startY;
  slot.spacingX = args.spacingX;
  slot.spacingY = args.spacingY;
  slot.jitterX = args.jitterX;
  slot.jitterY = args.jitterY;
  slot.speedX = args.speedX;
  slot.speedY = args.speedY;
  slot.extraX = args.extraX;
  slot.extraY = args.extraY;
  slot.alpha = args.alpha;
  slot.alphaJitter = args.alphaJitter;
  slot.Setup();
}

// Kind 7.

namespace {
constexpr float kSquareSize = 0.1f;

// A falling layer starts opaque and fades out on its way down; with rise it starts invisible and
// fades in. Set-up and relaunch must agree on this value, as Step only adds to it.
float LayerAlphaAtLaunch(bool rise) { return rise ? 0.0f : 1.0f; }
}  // namespace

void WIPE7_STATE::Setup()
{
  SetPerspectiveView(projection);
  world.SetIdentity();
  camera.m_Eye = eye;
  // The up vector lies along z because the eye may look straight along y, where a y up vector
  // would give no usable view.
  if (rise) {
    camera.m_LookAt.Set(0, startHeight, 0);
    camera.m_Up.Set(0, 0, -1);
  } else {
    camera.m_LookAt.Set(0, 0, 0);
    camera.m_Up.Set(0, 0, 1);
  }
  camera.UpdateView();
  std::fill(std::begin(active), std::end(active), false);
  // Releases all the layers, not just the first layerCount, so none from a larger earlier set-up
  // stays behind.
  for (int i = 0; i < kWipe7Layers; ++i) layers[i].Release();
  for (int i = 0; i < layerCount; ++i) {
    CPOLYGON& layer = layers[i];
    if (!CreateQuads(layer, squaresPerLayer, sizeof(LVERTEX), LVERTEX::FVF)) continue;
    layer.SetTexture(0, sprite.texture);
    SetMaterialDiffuse(layer.m_Material, LayerAlphaAtLaunch(rise), 1, 1, 1);
    SetMaterialAmbient(layer.m_Material, 1, 1, 1, 1);
    layer.SetBlendPreset(BLENDPRESET_MODULATE_ALPHA);
    for (int q = 0; q < squaresPerLayer; ++q) {
      // Centres the squares on the axis: with spreadX 4 the draw of 0 to 4 becomes a left edge
      // between -2 and 2. These x and z values last until the next set-up, as the steps change
      // only the height.
      const float x = RandRange(spreadX, 0) - spreadX / 2;
      const float z = spreadZ / 2 - RandRange(spreadZ, 0);
      const float xs[] = {x, x + kSquareSize, x, x + kSquareSize};
      const float zs[] = {z, z, z - kSquareSize, z - kSquareSize};
      for (int c = 0; c < 4; ++c) {
        LVERTEX* v = layer.GetVertex<LVERTEX>(4 * q + c);
        *v = LVERTEX();
        v->diffuse = 0xFFFFFFFF;
        v->SetPosition(xs[c], startHeight, zs[c]);
        v->SetTexCoord(static_cast<float>(c % 2), static_cast<float>(c / 2));
      }
      for (int e = 0; e < 6; ++e) *layer.m_Indices.GetAt(6 * q + e) = static_cast<WORD>(4 * q + kQuadOrder[e]);
    }
  }
  stepCounter = 0;
  // Layer 0 starts falling at once; the others wait at the start height until the launch counter
  // releases them one at a time.
  active[0] = true;
  preRolling = true;
  for (int i = 0; i < preRoll; ++i) Step();
  preRolling = false;
}

void WIPE7_STATE::Step()
{
  const int count = std::min(std::max(layerCount, 0), kWipe7Layers);
  if (!frozen) {
    for (int i = 0; i < count; ++i) {
      CPOLYGON& layer = layers[i];
      const int squares = QuadCount(layer);
      if (!active[i] || !squares) continue;
      // The whole layer shares one alpha, kept in its material, so fading needs no pass over the
      // vertices.
      layer.m_Material.Diffuse.a += rise ? fadePerStep : -fadePerStep;
      bool landed = true;
      for (int q = 0; q < squares; ++q) {
        // Each square draws its own extra fall, so a layer that starts flat spreads out in height.
        // All four corners move by the same amount, which is why testing the first corner is
        // enough for landing.
        const float d = fallSpeed + RandRange(extraFall, 0);
        for (int c = 0; c < 4; ++c) layer.GetVertex<LVERTEX>(4 * q + c)->y -= d;
        landed = landed && layer.GetVertex<LVERTEX>(4 * q)->y <= endHeight;
      }
      // The layer is free for a new launch only once its slowest square is down.
      if (landed) active[i] = false;
    }
    // Counts unfrozen steps: an interval of 3 launches on each third one. Only the first idle
    // layer is relaunched; if all are still falling, the launch is skipped until the counter comes
    // round again.
    if (++stepCounter == launchInterval) {
      stepCounter = 0;
      for (int i = 0; i < count; ++i) {
        if (active[i]) continue;
        CPOLYGON& layer = layers[i];
        layer.m_Material.Diffuse.a = LayerAlphaAtLaunch(rise);
        for (int v = 0; v < 4 * QuadCount(layer); ++v) layer.GetVertex<LVERTEX>(v)->y = startHeight;
        active[i] = true;
        break;
      }
    }
  }
  // Pre-roll steps leave before the device state is touched.
  if (preRolling) return;
  g_DGraphics.SetViewport(0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()), 0, 1);
  SetRenderState(D3DRS_LIGHTING, TRUE);
  SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFF);
  // With lighting on, the diffuse colour must come from the material, not from the white vertices,
  // or the alpha that Step changes would not show.
  SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
  SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  ApplyView(camera, world, projection);
  DrawScene([&] {
    for (int i = 0; i < count; ++i)
      if (QuadCount(layers[i])) layers[i].Draw();
  });
}

void WipeKind7(const WIPE7_ARGS& args)
{
  WIPE7_STATE& state = g_Wipe7State;
  state.sprite = args.sprite;
  state.frozen = args.frozen;
  if (!args.setup) {
    state.Step();
    return;
  }
  if (!CheckArgumentRange(0, kWipe7Layers, args.layerCount, 6)) return;
  if (!CheckArgumentRange(0, kWipeMaxQuads + 1, args.squaresPerLayer, 5)) return;
  state.rise = args.rise;
  state.squaresPerLayer = args.squaresPerLayer;
  state.layerCount = args.layerCount;
  state.launchInterval = args.launchInterval;
  state.preRoll = args.preRoll;
  state.eye = CVECTOR3(args.eyeX, args.eyeY, args.eyeZ);
  state.startHeight = args.startHeight;
  state.fallSpeed = args.fallSpeed;
  state.extraFall = args.extraFall;
  state.endHeight = args.endHeight;
  state.spreadX = args.spreadX;
  state.spreadZ = args.spreadZ;
  // 1 / (distance / speed) without dividing by zero: no fall, no fade; no distance, all at once.
  const float distance = args.startHeight - args.endHeight;
  // Spreads the fade over the fall: from height 10 to 0 at speed 0.5 it is 0.05 per step, complete
  // after 20 steps. The random extra fall is not counted in.
  state.fadePerStep = args.fallSpeed == 0 ? 0.0f : distance == 0 ? 1.0f : args.fallSpeed / distance;
  state.Setup();
}

// Kind 8.

void WIPE8_RECORD::UpdateCentre()
{
  FLOATPAIR position{0, 0};
  // The position is read afresh on each step so that the blocks follow a moving anchor, while the
  // anchor's size stays as measured at set-up.
  if (anchor.sprite) position = anchor.sprite->GetPosition();
  centreX = position.x + anchorWidth / 2;
  centreY = position.y + anchorHeight / 2;
}

void WIPE8_RECORD::NewOffset(int i)
{
  // The added 1 makes both edges reachable: a width of 100 gives remainders 0 to 100 and offsets
  // -50 to 50.
  const int spanX = static_cast<int>(anchorWidth) + 1, spanY = static_cast<int>(anchorHeight) + 1;
  CVECTOR3& offset = offsets[static_cast<size_t>(i)];
  offset.x = static_cast<float>(NextRandom() % std::max(spanX, 1)) - anchorWidth / 2;
  offset.y = static_cast<float>(NextRandom() % std::max(spanY, 1)) - anchorHeight / 2;
  offset.z = 0;
}

void WIPE8_RECORD::PlaceBlock(int i)
{
  const CVECTOR3& offset = offsets[static_cast<size_t>(i)];
  SetQuadCorners(polygon, i, centreX + offset.x, centreY + offset.y, blockWidth, blockHeight);
}

// The stored alpha may be below 0 while a block waits to appear; only the vertex colour is held at
// 0.
void WIPE8_RECORD::StoreAlpha(int i) { SetQuadAlpha(polygon, i, std::max(alphas[static_cast<size_t>(i)], 0.0f)); }

void WIPE8_RECORD::Setup()
{
  const bool built = CreateQuads(polygon, count, sizeof(TLVERTEX), TLVERTEX::FVF);
  const int blocks = built ? count : 0;
  // The arrays are sized by what was built, so after a failed creation they are empty and Step
  // returns at once.
  fadingIn.assign(static_cast<size_t>(blocks), true);
  alphas.assign(static_cast<size_t>(blocks), 0.0f);
  offsets.assign(static_cast<size_t>(blocks), CVECTOR3(0, 0, 0));
  const PICTURESIZE anchorSize = SizeOf(anchor), blockSize = SizeOf(block);
  anchorWidth = static_cast<float>(anchorSize.width);
  anchorHeight = static_cast<float>(anchorSize.height);
  UpdateCentre();
  blockWidth = static_cast<float>(blockSize.textureWidth);
  blockHeight = static_cast<float>(blockSize.textureHeight);
  if (built) polygon.SetTexture(0, block.texture);
  for (int i = 0; i < blocks; ++i) {
    BuildQuad(polygon, i);
    NewOffset(i);
    PlaceBlock(i);
    // Random starting values keep the blocks out of step with each other. One that starts at -0.5
    // with an alpha step of 0.1 stays invisible for about five ticks first.
    alphas[static_cast<size_t>(i)] = RandRange(1, -1);
    StoreAlpha(i);
  }
  noDraw = true;
  for (int i = 0; i < preRoll; ++i) Step();
  noDraw = false;
  stopwatch.Start();
}

void WIPE8_RECORD::Step()
{
  const int blocks = static_cast<int>(alphas.size());
  if (!blocks || QuadCount(polygon) != blocks) return;
  UpdateCentre();
  // Runs on every step, even when frozen or between two ticks, so that only the pulsing stops and
  // not the following of the anchor.
  for (int i = 0; i < blocks; ++i) PlaceBlock(i);
  // The pulse is paced by the clock, not by the frame count; a late step still advances it by one
  // tick only.
  if (stopwatch.HasElapsed(interval) && !frozen) {
    for (int i = 0; i < blocks; ++i) {
      float& alpha = alphas[static_cast<size_t>(i)];
      if (fadingIn[static_cast<size_t>(i)]) {
        alpha += alphaStep;
        if (alpha > 1) {
          alpha = 1;
          fadingIn[static_cast<size_t>(i)] = false;
        }
      } else {
        alpha -= alphaStep;
        // An alpha of 0.1 less a step of 0.2 gives -0.1: the block is invisible, so it can change
        // place unseen. The new offset reaches the vertices with the PlaceBlock of the next step.
        if (alpha < 0) {
          fadingIn[static_cast<size_t>(i)] = true;
          NewOffset(i);
        }
      }
      StoreAlpha(i);
    }
    stopwatch.Start();
  }
  if (!noDraw) DrawScene([&] { polygon.Draw(); });
}

void WipeBlocks(const WIPE8_ARGS& args)
{
  // The slot is checked like those of the other layers: an index past the records is no slot.
  if (!CheckArgumentRange(0, kWipe8Slots, args.slot, 1)) return;
  WIPE8_RECORD& record = g_Wipe8Records[args.slot];
  // Unlike the other two kinds, a step takes nothing but the slot from its arguments; the sprites
  // and the frozen flag stay as they were at set-up.
  if (!args.setup) {
    record.Step();
    return;
  }
  if (!CheckArgumentRange(0, kWipeMaxQuads + 1, args.count, 7)) return;
  record.anchor = args.anchor;
  record.block = args.block;
  record.noDraw = args.noDraw;
  record.frozen = args.frozen;
  record.count = args.count;
  record.preRoll = args.preRoll;
  record.interval = static_cast<uint32_t>(args.interval);
  record.alphaStep = args.alphaStep;
  record.Setup();
}

// The records hold plain pointers to the sprites and textures, so these are dropped along with the
// polygons. With no quads, empty arrays and a layer count of 0, later step calls find nothing to
// move until a new set-up.
void ReleaseWipeLayers()
{
  for (WIPE6_SLOT& slot : g_Wipe6Slots) {
    slot.polygon.Release();
    slot.sprite = WIPEPICTURE();
  }
  for (CPOLYGON& layer : g_Wipe7State.layers) layer.Release();
  g_Wipe7State.sprite = WIPEPICTURE();
  g_Wipe7State.layerCount = 0;
  for (WIPE8_RECORD& record : g_Wipe8Records) {
    record.polygon.Release();
    record.alphas.clear();
    record.offsets.clear();
    record.fadingIn.clear();
    record.anchor = record.block = WIPEPICTURE();
  }
}
