// Proves the platform every later test stands on: code page 932, a window, a Direct3D 9 device
// that clears and presents, DirectSound on the null device, and the player stand-in.
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <dsound.h>
#include <cstring>
#include "Player.h"

namespace {

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcA(h, m, w, l); }

// Opens a visible window whose client area has the given size; the result is null if that fails.
// The class is registered on the first call and then reused, and a failed registration is tried
// again on the next call. The caller destroys the window.
HWND MakeWindow(int width, int height)
{
  static bool registered = false;
  if (!registered) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = PlainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "HalvoPlatformTest";
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    registered = RegisterClassExA(&wc) != 0;
  }
  RECT r{0, 0, width, height};
  // Grows the client rectangle by the frame and caption, which makes left and top negative. A
  // result of (-8, -31, 648, 488), for instance, gives an outer size of 656 by 519, so the size
  // must come from differences and not from right and bottom.
  AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
  HWND h = CreateWindowExA(0, "HalvoPlatformTest", "platform", WS_OVERLAPPEDWINDOW, 0, 0, r.right - r.left,
                           r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (h) ShowWindow(h, SW_SHOW);
  return h;
}

// The ANSI Windows functions read text in this code page, so Shift-JIS literals come out right
// only when it is 932.
TEST(Platform, AnsiCodePageIs932) { EXPECT_EQ(GetACP(), 932u); }

TEST(Platform, JapaneseLiteralsAreShiftJis)
{
  const char* kakunin = "確認";
  // Two characters of two bytes each. Had the compiler stored the literal as UTF-8, it would be
  // six bytes long.
  ASSERT_EQ(std::strlen(kakunin), 4u);
  EXPECT_EQ(std::memcmp(kakunin, "\x8a\x6d\x94\x46", 4), 0);
  // Trail bytes equal to the backslash code: the reason path splitting must know double-byte text.
  EXPECT_EQ(std::memcmp("ソ表", "\x83\x5c\x95\x5c", 4), 0);
  EXPECT_TRUE(IsDBCSLeadByte(static_cast<BYTE>(kakunin[0])));
}

TEST(Platform, WindowHasRequestedClientSize)
{
  HWND h = MakeWindow(640, 480);
  ASSERT_NE(h, nullptr);
  RECT c{};
  GetClientRect(h, &c);
  EXPECT_EQ(c.right - c.left, 640);
  EXPECT_EQ(c.bottom - c.top, 480);
  DestroyWindow(h);
}

TEST(Platform, Direct3D9ClearsPresentsAndReadsBack)
{
  HWND h = MakeWindow(320, 240);
  ASSERT_NE(h, nullptr);
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DPRESENT_PARAMETERS pp{};
  pp.Windowed = TRUE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
  pp.BackBufferFormat = D3DFMT_UNKNOWN;
  pp.BackBufferWidth = 320;
  pp.BackBufferHeight = 240;
  pp.hDeviceWindow = h;
  // Present returns without waiting for the vertical retrace.
  pp.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  IDirect3DDevice9* dev = nullptr;
  HRESULT hr = d3d->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, h,
                                 D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &pp, &dev);
  ASSERT_EQ(hr, D3D_OK);
  // The device fills in the windowed back-buffer format it chose.
  EXPECT_NE(pp.BackBufferFormat, D3DFMT_UNKNOWN);

  ASSERT_EQ(dev->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x20, 0x80, 0xC0), 1.0f, 0), D3D_OK);
  IDirect3DSurface9* back = nullptr;
  ASSERT_EQ(dev->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
  D3DSURFACE_DESC desc{};
  back->GetDesc(&desc);
  // The pixels are read through a copy in system memory. GetRenderTargetData requires its size and
  // format to match the source, so both are taken from the back buffer's description.
  IDirect3DSurface9* sys = nullptr;
  ASSERT_EQ(dev->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, &sys, nullptr),
            D3D_OK);
  ASSERT_EQ(dev->GetRenderTargetData(back, sys), D3D_OK);
  D3DLOCKED_RECT lr{};
  ASSERT_EQ(sys->LockRect(&lr, nullptr, D3DLOCK_READONLY), D3D_OK);
  // With rows packed at four bytes a pixel, index 320 * 10 + 10 = 3210 is column 10 of row 10. The
  // mask drops the top byte, which holds no colour, and leaves 0x2080C0 of the clear colour.
  const DWORD pixel = static_cast<const DWORD*>(lr.pBits)[desc.Width * 10 + 10] & 0x00FFFFFF;
  sys->UnlockRect();
  EXPECT_EQ(pixel, 0x002080C0u);
  // Presenting comes after the read because D3DSWAPEFFECT_DISCARD leaves the back buffer's
  // contents undefined afterwards.
  EXPECT_EQ(dev->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);

  sys->Release();
  back->Release();
  dev->Release();
  d3d->Release();
  DestroyWindow(h);
}

TEST(Platform, DirectSoundOpensAndMakesABuffer)
{
  HWND h = MakeWindow(64, 64);
  ASSERT_NE(h, nullptr);
  IDirectSound8* ds = nullptr;
  // A null device id opens the default playback device.
  ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
  ASSERT_EQ(ds->SetCooperativeLevel(h, DSSCL_PRIORITY), DS_OK);
  WAVEFORMATEX wf{};
  wf.wFormatTag = WAVE_FORMAT_PCM;
  wf.nChannels = 2;
  wf.nSamplesPerSec = 44100;
  wf.wBitsPerSample = 16;
  // Two channels of 16 bits make 4 bytes a frame, and 44100 frames make 176400 bytes a second. The
  // buffer below therefore holds exactly one second.
  wf.nBlockAlign = 4;
  wf.nAvgBytesPerSec = 44100 * 4;
  DSBUFFERDESC bd{};
  bd.dwSize = sizeof bd;
  // Global focus keeps the buffer audible when another window is in front.
  bd.dwFlags = DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;
  bd.dwBufferBytes = wf.nAvgBytesPerSec;
  bd.lpwfxFormat = &wf;
  IDirectSoundBuffer* buf = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&bd, &buf, nullptr), DS_OK);
  EXPECT_EQ(buf->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  buf->Stop();
  buf->Release();
  ds->Release();
  DestroyWindow(h);
}

TEST(Platform, PlayerAnswersAMessageBox)
{
  // Must be ready before the next line, which blocks until the box is answered.
  halvotest::BoxAnswerer player(GetCurrentProcessId(), IDNO, 10000, "確認");
  const int answer = MessageBoxA(nullptr, "終了します。\nよろしいですか？", "確認", MB_YESNO | MB_ICONQUESTION);
  const halvotest::BoxSeen seen = player.Wait();
  EXPECT_EQ(answer, IDNO);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.text, "終了します。\nよろしいですか？");
}

}  // namespace

namespace {

TEST(Platform, JapaneseFontDrawsKana)
{
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  // A negative height asks for characters 24 units high, not counting internal leading.
  // CreateFontA succeeds even if the face is missing, because the system substitutes another, so
  // the character set is checked on the font actually selected.
  HFONT font = CreateFontA(-24, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                           CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, "ＭＳ ゴシック");
  ASSERT_NE(font, nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  EXPECT_EQ(tm.tmCharSet, SHIFTJIS_CHARSET);
  // The two bytes passed below form one character, so a single WORD is enough and the call returns
  // 1.
  WORD glyph = 0;
  // "あ" in Shift-JIS; a missing glyph would come back as 0xFFFF.
  ASSERT_EQ(GetGlyphIndicesA(dc, "\x82\xa0", 2, &glyph, GGI_MARK_NONEXISTING_GLYPHS), 1u);
  EXPECT_NE(glyph, 0xFFFF);
  // A font must not be deleted while it is selected into a device context.
  SelectObject(dc, old);
  DeleteObject(font);
  DeleteDC(dc);
}

}  // namespace
