/*
 * Draws text as textured quads whose glyphs are rendered on demand into cells of a cached font
 * texture. A character is looked up in the texture kept for its face, height and smoothing; on a
 * miss it is outlined, given a cell and copied in before the quad is built from that cell. Quads
 * gather in memory between Begin and End and go out in one call, or earlier when the texture
 * changes, the 16-bit indices run out or a cell of the open batch is about to be reused. Device
 * and cache are set from outside; the constructor and Reset leave both null.
 */
#include "graphics/font/cSpriteFont2.h"
#include <algorithm>
#include <cstring>
#include "core/cTextUtil.h"
#include "graphics/cDgraphics.h"

namespace {

const char kSource[] = "..\\..\\lumen\\cspritefont2";
const int kFirstVertices = 400;
const int kFirstIndices = 600;

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Calls each character of text (one or two bytes) in a zeroed four-byte buffer.
template <class CALL>
bool ForEachCharacter(const char* text, CALL call)
{
  // The buffer is fresh for each character, so zeros follow its bytes and the callback can treat
  // it as a string. A callback that returns false ends the walk and makes the result false; empty
  // text calls nothing and gives true.
  for (const char* p = text; *p;) {
    char character[4] = {};
    const int bytes = CharBytes(p);
    memcpy(character, p, static_cast<size_t>(bytes));
    p += bytes;
    if (!call(character)) return false;
  }
  return true;
}

// The coverage level 0-64 of a glyph pixel as each cache format stores it.
void StoreA8(unsigned char* pixel, unsigned level) { *pixel = static_cast<unsigned char>(std::min(level * 4u, 255u)); }
// The level is cut to four alpha bits: 64 gives 63 >> 2 = 15, 32 gives 7, and 1 to 4 give 0. Level
// 0 is taken apart because level - 1 would wrap round and come out opaque.
void StoreA4R4G4B4(unsigned char* pixel, unsigned level)
{
  const unsigned short alpha = level == 0 ? 0 : static_cast<unsigned short>(((level - 1) >> 2) << 12);
  unsigned short value;
  memcpy(&value, pixel, 2);
  value = static_cast<unsigned short>((value & 0x0FFF) | alpha);
  memcpy(pixel, &value, 2);
}
void StoreA8R8G8B8(unsigned char* pixel, unsigned level)
{
  // Byte 3 is the alpha of an A8R8G8B8 pixel in memory. Level 64 times 4 is 256, one more than a
  // byte holds, hence the clamp; 63 gives 252.
  pixel[3] = static_cast<unsigned char>(std::min(level * 4u, 255u));
}

}  // namespace

CSPRITEFONT2::CSPRITEFONT2()
  : m_Cache(nullptr),
    m_CurrentTexture(nullptr),
    m_VertexCount(0),
    m_IndexCount(0),
    m_PreparedIndexCount(0),
    m_GradientBrightness(1.0f),
    m_BatchOpen(false)
{
  m_Error.SetClassName("CSPRITEFONT2");
  Reset();
}

CSPRITEFONT2::~CSPRITEFONT2() { Reset(); }

// The device and cache pointers are dropped without a release call. Afterwards Begin and
// DrawString fail until a device is set, and glyph look-ups fail until a cache is set.
void CSPRITEFONT2::Reset()
{
  m_Device = nullptr;
  m_Cache = nullptr;
  m_CurrentTexture = nullptr;
  m_DrawFlags = 0;
  m_IndexCount = 0;
  m_VertexCount = 0;
  m_BatchOpen = false;
  // The index slots are no longer known to hold the pattern once the arrays are given up.
  m_PreparedIndexCount = 0;
  m_GradientBrightness = 1.0f;
  m_TextRect = CRECT(0, 0, 0, 0);
  m_Quad.SetPosition(0, 0);
  m_Colour = FONTCOLOUR{1.0f, 1.0f, 1.0f, 1.0f};
}

CFONTTEXTURE* CSPRITEFONT2::GetFontTexture(bool smooth, bool create)
{
  if (!m_Cache) return nullptr;
  const char* face = m_Outline.m_Font.GetLogFont().lfFaceName;
  // Keyed by the signed height: fonts of height h and -h differ in size.
  CFONTTEXTURE* texture = m_Cache->FindFont(face, GetHeight(), smooth);
  if (!texture && create) texture = m_Cache->AddFont(face, GetHeight(), smooth);
  return texture;
}

bool CSPRITEFONT2::EnsureGlyph(CFONTTEXTURE* texture, const char* character, bool smooth)
{
  // DrawString reads the texture's current cell right after this call, so a hit in Find as well as
  // a fresh render has to leave this character's cell current.
  return texture->Find(character) || RenderGlyph(texture, character, smooth);
}

bool CSPRITEFONT2::PreloadGlyphs(const char* text, bool smooth)
{
  ClearResult();
  if (!text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  CFONTTEXTURE* texture = GetFontTexture(smooth, true);
  if (!texture) return Fail(CERRORCODE::ERR_CREATE);
  // The first character that cannot be rendered ends the walk, and the whole call fails.
  const bool ready = ForEachCharacter(text, [&](const char* c) { return EnsureGlyph(texture, c, smooth); });
  return ready ? true : Fail(CERRORCODE::ERR_CREATE);
}

bool CSPRITEFONT2::RenderGlyph(CFONTTEXTURE* texture, const char* character, bool smooth)
{
  ClearResult();
  if (!texture || !character) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Outline.m_Font.GetHandle()) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // The outline comes before the cell: a character that cannot be outlined fails here without
  // taking a cell from another glyph.
  if (!m_Outline.GetGlyph(character, smooth)) return Fail(CERRORCODE::ERR_CREATE);
  // Quads collected in the open batch may sample the cell about to be overwritten: they go
  // first. A batch already ended has been drawn.
  if (m_BatchOpen && m_VertexCount > 0 && texture == m_CurrentTexture && !Flush()) return false;
  if (!texture->Allocate(character)) return Fail(CERRORCODE::ERR_CREATE);
  if (!CopyGlyph(texture)) {
    // The cell's pixels are not this glyph's: the character must miss next time.
    texture->Forget(character);
    return false;
  }
  return true;
}

bool CSPRITEFONT2::CopyGlyph(CFONTTEXTURE* texture)
{
  const CRECT cell = texture->GetCurrentCell().rect;
  CTEXTURE& target = texture->m_Texture;
  void (*store)(unsigned char*, unsigned);
  int bytesPerPixel;
  // The writer and the pixel size follow the format the texture really has. Any other format fails
  // here, before the lock.
  switch (target.GetLevelDescription().Format) {
    case D3DFMT_A8:
      store = StoreA8;
      bytesPerPixel = 1;
      break;
    case D3DFMT_A4R4G4B4:
      store = StoreA4R4G4B4;
      bytesPerPixel = 2;
      break;
    case D3DFMT_A8R8G8B8:
      store = StoreA8R8G8B8;
      bytesPerPixel = 4;
      break;
    default: return false;
  }
  const int width = m_Outline.GetGlyphWidth(), height = m_Outline.GetGlyphHeight();
  // A glyph without pixels, such as a space, may come without a buffer. That is no error: its cell
  // is only cleared.
  if (width * height > 0 && !m_Outline.HasGlyphBuffer()) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!target.Lock(cell)) return Fail(CERRORCODE::ERR_LOCK);
  CPIXELBUFFER& pixels = target.GetPixels();
  const int side = cell.right - cell.left;
  // Only side pixels of each row are cleared, not the whole pitch, because the rest of the row
  // lies outside this cell. This removes the previous glyph and zeroes the colour bits that the
  // 16-bit and 32-bit stores leave alone.
  for (int y = 0; y < side; ++y)
    memset(pixels.row + static_cast<ptrdiff_t>(y) * pixels.pitch, 0, static_cast<size_t>(side * bytesPerPixel));
  // Only what lies inside the cell is written: a negative A width or a glyph larger than the
  // cell would reach into the neighbours.
  for (int r = 0; r < height; ++r) {
    const int y = m_Outline.m_YOffset + r;
    const unsigned char* source = m_Outline.GetGlyphRow(r);
    if (y < 0 || y >= side || !source) continue;
    unsigned char* row = pixels.row + static_cast<ptrdiff_t>(y) * pixels.pitch;
    for (int c = 0; c < width; ++c) {
      // With a side of 32 and an A width of -2, glyph columns 0 and 1 fall at x -2 and -1 and are
      // skipped; column 2 lands at x 0.
      const int x = m_Outline.m_Abc.abcA + c;
      if (x < 0 || x >= side) continue;
      store(row + x * bytesPerPixel, source[c]);
    }
  }
  target.Unlock();
  return true;
}

bool CSPRITEFONT2::Begin()
{
  ClearResult();
  if (!m_Device) return Fail(CBASESPRITEFONTERROR::ERR_BEGIN);
  // Quad n uses index slots 6n to 6n + 5 and vertices 4n to 4n + 3 in any batch, so slots filled
  // once stay right. They are noted before the count is zeroed, and DrawString need not write them
  // again.
  m_PreparedIndexCount = std::max(m_PreparedIndexCount, m_IndexCount);
  m_VertexCount = 0;
  m_IndexCount = 0;
  m_BatchOpen = true;
  // 400 vertices and 600 indices both hold 100 quads. New index memory does not hold the pattern
  // yet, so the prepared count starts again at 0.
  if (m_Vertices.GetCount() == 0) {
    m_Vertices.Allocate(kFirstVertices, kSource, __LINE__);
    m_Indices.Allocate(kFirstIndices, kSource, __LINE__);
    m_PreparedIndexCount = 0;
  }
  return true;
}

void CSPRITEFONT2::GrowArrays()
{
  // Both arrays double together, 400 and 600 to 800 and 1200, so DrawString can test the room for
  // vertices alone. Resize has to keep the contents, because quads of the open batch are already
  // in them.
  m_Vertices.Resize(static_cast<int>(m_Vertices.GetCount() * 2), kSource, __LINE__);
  m_Indices.Resize(static_cast<int>(m_Indices.GetCount() * 2), kSource, __LINE__);
}

bool CSPRITEFONT2::DrawString(const char* text, bool smooth)
{
  ClearResult();
  if (!text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  // The arrays are first allocated in Begin, so an empty one means that Begin has not run yet.
  if (!m_Device || m_Vertices.GetCount() == 0) return Fail(CERRORCODE::ERR_POINTER_NULL);
  CFONTTEXTURE* texture = GetFontTexture(smooth, true);
  if (!texture) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!EnsureGlyph(texture, text, smooth)) return false;
  // One texture per draw call, and no more vertices than 16-bit indices reach.
  if (m_VertexCount > 0 && (texture != m_CurrentTexture || m_VertexCount + 4 > kMaxBatchVertices) && !Flush())
    return false;
  // Set only after the Flush above, which still has to bind the old texture for the quads already
  // collected.
  m_CurrentTexture = texture;
  const FONTCELL& cell = texture->GetCurrentCell();

  const FONTCOLOUR& c = m_Colour;
  if (m_Gradient) {
    const float top = m_GradientBrightness;
    // Corners 0 and 1 are raised by the full brightness, corners 2 and 3 only by what exceeds 1.0.
    // Red 0.2 becomes 0.7 and 0.2 at brightness 0.5, and 1.0 (clamped from 1.7) and 0.7 at
    // brightness 1.5.
    const float bottom = std::max(0.0f, m_GradientBrightness - 1.0f);
    for (int corner = 0; corner < 4; ++corner) {
      const float add = corner < 2 ? top : bottom;
      m_Quad.SetVertexColour(corner, Clamp01(c.alpha), Clamp01(c.red + add), Clamp01(c.green + add),
                             Clamp01(c.blue + add));
    }
  } else {
    m_Quad.SetVertexColour(kAllCorners, Clamp01(c.alpha), Clamp01(c.red), Clamp01(c.green), Clamp01(c.blue));
  }
  m_Quad.SetTexture(0, cell.texture);
  m_Quad.SetSourceRect(cell.rect.left, cell.rect.top, cell.rect.right, cell.rect.bottom);
  // The corners are worked out and copied now, so moving or turning the quad later affects only
  // the characters that follow.
  m_Quad.ComputeDrawCorners();

  while (static_cast<unsigned>(m_VertexCount + 4) > m_Vertices.GetCount()) GrowArrays();
  TLVERTEX* vertices = m_Vertices.Rewind().GetCurrent();
  for (int i = 0; i < 4; ++i) vertices[m_VertexCount + i] = m_Quad.GetDrawCorner(i);
  // The two triangles share corners 1 and 2. The second quad, v = 4, puts 6, 4, 5, 7, 6, 5 into
  // slots 6 to 11.
  if (m_IndexCount + 6 > m_PreparedIndexCount) {
    unsigned short* indices = m_Indices.Rewind().GetCurrent() + m_IndexCount;
    const unsigned short v = static_cast<unsigned short>(m_VertexCount);
    const unsigned short pattern[6] = {static_cast<unsigned short>(v + 2), v,
                                       static_cast<unsigned short>(v + 1), static_cast<unsigned short>(v + 3),
                                       static_cast<unsigned short>(v + 2), static_cast<unsigned short>(v + 1)};
    memcpy(indices, pattern, sizeof(pattern));
  }
  m_VertexCount += 4;
  m_IndexCount += 6;
  return true;
}

bool CSPRITEFONT2::DrawBatch()
{
  if (!m_Device || !m_Device->GetDevice() || !m_CurrentTexture) return Fail(CERRORCODE::ERR_POINTER_NULL);
  CDGRAPHICS& device = *m_Device;
  // The colour from the vertices, the alpha the glyph's coverage times the vertex alpha.
  device.SetBlend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
  // Multiplying by the texture's colour would draw black, because CopyGlyph leaves the colour bits
  // of a cell at zero.
  device.SetColorStage(0, D3DTA_TEXTURE, D3DTOP_SELECTARG2, D3DTA_DIFFUSE);
  device.SetAlphaStage(0, D3DTA_TEXTURE, D3DTOP_MODULATE, D3DTA_DIFFUSE);
  IDirect3DDevice9* d3d = device.GetDevice();
  d3d->SetTexture(0, m_CurrentTexture->m_Texture.GetInterface());
  device.SetSamplerFilters(0, D3DTEXF_LINEAR, D3DTEXF_LINEAR, D3DTEXF_NONE);
  device.TextureStageStates().Find(D3DTSS_TEXCOORDINDEX)->Set(0, 0);
  m_Result = d3d->SetFVF(TLVERTEX::GetFVF());
  if (FAILED(m_Result)) return false;
  // 100 quads are 400 vertices and 400 / 4 * 2 = 200 triangles. The call has read both arrays when
  // it returns, so the next batch may overwrite them.
  m_Result = d3d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(m_VertexCount),
                                         static_cast<UINT>(m_VertexCount / 4 * 2), m_Indices.Rewind().GetCurrent(),
                                         D3DFMT_INDEX16, m_Vertices.Rewind().GetCurrent(), sizeof(TLVERTEX));
  if (FAILED(m_Result)) return false;
  d3d->SetTexture(0, nullptr);
  return true;
}

bool CSPRITEFONT2::Flush()
{
  const bool drawn = DrawBatch();
  // The counts are zeroed after a failed draw too: that batch is dropped, not sent again with the
  // next quads.
  m_PreparedIndexCount = std::max(m_PreparedIndexCount, m_IndexCount);
  m_VertexCount = 0;
  m_IndexCount = 0;
  return drawn;
}

bool CSPRITEFONT2::End()
{
  ClearResult();
  // Cleared before drawing, and the counts stay as they are until the next Begin: without the
  // flag, a RenderGlyph after End would flush the same quads a second time.
  m_BatchOpen = false;
  if (m_VertexCount == 0) return true;
  return DrawBatch();
}

bool CSPRITEFONT2::DrawText(const char* text, bool smooth)
{
  ClearResult();
  if (!text) return Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!PreloadGlyphs(text, smooth)) return Fail(CERRORCODE::ERR_CREATE);
  // Call DrawText outside a Begin/End pair: this Begin empties the counts, and the End below
  // closes the batch.
  if (!Begin()) return Fail(CBASESPRITEFONTERROR::ERR_BEGIN);
  const FLOATPAIR start = m_Quad.GetPosition();
  FLOATPAIR pen = start;
  const float advance = static_cast<float>(GetCellSize());
  bool drawn = true;
  ForEachCharacter(text, [&](const char* c) {
    // From (10, 20) with a cell size of 32, "AB\nC" puts A at (10, 20), B at (42, 20) and C at
    // (10, 52).
    if (c[0] == '\n' && c[1] == 0) {
      pen = FLOATPAIR{start.x, pen.y + advance};
    } else {
      // The &= does not short-circuit, so the characters after a failed one are still drawn.
      drawn &= DrawString(c, smooth);
      pen.x += advance;
    }
    m_Quad.SetPosition(pen.x, pen.y);
    return true;
  });
  m_Quad.SetPosition(start.x, start.y);
  // End stands first so that it runs even after a failed character, closing the batch and drawing
  // the quads that were collected.
  if (!End() || !drawn) return Fail(CBASESPRITEFONTERROR::ERR_END);
  return true;
}

bool CSPRITEFONT2::GetLogFont(LOGFONTA* out)
{
  ClearResult();
  if (!m_Outline.m_Font.GetHandle() || !out) return Fail(CERRORCODE::ERR_POINTER_NULL);
  *out = m_Outline.m_Font.GetLogFont();
  return true;
}
