// A game window with its Direct3D device, a folder for picture files and pack archives, and a
// clock the test sets for everything that steps by time.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <d3d9.h>
#include <string>
#include "GameWriter.h"
#include "PictureFiles.h"
#include "TestWindow.h"
#include "graphics/cDgraphics.h"
#include "core/cRange.h"
#include "graphics/gdi/cEffect.h"

namespace lumentest {

class TestClock {
public:
  TestClock() { SetMillisecondSource(&TestClock::Read); }
  ~TestClock() { SetMillisecondSource(nullptr); }
  static void Set(DWORD now) { Now() = now; }
  static void Advance(DWORD ms) { Now() += ms; }

private:
  static DWORD& Now()
  {
    static DWORD now = 1000;
    return now;
  }
  static DWORD Read() { return Now(); }
};

class GraphicsTest : public testing::Test {
protected:
  static constexpr D3DCOLOR kBackground = 0xFF204060;

  GraphicsTest() : folder_("d3d") {}
  void SetUp() override
  {
    CEFFECT::Initialize();
    TestClock::Set(1000);
    window_ = MakeWindow(640, 480, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "graphics");
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(device_.Create(window_, 640, 480, 32, DGFLAG_ENGINE, 60))
        << "error " << device_.GetError() << " result " << std::hex << device_.GetResult();
  }
  void TearDown() override
  {
    device_.Release();
    DestroyWindow(window_);
    Pump();
  }
  // Writes a pack archive of the given members and answers its path.
  std::string Pack(const halvotest::PackWriter& members, const char* name = "pictures.pak")
  {
    const std::string path = folder_ / name;
    EXPECT_TRUE(members.Save(path));
    return path;
  }
  std::string File(const char* name, const halvotest::Bytes& bytes)
  {
    const std::string path = folder_ / name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }
  // One scene over the background: draw() runs between BeginScene and EndScene.
  template <class DRAW>
  halvotest::Picture Frame(DRAW draw)
  {
    EXPECT_TRUE(device_.Clear(kBackground, D3DCLEAR_TARGET));
    EXPECT_TRUE(device_.BeginScene());
    draw();
    EXPECT_TRUE(device_.EndScene());
    return halvotest::ReadBack(device_.GetDevice());
  }

  TestClock clock_;
  halvotest::TempFolder folder_;
  CDGRAPHICS device_;
  HWND window_ = nullptr;
};

}  // namespace lumentest
