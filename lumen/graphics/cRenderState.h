// Render, sampler and texture-stage state caches: a state reaches the device only when it changes.
#pragma once
#include <d3d9.h>
#include <cstdio>
#include "core/cError.h"

// Declares a cache in three layers between drawing code and a Direct3D 9 device. Group classes
// hold an entry per state type, entries decide whether a call is needed, and a replaceable port
// makes the call. Render states have one value per device, while sampler and texture-stage entries
// remember an accepted value for each of eight indices. Bind a group before using its entries, and
// invalidate it whenever the device's states may have changed without passing through it. Failures
// are kept per entry as an error code and an HRESULT.
class CDGRAPHICS;

// Where the caches send and read their states: the device itself, unless a counter is put in
// between (the device's SetStatePort).
class CDSTATEPORT {
public:
  virtual ~CDSTATEPORT() = default;
  // An override can count or redirect calls. Its HRESULT decides whether the entry records the
  // value as accepted, so returning success without setting the state makes the cache skip later
  // calls with that value.
  virtual HRESULT SetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE type, DWORD value);
  virtual HRESULT GetRenderState(IDirect3DDevice9* device, D3DRENDERSTATETYPE type, DWORD* value);
  virtual HRESULT SetSamplerState(IDirect3DDevice9* device, DWORD index, D3DSAMPLERSTATETYPE type, DWORD value);
  virtual HRESULT GetSamplerState(IDirect3DDevice9* device, DWORD index, D3DSAMPLERSTATETYPE type, DWORD* value);
  virtual HRESULT SetTextureStageState(IDirect3DDevice9* device, DWORD index, D3DTEXTURESTAGESTATETYPE type,
                                       DWORD value);
  virtual HRESULT GetTextureStageState(IDirect3DDevice9* device, DWORD index, D3DTEXTURESTAGESTATETYPE type,
                                       DWORD* value);
  static CDSTATEPORT* Device();
};

// Error codes of the entries.
enum {
  // There was no device to call, so GetResult stays 0 and only the error code shows the failure.
  STATEERROR_NULL = 1,
  // The index, after -1 was replaced by the default, lay outside 0 to 7; no call was made.
  STATEERROR_AREA = 15,
  // The port returned a failure when setting; GetResult holds its HRESULT.
  STATEERROR_SET = 23,
  STATEERROR_GET = 24,
};

// One render state.
class CRS_INOUT {
public:
  void Bind(CDGRAPHICS* device, D3DRENDERSTATETYPE type);
  void Invalidate();
  bool Set(DWORD value);
  // Compares bit patterns; the Float forms compare the same DWORDs as float values. Both send
  // identical bits.
  bool Apply() { return Apply(false); }
  bool ApplyFloat() { return Apply(true); }
  bool ReadBack() { return ReadBack(false); }
  bool ReadBackFloat() { return ReadBack(true); }

  // The value last asked for or read back, which after a failed Set is the refused one and not
  // what the device holds.
  DWORD GetWanted() const { return m_Wanted; }
  // Tells that an accepted value is on record, not that it equals the wanted one.
  bool IsValid() const { return m_Valid != 0; }
  D3DRENDERSTATETYPE GetType() const { return m_Type; }
  // 0 also when the cache skipped the call or no device was there; GetError tells these apart.
  HRESULT GetResult() const { return m_Result; }
  int GetError() const { return m_Error.GetError(); }
  const char* GetClassName() const { return m_Error.GetOwnerClass().c_str(); }

private:
  bool Apply(bool asFloat);
  bool ReadBack(bool asFloat);
  IDirect3DDevice9* Begin();

  DWORD m_Wanted = 0;
  // Meaningful only while m_Valid is set.
  DWORD m_Applied = 0;
  BYTE m_Valid = 0;
  // Borrowed and never deleted here, so it must outlive the entry's use.
  CDGRAPHICS* m_Device = nullptr;
  D3DRENDERSTATETYPE m_Type = static_cast<D3DRENDERSTATETYPE>(0);
  HRESULT m_Result = 0;
  CRENDERSTATEERROR m_Error;
};

// One sampler-state or texture-stage-state type for all eight samplers or stages.
class CINDEXEDSTATE_INOUT {
public:
  static const int kIndices = 8;
  virtual ~CINDEXEDSTATE_INOUT() = default;
  void Invalidate();
  // -1 is the default index. The result is the device's, or a failure code when no call was made.
  HRESULT Set(DWORD value, int index);
  bool Apply(int index) { return Apply(index, false); }
  bool ReadBack(int index) { return ReadBack(index, false); }

  DWORD GetWanted() const { return m_Wanted; }
  // Takes real indices only: -1 gives false here and does not stand for the default.
  bool IsValid(int index) const { return index >= 0 && index < kIndices && m_Valid[index] != 0; }
  DWORD GetType() const { return m_Type; }
  // Stored unchecked; a value outside 0 to 7 makes later calls with index -1 fail with
  // STATEERROR_AREA.
  void SetDefaultIndex(int index) { m_DefaultIndex = index; }
  HRESULT GetResult() const { return m_Result; }
  virtual int GetError() const = 0;
  virtual const char* GetClassName() const = 0;

protected:
  void Bind(CDGRAPHICS* device, DWORD type);
  // The error object lives in the derived class, which has its own error type, so the shared code
  // reaches it through this.
  virtual CERROR& Error() = 0;
  bool Apply(int index, bool asFloat);
  bool ReadBack(int index, bool asFloat);
  virtual HRESULT Send(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD value) = 0;
  virtual HRESULT Read(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD* value) = 0;

private:
  IDirect3DDevice9* Begin(int& index);

  // One wanted value for all eight indices, whereas accepted values are kept per index.
  DWORD m_Wanted = 0;
  DWORD m_Applied[kIndices] = {};
  BYTE m_Valid[kIndices] = {};
  CDGRAPHICS* m_Device = nullptr;
  DWORD m_Type = 0;
  int m_DefaultIndex = 0;
  HRESULT m_Result = 0;
};

class CSS_INOUT : public CINDEXEDSTATE_INOUT {
public:
  void Bind(CDGRAPHICS* device, D3DSAMPLERSTATETYPE type)
  {
    // The error is named here because the base Bind does not know which class it serves.
    m_Error.SetClassName("CSS_INOUT");
    CINDEXEDSTATE_INOUT::Bind(device, type);
  }
  int GetError() const override { return m_Error.GetError(); }
  const char* GetClassName() const override { return m_Error.GetOwnerClass().c_str(); }

protected:
  CERROR& Error() override { return m_Error; }
  HRESULT Send(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD value) override;
  HRESULT Read(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD* value) override;

private:
  CSAMPLESTATEERROR m_Error;
};

class CTSS_INOUT : public CINDEXEDSTATE_INOUT {
public:
  void Bind(CDGRAPHICS* device, D3DTEXTURESTAGESTATETYPE type)
  {
    m_Error.SetClassName("CTSS_INOUT");
    CINDEXEDSTATE_INOUT::Bind(device, type);
  }
  int GetError() const override { return m_Error.GetError(); }
  const char* GetClassName() const override { return m_Error.GetOwnerClass().c_str(); }
  // Opens the protected float comparison to callers; sampler entries offer no such form.
  bool ApplyFloat(int index) { return CINDEXEDSTATE_INOUT::Apply(index, true); }
  bool ReadBackFloat(int index) { return CINDEXEDSTATE_INOUT::ReadBack(index, true); }

protected:
  CERROR& Error() override { return m_Error; }
  HRESULT Send(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD value) override;
  HRESULT Read(CDSTATEPORT* port, IDirect3DDevice9* device, DWORD index, DWORD* value) override;

private:
  CTEXTURESTAGETATEERROR m_Error;
};

class CRENDERSTATE : public CERROR {
public:
  // Must match the number of types listed in the table: missing ones would leave zero entries at
  // its end, and surplus ones would not compile.
  static const int kCount = 103;
  void Bind(CDGRAPHICS* device);
  void Invalidate();
  void ApplyAll();
  void ReadBackAll();
  void Dump(FILE* file);
  // The entry of a render state; null for a type Direct3D 9 does not have.
  CRS_INOUT* Find(D3DRENDERSTATETYPE type);
  // Unchecked position from 0 to 102 in table order, not a D3DRENDERSTATETYPE; use Find for a
  // type.
  CRS_INOUT& Entry(int i) { return m_States[i]; }
  // Dereferencing is sound here and in the accessors below because their types are all in the
  // table, so Find cannot return null for them.
  CRS_INOUT& CullMode() { return *Find(D3DRS_CULLMODE); }
  CRS_INOUT& AlphaBlendEnable() { return *Find(D3DRS_ALPHABLENDENABLE); }
  CRS_INOUT& Ambient() { return *Find(D3DRS_AMBIENT); }
  CRS_INOUT& DiffuseMaterialSource() { return *Find(D3DRS_DIFFUSEMATERIALSOURCE); }
  CRS_INOUT& SrcBlend() { return *Find(D3DRS_SRCBLEND); }
  CRS_INOUT& DestBlend() { return *Find(D3DRS_DESTBLEND); }
  static D3DRENDERSTATETYPE TypeOf(int i);
  static bool IsFloat(D3DRENDERSTATETYPE type);

private:
  CRS_INOUT m_States[kCount];
};

class CSAMPLESTATE : public CERROR {
public:
  // Equals the highest sampler type number, as Find and Bind map type t to entry t - 1.
  static const int kCount = 13;
  void Bind(CDGRAPHICS* device);
  void Invalidate();
  void ApplyAll(int index);
  void ReadBackAll(int index);
  void Dump(FILE* file);
  CSS_INOUT* Find(D3DSAMPLERSTATETYPE type);
  // Position 0 to 12, one less than the type number, and not checked.
  CSS_INOUT& Entry(int i) { return m_States[i]; }

private:
  CSS_INOUT m_States[kCount];
};

class CTEXTURESTAGESTATE : public CERROR {
public:
  static const int kCount = 18;
  void Bind(CDGRAPHICS* device);
  void Invalidate();
  void ApplyAll(int index);
  void ReadBackAll(int index);
  void Dump(FILE* file);
  CTSS_INOUT* Find(D3DTEXTURESTAGESTATETYPE type);
  // Position 0 to 17 in the stage table, not checked; it differs from the type number.
  CTSS_INOUT& Entry(int i) { return m_States[i]; }
  static D3DTEXTURESTAGESTATETYPE TypeOf(int i);
  static bool IsFloat(D3DTEXTURESTAGESTATETYPE type);

private:
  CTSS_INOUT m_States[kCount];
};
