// The debugger's Hardware page: the display driver, the Direct3D 9 device type and capabilities,
// the adapter's display modes and surface formats, built once as rows that the window inserts;
// and the five memory figures its refresh writes into rows 2 to 6.
#pragma once
#include <d3d9.h>
#include <vector>
#include "core/cString.h"

// One row of the page: a heading (column 0), a top value (columns 0 and 1), a member value or a
// flag (columns 1 and 2).
struct HARDWAREROW {
  static constexpr int kCells = 3;
  CSTRING cells[kCells];
};

class CHARDWAREPAGE {
public:
  // The memory rows, each with its figure in column kFigureColumn.
  enum MEMORYROW : int {
    ROW_TOTAL_VIDEO = 2,
    ROW_FREE_VIDEO = 3,
    ROW_FREE_TEXTURE = 4,
    ROW_TOTAL_SYSTEM = 5,
    ROW_FREE_SYSTEM = 6,
  };
  static constexpr int kMemoryRows = 5;
  static constexpr int kFigureColumn = 2;
  // The formats checked for the "AdapterFormat" rows.
  static constexpr int kFormatCount = 28;

  // Every row of the page in order. Without a Direct3D object or an adapter format the display-mode
  // and format groups stay empty; the capability rows show what the caps hold.
  void Build(const char* driver, const D3DCAPS9& caps, IDirect3D9* d3d, D3DFORMAT adapterFormat);
  // The same from the graphics library: its caps, its Direct3D object and the current display
  // mode's format.
  void BuildFromGraphics();
  const std::vector<HARDWAREROW>& GetRows() const { return m_Rows; }

  // With b given, a in the column and b in the next one; else a in column 0.
  void AddHardwareRow(const char* a, const char* b, int column);
  void AddHardwareValue(const char* name, const char* value, int column) { AddHardwareRow(name, value, column); }
  void AddHardwareFlag(const char* name, DWORD field, DWORD mask, int column)
  {
    AddHardwareRow(name, CapsFlagText(field, mask), column);
  }
  void AddHardwareHeading(const char* text) { AddHardwareRow(text, nullptr, 0); }
  static const char* CapsFlagText(DWORD field, DWORD mask) { return (field & mask) != 0 ? "true" : "false"; }

  // The rows of a flag group and the top values of the caps, tabled in the source.
  struct CAPSFLAG;
  struct CAPSVALUE;

  // The description of the primary display device; empty when none carries the flag.
  static CSTRING PrimaryDriver();
  // The memory figures of rows 2 to 6, in row order; a figure whose query failed or did not run
  // stays empty, and its row keeps what it showed. Without a device the video and texture figures
  // are not asked for; the device itself only with askDevice.
  static void ReadMemory(IDirect3DDevice9* device, bool askDevice, CSTRING (&figures)[kMemoryRows]);

private:
  template <size_t N>
  void AddFlagGroup(const char* heading, DWORD field, const CAPSFLAG (&flags)[N]);
  template <size_t N>
  void AddCapsValues(const D3DCAPS9& caps, const CAPSVALUE (&values)[N]);
  void AddNumber(const char* name, int value, int column);
  void AddDisplayModeRows(IDirect3D9* d3d, D3DFORMAT adapterFormat);
  void AddFormatRows(IDirect3D9* d3d, D3DDEVTYPE type, D3DFORMAT adapterFormat);

  std::vector<HARDWAREROW> m_Rows;
};
