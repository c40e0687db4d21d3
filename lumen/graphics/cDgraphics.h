// The Direct3D 9 device of the game window.
#pragma once
#include <d3d9.h>
#include "graphics/cDgDisplay.h"
#include "window/cDisplayMode.h"
#include "core/cError.h"
#include "graphics/cRenderState.h"
#include "graphics/font/cFontTexture.h"

class CBITMAP;
class CSPRITECURSOR;
class CSURFACE;
class CTEXTURE;
class CTEXTURE_STAGES;
class CPOLYGON;
class CVERTEXBUFFER;
class CINDEXBUFFER;
class CSPRITEFONT;
class CSPRITEFONT2;
struct PACK_ENTRY;

// Creation flags.
enum {
  DGFLAG_WINDOWED = 0x1,
  DGFLAG_FULLSCREEN = 0x2,
  DGFLAG_HAL = 0x8,
  DGFLAG_SW = 0x10,
  DGFLAG_REF = 0x20,
  DGFLAG_DIALOGBOXMODE = 0x100,
  DGFLAG_COPY = 0x200,
  DGFLAG_MODECHANGE = 0x400,
  DGFLAG_MULTITHREADED = 0x800,
  DGFLAG_SOFTWAREVP = 0x1000,
  DGFLAG_REVERSEFORMATS = 0x2000,
  // What the engine passes.
  DGFLAG_ENGINE = 0xF09,
};

// Error codes of the device.
enum {
  DGERROR_NULL = 1,
  DGERROR_CREATE = 2,
  DGERROR_LOAD = 4,
  DGERROR_LOCK = 8,
  DGERROR_GETDESC = 13,
  DGERROR_FLAG = 18,
  DGERROR_BEGINSCENE = 23,
  DGERROR_ENDSCENE = 24,
  DGERROR_CLEAR = 25,
  DGERROR_PRESENT = 26,
  DGERROR_GETBACKBUFFER = 27,
  DGERROR_GETRENDERTARGET = 28,
  DGERROR_SETRENDERTARGET = 29,
  DGERROR_RESET = 30,
  DGERROR_DIALOGBOXMODE = 31,
  DGERROR_CHECKDEVICEFORMAT = 32,
  DGERROR_GETDEVICECAPS = 33,
  DGERROR_LIGHTENABLE = 34,
  DGERROR_SETLIGHT = 35,
  DGERROR_SETTRANSFORM = 36,
  DGERROR_GETTRANSFORM = 37,
  DGERROR_SETMATERIAL = 38,
  DGERROR_SETVIEWPORT = 39,
  // The desktop refused the display mode of a switch; the display stays as it was.
  DGERROR_MODECHANGE = 40,
};

class CDGRAPHICS {
public:
  static const DWORD kNoFrameWait = INFINITE;

  CDGRAPHICS();
  ~CDGRAPHICS();
  CDGRAPHICS(const CDGRAPHICS&) = delete;
  CDGRAPHICS& operator=(const CDGRAPHICS&) = delete;

  bool Create(HWND focus, int width, int height, int bitsPerPixel, DWORD flags, int frequency);
  void Release();
  bool BeginScene();
  // Also lets go of the textures that sprites left bound during the scene.
  bool EndScene();
  // The vertex format, sent only when the device has another one: setting it again costs a
  // draw the re-validation of its vertex layout.
  HRESULT SetVertexFormat(DWORD fvf);
  // Sprites leave their textures bound for the next sprite of the scene; the scene's end (or a
  // reset) unbinds them, so that no texture stays referenced by the device.
  void KeepStageTextures() { m_StageTexturesBound = true; }
  void UnbindStageTextures();
  bool Clear(D3DCOLOR color, DWORD flags);
  // An all-zero rectangle presents the whole back buffer.
  bool Present(bool clearAfter, const RECT& rect);
  bool IsWindowed();
  bool SetDialogBoxMode(bool on);
  bool CheckTextureFormat(D3DFORMAT format);
  bool SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix);
  bool GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix);
  bool SetMaterial(const D3DMATERIAL9* material);
  bool SetViewport(float x, float y, float width, float height, float minZ, float maxZ);
  bool SetLight(const D3DLIGHT9* light, DWORD index);
  bool LightEnable(DWORD index, bool on);
  bool SetBlend(DWORD source, DWORD destination);
  bool SetColorStage(int stage, DWORD argument1, DWORD operation, DWORD argument2);
  bool SetAlphaStage(int stage, DWORD argument1, DWORD operation, DWORD argument2);
  bool SetSamplerFilters(int sampler, DWORD magnification, DWORD minification, DWORD mip);
  bool BindRenderStates(CRENDERSTATE* cache);
  bool BindSamplerStates(CSAMPLESTATE* cache);
  bool BindTextureStageStates(CTEXTURESTAGESTATE* cache);
  // Targets. A surface bound here is let go and taken again around a device reset.
  bool GetBackBuffer(CSURFACE* surface);
  bool GetRenderTarget(CSURFACE* surface, DWORD index);
  bool GetRenderTargetData(CSURFACE* target, CSURFACE* destination);
  bool SetRenderTarget(CSURFACE* surface, DWORD index);
  bool CopyBackBufferToTexture(CTEXTURE* texture);

  // Resources. Default-pool textures and surfaces enter the reset registries.
  // Binds any object whose first field is its device (sprites, polygons).
  bool CreateSprite(CTEXTURE_STAGES* object);
  // A full mip chain at the level size of TextureLevelSize for the device.
  bool CreateTexture(CTEXTURE* texture, int width, int height, D3DPOOL pool, DWORD usage, D3DFORMAT format);
  // The same at a given level size: a texture made again after a reset keeps the levels it had,
  // whichever way it was made.
  bool CreateTextureAt(CTEXTURE* texture, int width, int height, DWORD levelWidth, DWORD levelHeight, D3DPOOL pool,
                       DWORD usage, D3DFORMAT format);
  bool CreateOffscreenSurface(CSURFACE* surface, int width, int height, D3DPOOL pool, D3DFORMAT format);
  // A loose file (no archive), a pack member by name, or the given entry of the pack `name`.
  bool LoadTexture(CTEXTURE* texture, const char* name, const char* archive, const PACK_ENTRY* entry, D3DPOOL pool,
                   DWORD usage, D3DFORMAT format);
  bool CreatePolygon(CPOLYGON* polygon, DWORD stride, DWORD vertexCount, DWORD fvf, DWORD indexCount);
  // The buffer holds count x stride bytes.
  bool CreateVertexBuffer(CVERTEXBUFFER* buffer, DWORD count, DWORD stride, DWORD fvf);
  bool CreateIndexBuffer(CINDEXBUFFER* buffer, DWORD count);
  // Sprite fonts. The D3DX font enters the sprite-font registry; the glyph-quad font holds no
  // device object and takes its glyphs from the glyph cache.
  bool CreateSpriteFont(CSPRITEFONT* font, const char* face, int height, int weight, bool italic);
  bool CreateSpriteFont2(CSPRITEFONT2* font, const char* face, int height, int weight, bool italic);
  CFONTTEXTURELIST& GetGlyphCache() { return m_FontTextures; }
  // 32 x 32 frames cut from an animated picture.
  bool LoadSpriteCursor(CSPRITECURSOR* cursor, const char* name, const char* archive, const PACK_ENTRY* entry);

  // Switches between the window and full screen: the only moment the device is reset.
  bool ToggleFullScreen();
  // Windowed only: the game window's saved style, menu bar, client size and position again.
  bool RestoreWindowFrame(CWINDOWCONTROL& window);

  void SetClearColorRgb(DWORD rgb) { m_ClearColor = 0xFF000000u | (rgb & 0x00FFFFFFu); }
  void SetFrameWait(DWORD milliseconds) { m_FrameWait = milliseconds; }
  void SetSpriteCursor(CSPRITECURSOR* cursor) { m_SpriteCursor = cursor; }
  bool HasSpriteCursor() const { return m_SpriteCursor != nullptr; }

  IDirect3D9* GetDirect3D() const { return m_D3D; }
  IDirect3DDevice9* GetDevice() const { return m_Device; }
  DWORD GetCreationFlags() const { return m_CreationFlags; }
  int GetDisplayFrequency() const { return m_DisplayFrequency; }
  D3DCOLOR GetClearColor() const { return m_ClearColor; }
  const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_Present; }
  const D3DCAPS9& GetCaps() const { return m_Caps; }
  const D3DSURFACE_DESC& GetBackBufferDesc() const { return m_BackBuffer; }
  HRESULT GetResult() const { return m_Result; }
  int GetError() const { return m_Error.GetError(); }
  CDGRAPHICSERROR& GetErrorRecord() { return m_Error; }
  CDISPLAYMODE& GetDisplayMode() { return m_DisplayMode; }
  CDGDISPLAY& GetDisplay() { return m_Display; }
  CRENDERSTATE& RenderStates() { return m_RenderStates; }
  CSAMPLESTATE& SamplerStates() { return m_SamplerStates; }
  CTEXTURESTAGESTATE& TextureStageStates() { return m_StageStates; }
  // Where the state caches send their states; null puts the device itself back.
  void SetStatePort(CDSTATEPORT* port) { m_StatePort = port ? port : CDSTATEPORT::Device(); }
  CDSTATEPORT* GetStatePort() const { return m_StatePort; }

  int m_StagesInUse;
  bool m_StageTexturesBound;

private:
  void Begin();
  bool Fail(int code);
  bool Check(HRESULT result, int code);
  bool HasDevice();
  bool HasDeviceAnd(const void* object);
  // PNG and JPEG bytes decoded by their libraries into a lockable texture of a 32-bit format;
  // false (texture empty) for anything else, which D3DX then reads.
  bool LoadTextureByDecoder(CTEXTURE* texture, const unsigned char* bytes, size_t size, D3DPOOL pool, DWORD usage,
                            D3DFORMAT format);
  // The checked bitmap's pixels into level 0 of the texture made for it.
  bool FillFromBitmap(CTEXTURE* texture, CBITMAP& bitmap, D3DFORMAT format);
  // Bytes that begin with "BM", read by the engine's bitmap reader: a texture of the bitmap's
  // size, filled by a plain copy. Its failure leaves the texture empty.
  bool LoadTextureFromBitmap(CTEXTURE* texture, unsigned char* bytes, size_t size, D3DPOOL pool, DWORD usage,
                             D3DFORMAT format);
  bool ChangeDesktopMode(bool toWindow);
  bool SetStages(int stage, D3DTEXTURESTAGESTATETYPE arg1Type, DWORD arg1, D3DTEXTURESTAGESTATETYPE opType, DWORD op,
                 D3DTEXTURESTAGESTATETYPE arg2Type, DWORD arg2);

  IDirect3D9* m_D3D;
  IDirect3DDevice9* m_Device;
  DWORD m_FrameWait;
  DWORD m_CreationFlags;
  int m_DisplayFrequency;
  CDISPLAYMODE m_DisplayMode;
  D3DCOLOR m_ClearColor;
  D3DPRESENT_PARAMETERS m_Present;
  CDGDISPLAY m_Display;
  CSPRITECURSOR* m_SpriteCursor;
  D3DCAPS9 m_Caps;
  D3DSURFACE_DESC m_BackBuffer;
  HRESULT m_Result;
  CDGRAPHICSERROR m_Error;
  CRENDERSTATE m_RenderStates;
  CSAMPLESTATE m_SamplerStates;
  CTEXTURESTAGESTATE m_StageStates;
  CDSTATEPORT* m_StatePort;
  CFONTTEXTURELIST m_FontTextures;
};

// The smallest power of two that is at least n; 1 for n of 1 or less.
DWORD NextPowerOfTwo(int n);
// The level-0 size of a texture with a full mip chain for a picture of width x height: powers of
// two, and square where the device's texture capabilities want square textures.
void TextureLevelSize(DWORD textureCaps, int width, int height, DWORD& levelWidth, DWORD& levelHeight);

extern CDGRAPHICS g_DGraphics;
