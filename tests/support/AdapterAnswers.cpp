/*
 * Asks Direct3D directly what the default adapter supports and turns the answers into rows of
 * text. Both functions start each row with an empty cell and keep a fixed order, so the rows can
 * be compared one by one with a displayed list. The caller keeps ownership of the Direct3D object.
 */
#include "AdapterAnswers.h"

namespace halvotest {

TextRows DisplayModeRows(IDirect3D9* d3d, D3DFORMAT adapterFormat)
{
  TextRows rows;
  for (UINT i = 0; i < d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, adapterFormat); ++i) {
    D3DDISPLAYMODE mode{};
    // A mode that cannot be read is left out, so there may be fewer rows than the mode count.
    if (FAILED(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, adapterFormat, i, &mode))) continue;
    rows.push_back(
        {"", std::to_string(mode.Width) + "x" + std::to_string(mode.Height), std::to_string(mode.RefreshRate)});
  }
  return rows;
}

TextRows FormatRows(IDirect3D9* d3d, D3DDEVTYPE type, D3DFORMAT adapterFormat)
{
  // The table's order is the row order and is not numeric: L16 (81) stands before A8L8 (51).
  // Sorting it would change the result.
  const struct {
    const char* name;
    DWORD code;
  } formats[] = {
      {"R8G8B8", 20},
      {"A8R8G8B8", 21},
      {"X8R8G8B8", 22},
      {"R5G6B5", 23},
      {"X1R5G5B5", 24},
      {"A1R5G5B5", 25},
      {"A4R4G4B4", 26},
      {"R3G3B2", 27},
      {"A8", 28},
      {"A8R3G3B2", 29},
      {"X4R4G4B4", 30},
      {"A2B10G10R10", 31},
      {"A8B8G8R8", 32},
      {"X8B8G8R8", 33},
      {"G16R16", 34},
      {"A2R10G10B10", 35},
      {"A16B16G16R16", 36},
      {"A8P8", 40},
      {"P8", 41},
      {"L8", 50},
      {"L16", 81},
      {"A8L8", 51},
      {"A4L4", 52},
      {"DXT1", MAKEFOURCC('D', 'X', 'T', '1')},
      {"DXT2", MAKEFOURCC('D', 'X', 'T', '2')},
      {"DXT3", MAKEFOURCC('D', 'X', 'T', '3')},
      {"DXT4", MAKEFOURCC('D', 'X', 'T', '4')},
      {"DXT5", MAKEFOURCC('D', 'X', 'T', '5')},
  };
  TextRows rows;
  for (const auto& f : formats) {
    const D3DFORMAT format = static_cast<D3DFORMAT>(f.code);
    const bool target = d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, adapterFormat, D3DUSAGE_RENDERTARGET,
                                               D3DRTYPE_TEXTURE, format) == D3D_OK;
    const bool texture =
        d3d->CheckDeviceFormat(D3DADAPTER_DEFAULT, type, adapterFormat, 0, D3DRTYPE_TEXTURE, format) == D3D_OK;
    // The space after "true" makes it as wide as "false", so the T column lines up.
    rows.push_back(
        {"", f.name, std::string("RT = ") + (target ? "true " : "false") + " T = " + (texture ? "true" : "false")});
  }
  return rows;
}

}  // namespace halvotest
