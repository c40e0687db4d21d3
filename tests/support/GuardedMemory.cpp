/*
 * Places a copy of the bytes flush against an inaccessible page, so that overruns fault at once.
 */
#include "GuardedMemory.h"
#include <windows.h>
#include <cstring>

namespace halvotest {

GUARDEDCOPY::GUARDEDCOPY(const std::string& bytes)
{
  SYSTEM_INFO si;
  GetSystemInfo(&si);
  const size_t page = si.dwPageSize;
  // Rounds up to whole pages: with 4096-byte pages, 5000 bytes take 8192 and the data starts at
  // offset 3192.
  const size_t body = (bytes.size() + page - 1) / page * page;
  base_ = static_cast<unsigned char*>(VirtualAlloc(nullptr, body + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
  if (!base_) return;
  DWORD old;
  VirtualProtect(base_ + body, page, PAGE_NOACCESS, &old);
  data_ = base_ + body - bytes.size();
  if (!bytes.empty()) std::memcpy(data_, bytes.data(), bytes.size());
  size_ = bytes.size();
}

GUARDEDCOPY::~GUARDEDCOPY()
{
  if (base_) VirtualFree(base_, 0, MEM_RELEASE);
}

}  // namespace halvotest
