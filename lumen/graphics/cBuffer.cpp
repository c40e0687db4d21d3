// D3DX memory buffers and managed vertex and index buffers.
#include "graphics/cBuffer.h"
#include "system/cFile.h"

// Creates, saves and releases a D3DX memory buffer, and locks, describes and releases vertex and
// index buffers through templates that work on the owner's own members. The lock flag ties the
// steps together: Lock sets it along with the data pointer, Unlock and Release clear both, and
// SetTriangle writes only while it is set. The operations that can fail clear the status first, so
// a recorded code belongs to the latest of them.
bool CBUFFER::Create(DWORD size)
{
  m_Status.Begin();
  return m_Status.Check(D3DXCreateBuffer(size, Receive()), CERRORCODE::ERR_CREATE);
}

void CBUFFER::Release()
{
  if (m_Buffer) m_Buffer->Release();
  m_Buffer = nullptr;
}

bool CBUFFER::SaveToFile(const char* name)
{
  m_Status.Begin();
  if (!m_Buffer || !name) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!CSAFESAVE::SaveFile(name, GetPointer(), static_cast<int>(GetSize()))) return m_Status.Fail(CERRORCODE::ERR_OPEN);
  return true;
}

namespace {

// Lock and unlock are the same for both kinds of buffer.
template <class BUFFER, class DATA>
bool LockBuffer(BUFFER* buffer, bool& locked, DATA*& data, CDGSTATUS<>& status)
{
  status.Begin();
  if (!buffer) return status.Fail(CERRORCODE::ERR_POINTER_NULL);
  // One lock at a time: a second call fails but leaves the first lock and its data pointer in
  // place.
  if (locked) return status.Fail(CERRORCODE::ERR_LOCK_ALREADY);
  void* bits = nullptr;
  // Offset 0 with size 0 locks the entire buffer.
  if (!status.Check(buffer->Lock(0, 0, &bits, 0), CERRORCODE::ERR_LOCK)) return false;
  data = static_cast<DATA*>(bits);
  locked = true;
  return true;
}

template <class BUFFER, class DATA>
bool UnlockBuffer(BUFFER* buffer, bool& locked, DATA*& data, CDGSTATUS<>& status)
{
  status.Begin();
  if (!buffer) return status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!locked) return status.Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  // A failed unlock returns before the flag is cleared, so the buffer still counts as locked.
  if (!status.Check(buffer->Unlock(), CERRORCODE::ERR_UNLOCK)) return false;
  locked = false;
  data = nullptr;
  return true;
}

template <class BUFFER, class DESC>
bool DescribeBuffer(BUFFER* buffer, DESC& desc, CDGSTATUS<>& status)
{
  status.Begin();
  if (!buffer) return status.Fail(CERRORCODE::ERR_POINTER_NULL);
  return status.Check(buffer->GetDesc(&desc), CERRORCODE::ERR_GETDESC);
}

template <class BUFFER>
void ReleaseBuffer(BUFFER*& buffer, bool& locked)
{
  if (buffer) buffer->Release();
  buffer = nullptr;
  locked = false;
}

}  // namespace

void CVERTEXBUFFER::Release()
{
  ReleaseBuffer(m_Buffer, m_Locked);
  m_Data = nullptr;
}
bool CVERTEXBUFFER::Lock() { return LockBuffer(m_Buffer, m_Locked, m_Data, m_Status); }
bool CVERTEXBUFFER::Unlock() { return UnlockBuffer(m_Buffer, m_Locked, m_Data, m_Status); }

bool CVERTEXBUFFER::GetDesc() { return DescribeBuffer(m_Buffer, m_Desc, m_Status); }

void CINDEXBUFFER::Release()
{
  ReleaseBuffer(m_Buffer, m_Locked);
  m_Data = nullptr;
}
bool CINDEXBUFFER::Lock() { return LockBuffer(m_Buffer, m_Locked, m_Data, m_Status); }
bool CINDEXBUFFER::Unlock() { return UnlockBuffer(m_Buffer, m_Locked, m_Data, m_Status); }

bool CINDEXBUFFER::GetDesc() { return DescribeBuffer(m_Buffer, m_Desc, m_Status); }

// i counts indices, not triangles: the second triangle of a list starts at 3. With m_Count 6, i =
// 3 passes because 3 + 3 is not above 6, while i = 4 is refused.
bool CINDEXBUFFER::SetTriangle(int i, WORD a, WORD b, WORD c)
{
  m_Status.Begin();
  if (!m_Buffer) return m_Status.Fail(CERRORCODE::ERR_POINTER_NULL);
  if (!m_Locked) return m_Status.Fail(CERRORCODE::ERR_UNLOCK_ALREADY);
  // The three indices must lie inside the buffer.
  if (i < 0 || static_cast<DWORD>(i) + 3 > m_Count) return m_Status.Fail(CERRORCODE::ERR_AREA_CHECK);
  m_Data[i] = a;
  m_Data[i + 1] = b;
  m_Data[i + 2] = c;
  return true;
}
