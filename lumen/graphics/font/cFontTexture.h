// The device-wide glyph cache: one texture per (face, font height, smoothing), cut into square
// cells as large as the height in pixels. The height keeps its sign: h and -h are fonts of two
// sizes (cell height and character height) and never share glyphs. Cells are handed out in order until the texture is full; after that
// the cell looked up least recently is taken over. Lookups count as use.
#pragma once
#include <windows.h>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "core/cError.h"
#include "core/cRect.h"
#include "graphics/cTexture.h"

class CDGRAPHICS;

// One cached glyph.
struct FONTCELL {
  DWORD lastUse = 0;      // milliseconds of the last lookup or allocation
  std::string character;  // one or two bytes
  CRECT rect;             // the cell in texture pixels
  CTEXTURE* texture = nullptr;
};

class CFONTTEXTURE {
public:
  // height: the fonts' lfHeight; the cells are squares of its size in pixels.
  CFONTTEXTURE(const char* face, int height, bool smooth);
  CFONTTEXTURE(const CFONTTEXTURE&) = delete;
  CFONTTEXTURE& operator=(const CFONTTEXTURE&) = delete;

  // A hit marks the cell as just used and makes it the current cell.
  bool Find(const char* character);
  // A cell for the character, free or taken over, entered in the map; the current cell then
  // describes it. False when the texture holds no cell at all.
  bool Allocate(const char* character);
  // Takes the character out of the map (its glyph could not be written); its cell is free again.
  void Forget(const char* character);
  void PrintUsage() const;

  int GetColumns() const;
  int GetRows() const;
  int GetCellsHandedOut() const { return static_cast<int>(m_CellFlags.size()); }
  size_t GetMappedCount() const { return m_Cells.size(); }
  const FONTCELL& GetCurrentCell() const { return m_CurrentCell; }
  bool Matches(const char* face, int height, bool smooth) const
  {
    return m_Face == face && m_Height == height && m_Smooth == smooth;
  }

  std::map<std::string, FONTCELL> m_Cells;  // ordered by the bytes of the character
  CTEXTURE m_Texture;
  std::string m_Face;
  int m_Height;    // the key: lfHeight with its sign
  int m_CellSize;  // its size in pixels
  bool m_Smooth;
  std::vector<bool> m_CellFlags;   // one per cell handed out so far
  std::vector<CRECT> m_FreeCells;  // cells given back by Forget, handed out before new ones
  FONTCELL m_CurrentCell;
};

class CFONTTEXTURELIST {
public:
  CFONTTEXTURELIST();
  ~CFONTTEXTURELIST();
  CFONTTEXTURELIST(const CFONTTEXTURELIST&) = delete;
  CFONTTEXTURELIST& operator=(const CFONTTEXTURELIST&) = delete;

  // The device made: the cache creates its textures on it.
  void Attach(CDGRAPHICS* device, bool reverseFormats);
  // The last entry of that key (height: lfHeight, signed); null when there is none.
  CFONTTEXTURE* FindFont(const char* face, int height, bool smooth);
  // A new entry with its texture; null with error 2 when no format worked, or when the height
  // is 0 or its size larger than the texture.
  CFONTTEXTURE* AddFont(const char* face, int height, bool smooth);
  // Every texture released and every entry deleted; the device forgotten.
  void ReleaseAll();

  // The texture size the cache takes: the device's largest, at most 1024 x 1024. A test may
  // put a smaller limit in (0 x 0 takes the device's again).
  void SetTextureLimit(int width, int height)
  {
    m_LimitWidth = width;
    m_LimitHeight = height;
  }
  void GetTextureSize(int& width, int& height) const;

  CDGRAPHICS* GetDevice() const { return m_Device; }
  size_t GetCount() const { return m_Fonts.size(); }
  int GetError() const { return m_Error.GetError(); }

private:
  CDGRAPHICS* m_Device;
  bool m_ReverseFormats;
  std::list<std::unique_ptr<CFONTTEXTURE>> m_Fonts;  // in creation order
  CERROR m_Error;
  int m_LimitWidth;
  int m_LimitHeight;
};
