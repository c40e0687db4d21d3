/*
 * Holds the frame, screen and view helpers behind the transitions and the particle layers. A
 * transition passes its drawing to PresentScene, which runs it between BeginScene and EndScene,
 * calls the hook and then presents; a particle layer goes through RunScene alone and leaves the
 * present to its caller. The hook and the frame limit are shared state of the whole program.
 */
#include "presentation/WipeFrame.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "script/Random.h"

namespace {
WIPEFRAMEHOOK g_FrameHook = nullptr;
void* g_FrameHookContext = nullptr;
int g_FrameLimit = kWipeFrameLimit;
}  // namespace

void SetWipeFrameLimit(int frames) { g_FrameLimit = frames > 0 ? frames : kWipeFrameLimit; }

void SetWipeFrameHook(WIPEFRAMEHOOK hook, void* context)
{
  g_FrameHook = hook;
  g_FrameHookContext = context;
}

namespace wipe {

int FrameLimit() { return g_FrameLimit; }

PICTURESIZE SizeOf(const WIPEPICTURE& picture)
{
  PICTURESIZE size;
  CTEXTURE* texture = picture.texture;
  if (!texture || texture->IsEmpty()) return size;
  // The level description is fetched on first use; a width of 0 marks it as not yet read.
  if (!texture->GetLevelDescription().Width) texture->GetLevelDesc(0);
  size.width = static_cast<int>(texture->GetImageInfo().Width);
  size.height = static_cast<int>(texture->GetImageInfo().Height);
  size.textureWidth = static_cast<int>(texture->GetLevelDescription().Width);
  size.textureHeight = static_cast<int>(texture->GetLevelDescription().Height);
  return size;
}

bool HasPicture(const WIPEPICTURE& picture)
{
  return picture.sprite && !picture.sprite->IsUnbound() && picture.texture && !picture.texture->IsEmpty();
}

void DrawWhole(const WIPEPICTURE& picture)
{
  if (picture.sprite && !picture.sprite->IsUnbound()) picture.sprite->Draw(0, CSPRITE::DRAW_AS_SET);
}

int ScreenWidth() { return static_cast<int>(g_DGraphics.GetBackBufferDesc().Width); }
int ScreenHeight() { return static_cast<int>(g_DGraphics.GetBackBufferDesc().Height); }

void SetRenderState(D3DRENDERSTATETYPE type, DWORD value)
{
  if (CRS_INOUT* state = g_DGraphics.RenderStates().Find(type)) state->Set(value);
}

void SetPerspectiveView(CMATRIX& projection)
{
  g_DGraphics.SetViewport(0, 0, static_cast<float>(ScreenWidth()), static_cast<float>(ScreenHeight()), 0, 1);
  // A 60 degree field of view (1.0471976 radians) at 4:3.
  projection.SetPerspective(1.0471976f, 1.3333334f, 0.0f, 5000.0f);
}

void SetPlaneView(CCAMERA& camera, CMATRIX& world, CMATRIX& projection)
{
  SetPerspectiveView(projection);
  world.SetIdentity();
  // At distance 2.59 half the visible height is 2.59 * tan(30°), about 1.5, so the view spans
  // about 4 x 3 units in the plane z = 0.
  camera.m_Eye.Set(0, 0, -2.59f);
  camera.m_LookAt.Set(0, 0, 0);
  camera.m_Up.Set(0, 1, 0);
  camera.UpdateView();
}

void ApplyView(CCAMERA& camera, CMATRIX& world, CMATRIX& projection)
{
  g_DGraphics.SetTransform(D3DTS_VIEW, &camera.m_Matrix);
  g_DGraphics.SetTransform(D3DTS_PROJECTION, &projection.m_Matrix);
  g_DGraphics.SetTransform(D3DTS_WORLD, &world.m_Matrix);
}

void RunScene(void (*draw)(void*), void* context)
{
  if (!g_DGraphics.BeginScene()) return;
  draw(context);
  g_DGraphics.EndScene();
}

void PresentScene(void (*draw)(void*), void* context)
{
  RunScene(draw, context);
  if (g_FrameHook) g_FrameHook(g_FrameHookContext);
  const RECT whole{};
  g_DGraphics.Present(true, whole);
}

float RandRange(float max, float min)
{
  // A negative jitter or extra passed as max also ends here and yields 0.
  if (min > max || (min == 0 && max == 0)) return 0;
  // Works in whole hundredths with both ends included: max 1 and min -1 give low -100 and span
  // 201, so a remainder of 150 becomes 0.50.
  const int low = static_cast<int>(min * 100), high = static_cast<int>(max * 100);
  const int span = high + 1 - low;
  if (span <= 0) return 0;
  return static_cast<float>(low + NextRandom() % span) / 100;
}

}  // namespace wipe
