// The display adapter's own answers, asked in the test process: the rows the debugger's Hardware
// page must show for the adapter's display modes and surface formats.
#pragma once
#include <d3d9.h>
#include <string>
#include <vector>

namespace halvotest {

using TextRows = std::vector<std::vector<std::string>>;

// {"", "WIDTHxHEIGHT", "RATE"} of each mode of the format that enumerates, in index order.
TextRows DisplayModeRows(IDirect3D9* d3d, D3DFORMAT adapterFormat);
// {"", NAME, "RT = true  T = false"}-style rows of the 28 formats, in the page's order: can the
// format be a render-target texture, and a plain texture, on this adapter format.
TextRows FormatRows(IDirect3D9* d3d, D3DDEVTYPE type, D3DFORMAT adapterFormat);

}  // namespace halvotest
