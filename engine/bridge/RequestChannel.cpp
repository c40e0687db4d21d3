#include "bridge/RequestChannel.h"
#include <algorithm>
#include <chrono>

CREQUESTCHANNEL g_RequestChannel;

void CREQUESTCHANNEL::Open(HWND window)
{
  m_WindowThread = window ? GetCurrentThreadId() : 0;
  m_Window = window;
  m_Closed = window == nullptr;
  Notify();
}

void CREQUESTCHANNEL::Close()
{
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    m_Closed = true;
    // Answered under the lock: a sender that sees the channel closed returns and its record goes,
    // so no write may reach it after the lock is let go. The UI thread never touches these
    // records again: a message still queued for one finds it no longer posted.
    for (CWINDOWREQUEST* request : m_Posted) {
      request->answer = 0;
      request->state = CWINDOWREQUEST::ANSWERED;
    }
    m_Posted.clear();
    ++m_Changes;
  }
  m_Changed.notify_all();
}

void CREQUESTCHANNEL::SetHandler(WINDOWREQUEST number, REQUESTHANDLER handler)
{
  if (number < 0 || number > REQUEST_LAST) return;
  m_Handlers[number] = handler;
}

REQUESTHANDLER CREQUESTCHANNEL::GetHandler(int number) const
{
  if (number < 0 || number > REQUEST_LAST) return nullptr;
  return m_Handlers[number].load();
}

bool CREQUESTCHANNEL::Post(CWINDOWREQUEST& request)
{
  request.answer = 0;
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    HWND window = m_Window.load();
    if (!m_Closed && window) {
      request.state = CWINDOWREQUEST::POSTED;
      m_Posted.push_back(&request);
      if (PostMessageA(window, WM_USER, static_cast<WPARAM>(request.code), reinterpret_cast<LPARAM>(&request)))
        return true;
      Forget(&request);
    }
  }
  // Nobody will answer: answered now, so that no one waits for it.
  request.state = CWINDOWREQUEST::ANSWERED;
  return false;
}

bool CREQUESTCHANNEL::Wait(CWINDOWREQUEST& request, DWORD milliseconds)
{
  std::unique_lock<std::mutex> hold(m_Lock);
  m_Changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                     [&] { return !request.IsOpen() || m_Closed.load(); });
  if (request.IsOpen() && m_Closed.load()) {
    Forget(&request);
    request.state = CWINDOWREQUEST::ANSWERED;
  }
  return !request.IsOpen();
}

int32_t CREQUESTCHANNEL::Send(CWINDOWREQUEST& request)
{
  if (m_Window.load() && GetCurrentThreadId() == m_WindowThread.load()) {
    request.state = CWINDOWREQUEST::SHOWING;
    REQUESTHANDLER handler = m_Closed ? nullptr : GetHandler(request.code);
    request.answer = handler ? handler(&request) : 0;
    request.state = CWINDOWREQUEST::ANSWERED;
    return request.answer;
  }
  if (!Post(request)) return request.answer;
  std::unique_lock<std::mutex> hold(m_Lock);
  m_Changed.wait(hold, [&] { return !request.IsOpen() || m_Closed.load(); });
  if (request.IsOpen()) {
    Forget(&request);
    request.state = CWINDOWREQUEST::ANSWERED;
  }
  return request.answer;
}

bool CREQUESTCHANNEL::Forget(CWINDOWREQUEST* request)
{
  auto it = std::find(m_Posted.begin(), m_Posted.end(), request);
  if (it == m_Posted.end()) return false;
  m_Posted.erase(it);
  return true;
}

void CREQUESTCHANNEL::Serve(int number, LPARAM lParam)
{
  if (number < 0 || number > REQUEST_LAST) return;
  CWINDOWREQUEST* request = nullptr;
  if (lParam) {
    std::lock_guard<std::mutex> hold(m_Lock);
    auto it = std::find(m_Posted.begin(), m_Posted.end(), reinterpret_cast<CWINDOWREQUEST*>(lParam));
    // Only a record of ours, still waiting, for this number: anything else is a stray message.
    if (it == m_Posted.end() || (*it)->code != number) return;
    request = *it;
    request->state = CWINDOWREQUEST::SHOWING;
  }
  REQUESTHANDLER handler = m_Closed ? nullptr : GetHandler(number);
  const int32_t answer = handler ? handler(request) : 0;
  if (request) Answer(*request, answer);
}

void CREQUESTCHANNEL::Answer(CWINDOWREQUEST& request, int32_t answer)
{
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    // A request given up meanwhile (the channel closed) belongs to its sender again.
    if (!Forget(&request)) return;
    request.answer = answer;
    request.state = CWINDOWREQUEST::ANSWERED;
    ++m_Changes;
  }
  m_Changed.notify_all();
}

void CREQUESTCHANNEL::Notify()
{
  {
    std::lock_guard<std::mutex> hold(m_Lock);
    ++m_Changes;
  }
  m_Changed.notify_all();
}

void CREQUESTCHANNEL::WaitForChange(DWORD milliseconds)
{
  std::unique_lock<std::mutex> hold(m_Lock);
  const uint64_t seen = m_Changes;
  m_Changed.wait_for(hold, std::chrono::milliseconds(milliseconds),
                     [&] { return m_Changes != seen || m_Closed.load(); });
}
