/*
 * Handler runs on the thread that raised the string and appends a copy to the object g_active
 * names. Locks go in one order: g_activeMutex keeps that object from being destroyed under the
 * handler, then its own mutex_ guards the lines.
 */
#include "DebugCapture.h"

#ifndef DBG_PRINTEXCEPTION_C
#define DBG_PRINTEXCEPTION_C 0x40010006
#endif

namespace halvotest {
namespace {
std::mutex g_activeMutex;
DebugCapture* g_active = nullptr;
}  // namespace

DebugCapture::DebugCapture()
{
  std::lock_guard<std::mutex> lock(g_activeMutex);
  g_active = this;
  handle_ = AddVectoredExceptionHandler(1, Handler);
}

DebugCapture::~DebugCapture()
{
  RemoveVectoredExceptionHandler(handle_);
  std::lock_guard<std::mutex> lock(g_activeMutex);
  // A capture made later has taken the pointer over, and then it stays.
  if (g_active == this) g_active = nullptr;
}

LONG CALLBACK DebugCapture::Handler(EXCEPTION_POINTERS* info)
{
  const EXCEPTION_RECORD* record = info->ExceptionRecord;
  // Parameter 0 is the text's length and parameter 1 its address, so a record with fewer than two
  // has no text to read.
  if (record->ExceptionCode != DBG_PRINTEXCEPTION_C || record->NumberParameters < 2) return EXCEPTION_CONTINUE_SEARCH;
  const char* text = reinterpret_cast<const char*>(record->ExceptionInformation[1]);
  std::lock_guard<std::mutex> lock(g_activeMutex);
  if (g_active && text) {
    std::lock_guard<std::mutex> lines(g_active->mutex_);
    g_active->lines_.emplace_back(text);
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

std::vector<std::string> DebugCapture::Lines() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

std::string DebugCapture::Joined() const
{
  std::string all;
  for (const std::string& line : Lines()) all += line;
  return all;
}

size_t DebugCapture::Count() const
{
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

void DebugCapture::Clear()
{
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace halvotest
