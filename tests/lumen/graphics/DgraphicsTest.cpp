// The Direct3D 9 device on a real window, and its state caches counted through the state port.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <vector>
#include "BackBuffer.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "graphics/cMatrix.h"

namespace {

// Counts what reaches the device and can refuse chosen calls.
class CountingPort : public CDSTATEPORT {
public:
  // One call as the port received it, kept in order so that tests can check the sequence as well
  // as the number.
  struct Call {
    char kind;  // 'r' render, 's' sampler, 't' stage
    // The index is the sampler or stage, and 0 for render states. Type numbers overlap between the
    // kinds: D3DSAMP_ADDRESSU and D3DTSS_COLOROP are both 1, so a type means something only
    // together with its kind.
    DWORD index, type, value;
  };
  std::vector<Call> calls;
  // Answer given for the refused type. Even when it is D3D_OK, the call stops here and the device
  // does not see it.
  HRESULT refuse = D3D_OK;
  // The default matches no state, so everything is forwarded. The comparison ignores the kind: a
  // refused sampler type also refuses a render or stage state with the same number.
  DWORD refusedType = 0xFFFFFFFF;

  HRESULT SetRenderState(IDirect3DDevice9* d, D3DRENDERSTATETYPE t, DWORD v) override
  {
    // Recorded before the decision to refuse, so refused calls are counted too.
    calls.push_back({'r', 0, static_cast<DWORD>(t), v});
    return t == refusedType ? refuse : CDSTATEPORT::SetRenderState(d, t, v);
  }
  HRESULT SetSamplerState(IDirect3DDevice9* d, DWORD i, D3DSAMPLERSTATETYPE t, DWORD v) override
  {
    calls.push_back({'s', i, static_cast<DWORD>(t), v});
    return t == refusedType ? refuse : CDSTATEPORT::SetSamplerState(d, i, t, v);
  }
  HRESULT SetTextureStageState(IDirect3DDevice9* d, DWORD i, D3DTEXTURESTAGESTATETYPE t, DWORD v) override
  {
    calls.push_back({'t', i, static_cast<DWORD>(t), v});
    return t == refusedType ? refuse : CDSTATEPORT::SetTextureStageState(d, i, t, v);
  }
  int Count(char kind, DWORD type) const
  {
    int n = 0;
    for (const Call& c : calls) n += c.kind == kind && c.type == type;
    return n;
  }
};

using lumentest::BackBufferPixel;

// Gives each test a fresh window, device and port. The port is not installed here, so states set
// during creation are not counted; a test that wants to count installs it first.
class DeviceTest : public testing::Test {
protected:
  void SetUp() override
  {
    window_ = lumentest::MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(device_.Create(window_, 640, 480, 32, DGFLAG_ENGINE, 60))
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
  }
  void TearDown() override
  {
    // The port is detached first because port_ is declared after device_ and so is destroyed
    // before it. The device is then released while its window still exists.
    device_.SetStatePort(nullptr);
    device_.Release();
    DestroyWindow(window_);
  }
  HWND window_ = nullptr;
  CDGRAPHICS device_;
  CountingPort port_;
};

TEST_F(DeviceTest, EngineFlagsGiveAWindowedCopyDevice)
{
  // Software vertex processing is masked out because creation may add it to the requested flags,
  // depending on the hardware.
  EXPECT_EQ(device_.GetCreationFlags() & ~static_cast<DWORD>(DGFLAG_SOFTWAREVP), static_cast<DWORD>(DGFLAG_ENGINE));
  // Ties the choice to the hardware: with software processing the caps must lack hardware
  // transform and light, and without it they must have it.
  EXPECT_EQ(device_.GetCreationFlags() & DGFLAG_SOFTWAREVP ? 0u : D3DDEVCAPS_HWTRANSFORMANDLIGHT,
            device_.GetCaps().DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
  const D3DPRESENT_PARAMETERS& pp = device_.GetPresentParameters();
  EXPECT_TRUE(pp.Windowed);
  EXPECT_EQ(pp.SwapEffect, D3DSWAPEFFECT_COPY);
  EXPECT_EQ(pp.BackBufferCount, 1u);
  EXPECT_EQ(pp.Flags, static_cast<DWORD>(D3DPRESENTFLAG_LOCKABLE_BACKBUFFER));
  // Asked as unknown; creation filled in the format it chose into the kept parameters.
  EXPECT_NE(pp.BackBufferFormat, D3DFMT_UNKNOWN);
  EXPECT_EQ(device_.GetBackBufferDesc().Width, 640u);
  EXPECT_EQ(device_.GetBackBufferDesc().Height, 480u);
  EXPECT_EQ(device_.GetBackBufferDesc().Format, pp.BackBufferFormat);
  EXPECT_TRUE(device_.IsWindowed());
  EXPECT_EQ(device_.GetDisplayFrequency(), 60);
  EXPECT_TRUE(device_.CheckTextureFormat(D3DFMT_A8R8G8B8));
  // Alpha blending is on from the start, through its cache entry.
  DWORD blend = 0;
  // Asks the device itself, so the check does not depend on what the cache believes.
  device_.GetDevice()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
  EXPECT_EQ(blend, static_cast<DWORD>(TRUE));
  EXPECT_TRUE(device_.RenderStates().AlphaBlendEnable().IsValid());
  EXPECT_STREQ(device_.RenderStates().CullMode().GetClassName(), "CRS_INOUT");
}

TEST_F(DeviceTest, ClearsPresentsAndTheBackBufferHoldsTheColour)
{
  ASSERT_TRUE(device_.BeginScene());
  ASSERT_TRUE(device_.Clear(D3DCOLOR_XRGB(0x20, 0x80, 0xC0), D3DCLEAR_TARGET));
  ASSERT_TRUE(device_.EndScene());
  EXPECT_EQ(BackBufferPixel(device_.GetDevice(), 10, 10), 0x002080C0u);
  EXPECT_EQ(BackBufferPixel(device_.GetDevice(), 639, 479), 0x002080C0u);
  ASSERT_TRUE(device_.Present(false, RECT{0, 0, 0, 0}));
  ASSERT_TRUE(device_.Present(false, RECT{0, 0, 320, 240}));
  EXPECT_EQ(BackBufferPixel(device_.GetDevice(), 10, 10), 0x002080C0u);  // COPY keeps the frame

  device_.SetClearColorRgb(0x7F336699);  // the top byte is ignored
  EXPECT_EQ(device_.GetClearColor(), 0xFF336699u);
  device_.SetFrameWait(1);
  // No Clear is called after the colour changes, yet the buffer then holds it: passing true makes
  // Present clear to the kept colour as well.
  ASSERT_TRUE(device_.Present(true, RECT{0, 0, 0, 0}));
  EXPECT_EQ(BackBufferPixel(device_.GetDevice(), 100, 100), 0x00336699u);
}

TEST_F(DeviceTest, StateIsSentOnlyWhenItChanges)
{
  device_.SetStatePort(&port_);
  CRS_INOUT& cull = device_.RenderStates().CullMode();
  // The first Set is sent because the entry has no known applied value; the second finds the same
  // value applied and sends nothing.
  ASSERT_TRUE(cull.Set(D3DCULL_NONE));
  ASSERT_TRUE(cull.Set(D3DCULL_NONE));
  EXPECT_EQ(port_.Count('r', D3DRS_CULLMODE), 1);
  ASSERT_TRUE(cull.Set(D3DCULL_CW));
  EXPECT_EQ(port_.Count('r', D3DRS_CULLMODE), 2);
  DWORD value = 0;
  device_.GetDevice()->GetRenderState(D3DRS_CULLMODE, &value);
  EXPECT_EQ(value, static_cast<DWORD>(D3DCULL_CW));

  // After a reset every entry forgets: the same value reaches the device again.
  device_.RenderStates().Invalidate();
  // Render state entries drop their wanted value as well, unlike sampler entries, which keep
  // theirs.
  EXPECT_EQ(cull.GetWanted(), 0u);
  ASSERT_TRUE(cull.Set(D3DCULL_CW));
  EXPECT_EQ(port_.Count('r', D3DRS_CULLMODE), 3);

  // Straight after binding, even 0 is sent: the entry starts invalid.
  ASSERT_TRUE(device_.RenderStates().Find(D3DRS_FOGENABLE)->Set(0));
  EXPECT_EQ(port_.Count('r', D3DRS_FOGENABLE), 1);
  // A number without an entry gives null, so a caller that is not sure of the type must check
  // before using the result.
  EXPECT_EQ(device_.RenderStates().Find(static_cast<D3DRENDERSTATETYPE>(10)), nullptr);
}

TEST_F(DeviceTest, RefusedStateIsSentAgainNextTime)
{
  device_.SetStatePort(&port_);
  port_.refusedType = D3DRS_AMBIENT;
  port_.refuse = D3DERR_INVALIDCALL;
  CRS_INOUT& ambient = device_.RenderStates().Ambient();
  EXPECT_FALSE(ambient.Set(0xFF808080));
  EXPECT_EQ(ambient.GetError(), STATEERROR_SET);
  EXPECT_EQ(ambient.GetResult(), D3DERR_INVALIDCALL);
  // A refused value is not recorded as applied. If it were, the next Set of the same value would
  // be skipped and the device would stay out of step.
  EXPECT_FALSE(ambient.IsValid());
  // The type is still caught by the port, which now reports success itself. The count of 2 below
  // is the refused attempt and the repeated one.
  port_.refuse = D3D_OK;
  EXPECT_TRUE(ambient.Set(0xFF808080));
  EXPECT_EQ(ambient.GetError(), 0);
  EXPECT_EQ(port_.Count('r', D3DRS_AMBIENT), 2);
}

TEST_F(DeviceTest, SamplerEntriesCheckTheIndexAndKeepTheirWantedValue)
{
  device_.SetStatePort(&port_);
  CSS_INOUT& address = *device_.SamplerStates().Find(D3DSAMP_ADDRESSU);
  // Valid sampler indices are 0 to 7. Index 8 is refused before anything reaches the port.
  EXPECT_TRUE(FAILED(address.Set(D3DTADDRESS_CLAMP, 8)));
  EXPECT_EQ(address.GetError(), STATEERROR_AREA);
  EXPECT_TRUE(port_.calls.empty());
  EXPECT_EQ(address.Set(D3DTADDRESS_CLAMP, -1), D3D_OK);  // the default index 0
  ASSERT_EQ(port_.calls.size(), 1u);
  EXPECT_EQ(port_.calls[0].index, 0u);
  EXPECT_EQ(address.Set(D3DTADDRESS_CLAMP, 0), D3D_OK);
  EXPECT_EQ(address.Set(D3DTADDRESS_CLAMP, 3), D3D_OK);  // each sampler has its own applied value
  // Four valid or invalid attempts above led to two calls: one for sampler 0, through index -1,
  // and one for sampler 3. Setting sampler 0 again was silent.
  EXPECT_EQ(port_.calls.size(), 2u);
  device_.SamplerStates().Invalidate();
  // The wanted value survives so that it can be applied again after a reset; only the knowledge of
  // what the device holds is lost.
  EXPECT_EQ(address.GetWanted(), static_cast<DWORD>(D3DTADDRESS_CLAMP));
  EXPECT_FALSE(address.IsValid(0));
}

TEST_F(DeviceTest, ReadBackTakesTheDevicesValue)
{
  // Set directly on the device, behind the cache, which learns of it only through ReadBack.
  device_.GetDevice()->SetRenderState(D3DRS_ZFUNC, D3DCMP_GREATER);
  CRS_INOUT& zfunc = *device_.RenderStates().Find(D3DRS_ZFUNC);
  ASSERT_TRUE(zfunc.ReadBack());
  EXPECT_EQ(zfunc.GetWanted(), static_cast<DWORD>(D3DCMP_GREATER));
  device_.SetStatePort(&port_);
  ASSERT_TRUE(zfunc.Set(D3DCMP_GREATER));
  EXPECT_TRUE(port_.calls.empty());  // already in step
  CRS_INOUT& fog = *device_.RenderStates().Find(D3DRS_FOGSTART);
  ASSERT_TRUE(fog.Set(0));
  // Drops the call made by Set, so that only what ApplyAll sends is counted.
  port_.calls.clear();
  device_.RenderStates().ApplyAll();  // compares FOGSTART as a float: nothing sent for it
  EXPECT_EQ(port_.Count('r', D3DRS_FOGSTART), 0);
}

TEST_F(DeviceTest, GroupedSettersGoThroughTheCachesInOrder)
{
  device_.SetStatePort(&port_);
  ASSERT_TRUE(device_.SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA));
  ASSERT_EQ(port_.calls.size(), 2u);
  EXPECT_EQ(port_.calls[0].type, static_cast<DWORD>(D3DRS_SRCBLEND));
  EXPECT_EQ(port_.calls[1].type, static_cast<DWORD>(D3DRS_DESTBLEND));
  port_.calls.clear();
  // The order is first argument, operation, second argument, all for the same stage.
  ASSERT_TRUE(device_.SetColorStage(1, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE));
  ASSERT_EQ(port_.calls.size(), 3u);
  EXPECT_EQ(port_.calls[0].type, static_cast<DWORD>(D3DTSS_COLORARG1));
  EXPECT_EQ(port_.calls[1].type, static_cast<DWORD>(D3DTSS_COLOROP));
  EXPECT_EQ(port_.calls[2].type, static_cast<DWORD>(D3DTSS_COLORARG2));
  EXPECT_EQ(port_.calls[2].index, 1u);
  EXPECT_FALSE(device_.SetAlphaStage(9, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE));  // no stage 9

  // A filter the hardware lacks is passed over; the others are still set.
  port_.calls.clear();
  port_.refusedType = D3DSAMP_MAGFILTER;
  port_.refuse = D3DERR_UNSUPPORTEDTEXTUREFILTER;
  EXPECT_TRUE(device_.SetSamplerFilters(0, D3DTEXF_ANISOTROPIC, D3DTEXF_LINEAR, D3DTEXF_POINT));
  // The refused filter is counted too, so three calls show that the setter went on after it.
  EXPECT_EQ(port_.calls.size(), 3u);
  port_.refuse = D3DERR_INVALIDCALL;
  port_.calls.clear();
  EXPECT_FALSE(device_.SetSamplerFilters(0, D3DTEXF_POINT, D3DTEXF_POINT, D3DTEXF_POINT));
  // Any other error stops the setter at once. Had it gone on, at least one more filter had changed
  // and would have been sent.
  EXPECT_EQ(port_.calls.size(), 1u);
}

TEST_F(DeviceTest, TransformsViewportMaterialAndLights)
{
  CMATRIX m;
  m.SetTranslation(1, 2, 3);
  ASSERT_TRUE(device_.SetTransform(D3DTS_WORLD, &m.m_Matrix));
  D3DMATRIX back{};
  ASSERT_TRUE(device_.GetTransform(D3DTS_WORLD, &back));
  // The translation is in the fourth row of the matrix: x in _41, z in _43.
  EXPECT_EQ(back._41, 1.0f);
  EXPECT_EQ(back._43, 3.0f);
  EXPECT_FALSE(device_.SetTransform(D3DTS_WORLD, nullptr));
  EXPECT_EQ(device_.GetError(), DGERROR_NULL);

  ASSERT_TRUE(device_.SetViewport(10.9f, 20.5f, 300.7f, 200.2f, 0.0f, 1.0f));
  D3DVIEWPORT9 vp{};
  device_.GetDevice()->GetViewport(&vp);
  // Fractions are cut off, not rounded: 10.9 becomes 10 and 300.7 becomes 300.
  EXPECT_EQ(vp.X, 10u);
  EXPECT_EQ(vp.Y, 20u);
  EXPECT_EQ(vp.Width, 300u);
  EXPECT_EQ(vp.Height, 200u);

  D3DMATERIAL9 material{};
  SetMaterialDiffuseARGB(material, 0xFFFF0000);
  ASSERT_TRUE(device_.SetMaterial(&material));
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  // A directional light needs a direction of non-zero length, and the cleared structure has none.
  light.Direction.z = 1.0f;
  ASSERT_TRUE(device_.SetLight(&light, 0));
  ASSERT_TRUE(device_.LightEnable(0, true));
}

TEST(Device, NoDeviceTypeFailsBeforeAnyDeviceIsMade)
{
  HWND window = lumentest::MakeWindow(64, 64);
  CDGRAPHICS device;
  // The flags give the window mode and swap effect but no device type, so creation stops with a
  // flag error and the device pointer stays null.
  EXPECT_FALSE(device.Create(window, 64, 64, 32, DGFLAG_WINDOWED | DGFLAG_COPY, 0));
  EXPECT_EQ(device.GetError(), DGERROR_FLAG);
  EXPECT_EQ(device.GetDevice(), nullptr);
  device.Release();
  DestroyWindow(window);
}

TEST(Device, OperationsWithoutADeviceFailWithPointerIsNull)
{
  CDGRAPHICS device;
  EXPECT_EQ(device.GetClearColor(), 0xFF000000u);
  EXPECT_FALSE(device.BeginScene());
  EXPECT_EQ(device.GetError(), DGERROR_NULL);
  EXPECT_FALSE(device.Present(false, RECT{0, 0, 0, 0}));
  EXPECT_FALSE(device.Clear(0, D3DCLEAR_TARGET));
  EXPECT_FALSE(device.CheckTextureFormat(D3DFMT_A8R8G8B8));
  EXPECT_FALSE(device.SetViewport(0, 0, 1, 1, 0, 1));
  // State entries report their own error codes, so an unbound entry gives STATEERROR_NULL where
  // the device gives DGERROR_NULL.
  EXPECT_FALSE(device.RenderStates().CullMode().Set(1));  // unbound
  EXPECT_EQ(device.RenderStates().CullMode().GetError(), STATEERROR_NULL);
  EXPECT_FALSE(device.SetBlend(1, 1));
  EXPECT_FALSE(device.BindRenderStates(&device.RenderStates()));
  EXPECT_FALSE(device.HasSpriteCursor());
}

TEST(Device, NextPowerOfTwo)
{
  // Zero and negative sizes give 1, exact powers stay as they are, and anything between goes up:
  // 513 becomes 1024.
  const int in[] = {-5, 0, 1, 2, 3, 512, 513, 640, 1024};
  const DWORD out[] = {1, 1, 1, 2, 4, 512, 1024, 1024, 1024};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(NextPowerOfTwo(in[i]), out[i]) << in[i];
}

TEST(Device, TextureLevelsArePowersOfTwo)
{
  // Every texture has a full mip chain at power-of-two sizes; a square-only device gets squares.
  const DWORD pow2 = D3DPTEXTURECAPS_POW2, conditional = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL,
              square = D3DPTEXTURECAPS_SQUAREONLY;
  struct Case {
    DWORD caps;
    int width, height;
    DWORD levelWidth, levelHeight;
  };
  // Both sides are rounded up even when the caps do not ask for powers of two: 640 x 480 becomes
  // 1024 x 512 with caps 0. With the square flag the larger side counts for both, so 300 x 200
  // becomes 512 x 512. A side of 0 becomes 1.
  const Case cases[] = {
      {pow2, 640, 480, 1024, 512},
      {conditional, 640, 480, 1024, 512},
      {pow2 | square, 640, 480, 1024, 1024},
      {pow2, 300, 200, 512, 256},
      {pow2, 256, 256, 256, 256},
      {pow2, 1, 1, 1, 1},
      {0, 640, 480, 1024, 512},
      {0, 1280, 720, 2048, 1024},
      {square, 300, 200, 512, 512},
      {0, 0, 0, 1, 1},
      {pow2, 0, 3, 1, 4},
  };
  for (const Case& c : cases) {
    DWORD w = 0, h = 0;
    TextureLevelSize(c.caps, c.width, c.height, w, h);
    EXPECT_EQ(w, c.levelWidth) << std::hex << c.caps << std::dec << " " << c.width << "x" << c.height;
    EXPECT_EQ(h, c.levelHeight) << std::hex << c.caps << std::dec << " " << c.width << "x" << c.height;
  }
}

}  // namespace
