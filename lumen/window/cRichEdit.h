// The rich edit 2.0 control: its library, its property objects and its format records.
#pragma once
#include <windows.h>
#include <richedit.h>
#include <cstdint>
#include <string>
#include "window/cWindow.h"

// Keeps the rich edit libraries loaded for the life of the process. They come from the system
// folder only, so that a DLL of the same name in a game's folder never runs.
class CRICHEDITLIBRARY {
public:
  CRICHEDITLIBRARY();
  ~CRICHEDITLIBRARY();
  CRICHEDITLIBRARY(const CRICHEDITLIBRARY&) = delete;
  CRICHEDITLIBRARY& operator=(const CRICHEDITLIBRARY&) = delete;
  // The class "RichEdit20A" exists only while the second library is loaded.
  bool IsLoaded() const { return m_RichEdit20 != nullptr; }

private:
  HMODULE m_RichEdit32 = nullptr;
  HMODULE m_RichEdit20 = nullptr;
};

extern CRICHEDITLIBRARY g_RichEditLibrary;

class CRICHEDIT;

struct CRICHEDITCHARFORMAT {
  CRICHEDITCHARFORMAT();
  // Size, face, charset and weight of the font; the height in points becomes twips.
  void SetFont(const LOGFONTA& font);
  void SetColor(COLORREF color);
  CHARFORMAT2A m_Format;
};

struct CRICHEDITPARAFORMAT {
  static const int kTabCount = 32;
  CRICHEDITPARAFORMAT();
  // Tab i at i × step, with the alignment and the leader in the stop's high bits.
  void SetTabs(int step, int alignment, int leader);
  PARAFORMAT2 m_Format;
};

// A rich-edit property is valid once it has an owner; a message without a window answers 0.
class CRICHEDITPROPERTY {
public:
  CRICHEDITPROPERTY() = default;
  CRICHEDITPROPERTY(const CRICHEDITPROPERTY&) = delete;
  CRICHEDITPROPERTY& operator=(const CRICHEDITPROPERTY&) = delete;
  virtual ~CRICHEDITPROPERTY() = default;
  virtual void Attach(CRICHEDIT* owner) { m_Owner = owner; }
  bool IsValid() const { return m_Owner != nullptr; }
  CRICHEDIT* GetOwner() const { return m_Owner; }

protected:
  bool HasWindow();
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam);
  CRICHEDIT* m_Owner = nullptr;
  HWND m_Handle = nullptr;
};

class CRICHEDITUNDO : public CRICHEDITPROPERTY {
public:
  bool Undo();
  bool SetLimit(int count);
  bool Empty();
};

class CRICHEDITREDO : public CRICHEDITPROPERTY {
public:
  bool Redo();
};

class CRICHEDITTEXTLENGTH : public CRICHEDITPROPERTY {
public:
  // In characters; -1 without a window.
  int Get();
};

class CRICHEDITTEXTLIMIT : public CRICHEDITPROPERTY {
public:
  bool Set(int count);
};

class CRICHEDITTEXT : public CRICHEDITPROPERTY {
public:
  void Attach(CRICHEDIT* owner) override;
  bool Set(const char* text);
  // The text between two character positions, clamped to the text; -1 is the end from any start.
  // Valid until the next call; null without a window.
  const char* GetRange(int start, int end);
  bool Append(const char* text);
  bool Clear();
  CRICHEDITTEXTLENGTH m_Length;
  CRICHEDITTEXTLIMIT m_Limit;

private:
  std::string m_Buffer;
};

class CRICHEDITSELECTLENGTH : public CRICHEDITPROPERTY {
public:
  int Get();
  bool Set(int count);
};

class CRICHEDITSELECTCOLOR : public CRICHEDITPROPERTY {
public:
  bool Set(COLORREF color);
};

class CRICHEDITSELECT : public CRICHEDITPROPERTY {
public:
  void Attach(CRICHEDIT* owner) override;
  bool Set(int start, int end);
  bool SelectAll();
  const char* Get();
  bool Clear();
  CRICHEDITSELECTLENGTH m_Length;
  CRICHEDITSELECTCOLOR m_Color;
};

class CRICHEDITCURSORPOS : public CRICHEDITPROPERTY {
public:
  int Get();
  bool Set(int position);
};

class CRICHEDITCURSORCOL : public CRICHEDITPROPERTY {
public:
  // The caret's line.
  int Get();
};

class CRICHEDITCURSORROW : public CRICHEDITPROPERTY {
public:
  // With tab width 1 the caret's line, else its column with each tab counted as the width.
  int Get();
  void SetTabWidth(int width) { m_TabWidth = width; }
  int GetTabWidth() const { return m_TabWidth; }

private:
  int32_t m_TabWidth = 1;
};

class CRICHEDITCURSOR : public CRICHEDITPROPERTY {
public:
  void Attach(CRICHEDIT* owner) override;
  CRICHEDITCURSORPOS m_Pos;
  CRICHEDITCURSORCOL m_Col;
  CRICHEDITCURSORROW m_Row;
};

class CRICHEDITLINES : public CRICHEDITPROPERTY {
public:
  int GetCount();
  // Line n as the control gives it (a paragraph's line ends with its "\r"); null outside the
  // lines. Valid until the next call.
  const char* Get(int n);

private:
  std::string m_Buffer;
};

class CRICHEDITVIEWSTARTCHAR : public CRICHEDITPROPERTY {
public:
  int Get();
};

class CRICHEDITVIEWENDCHAR : public CRICHEDITPROPERTY {
public:
  int Get();
};

class CRICHEDITVIEWSTARTLINE : public CRICHEDITPROPERTY {
public:
  int Get();
};

class CRICHEDITVIEWENDLINE : public CRICHEDITPROPERTY {
public:
  int Get();
};

class CRICHEDITVIEW : public CRICHEDITPROPERTY {
public:
  void Attach(CRICHEDIT* owner) override;
  CRICHEDITVIEWSTARTLINE m_StartLine;
  CRICHEDITVIEWENDLINE m_EndLine;
  CRICHEDITVIEWSTARTCHAR m_StartChar;
  CRICHEDITVIEWENDCHAR m_EndChar;
};

class CRICHEDITOPTION : public CRICHEDITPROPERTY {
public:
  bool Set(DWORD options);
};

class CRICHEDITBKCOLOR : public CRICHEDITPROPERTY {
public:
  bool Set(COLORREF color);
};

class CRICHEDIT : public CWINDOWCONTROL {
public:
  // The notifications kept, one slot each, in this order.
  enum {
    CORRECTTEXT,
    DROPFILES,
    LINK,
    MSGFILTER,
    OLEOPFAILED,
    PROTECTED,
    REQUESTRESIZE,
    SAVECLIPBOARD,
    SELCHANGE,
    OBJECTPOSITIONS,
    NOTIFY_KINDS
  };

  CRICHEDIT();
  ~CRICHEDIT() override;

  bool Create(WINDOWCREATEINFO info) override;
  // RTF for a name ending in ".rtf" (any case), else plain text. A missing or empty file keeps
  // the control's text and answers false.
  bool LoadFile(const char* path);
  // The old file is replaced only by a stream that completed and wrote something.
  bool SaveFile(const char* path);
  int Find(const char* text, int start, int end, bool wholeWord, bool matchCase, bool upward);
  // Colours every whole-word, case-sensitive occurrence; the selection stays on the last one.
  bool HighlightAll(const char* text, COLORREF color, int start, int end);
  bool SetColor(COLORREF color, int start, int end);
  bool SetCharFormat(CHARFORMAT2A* format, int start, int end);
  // Applies to the paragraphs of the current selection; the range is not selected.
  bool SetParaFormat(PARAFORMAT2* format, int start, int end);
  bool OnNotify(WPARAM wParam, NMHDR* header);
  bool OnCommand(WPARAM wParam, LPARAM lParam);

  const NMHDR* GetNotify(int kind) const { return kind >= 0 && kind < NOTIFY_KINDS ? m_Notify[kind] : nullptr; }
  const NMHDR* GetLastNotify() const { return m_LastNotify; }
  UINT GetLastNotifyCode() const { return m_LastNotifyCode; }
  UINT GetLastCommandCode() const { return m_LastCommandCode; }

  CRICHEDITUNDO m_Undo;
  CRICHEDITREDO m_Redo;
  CRICHEDITTEXT m_Text;
  CRICHEDITSELECT m_Select;
  CRICHEDITCURSOR m_Cursor;
  CRICHEDITLINES m_Lines;
  CRICHEDITVIEW m_View;
  CRICHEDITOPTION m_Option;
  CRICHEDITBKCOLOR m_BkColor;

private:
  void AttachRichEditProperties(CRICHEDIT* owner);
  int FindRange(const char* text, int start, int end, DWORD flags, CHARRANGE* found);
  static DWORD CALLBACK StreamIn(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done);
  static DWORD CALLBACK StreamOut(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done);

  NMHDR* m_Notify[NOTIFY_KINDS] = {};
  NMHDR* m_LastNotify = nullptr;
  UINT m_LastNotifyCode = 0;
  UINT m_LastCommandCode = 0;
};
