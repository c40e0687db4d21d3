// The plain edit box.
#include "window/cEditBox.h"
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "system/cFile.h"

// Wraps a Win32 edit box in property objects for its text, lines, selection and length limit,
// which send messages through the owning control. AttachEditProperties gives them their owner on
// construction and takes it away on destruction. Text is copied out of the control into one string
// held by m_String, and line reads use that same string, so reading either the text or a line
// invalidates a pointer returned earlier.
bool CEDITBOXPROPERTY::IsValid()
{
  m_Handle = m_Owner ? m_Owner->GetHandle() : nullptr;
  return m_Handle != nullptr;
}

LRESULT CEDITBOXPROPERTY::Send(UINT message, WPARAM wParam, LPARAM lParam)
{
  return IsValid() ? m_Owner->SendMessage(message, wParam, lParam) : 0;
}

int CEDITBOXMAXLENGTH::Get() { return IsValid() ? static_cast<int>(Send(EM_GETLIMITTEXT, 0, 0)) : 0; }

void CEDITBOXMAXLENGTH::Set(int count) { Send(EM_LIMITTEXT, count, 0); }

int CEDITBOXSELPOS::Get()
{
  if (!IsValid()) return -1;
  DWORD start = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

// Equal start and end select nothing and just place the caret.
void CEDITBOXSELPOS::Set(int position) { Send(EM_SETSEL, position, position); }

int CEDITBOXSELLENGTH::Get()
{
  if (!IsValid()) return -1;
  DWORD start = 0, end = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return start > end ? static_cast<int>(start - end) : static_cast<int>(end - start);
}

void CEDITBOXSELLENGTH::Set(int count)
{
  if (!IsValid()) return;
  DWORD start = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  // Keeps the start and moves the end: start 3 with count 5 selects characters 3 to 8, the end not
  // included.
  Send(EM_SETSEL, start, start + count);
}

void CEDITBOXSELALL::Set(bool all)
{
  // An end of -1 means the end of the text. False does nothing, so it does not clear a selection.
  if (all) Send(EM_SETSEL, 0, -1);
}

void CEDITBOXSELECT::Attach(CEDITBOX* owner)
{
  m_Owner = owner;
  m_Pos.Attach(owner);
  m_Length.Attach(owner);
  m_All.Attach(owner);
}

const char* CEDITBOXSTRING::Get()
{
  if (!IsValid()) return nullptr;
  // Characters in a double-byte text may take two bytes each.
  const size_t length = static_cast<size_t>(Send(WM_GETTEXTLENGTH, 0, 0));
  std::vector<char> scratch(length * 2 + 1, 0);
  const LRESULT copied = Send(WM_GETTEXT, scratch.size(), reinterpret_cast<LPARAM>(scratch.data()));
  // An empty text copies 0 characters and gives null, which GetInt and GetFloat turn into 0.
  if (copied <= 0) return nullptr;
  m_Buffer.assign(scratch.data(), std::min(static_cast<size_t>(copied), scratch.size() - 1));
  return m_Buffer.c_str();
}

int CEDITBOXSTRING::GetInt()
{
  const char* text = Get();
  return text ? std::atoi(text) : 0;
}

double CEDITBOXSTRING::GetFloat()
{
  const char* text = Get();
  return text ? std::atof(text) : 0.0;
}

bool CEDITBOXSTRING::Set(const char* text)
{
  return IsValid() && Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) != 0;
}

bool CEDITBOXSTRING::Append(const char* text)
{
  if (!IsValid() || !text) return false;
  DWORD caret = 0;
  Send(EM_GETSEL, reinterpret_cast<WPARAM>(&caret), 0);
  const LRESULT length = Send(WM_GETTEXTLENGTH, 0, 0);
  // EM_REPLACESEL overwrites the selection, so an empty one at the end of the text makes it
  // append.
  Send(EM_SETSEL, length, length);
  Send(EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text));
  // Only the start of the earlier selection was kept, so a selected range comes back as a bare
  // caret.
  Send(EM_SETSEL, caret, caret);
  return true;
}

bool CEDITBOXSTRING::LoadFile(const char* path)
{
  if (!IsValid() || !path) return false;
  CFILEREADER reader;
  if (!reader.Open(path)) return false;
  const int size = reader.Size().GetSize();
  // The extra byte holds the terminator. An empty file leaves just that byte, and Set then empties
  // the box.
  std::vector<char> bytes(static_cast<size_t>(std::max(size, 0)) + 1, 0);
  const int read = size > 0 ? reader.Read(bytes.data(), size) : 0;
  reader.Close();
  if (read < 0) return false;
  bytes[static_cast<size_t>(read)] = 0;
  // Set takes terminated text, so a zero byte within the file ends what is shown.
  return Set(bytes.data());
}

int CEDITBOXLENGTH::Get() { return IsValid() ? static_cast<int>(Send(WM_GETTEXTLENGTH, 0, 0)) : 0; }

int CEDITBOXLINE::GetCount() { return IsValid() ? static_cast<int>(Send(EM_GETLINECOUNT, 0, 0)) : 0; }

const char* CEDITBOXLINE::Get(int n)
{
  if (!IsValid() || n < 0 || n >= GetCount()) return nullptr;
  // EM_LINELENGTH wants a character index rather than a line number, hence the inner EM_LINEINDEX.
  const size_t length = static_cast<size_t>(Send(EM_LINELENGTH, Send(EM_LINEINDEX, n, 0), 0));
  // A line longer than the usual buffer is read whole; the size word always leaves room for the
  // terminator.
  std::vector<char> scratch(std::max<size_t>(kLineBuffer, length * 2 + 2), 0);
  const WORD room = static_cast<WORD>(std::min<size_t>(scratch.size() - 1, 0xFFFF));
  // EM_GETLINE reads the buffer's capacity from its first word. A line of 3000 makes 6002 bytes
  // and a room of 6001; a word cannot hold more than 65535.
  std::memcpy(scratch.data(), &room, sizeof room);
  const LRESULT copied = Send(EM_GETLINE, n, reinterpret_cast<LPARAM>(scratch.data()));
  if (copied <= 0) return nullptr;
  std::string& buffer = m_Owner->m_String.m_Buffer;
  // EM_GETLINE writes no terminator, so the copied count sets the string's length.
  buffer.assign(scratch.data(), std::min(static_cast<size_t>(copied), static_cast<size_t>(room)));
  return buffer.c_str();
}

CEDITBOX::CEDITBOX() { AttachEditProperties(this); }

CEDITBOX::~CEDITBOX() { AttachEditProperties(nullptr); }

void CEDITBOX::AttachEditProperties(CEDITBOX* owner)
{
  CEDITBOXPROPERTY* properties[] = {&m_MaxLength, &m_Select, &m_String, &m_Length, &m_Line};
  for (CEDITBOXPROPERTY* property : properties) property->Attach(owner);
}

bool CEDITBOX::Create(WINDOWCREATEINFO info) { return CreateControlWindow(*this, info, "EDIT"); }

bool CEDITBOX::OnCommand(WPARAM wParam, LPARAM lParam)
{
  // lParam carries the window of the sending control; commands from others are left for their own
  // wrappers.
  if (!GetHandle() || reinterpret_cast<HWND>(lParam) != GetHandle()) return false;
  m_LastCommandCode = HIWORD(wParam);
  return true;
}
