/*
 * Hands out square texture cells to characters and remembers who holds which. A caller looks up a
 * font entry with FindFont and makes one with AddFont on a miss, then does the same for a
 * character with Find and Allocate. Both leave their answer in m_CurrentCell, which the next
 * successful call overwrites. No pixels are written here: a new cell needs its glyph drawn by the
 * caller, who calls Forget when that fails.
 */
#include "graphics/font/cFontTexture.h"
#include "core/cDebugLog.h"
#include "core/cRange.h"
#include "graphics/cDgraphics.h"

// A height of -24 keeps m_Height at -24 as the lookup key and gives cells of 24 pixels.
CFONTTEXTURE::CFONTTEXTURE(const char* face, int height, bool smooth)
  : m_Face(face ? face : ""), m_Height(height), m_CellSize(height < 0 ? -height : height), m_Smooth(smooth)
{
}

int CFONTTEXTURE::GetColumns() const
{
  return m_CellSize > 0 ? static_cast<int>(m_Texture.GetLevelDescription().Width / static_cast<unsigned>(m_CellSize))
                        : 0;
}

int CFONTTEXTURE::GetRows() const
{
  return m_CellSize > 0 ? static_cast<int>(m_Texture.GetLevelDescription().Height / static_cast<unsigned>(m_CellSize))
                        : 0;
}

bool CFONTTEXTURE::Find(const char* character)
{
  if (!character) return false;
  auto found = m_Cells.find(character);
  if (found == m_Cells.end()) return false;
  found->second.lastUse = GetMilliseconds();
  // Copied after the time is set, so the current cell carries the new time too.
  m_CurrentCell = found->second;
  return true;
}

bool CFONTTEXTURE::Allocate(const char* character)
{
  if (!character) return false;
  const int columns = GetColumns(), rows = GetRows();
  const int handedOut = GetCellsHandedOut();
  // A character already mapped keeps its cell: a second entry would leave the first one stale.
  auto mapped = m_Cells.find(character);
  CRECT rect;
  if (mapped != m_Cells.end()) {
    rect = mapped->second.rect;
    // The entry is written again below with the same rect, so no other character loses its cell.
    m_Cells.erase(mapped);
  } else if (!m_FreeCells.empty()) {
    rect = m_FreeCells.back();
    m_FreeCells.pop_back();
  } else if (handedOut < columns * rows) {
    // Cells fill row by row. With 24-pixel cells in a 1024-wide texture there are 42 columns, so
    // after 45 cells the next is column 3, row 1, at x 72, y 24.
    const int x = (handedOut % columns) * m_CellSize, y = (handedOut / columns) * m_CellSize;
    rect = CRECT(x, y, x + m_CellSize, y + m_CellSize);
    // Only a brand-new cell adds a flag. Reused cells do not, so the count marks how far into the
    // texture cells have been cut.
    m_CellFlags.push_back(true);
  } else {
    // Each cell handed out is either mapped or free, so an empty map at this point means the
    // texture has room for none.
    if (m_Cells.empty()) return false;
    // The least recently used cell; on equal times the first in key order.
    auto oldest = m_Cells.begin();
    for (auto it = m_Cells.begin(); it != m_Cells.end(); ++it)
      if (it->second.lastUse < oldest->second.lastUse) oldest = it;
    // The rect is copied out first because erase destroys the entry holding it.
    rect = oldest->second.rect;
    m_Cells.erase(oldest);
  }
  m_CurrentCell.character = character;
  m_CurrentCell.rect = rect;
  m_CurrentCell.texture = &m_Texture;
  m_CurrentCell.lastUse = GetMilliseconds();
  m_Cells[m_CurrentCell.character] = m_CurrentCell;
  return true;
}

void CFONTTEXTURE::Forget(const char* character)
{
  if (!character) return;
  auto found = m_Cells.find(character);
  if (found == m_Cells.end()) return;
  // The rect goes back before the erase destroys it. The current cell is left as it was and still
  // describes the forgotten character.
  m_FreeCells.push_back(found->second.rect);
  m_Cells.erase(found);
}

void CFONTTEXTURE::PrintUsage() const { DebugPrintf("%d / %d\n", GetCellsHandedOut(), GetColumns() * GetRows()); }

CFONTTEXTURELIST::CFONTTEXTURELIST() : m_Device(nullptr), m_ReverseFormats(false), m_LimitWidth(0), m_LimitHeight(0)
{
  m_Error.SetClassName("CFONTTEXTURELIST");
}

CFONTTEXTURELIST::~CFONTTEXTURELIST() { ReleaseAll(); }

void CFONTTEXTURELIST::Attach(CDGRAPHICS* device, bool reverseFormats)
{
  m_Device = device;
  m_ReverseFormats = reverseFormats;
}

CFONTTEXTURE* CFONTTEXTURELIST::FindFont(const char* face, int height, bool smooth)
{
  if (!face) return nullptr;
  CFONTTEXTURE* last = nullptr;
  for (auto& font : m_Fonts)
    if (font->Matches(face, height, smooth)) last = font.get();
  return last;
}

void CFONTTEXTURELIST::GetTextureSize(int& width, int& height) const
{
  width = height = 0;
  if (m_LimitWidth > 0 && m_LimitHeight > 0) {
    width = m_LimitWidth;
    height = m_LimitHeight;
    return;
  }
  if (!m_Device) return;
  const D3DCAPS9& caps = m_Device->GetCaps();
  if (caps.MaxTextureWidth > 1024) {
    width = height = 1024;
  } else {
    width = static_cast<int>(caps.MaxTextureWidth);
    height = static_cast<int>(caps.MaxTextureHeight);
  }
}

CFONTTEXTURE* CFONTTEXTURELIST::AddFont(const char* face, int height, bool smooth)
{
  m_Error.SetError(CERRORCODE::ERR_NONE);
  if (!m_Device || !face) {
    m_Error.SetError(CERRORCODE::ERR_POINTER_NULL);
    return nullptr;
  }
  int width, textureHeight;
  GetTextureSize(width, textureHeight);
  // A cell that does not fit the texture gives no texture at all, not a draw without cells.
  auto font = std::make_unique<CFONTTEXTURE>(face, height, smooth);
  const int cellSize = font->m_CellSize;
  // Checked before the divisions below, which a cell size of 0 would break.
  if (cellSize <= 0 || cellSize > width || cellSize > textureHeight) {
    m_Error.SetError(CERRORCODE::ERR_CREATE);
    return nullptr;
  }
  // A 1024 x 1024 texture with 24-pixel cells reserves 42 x 42 = 1764 flags. Reserving leaves the
  // size at 0, so no cell counts as handed out yet.
  font->m_CellFlags.reserve(static_cast<size_t>(width / cellSize) * static_cast<size_t>(textureHeight / cellSize));
  D3DFORMAT formats[] = {D3DFMT_A8, D3DFMT_A4R4G4B4, D3DFMT_A8R8G8B8};
  // Reversing swaps the ends and leaves the 16-bit format in the middle, so the 32-bit one is
  // tried first.
  if (m_ReverseFormats) std::swap(formats[0], formats[2]);
  for (D3DFORMAT format : formats) {
    if (!m_Device->CheckTextureFormat(format)) continue;
    if (!m_Device->CreateTexture(&font->m_Texture, width, textureHeight, D3DPOOL_MANAGED, 0, format)) continue;
    m_Fonts.push_back(std::move(font));
    // The move emptied font, so the pointer is read from the list. The list keeps ownership, and
    // the pointer holds until ReleaseAll.
    return m_Fonts.back().get();
  }
  m_Error.SetError(CERRORCODE::ERR_CREATE);
  return nullptr;
}

void CFONTTEXTURELIST::ReleaseAll()
{
  for (auto& font : m_Fonts) font->m_Texture.Release();
  m_Fonts.clear();
  // AddFont fails from here on until Attach supplies a device again.
  m_Device = nullptr;
}
