// Puts a test's own object into one of the library's seams (a global pointer such as the sound
// timers, the MIDI out port or the MCI sender) for the scope's length, and the old one back after.
#pragma once

namespace halvotest {

template <class T, T*& Slot>
class SwapIn {
public:
  explicit SwapIn(T& instead) : saved_(Slot) { Slot = &instead; }
  ~SwapIn() { Slot = saved_; }
  SwapIn(const SwapIn&) = delete;
  SwapIn& operator=(const SwapIn&) = delete;

private:
  T* saved_;
};

}  // namespace halvotest
