// Render, sampler and texture-stage state caches.
#include "graphics/cRenderState.h"
#include <cstring>
#include "graphics/cDgraphics.h"

namespace {

// Caches Direct3D 9 render, sampler and texture-stage states so that a value the device is known
// to hold is not sent again. Each group object has an entry per state type, and an entry pairs the
// wanted value with the one the device last accepted. Bind must come first, because Apply and
// ReadBack fail without a device. Apply sends the wanted value through the device's state port and
// ReadBack fetches the device's value; both skip the call when the valid cached value equals the
// wanted one. A state changed on the device by another route goes unnoticed until Invalidate.
const D3DRENDERSTATETYPE kRenderStates[CRENDERSTATE::kCount] = {
    D3DRS_ZENABLE,
    D3DRS_FILLMODE,
    D3DRS_SHADEMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE,
    D3DRS_FOGSTART,
    D3DRS_FOGEND,
    D3DRS_FOGDENSITY,
    D3DRS_RANGEFOGENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL,
    D3DRS_STENCILZFAIL,
    D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC,
    D3DRS_STENCILREF,
    D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK,
    D3DRS_TEXTUREFACTOR,
    D3DRS_WRAP0,
    D3DRS_WRAP1,
    D3DRS_WRAP2,
    D3DRS_WRAP3,
    D3DRS_WRAP4,
    D3DRS_WRAP5,
    D3DRS_WRAP6,
    D3DRS_WRAP7,
    D3DRS_CLIPPING,
    D3DRS_LIGHTING,
    D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE,
    D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER,
    D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE,
    D3DRS_POINTSIZE,
    D3DRS_POINTSIZE_MIN,
    D3DRS_POINTSPRITEENABLE,
    D3DRS_POINTSCALEENABLE,
    D3DRS_POINTSCALE_A,
    D3DRS_POINTSCALE_B,
    D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS,
    D3DRS_MULTISAMPLEMASK,
    D3DRS_PATCHEDGESTYLE,
    D3DRS_DEBUGMONITORTOKEN,
    D3DRS_POINTSIZE_MAX,
    D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_COLORWRITEENABLE,
    D3DRS_TWEENFACTOR,
    D3DRS_BLENDOP,
    D3DRS_POSITIONDEGREE,
    D3DRS_NORMALDEGREE,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_SLOPESCALEDEPTHBIAS,
    D3DRS_ANTIALIASEDLINEENABLE,
    D3DRS_MINTESSELLATIONLEVEL,
    D3DRS_MAXTESSELLATIONLEVEL,
    D3DRS_ADAPTIVETESS_X,
    D3DRS_ADAPTIVETESS_Y,
    D3DRS_ADAPTIVETESS_Z,
    D3DRS_ADAPTIVETESS_W,
    D3DRS_ENABLEADAPTIVETESSELLATION,
    D3DRS_TWOSIDEDSTENCILMODE,
    D3DRS_CCW_STENCILFAIL,
    D3DRS_CCW_STENCILZFAIL,
    D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC,
    D3DRS_COLORWRITEENABLE1,
    D3DRS_COLORWRITEENABLE2,
    D3DRS_COLORWRITEENABLE3,
    D3DRS_BLENDFACTOR,
    D3DRS_SRGBWRITEENABLE,
    D3DRS_DEPTHBIAS,
    D3DRS_WRAP8,
    D3DRS_WRAP9,
    D3DRS_WRAP10,
    D3DRS_WRAP11,
    D3DRS_WRAP12,
    D3DRS_WRAP13,
    D3DRS_WRAP14,
    D3DRS_WRAP15,
    D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SRCBLENDALPHA,
    D3DRS_DESTBLENDALPHA,
    D3DRS_BLENDOPALPHA,
};

// The type numbers have gaps (D3DTSS_BUMPENVMAT11 is 10 and D3DTSS_TEXCOORDINDEX 11, but
// D3DTSS_BUMPENVLSCALE is 22), so a table maps entry positions to types. Dump prints in this
// order, and Entry(i) and TypeOf(i) depend on it.
const D3DTEXTURESTAGESTATETYPE kStageStates[CTEXTURESTAGESTATE::kCount] = {
    D3DTSS_COLOROP,        D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,      D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10,   D3DTSS_BUMPENVMAT11,
    D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLORARG0,      D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,      D3DTSS_CONSTANT,
};

// The highest render-state number in the table; it sizes the lookup array and bounds Find. A state
// with a higher number would need this raised first, or the RenderIndex constructor would write
// past its array.
const int kLastRenderState = D3DRS_BLENDOPALPHA;

// Entry index per render-state number, -1 where Direct3D 9 has no state.
struct RenderIndex {
  int of[kLastRenderState + 1];
  RenderIndex()
  {
    // The gaps must hold -1 before the real positions go in, because 0 is a valid position:
    // D3DRS_ZENABLE has number 7 and is the first entry, so of[7] becomes 0.
    for (int& i : of) i = -1;
    for (int i = 0; i < CRENDERSTATE::kCount; ++i) of[kRenderStates[i]] = i;
  }
};

const RenderIndex& RenderIndexTable()
{
  // Built on the first call and shared by every later one, so a lookup costs one array read
  // instead of a search through the table.
  static const RenderIndex table;
  return table;
}

bool SameBits(DWORD a, DWORD b, bool asFloat)
{
  // Floats compare by value, not by bits: 0x00000000 and 0x80000000 are +0 and -0 and count as
  // equal, so no call is made. A NaN never equals itself and is therefore sent each time.
  if (!asFloat) return a == b;
  float fa, fb;
  // The DWORD carries the raw bits of a float, as Direct3D expects for such states; memcpy
  // reinterprets them without breaking the aliasing rules, where a cast would convert the number.
  std::memcpy(&fa, &a, sizeof fa);
  std::memcpy(&fb, &b, sizeof fb);
  return fa == fb;
}

bool IsColourOrMask(D3DRENDERSTATETYPE t)
{
  // Only the printed form depends on this choice: these values are read by byte or by bit, so Dump
  // writes them in hexadecimal.
  switch (t) {
    case D3DRS_FOGCOLOR:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_AMBIENT:
    case D3DRS_BLENDFACTOR:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_COLORWRITEENABLE1:
    case D3DRS_COLORWRITEENABLE2:
    case D3DRS_COLORWRITEENABLE3: return true;
    default: return false;
  }
}

void PrintValue(FILE* file, DWORD value, bool asFloat, bool hex)
{
  if (asFloat) {
    float f;
    std::memcpy(&f, &value, sizeof f);
    std::fprintf(file, "%f\n", f);
  } else {
    // Other values print as signed decimals, so 0xFFFFFFFF appears as -1, while the same bits in a
    // colour appear as ffffffff.
    std::fprintf(file, hex ? "%lx\n" : "%ld\n", hex ? static_cast<unsigned long>(value) : static_cast<long>(value));
  }
}

}  // namespace

// ---- the port

HRESULT CDSTATEPORT::SetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE type, DWORD value)
{
  return device->SetRenderState(type, value);
}
HRESULT CDSTATEPORT::GetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE type, DWORD* value)
{
  return device->GetRenderState(type, value);
}
HRESULT CDSTATEPORT::SetSamplerState(IDirect3DDevice9* device, DWORD index, D3DSAMPLERSTATETYPE type, DWORD value)
{
  return device->SetSamplerState(index, type, value);
}
HRESULT CDSTATEPORT::GetSamplerState(IDirect3DDevice9* device, DWORD index, D3DSAMPLERSTATETYPE type, DWORD* value)
{
  return device->GetSamplerState(index, type, value);
}
HRESULT CDSTATEPORT::SetTextureStageState(IDirect3DDevice9* device, DWORD index, D3DTEXTURESTAGESTATETYPE type,
                                          DWORD value)
{
  return device->SetTextureStageState(index, type, value);
}
HRESULT CDSTATEPORT::GetTextureStageState(IDirect3DDevice9* device, DWORD index, D3DTEXTURESTAGESTATETYPE type,
                                          DWORD* value)
{
  return device->GetTextureStageState(index, type, value);
}
CDSTATEPORT* CDSTATEPORT::Device()
{
  // One instance can serve every device because the port holds no data and gets the device with
  // each call.
  static CDSTATEPORT port;
  return &port;
}

// ---- render-state entry

void CRS_INOUT::Bind(CDGRAPHICS* device, D3DRENDERSTATETYPE type)
{
  m_Error.SetClassName("CRS_INOUT");
  m_Device = device;
  m_Type = type;
  // Whatever was cached belongs to the previous device or type, so a newly bound entry has to send
  // or read before it can skip a call.
  Invalidate();
}

void CRS_INOUT::Invalidate()
{
  // The wanted value is dropped as well, so an Apply straight after this sends 0. Call Set or
  // ReadBack first to give the entry a meaningful value.
  m_Wanted = 0;
  m_Valid = 0;
}

bool CRS_INOUT::Set(DWORD value)
{
  m_Wanted = value;
  return Apply();
}

IDirect3DDevice9* CRS_INOUT::Begin()
{
  // Result and error are cleared on each attempt, so they describe the latest call only. An
  // attempt skipped by the cache therefore leaves a result of 0 and no error.
  m_Result = 0;
  m_Error.SetError(0);
  IDirect3DDevice9* device = m_Device ? m_Device->GetDevice() : nullptr;
  if (!device) m_Error.SetError(STATEERROR_NULL);
  return device;
}

bool CRS_INOUT::Apply(bool asFloat)
{
  IDirect3DDevice9* device = Begin();
  if (!device) return false;
  // The value test alone is not enough: after Invalidate both values can be 0 while the device
  // holds something else, so m_Valid must be set too.
  if (m_Valid && SameBits(m_Applied, m_Wanted, asFloat)) return true;
  m_Result = m_Device->GetStatePort()->SetRenderState(device, m_Type, m_Wanted);
  // On refusal m_Applied and m_Valid keep describing the last accepted value. If 2 was accepted
  // and 5 is refused, the entry still wants 5 and the next Apply tries it again.
  if (FAILED(m_Result)) {
    m_Error.SetError(STATEERROR_SET);
    return false;
  }
  m_Valid = 1;
  m_Applied = m_Wanted;
  return true;
}

bool CRS_INOUT::ReadBack(bool asFloat)
{
  IDirect3DDevice9* device = Begin();
  if (!device) return false;
  // A valid entry with nothing pending answers from the cache. To force a real read, call
  // Invalidate first, as Dump does.
  if (m_Valid && SameBits(m_Applied, m_Wanted, asFloat)) return true;
  // The device's value lands directly in m_Wanted and replaces a value that was wanted but not yet
  // accepted.
  m_Result = m_Device->GetStatePort()->GetRenderState(device, m_Type, &m_Wanted);
  if (FAILED(m_Result)) {
    m_Error.SetError(STATEERROR_GET);
    return false;
  }
  m_Valid = 1;
  m_Applied = m_Wanted;
  return true;
}

// ---- sampler and stage entries

void CINDEXEDSTATE_INOUT::Bind(CDGRAPHICS* device, DWORD type)
{
  m_Device = device;
  m_Type = type;
  // Rebinding also returns the default index to 0, so SetDefaultIndex has to come after Bind.
  m_DefaultIndex = 0;
  Invalidate();
}

void CINDEXEDSTATE_INOUT::Invalidate()
{
  // Unlike a render-state entry, this one keeps m_Wanted, so a following Apply sends the last
  // wanted value again.
  for (int i = 0; i < kIndices; ++i) {
    m_Applied[i] = 0;
    m_Valid[i] = 0;
  }
}

HRESULT CINDEXEDSTATE_INOUT::Set(DWORD value, int index)
{
  m_Wanted = value;
  // When the cache skips the call, m_Result is 0, which callers read as success.
  if (Apply(index)) return m_Result;
  // A refusal before any call must not read as success to the grouped setters.
  return FAILED(m_Result) ? m_Result : (GetError() == STATEERROR_AREA ? E_INVALIDARG : E_POINTER);
}

IDirect3DDevice9* CINDEXEDSTATE_INOUT::Begin(int& index)
{
  m_Result = 0;
  Error().SetError(0);
  IDirect3DDevice9* device = m_Device ? m_Device->GetDevice() : nullptr;
  if (!device) {
    Error().SetError(STATEERROR_NULL);
    return nullptr;
  }
  // The index comes in by reference so that the caller goes on with the resolved one: with a
  // default of 3, Apply(-1) uses slot 3 of the arrays and of the device.
  if (index == -1) index = m_DefaultIndex;
  // The check follows the substitution because SetDefaultIndex stores its argument unchecked. It
  // also protects the fixed arrays: 0 to 7 pass, 8 is refused.
  if (index < 0 || index >= kIndices) {
    Error().SetError(STATEERROR_AREA);
    return nullptr;
  }
  return device;
}

bool CINDEXEDSTATE_INOUT::Apply(int index, bool asFloat)
{
  IDirect3DDevice9* device = Begin(index);
  if (!device) return false;
  if (m_Valid[index] && SameBits(m_Applied[index], m_Wanted, asFloat)) return true;
  // Send is supplied by the derived class and picks the sampler or the stage call; the caching
  // around it is the same for both.
  m_Result = Send(m_Device->GetStatePort(), device, static_cast<DWORD>(index), m_Wanted);
  if (FAILED(m_Result)) {
    Error().SetError(STATEERROR_SET);
    return false;
  }
  // Only this index is marked, so the same value wanted for another index still goes to the device
  // once.
  m_Valid[index] = 1;
  m_Applied[index] = m_Wanted;
  return true;
}

bool CINDEXEDSTATE_INOUT::ReadBack(int index, bool asFloat)
{
  IDirect3DDevice9* device = Begin(index);
  if (!device) return false;
  if (m_Valid[index] && SameBits(m_Applied[index], m_Wanted, asFloat)) return true;
  // m_Wanted is shared by all eight indices. After reading index 0, an Apply on index 3 sends
  // index 0's value there.
  m_Result = Read(m_Device->GetStatePort(), device, static_cast<DWORD>(index), &m_Wanted);
  if (FAILED(m_Result)) {
    Error().SetError(STATEERROR_GET);
    return false;
  }
  m_Valid[index] = 1;
  m_Applied[index] = m_Wanted;
  return true;
}

HRESULT CSS_INOUT::Send(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD value)
{
  return port->SetSamplerState(device, index, static_cast<D3DSAMPLERSTATETYPE>(GetType()), value);
}
HRESULT CSS_INOUT::Read(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD* value)
{
  return port->GetSamplerState(device, index, static_cast<D3DSAMPLERSTATETYPE>(GetType()), value);
}
HRESULT CTSS_INOUT::Send(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD value)
{
  return port->SetTextureStageState(device, index, static_cast<D3DTEXTURESTAGESTATETYPE>(GetType()), value);
}
HRESULT CTSS_INOUT::Read(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD* value)
{
  return port->GetTextureStageState(device, index, static_cast<D3DTEXTURESTAGESTATETYPE>(GetType()), value);
}

// ---- render-state cache

D3DRENDERSTATETYPE CRENDERSTATE::TypeOf(int i) { return kRenderStates[i]; }

bool CRENDERSTATE::IsFloat(D3DRENDERSTATETYPE type)
{
  // These states carry float bits in their DWORD. The answer decides how cached values are
  // compared and how Dump prints them; the bits sent to the device are the same either way.
  switch (type) {
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_POINTSIZE:
    case D3DRS_POINTSIZE_MIN:
    case D3DRS_POINTSCALE_A:
    case D3DRS_POINTSCALE_B:
    case D3DRS_POINTSCALE_C:
    case D3DRS_POINTSIZE_MAX:
    case D3DRS_TWEENFACTOR:
    case D3DRS_MINTESSELLATIONLEVEL:
    case D3DRS_MAXTESSELLATIONLEVEL:
    case D3DRS_ADAPTIVETESS_X:
    case D3DRS_ADAPTIVETESS_Y:
    case D3DRS_ADAPTIVETESS_Z:
    case D3DRS_ADAPTIVETESS_W: return true;
    default: return false;
  }
}

void CRENDERSTATE::Bind(CDGRAPHICS* device)
{
  // Gives the entry at each position its type from the table, the same order from which the lookup
  // array is built, so Find and Entry agree.
  for (int i = 0; i < kCount; ++i) m_States[i].Bind(device, kRenderStates[i]);
}

void CRENDERSTATE::Invalidate()
{
  for (CRS_INOUT& s : m_States) s.Invalidate();
}

void CRENDERSTATE::ApplyAll()
{
  // A refused state does not stop the loop; its error and result stay in its own entry, so a
  // caller that needs them has to look there.
  for (CRS_INOUT& s : m_States) IsFloat(s.GetType()) ? s.ApplyFloat() : s.Apply();
}

void CRENDERSTATE::ReadBackAll()
{
  for (CRS_INOUT& s : m_States) IsFloat(s.GetType()) ? s.ReadBackFloat() : s.ReadBack();
}

void CRENDERSTATE::Dump(FILE* file)
{
  // Without this, valid entries would print their cached values instead of asking the device. It
  // also discards wanted values that were never applied, and with no device every state prints as
  // 0.
  Invalidate();
  ReadBackAll();
  for (CRS_INOUT& s : m_States) PrintValue(file, s.GetWanted(), IsFloat(s.GetType()), IsColourOrMask(s.GetType()));
}

CRS_INOUT* CRENDERSTATE::Find(D3DRENDERSTATETYPE type)
{
  // The range test must precede the array read. Numbers inside the range can still be gaps: 10 has
  // no state, so its slot holds -1 and the result is null.
  if (type < 0 || type > kLastRenderState) return nullptr;
  const int i = RenderIndexTable().of[type];
  return i < 0 ? nullptr : &m_States[i];
}

// ---- sampler-state cache

void CSAMPLESTATE::Bind(CDGRAPHICS* device)
{
  // Sampler types run without gaps from 1 to 13, so arithmetic replaces a table: entry 0 is type
  // 1, and Find subtracts the 1 again.
  for (int i = 0; i < kCount; ++i) m_States[i].Bind(device, static_cast<D3DSAMPLERSTATETYPE>(i + 1));
}

void CSAMPLESTATE::Invalidate()
{
  for (CSS_INOUT& s : m_States) s.Invalidate();
}

void CSAMPLESTATE::ApplyAll(int index)
{
  // Sends each entry's single wanted value to the given sampler. After ReadBackAll(0), ApplyAll(3)
  // copies the settings of sampler 0 to sampler 3.
  for (CSS_INOUT& s : m_States) s.Apply(index);
}

void CSAMPLESTATE::ReadBackAll(int index)
{
  for (CSS_INOUT& s : m_States) s.ReadBack(index);
}

void CSAMPLESTATE::Dump(FILE* file)
{
  Invalidate();
  // -1 reads the default index of each entry, which is 0 unless SetDefaultIndex changed it, so one
  // sampler is printed and not all eight.
  ReadBackAll(-1);
  for (CSS_INOUT& s : m_States) PrintValue(file, s.GetWanted(), false, s.GetType() == D3DSAMP_BORDERCOLOR);
}

CSS_INOUT* CSAMPLESTATE::Find(D3DSAMPLERSTATETYPE type)
{
  return type >= 1 && type <= kCount ? &m_States[type - 1] : nullptr;
}

// ---- texture-stage-state cache

D3DTEXTURESTAGESTATETYPE CTEXTURESTAGESTATE::TypeOf(int i) { return kStageStates[i]; }

bool CTEXTURESTAGESTATE::IsFloat(D3DTEXTURESTAGESTATETYPE type)
{
  // The four bump matrix types are numbered 7 to 10 in a row, so a range test covers them; scale
  // and offset lie apart and are tested singly.
  return (type >= D3DTSS_BUMPENVMAT00 && type <= D3DTSS_BUMPENVMAT11) || type == D3DTSS_BUMPENVLSCALE ||
         type == D3DTSS_BUMPENVLOFFSET;
}

void CTEXTURESTAGESTATE::Bind(CDGRAPHICS* device)
{
  for (int i = 0; i < kCount; ++i) m_States[i].Bind(device, kStageStates[i]);
}

void CTEXTURESTAGESTATE::Invalidate()
{
  for (CTSS_INOUT& s : m_States) s.Invalidate();
}

void CTEXTURESTAGESTATE::ApplyAll(int index)
{
  for (int i = 0; i < kCount; ++i) IsFloat(kStageStates[i]) ? m_States[i].ApplyFloat(index) : m_States[i].Apply(index);
}

void CTEXTURESTAGESTATE::ReadBackAll(int index)
{
  for (int i = 0; i < kCount; ++i)
    IsFloat(kStageStates[i]) ? m_States[i].ReadBackFloat(index) : m_States[i].ReadBack(index);
}

void CTEXTURESTAGESTATE::Dump(FILE* file)
{
  Invalidate();
  // Leaves each entry wanting the value read from its default stage, so a dump also changes what a
  // later ApplyAll would send.
  ReadBackAll(-1);
  for (int i = 0; i < kCount; ++i)
    PrintValue(file, m_States[i].GetWanted(), IsFloat(kStageStates[i]), kStageStates[i] == D3DTSS_CONSTANT);
}

CTSS_INOUT* CTEXTURESTAGESTATE::Find(D3DTEXTURESTAGESTATETYPE type)
{
  // A linear search is enough for 18 entries and copes with the gaps in the numbering; a type
  // outside the table gives null.
  for (int i = 0; i < kCount; ++i)
    if (kStageStates[i] == type) return &m_States[i];
  return nullptr;
}
