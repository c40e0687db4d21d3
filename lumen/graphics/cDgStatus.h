// The last Direct3D result and the error record that every device object keeps: each operation
// clears both at entry, stores the result of each call it makes and a code when it fails.
#pragma once
#include <windows.h>
#include "core/cError.h"

template <class ERRORRECORD = CERROR>
class CDGSTATUS {
public:
  explicit CDGSTATUS(const char* className) { m_Error.SetClassName(className); }

  void Begin()
  {
    m_Result = 0;
    m_Error.SetError(0);
  }
  bool Fail(int code)
  {
    m_Error.SetError(code);
    return false;
  }
  // Stores the result; a failed one records the code.
  bool Check(HRESULT result, int code)
  {
    m_Result = result;
    return SUCCEEDED(result) || Fail(code);
  }
  HRESULT GetResult() const { return m_Result; }
  void SetResult(HRESULT result) { m_Result = result; }
  int GetError() const { return m_Error.GetError(); }
  ERRORRECORD& GetRecord() { return m_Error; }

private:
  HRESULT m_Result = 0;
  ERRORRECORD m_Error;
};
