// Managed-pool vertex and index buffers, and the D3DX memory buffer that holds picture files
// (the DDS images textures and surfaces keep across a device reset).
#pragma once
#include <d3d9.h>
#include <d3dx9.h>
#include "graphics/cDgStatus.h"

class CBUFFER {
public:
  CBUFFER() : m_Buffer(nullptr), m_Status("CBUFFER") {}
  ~CBUFFER() { Release(); }
  CBUFFER(const CBUFFER&) = delete;
  CBUFFER& operator=(const CBUFFER&) = delete;

  bool Create(DWORD size);
  void Release();
  void* GetPointer() const { return m_Buffer ? m_Buffer->GetBufferPointer() : nullptr; }
  DWORD GetSize() const { return m_Buffer ? m_Buffer->GetBufferSize() : 0; }
  bool IsEmpty() const { return m_Buffer == nullptr; }
  // The whole buffer as a file, replacing an old one only once it is completely written.
  bool SaveToFile(const char* name);
  // Releases what is held and hands out the slot for a D3DX call to fill.
  ID3DXBuffer** Receive()
  {
    Release();
    return &m_Buffer;
  }

  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

private:
  ID3DXBuffer* m_Buffer;
  CDGSTATUS<> m_Status;
};

class CVERTEXBUFFER {
public:
  CVERTEXBUFFER() : m_Status("CVERTEXBUFFER") {}
  ~CVERTEXBUFFER() { Release(); }
  CVERTEXBUFFER(const CVERTEXBUFFER&) = delete;
  CVERTEXBUFFER& operator=(const CVERTEXBUFFER&) = delete;

  void Release();
  bool Lock();
  bool Unlock();
  bool GetDesc();
  bool IsLocked() const { return m_Locked; }
  void* GetData() const { return m_Data; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

  // Filled by CDGRAPHICS::CreateVertexBuffer: the buffer holds count x stride bytes.
  bool m_Locked = false;
  DWORD m_Count = 0;
  DWORD m_Stride = 0;
  DWORD m_FVF = 0;
  IDirect3DVertexBuffer9* m_Buffer = nullptr;
  void* m_Data = nullptr;
  D3DVERTEXBUFFER_DESC m_Desc{};

private:
  friend class CDGRAPHICS;
  CDGSTATUS<> m_Status;
};

class CINDEXBUFFER {
public:
  CINDEXBUFFER() : m_Status("CINDEXBUFFER") {}
  ~CINDEXBUFFER() { Release(); }
  CINDEXBUFFER(const CINDEXBUFFER&) = delete;
  CINDEXBUFFER& operator=(const CINDEXBUFFER&) = delete;

  void Release();
  bool Lock();
  bool Unlock();
  bool GetDesc();
  // Indices i, i+1, i+2 of the locked buffer; all three must lie inside it.
  bool SetTriangle(int i, WORD a, WORD b, WORD c);
  bool IsLocked() const { return m_Locked; }
  HRESULT GetResult() const { return m_Status.GetResult(); }
  int GetError() const { return m_Status.GetError(); }

  bool m_Locked = false;
  DWORD m_Count = 0;
  IDirect3DIndexBuffer9* m_Buffer = nullptr;
  WORD* m_Data = nullptr;
  D3DINDEXBUFFER_DESC m_Desc{};

private:
  friend class CDGRAPHICS;
  CDGSTATUS<> m_Status;
};
