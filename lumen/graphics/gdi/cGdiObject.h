// Holders of GDI objects: each owns its object, and deleting or re-creating the holder deletes
// what it held. Results are bools: true when the GDI call succeeded.
#pragma once
#include <windows.h>
#include <cstdint>
#include "core/cRect.h"

class CBITMAP;

class CGDIPEN {
public:
  CGDIPEN() : m_Pen(nullptr), m_Unused{} {}
  ~CGDIPEN() { Delete(); }
  CGDIPEN(const CGDIPEN&) = delete;
  CGDIPEN& operator=(const CGDIPEN&) = delete;
  bool Create(COLORREF color, int width, int style);
  void Delete();
  HPEN GetHandle() const { return m_Pen; }

private:
  HPEN m_Pen;
  uint32_t m_Unused[3];
};

class CGDIBRUSH {
public:
  CGDIBRUSH() : m_Brush(nullptr), m_Color(0), m_System(false) {}
  ~CGDIBRUSH() { Delete(); }
  CGDIBRUSH(const CGDIBRUSH&) = delete;
  CGDIBRUSH& operator=(const CGDIBRUSH&) = delete;
  bool Create(COLORREF color);
  // The system's own brush of a colour index: shared by the system, never deleted here.
  bool CreateSysColor(int index);
  void Delete();
  HBRUSH GetHandle() const { return m_Brush; }
  COLORREF GetColor() const { return m_Color; }

private:
  HBRUSH m_Brush;
  COLORREF m_Color;
  bool m_System;
};

class CGDIPALETTE {
public:
  CGDIPALETTE() : m_Palette(nullptr) {}
  ~CGDIPALETTE() { Delete(); }
  CGDIPALETTE(const CGDIPALETTE&) = delete;
  CGDIPALETTE& operator=(const CGDIPALETTE&) = delete;
  // The colour table of an 8-bit bitmap as a 256-entry palette (entries past the table black);
  // other depths make none and answer true.
  bool CreateFromBitmap(const CBITMAP* bitmap);
  void Delete();
  HPALETTE GetHandle() const { return m_Palette; }

private:
  HPALETTE m_Palette;
};

class CGDIFONT {
public:
  CGDIFONT() : m_LogFont{}, m_Font(nullptr) {}
  ~CGDIFONT() { Delete(); }
  CGDIFONT(const CGDIFONT&) = delete;
  CGDIFONT& operator=(const CGDIFONT&) = delete;
  // A Shift-JIS font; the face is cut at the last whole character that fits lfFaceName.
  bool Create(const char* face, int height, int weight, bool italic, bool underline, bool strikeOut);
  bool CreateFromLogFont(const LOGFONTA* logFont);
  bool Recreate();
  void Delete();
  HFONT GetHandle() const { return m_Font; }
  const LOGFONTA& GetLogFont() const { return m_LogFont; }

private:
  LOGFONTA m_LogFont;
  HFONT m_Font;
};

// A device context with the pen and brush it draws with. The holder never releases its DC by
// itself: its owner does, through the matching operation.
class CGDIDC {
public:
  CGDIDC() : m_Window(nullptr), m_DC(nullptr), m_Pen(nullptr), m_Brush(nullptr), m_Paint{} {}
  ~CGDIDC() {}
  CGDIDC(const CGDIDC&) = delete;
  CGDIDC& operator=(const CGDIDC&) = delete;

  bool CreateCompatible(HDC reference);
  bool DeleteCompatible();
  bool GetDC(HWND window);
  bool ReleaseDC();
  bool BeginPaint(HWND window);
  bool EndPaint();
  // Holds a DC that someone else owns (a window's DC for one present); Detach lets go of it.
  void Attach(HDC dc) { m_DC = dc; }
  void Detach()
  {
    m_DC = nullptr;
    m_Window = nullptr;
  }

  bool SelectObject(HGDIOBJ object);
  bool SetBkMode(int mode);
  bool SetBkColor(COLORREF color);
  bool SetTextColor(COLORREF color);
  bool TextOut(const char* text, int x, int y);
  bool DrawText(const char* text, RECT rect, UINT format);
  bool DrawFocusRect(RECT rect);
  bool BitBlt(const CGDIDC* source, int x, int y, const CRECT& sourceRect);
  bool StretchDIBits(const CBITMAP* bitmap, CRECT dest, CRECT source);
  bool SetDIBits(const CBITMAP* bitmap, HBITMAP target, UINT firstLine, UINT lineCount);
  HBITMAP CreateDIBSection(const BITMAPINFO* info, void** bits);

  // Shapes with the current pen and brush, or temporary solid ones of the given colours.
  bool Line(int x1, int y1, int x2, int y2, COLORREF color);
  bool Ellipse(int left, int top, int right, int bottom, COLORREF penColor, COLORREF brushColor);
  bool Rectangle(int left, int top, int right, int bottom, COLORREF penColor, COLORREF brushColor);
  bool FrameRect(RECT rect, COLORREF color);
  bool FillRect(RECT rect, COLORREF color);

  void SetPen(CGDIPEN* pen) { m_Pen = pen; }
  void SetBrush(CGDIBRUSH* brush) { m_Brush = brush; }
  CGDIPEN* GetPen() const { return m_Pen; }
  CGDIBRUSH* GetBrush() const { return m_Brush; }
  HDC GetHandle() const { return m_DC; }

private:
  // Runs a drawing call with the pen and brush selected, the old objects selected back after it.
  template <class DRAW>
  bool WithTools(COLORREF penColor, COLORREF brushColor, DRAW draw);

  HWND m_Window;
  HDC m_DC;
  CGDIPEN* m_Pen;
  CGDIBRUSH* m_Brush;
  PAINTSTRUCT m_Paint;
};
