// The rectangle value (laid out as a Windows RECT) and the rectangle list with hit tests and its
// file form: int32 count, then count x (left, top, right, bottom), little-endian.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "core/cRange.h"  // ClearPoint

struct PACK_ENTRY;

class CRECT : public RECT {
public:
  CRECT() { Set(0, 0, 0, 0); }
  CRECT(int l, int t, int r, int b) { Set(l, t, r, b); }
  CRECT(float l, float t, float r, float b)
  {
    Set(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
  }
  CRECT(const RECT& r) { Set(r.left, r.top, r.right, r.bottom); }

  void Set(int l, int t, int r, int b)
  {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }
  bool SetIfEmpty(int l, int t, int r, int b);
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }

  CRECT& Offset(int dx, int dy);
  CRECT& Offset(const POINT& p) { return Offset(p.x, p.y); }
  CRECT& AddEdges(int dl, int dt, int dr, int db);
  CRECT& AddEdges(const RECT& d) { return AddEdges(d.left, d.top, d.right, d.bottom); }
  CRECT& MoveToOrigin() { return MoveTo(0, 0); }
  CRECT& MoveTo(int x, int y);
  CRECT& MoveTo(const POINT& p) { return MoveTo(p.x, p.y); }
  CRECT& SetSize(int w, int h);           // each only when positive
  CRECT& SetSizeAllowZero(int w, int h);  // each only when not negative
  CRECT& SetSizeFrom(const RECT& r);

  bool ScreenToClient(HWND window);
  bool ClientToScreen(HWND window);
  bool GetWindowRect(HWND window);
  bool GetClientRect(HWND window);

  // Left and top inside, right and bottom outside.
  bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
  bool ContainsPoint(const POINT& p) const { return Contains(p.x, p.y); }
  bool Intersects(int l, int t, int r, int b) const { return top < b && t < bottom && left < r && l < right; }
  bool Intersects(const RECT& o) const { return Intersects(o.left, o.top, o.right, o.bottom); }
  bool IsValid() const { return left < right && top < bottom; }
  bool IsSize(int w, int h) const { return Width() == w && Height() == h; }
  bool IsSize(const SIZE& s) const { return IsSize(s.cx, s.cy); }
  bool IsSameSize(const RECT& r) const { return IsSize(r.right - r.left, r.bottom - r.top); }
  bool IsEqual(int l, int t, int r, int b) const { return left == l && top == t && right == r && bottom == b; }
  bool IsEqual(const RECT& o) const { return IsEqual(o.left, o.top, o.right, o.bottom); }
  bool IsNotEqual(int l, int t, int r, int b) const { return !IsEqual(l, t, r, b); }

  CRECT Intersect(const RECT& o) const;
  CRECT Union(const RECT& o) const;
  std::string ToString() const;  // "{ left top right bottom }"

  // Scales the edges about (cx, cy) when the point lies inside with all four edges inclusive.
  bool ScaleAbout(float sx, float sy, int cx, int cy);
  bool ScaleAbout(float sx, float sy, const POINT& c) { return ScaleAbout(sx, sy, c.x, c.y); }
  // Fits a source area drawn with its top-left corner at (x, y) into this rectangle.
  bool ClipBlit(int& x, int& y, CRECT& source) const;
  bool FlipVertical(const RECT& area);
  bool FlipHorizontal(const RECT& area);
};

POINT PointFromCursor();
bool ScreenToClient(HWND window, POINT& p);
bool ClientToScreen(HWND window, POINT& p);

class CRECTLIST {
public:
  struct ENTRY {
    CRECT rect;
    bool enabled;
  };

  CRECTLIST() {}
  ~CRECTLIST() { Clear(); }

  void Clear() { std::vector<ENTRY>().swap(m_Entries); }
  int GetCount() const { return static_cast<int>(m_Entries.size()); }
  bool IsValidIndex(int i) const { return i >= 0 && i < GetCount(); }
  bool Reserve(int n);
  bool Add(int l, int t, int r, int b);
  bool Remove(int i);
  bool SetRect(int i, int l, int t, int r, int b);
  CRECT* GetEntry(int i) { return IsValidIndex(i) ? &m_Entries[i].rect : nullptr; }
  CRECT GetRect(int i) const { return IsValidIndex(i) ? m_Entries[i].rect : CRECT(); }
  bool GetRectInto(int i, CRECT* out) const;
  bool IsEnabled(int i) const { return IsValidIndex(i) && m_Entries[i].enabled; }
  // Entries [first, end); end -1: first only; both -1: all. end is clipped, a negative first is 0.
  bool EnableRange(int first, int end, bool enabled);

  int HitTest(int x, int y) const;  // first enabled entry containing the point, -1 when none
  int HitTestPoint(const POINT& p) const { return HitTest(p.x, p.y); }
  int HitTestCursor(HWND window) const;

  // Appends the rectangles of a list file (a pack member when pack is given, by entry when given).
  // A file whose count promises more rectangles than it holds loads nothing and fails.
  bool LoadFromFile(const char* file, const char* pack = nullptr, const PACK_ENTRY* entry = nullptr);
  // Writes the list (an empty list gives a file with count 0); an existing file is replaced only
  // when the whole list was written.
  bool SaveToFile(const char* file) const;

private:
  std::vector<ENTRY> m_Entries;
};
