// The request channel between the script thread and the window thread: answered through the
// table, at once without a window or while the program shuts down, and a wait that ends with the
// shutdown however long the window thread takes.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <thread>
#include "bridge/RequestChannel.h"

namespace {

// A window thread of its own with a channel of its own, serving WM_USER through it.
class WindowThread {
public:
  explicit WindowThread(CREQUESTCHANNEL& channel) : channel_(channel)
  {
    thread_ = std::thread([this] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = Proc;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "HalvoChannelTest";
      RegisterClassA(&wc);
      HWND w = CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance, nullptr);
      SetWindowLongPtrA(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&channel_));
      channel_.Open(w);
      window_ = w;
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      DestroyWindow(w);
    });
    while (!window_.load()) Sleep(1);
  }
  ~WindowThread()
  {
    PostThreadMessageA(GetWindowThreadProcessId(window_, nullptr), WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND Window() const { return window_; }

private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
  {
    auto* channel = reinterpret_cast<CREQUESTCHANNEL*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message == WM_USER && channel) {
      channel->Serve(static_cast<int>(wParam), lParam);
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  CREQUESTCHANNEL& channel_;
  std::thread thread_;
  std::atomic<HWND> window_{nullptr};
};

std::atomic<int> s_Served{0};
std::atomic<bool> s_Release{false};
std::atomic<bool> s_Entered{false};

int32_t AnswerSeven(CWINDOWREQUEST* request)
{
  ++s_Served;
  return request ? 7 + request->argument : -1;
}

// Stands for a box the player leaves open until the test lets it go.
int32_t HoldOpen(CWINDOWREQUEST*)
{
  s_Entered = true;
  while (!s_Release.load()) Sleep(1);
  return 5;
}

class RequestChannelTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    s_Served = 0;
    s_Release = false;
    s_Entered = false;
  }
  CREQUESTCHANNEL channel_;
};

TEST_F(RequestChannelTest, WithoutAWindowEveryRequestIsAnsweredAtOnce)
{
  channel_.SetHandler(REQUEST_INFOBOX, AnswerSeven);
  CWINDOWREQUEST request(REQUEST_INFOBOX);
  EXPECT_FALSE(channel_.Post(request));
  EXPECT_FALSE(request.IsOpen());
  EXPECT_TRUE(channel_.Wait(request, 0));
  EXPECT_EQ(channel_.Send(request), 0);
  EXPECT_EQ(s_Served, 0);
}

TEST_F(RequestChannelTest, TheWindowThreadAnswersThroughTheTable)
{
  channel_.SetHandler(REQUEST_MESSAGEBOX, AnswerSeven);
  WindowThread ui(channel_);
  CWINDOWREQUEST sent(REQUEST_MESSAGEBOX);
  sent.argument = 2;
  EXPECT_EQ(channel_.Send(sent), 9);
  EXPECT_FALSE(sent.IsOpen());

  CWINDOWREQUEST posted(REQUEST_MESSAGEBOX);
  ASSERT_TRUE(channel_.Post(posted));
  EXPECT_TRUE(channel_.Wait(posted, 10000));
  EXPECT_EQ(posted.answer, 7);
  EXPECT_EQ(s_Served, 2);

  // A number without a handler is answered with 0.
  CWINDOWREQUEST unserved(REQUEST_CDPLAY);
  EXPECT_EQ(channel_.Send(unserved), 0);
}

TEST_F(RequestChannelTest, AWaitIsBoundedAndTheShutdownEndsItAtOnce)
{
  channel_.SetHandler(REQUEST_QUITCONFIRM, HoldOpen);
  WindowThread ui(channel_);
  CWINDOWREQUEST request(REQUEST_QUITCONFIRM);
  ASSERT_TRUE(channel_.Post(request));
  while (!s_Entered.load()) Sleep(1);
  EXPECT_TRUE(request.IsShowing());
  EXPECT_FALSE(channel_.Wait(request, 20)) << "still open: the wait ends after its time";

  // A synchronous request from another thread waits until the shutdown, however long the window
  // thread takes.
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    CWINDOWREQUEST change(REQUEST_DISPLAYCHANGE);
    channel_.Send(change);
    returned = true;
  });
  Sleep(50);
  EXPECT_FALSE(returned.load());
  channel_.Close();
  sender.join();
  EXPECT_TRUE(returned.load());
  EXPECT_TRUE(channel_.Wait(request, 10000));
  EXPECT_EQ(request.answer, 0) << "given up, not answered by the box";

  // Posted while shutting down: answered at once, the handler never runs.
  CWINDOWREQUEST late(REQUEST_QUITCONFIRM);
  EXPECT_FALSE(channel_.Post(late));
  EXPECT_FALSE(late.IsOpen());
  // The box the shutdown gave up closes later: its answer no longer reaches the record.
  s_Release = true;
  Sleep(50);
  EXPECT_EQ(request.answer, 0);
}

TEST_F(RequestChannelTest, AStrayRecordIsNeverTouched)
{
  channel_.SetHandler(REQUEST_INFOBOX, AnswerSeven);
  WindowThread ui(channel_);
  CWINDOWREQUEST notPosted(REQUEST_INFOBOX);
  // Only records the channel posted and that wait for that number are taken from lParam.
  SendMessageA(ui.Window(), WM_USER, REQUEST_INFOBOX, reinterpret_cast<LPARAM>(&notPosted));
  EXPECT_EQ(s_Served, 0);
  EXPECT_EQ(notPosted.state.load(), CWINDOWREQUEST::IDLE);
  // Without a record the handler runs with none (the window's own requests).
  SendMessageA(ui.Window(), WM_USER, REQUEST_INFOBOX, 0);
  EXPECT_EQ(s_Served, 1);
  SendMessageA(ui.Window(), WM_USER, REQUEST_LAST + 1, 0);
  EXPECT_EQ(s_Served, 1);
}

}  // namespace
