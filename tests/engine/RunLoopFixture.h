// Scripts run on the script thread, as the game runs them, with a small UI thread of the test's
// own that answers the window requests of the message boxes and the quit question.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <string>
#include <thread>
#include "BoxRequest.h"
#include "ResultQueue.h"
#include "RunLoop.h"
#include "ScriptFixture.h"
#include "ScriptReader.h"

namespace runlooptest {

// The UI thread: a window whose procedure serves requests 2, 3, 4 and counts 18.
class UiThread {
public:
  UiThread();
  ~UiThread();
  HWND Window() const { return window_; }
  int DisplayChanges() const { return displayChanges_; }

private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
  static std::atomic<int> displayChanges_;
};

// Global variables of the tests: ints g0-g9, int array arr[10], bools b0-b3, floats f0-f3,
// strings s0-s3 (global index = the number).
class RunLoopTest : public ScriptFolderTest {
public:
  static constexpr int kInts = 10;
  static constexpr int kIntArray = 10;   // global int index of arr
  struct RUN {
    CSCRIPT* script = nullptr;
    int result = -1;
  };

protected:
  void SetUp() override;
  void TearDown() override;

  // Loads the script, runs it from position 0 on the script thread (following switches as the
  // script thread does) and answers the last result.
  int Run(const std::string& name, DWORD timeoutMs = 20000);
  // Starts the same without waiting; Finish waits for it.
  void Start(const std::string& name);
  int Finish(DWORD timeoutMs = 20000);

  int32_t& Int(int i) const;
  int32_t& Arr(int i) const;
  BOOLVALUE& Bool(int i) const;
  float& Float(int i) const;
  CSTRING& Str(int i) const;

  RUN run_;
};

// Expression helpers over the globals.
namespace ex {
halvotest::Expr G(int i);   // global int i
halvotest::Expr Assign(const halvotest::Expr& target, const halvotest::Expr& value);
halvotest::Expr Bin(const halvotest::Expr& left, const halvotest::Expr& right, int op);
halvotest::Expr I(int32_t v);
halvotest::Expr S(const std::string& text);
halvotest::Expr A(int i);   // arr[i]
}  // namespace ex

}  // namespace runlooptest
