// A copy of bytes that ends exactly at a no-access page, so that a read one byte past the end
// faults instead of going unseen.
#pragma once
#include <cstddef>
#include <string>

namespace halvotest {

class GUARDEDCOPY {
public:
  explicit GUARDEDCOPY(const std::string& bytes);
  ~GUARDEDCOPY();
  GUARDEDCOPY(const GUARDEDCOPY&) = delete;
  GUARDEDCOPY& operator=(const GUARDEDCOPY&) = delete;
  unsigned char* Data() const { return data_; }
  size_t Size() const { return size_; }
  bool Ok() const { return base_ != nullptr; }

private:
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace halvotest
