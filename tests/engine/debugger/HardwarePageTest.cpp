// The Hardware page's rows: the flag rows of caps filled in here, the top and member values and
// their columns, the device type; the display modes and formats against this process's own
// Direct3D answers; the memory figures.
#include <gtest/gtest.h>
#include <d3d9.h>
#include <map>
#include <set>
#include <string>
#include <vector>
#include "AdapterAnswers.h"
#include "debugger/HardwarePage.h"

namespace {

using Cells = std::vector<std::string>;

// Copies the cells out as std::string so that rows compare by value and print in failure messages.
// A cell with a null string becomes "", since building a std::string from null is undefined.
Cells CellsOf(const HARDWAREROW& row)
{
  Cells cells;
  for (const CSTRING& cell : row.cells) cells.push_back(cell.GetString() ? cell.GetString() : "");
  return cells;
}

// A heading has text in column 0 alone. A top row with an empty value has the same shape:
// {"DeviceType", "", ""}, the row of an unknown device type, counts as a heading and never reaches
// topValues.
bool IsHeading(const Cells& c) { return !c[0].empty() && c[1].empty() && c[2].empty(); }

// The rows under each heading (member values and flags: column 0 empty), by heading; a heading
// met twice keeps its first rows.
struct Page {
  std::vector<Cells> rows;
  std::vector<std::string> headings;
  std::map<std::string, std::vector<Cells>> groups;
  std::map<std::string, std::string> topValues;
};

// One pass sorts the rows by shape. A row with an empty column 0 goes under the heading met last,
// and a top value in between does not change that heading. Rows met before the first heading would
// gather under the key "".
Page Read(const CHARDWAREPAGE& page)
{
  Page p;
  std::string heading;
  for (const HARDWAREROW& row : page.GetRows()) {
    const Cells c = CellsOf(row);
    p.rows.push_back(c);
    if (IsHeading(c)) {
      heading = c[0];
      p.headings.push_back(heading);
      // Naming the key creates an empty group, so groups.at() finds a heading without rows instead
      // of throwing. DisplayMode and AdapterFormat need this when no Direct3D object is given.
      p.groups[heading];
    } else if (c[0].empty()) {
      p.groups[heading].push_back(c);
    } else {
      p.topValues[c[0]] = c[1];
      // Top rows use two columns only. This check runs in each test that calls Read, and names the
      // row that breaks the rule.
      EXPECT_TRUE(c[2].empty()) << c[0];
    }
  }
  return p;
}

// The brackets make blanks at the end of a name visible in a failure message, as in "[Tweening ]".
std::string Join(const std::vector<std::string>& names)
{
  std::string text;
  for (const auto& n : names) text += "[" + n + "]";
  return text;
}

// Starts from all zeros, so a field not set here reads 0, 0.000000 or false. The tests count on
// that, for example for MaxTextureHeight and for CubeTextureFilterCaps, where every flag is off. A
// new value here may need new expectations below.
D3DCAPS9 KnownCaps()
{
  D3DCAPS9 caps{};
  caps.DeviceType = D3DDEVTYPE_HAL;
  caps.Caps2 = D3DCAPS2_CANAUTOGENMIPMAP | D3DCAPS2_DYNAMICTEXTURES;
  caps.ZCmpCaps = D3DPCMPCAPS_LESS | D3DPCMPCAPS_ALWAYS;
  caps.AlphaCmpCaps = D3DPCMPCAPS_NEVER;
  caps.StencilCaps = D3DSTENCILCAPS_INVERT | D3DSTENCILCAPS_TWOSIDED;
  caps.VertexProcessingCaps = D3DVTXPCAPS_TWEENING | D3DVTXPCAPS_TEXGEN;
  caps.TextureFilterCaps = D3DPTFILTERCAPS_MAGFLINEAR | D3DPTFILTERCAPS_MIPFLINEAR;
  caps.DevCaps2 = D3DDEVCAPS2_VERTEXELEMENTSCANSHARESTREAMOFFSET;
  caps.FVFCaps = 8;  // eight texture coordinates: the count mask shows it
  // With every bit set, a flag row can read false only if its mask is 0.
  caps.VS20Caps.Caps = 0xFFFFFFFF;
  caps.VS20Caps.DynamicFlowControlDepth = 24;
  caps.VS20Caps.NumTemps = 12;
  caps.VS20Caps.StaticFlowControlDepth = 4;
  caps.PS20Caps.Caps = D3DPS20CAPS_PREDICATION;
  caps.PS20Caps.NumInstructionSlots = 512;
  caps.MaxTextureWidth = 4096;
  // 1e10 and -1.5 are both exact as floats, so their texts with six decimals can be compared
  // exactly.
  caps.MaxVertexW = 1e10f;
  caps.GuardBandLeft = -1.5f;
  // The version macros pack the major number into the second byte and the minor into the lowest,
  // under a marker in the high word. The page has to show "3.0" and "2.1" without that marker.
  caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
  caps.PixelShaderVersion = D3DPS_VERSION(2, 1);
  caps.MaxPixelShader30InstructionSlots = 32768;
  return caps;
}

}  // namespace

TEST(HardwarePage, FixedRowsAndHeadingsInOrder)
{
  CHARDWAREPAGE page;
  page.Build("Test Driver", KnownCaps(), nullptr, D3DFMT_X8R8G8B8);
  const Page p = Read(page);
  // Fatal on purpose: with fewer than eight rows, begin() + 8 below would run past the end.
  ASSERT_GE(p.rows.size(), 8u);
  const std::vector<Cells> first = {
      {"Driver", "Test Driver", ""}, {"Memory", "", ""},      {"", "TotalVideo", ""}, {"", "FreeVideo", ""},
      {"", "FreeTexture", ""},       {"", "TotalSystem", ""}, {"", "FreeSystem", ""}, {"DeviceType", "Hal", ""},
  };
  // Build leaves the memory figures blank. The check also pins DeviceType to index 7, which
  // TopValuesAndDeviceTypes uses directly.
  EXPECT_EQ(std::vector<Cells>(p.rows.begin(), p.rows.begin() + 8), first);
  const std::vector<std::string> headings = {
      "Memory",
      "Caps",
      "Caps2",
      "Caps3",
      "PresentationIntervals",
      "CursorCaps",
      "DevCaps",
      "PrimitiveMiscCaps",
      "RasterCaps",
      "ZCmpCaps",
      "AlphaCmpCaps",
      "SrcBlendCaps",
      "DestBlendCaps",
      "ShadeCaps",
      "TextureCaps",
      "TextureFilterCaps",
      "CubeTextureFilterCaps",
      "VolumeTextureFilterCaps",
      "TextureAddressCaps",
      "VolumeTextureAddressCaps",
      "LineCaps",
      "StencilCaps",
      "FVFCaps",
      "TextureOpCaps",
      "VertexProcessingCaps",
      "DevCaps2",
      "DeclTypes",
      "StretchRectFilterCaps",
      "VS20Caps",
      "PS20Caps",
      "VertexTextureFilterCaps",
      "DisplayMode",
      "AdapterFormat",
  };
  // Compares the whole list, so a heading that is missing, added or moved fails. It depends on the
  // driver name and the device type having text here, because an empty value would turn their rows
  // into headings.
  EXPECT_EQ(p.headings, headings) << Join(p.headings);
  // Without a Direct3D object the two last groups stay empty.
  EXPECT_TRUE(p.groups.at("DisplayMode").empty());
  EXPECT_TRUE(p.groups.at("AdapterFormat").empty());
  // The last row is the AdapterFormat heading itself, so nothing may follow that group.
  EXPECT_EQ(p.rows.back(), (Cells{"AdapterFormat", "", ""}));
}

TEST(HardwarePage, FlagRowsReadTheirMasks)
{
  CHARDWAREPAGE page;
  page.Build("", KnownCaps(), nullptr, D3DFMT_UNKNOWN);
  const Page p = Read(page);
  const std::vector<std::string> compare = {"Always", "Equal",     "Greater", "GreaterEqual",
                                            "Less",   "LessEqual", "Never",   "NotEqual"};
  const std::vector<std::string> filters = {
      "MagFPoint",  "MagFlinear",      "MagFAnisotropic",   "MagFPyramidalquad", "MagFGaussianquad", "MinFPoint",
      "MinFLinear", "MinFAnisotropic", "MinFPyramidalquad", "MinFGaussianquad",  "MipFPoint",        "MipFlinear"};
  const struct {
    const char* heading;
    std::vector<std::string> names;
    // Holds only the names expected to read "true"; every other name of the group must read
    // "false". The order of the rows is checked through names instead.
    std::set<std::string> on;
  } groups[] = {
      {"Caps2",
       {"CanAutoGenMipMap", "CanCalibrateGamma", "CanManageResource", "DynamicTextures", "FullScreenGamma"},
       {"CanAutoGenMipMap", "DynamicTextures"}},
      {"ZCmpCaps", compare, {"Always", "Less"}},
      {"AlphaCmpCaps", compare, {"Never"}},
      {"StencilCaps",
       {"Keep", "Zero", "Replace", "IncRSat", "DecRSat", "Inver", "IncR", "DecR", "TwoSided"},
       {"Inver", "TwoSided"}},
      {"FVFCaps", {"DoNotStripElements", "Size", "TextureCoordCountMask"}, {"TextureCoordCountMask"}},
      {"VertexProcessingCaps",
       {"DirectionalLights", "LocalViewer", "MaterialSource7", "NoTexgenNonLocalViewer", "PositionalLights", "Texgen",
        "TexgenSphereMap", "Tweening "},
       {"Texgen", "Tweening "}},
      {"TextureFilterCaps", filters, {"MagFlinear", "MipFlinear"}},
      {"CubeTextureFilterCaps", filters, {}},
      {"VertexTextureFilterCaps", filters, {}},
      {"DevCaps2",
       {"AdaptiveTessRtPatch", "AdaptiveTessNPatch", "CanStretchrectFromTextures", "DmapNPatch", "PreSampledDmapNPatch",
        "StreamOffset", "VertexElementScanShareStreamOffset "},
       {"VertexElementScanShareStreamOffset "}},
  };
  for (const auto& g : groups) {
    // Stops the test with the heading's name before at() could throw on a missing group.
    ASSERT_TRUE(p.groups.count(g.heading)) << g.heading;
    std::vector<std::string> names;
    for (const Cells& row : p.groups.at(g.heading)) {
      names.push_back(row[1]);
      // A row is true as soon as one bit of its mask is set, not only when all are: the value 8 in
      // FVFCaps turns on TextureCoordCountMask, whose mask is much wider.
      EXPECT_EQ(row[2], g.on.count(row[1]) ? "true" : "false") << g.heading << " " << row[1];
    }
    // Labels must match letter for letter and in the page's order, blanks at the end included.
    EXPECT_EQ(names, g.names) << g.heading << " " << Join(names);
  }
}

TEST(HardwarePage, ShaderCapsMembersAndLimitFlags)
{
  CHARDWAREPAGE page;
  page.Build("", KnownCaps(), nullptr, D3DFMT_UNKNOWN);
  const Page p = Read(page);
  // Every bit set: only the limit whose mask is 0 reads false.
  const std::vector<Cells> vs20 = {
      {"", "DynamicFlowControlDepth", "24"},
      {"", "NumTemps", "12"},
      {"", "StaticFlowControlDepth", "4"},
      {"", "Predication", "true"},
      {"", "MaxDynamicFlowControlDepth", "true"},
      {"", "MinDynamicFlowControlDepth", "false"},
      {"", "MaxNumTemps", "true"},
      {"", "MinNumTemps", "true"},
      {"", "MaxStaticFlowControlDepth", "true"},
      {"", "MinStaticFlowControlDepth", "true"},
  };
  // The number members come first, then the flags. MinDynamicFlowControlDepth has mask 0, and
  // 0xFFFFFFFF & 0 is 0, hence its false.
  EXPECT_EQ(p.groups.at("VS20Caps"), vs20);
  // Bit 2 alone: the rows whose masks (4 and 12) hold it.
  const std::vector<Cells> ps20 = {
      {"", "DynamicFlowControlDepth", "0"},
      {"", "NumInstructionSlots", "512"},
      {"", "NumTemps", "0"},
      {"", "StaticFlowControlDepth", "0"},
      {"", "Arbitraryswizzle", "false"},
      {"", "GradientInstructions", "false"},
      {"", "Predication", "true"},
      {"", "NoDependentReadLimit", "false"},
      {"", "NotExInstructionLimit", "false"},
      {"", "MaxDynamicFlowControlDepth", "false"},
      {"", "MinDynamicFlowContorlDepth", "false"},
      {"", "MaxNumTemps", "false"},
      {"", "MinNumtemps", "true"},
      {"", "MaxStaticFlowControlDepth", "true"},
      {"", "MinStaticFlowControlDepth", "false"},
      {"", "MaxNumInstructionSlots", "false"},
      {"", "MinNumInstructionSlots", "false"},
  };
  // The bits of Caps are 4. 4 & 12 is 4, so MinNumtemps reads true, while 4 & 24 is 0, so
  // MaxDynamicFlowControlDepth reads false. The 512 comes from the NumInstructionSlots member and
  // does not touch the flag rows.
  EXPECT_EQ(p.groups.at("PS20Caps"), ps20);
}

TEST(HardwarePage, TopValuesAndDeviceTypes)
{
  // A copy that can be changed, since the second half of the test varies DeviceType and leaves the
  // other fields alone.
  D3DCAPS9 caps = KnownCaps();
  CHARDWAREPAGE page;
  page.Build("", caps, nullptr, D3DFMT_UNKNOWN);
  const Page p = Read(page);
  const std::pair<const char*, const char*> values[] = {
      {"MaxTextureWidth", "4096"},
      {"MaxTextureHeight", "0"},
      {"MaxVertexW", "10000000000.000000"},
      {"GuardBandLeft", "-1.500000"},
      {"VertexShaderVersion", "3.0"},
      {"PixelShaderVersion", "2.1"},
      {"PixelShader1xMaxValue", "0.000000"},
      {"NumSimultaneousRTs", "0"},
      {"MaxPixelShader30InstructionSlots", "32768"},
  };
  for (const auto& v : values) {
    ASSERT_TRUE(p.topValues.count(v.first)) << v.first;
    EXPECT_EQ(p.topValues.at(v.first), v.second) << v.first;
  }

  // The four enum values run from 1 to 4. 0, 5 and -1 lie just outside or below that range and
  // must give an empty name.
  const struct {
    int type;
    const char* name;
  } types[] = {{D3DDEVTYPE_HAL, "Hal"},
               {D3DDEVTYPE_REF, "Ref"},
               {D3DDEVTYPE_SW, "Soft"},
               {D3DDEVTYPE_NULLREF, "NullRef"},
               {0, ""},
               {5, ""},
               {-1, ""}};
  for (const auto& t : types) {
    caps.DeviceType = static_cast<D3DDEVTYPE>(t.type);
    // The same page is built again for each type, so Build has to replace its rows. If it appended
    // them, row 7 would stay at the "Hal" of the first build.
    page.Build("", caps, nullptr, D3DFMT_UNKNOWN);
    EXPECT_EQ(CellsOf(page.GetRows()[7]), (Cells{"DeviceType", t.name, ""})) << t.type;
  }
}

TEST(HardwarePage, DisplayModesAndFormatsAreTheAdaptersOwn)
{
  IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(d3d, nullptr);
  D3DDISPLAYMODE current{};
  ASSERT_EQ(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &current), D3D_OK);
  D3DCAPS9 caps{};
  ASSERT_EQ(d3d->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &caps), D3D_OK);
  CHARDWAREPAGE page;
  // Passes the format of the current display mode, the same one the expected rows below are asked
  // for, so both sides put the same questions to the adapter.
  page.Build("", caps, d3d, current.Format);
  const Page p = Read(page);

  const std::vector<Cells> modes = halvotest::DisplayModeRows(d3d, current.Format);
  // Without this check, two empty lists would compare equal and the test would prove nothing.
  EXPECT_FALSE(modes.empty());
  EXPECT_EQ(p.groups.at("DisplayMode"), modes);
  const std::vector<Cells> formats = halvotest::FormatRows(d3d, D3DDEVTYPE_HAL, current.Format);
  ASSERT_EQ(formats.size(), 28u);
  bool target = false, notTarget = false;
  for (const Cells& row : formats) {
    // rfind with position 0 tests for a prefix. "true" is followed by two blanks and "false" by
    // one, which keeps the T column aligned.
    target = target || row[2].rfind("RT = true  T = ", 0) == 0;
    notTarget = notTarget || row[2].rfind("RT = false T = ", 0) == 0;
  }
  EXPECT_TRUE(target && notTarget) << "the comparison needs both answers";
  EXPECT_EQ(p.groups.at("AdapterFormat"), formats);

  // An adapter format nobody could read asks for nothing.
  page.Build("", caps, d3d, D3DFMT_UNKNOWN);
  // Read after a second Build on the same page, so the modes and formats of the first must be gone
  // as well.
  const Page unknown = Read(page);
  EXPECT_TRUE(unknown.groups.at("DisplayMode").empty());
  EXPECT_TRUE(unknown.groups.at("AdapterFormat").empty());
  d3d->Release();
}

TEST(HardwarePage, MemoryFigures)
{
  CSTRING figures[CHARDWAREPAGE::kMemoryRows];
  // The array starts at ROW_TOTAL_VIDEO, so a row's index is its constant minus that one. The old
  // texts show whether ReadMemory empties the figures it cannot get.
  figures[CHARDWAREPAGE::ROW_FREE_TEXTURE - CHARDWAREPAGE::ROW_TOTAL_VIDEO] = "stale";
  figures[CHARDWAREPAGE::ROW_TOTAL_VIDEO - CHARDWAREPAGE::ROW_TOTAL_VIDEO] = "stale";
  CHARDWAREPAGE::ReadMemory(nullptr, true, figures);
  MEMORYSTATUSEX status{};
  // GlobalMemoryStatusEx fails unless the size is filled in first.
  status.dwLength = sizeof status;
  ASSERT_TRUE(GlobalMemoryStatusEx(&status));
  // Total physical memory stays the same between the two calls, so it can be compared exactly.
  // Free memory changes all the time, so below it only has to be present.
  EXPECT_STREQ(figures[CHARDWAREPAGE::ROW_TOTAL_SYSTEM - CHARDWAREPAGE::ROW_TOTAL_VIDEO].GetString(),
               std::to_string(status.ullTotalPhys).c_str());
  EXPECT_FALSE(figures[CHARDWAREPAGE::ROW_FREE_SYSTEM - CHARDWAREPAGE::ROW_TOTAL_VIDEO].IsEmpty());
  EXPECT_TRUE(figures[CHARDWAREPAGE::ROW_FREE_TEXTURE - CHARDWAREPAGE::ROW_TOTAL_VIDEO].IsEmpty())
      << "no device: no figure, the row keeps its text";
  EXPECT_TRUE(figures[CHARDWAREPAGE::ROW_TOTAL_VIDEO - CHARDWAREPAGE::ROW_TOTAL_VIDEO].IsEmpty());
  EXPECT_TRUE(figures[CHARDWAREPAGE::ROW_FREE_VIDEO - CHARDWAREPAGE::ROW_TOTAL_VIDEO].IsEmpty());
}
