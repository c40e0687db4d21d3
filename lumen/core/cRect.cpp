/*
 * Moves, resizes, scales, clips and flips rectangles, converts them between screen and client
 * coordinates, and keeps a list of them for hit tests. Most geometry methods edit the four edges
 * in place, while Intersect and Union return a new rectangle. The list pairs each rectangle with
 * an enabled flag and is searched in index order, so the lower index wins where entries overlap.
 */
#include "core/cRect.h"
#include <algorithm>
#include <cstdio>

bool CRECT::SetIfEmpty(int l, int t, int r, int b)
{
  // Empty means all four edges are 0; a rectangle of no size at (5, 5) is kept.
  if (left || top || right || bottom) return false;
  Set(l, t, r, b);
  return true;
}

CRECT& CRECT::Offset(int dx, int dy)
{
  left += dx;
  right += dx;
  top += dy;
  bottom += dy;
  return *this;
}

CRECT& CRECT::AddEdges(int dl, int dt, int dr, int db)
{
  left += dl;
  top += dt;
  right += dr;
  bottom += db;
  return *this;
}

CRECT& CRECT::MoveTo(int x, int y)
{
  // The size is read first because Set overwrites the edges it comes from.
  int w = Width(), h = Height();
  Set(x, y, x + w, y + h);
  return *this;
}

CRECT& CRECT::SetSize(int w, int h)
{
  if (w > 0) right = left + w;
  if (h > 0) bottom = top + h;
  return *this;
}

CRECT& CRECT::SetSizeAllowZero(int w, int h)
{
  if (w >= 0) right = left + w;
  if (h >= 0) bottom = top + h;
  return *this;
}

CRECT& CRECT::SetSizeFrom(const RECT& r) { return SetSize(r.right - r.left, r.bottom - r.top); }

bool CRECT::ScreenToClient(HWND window)
{
  POINT p{left, top};
  // Only the top-left corner is converted; MoveTo carries the size along. On failure the rectangle
  // keeps its old place.
  if (!window || !::ScreenToClient(window, &p)) return false;
  MoveTo(p.x, p.y);
  return true;
}

bool CRECT::ClientToScreen(HWND window)
{
  POINT p{left, top};
  if (!window || !::ClientToScreen(window, &p)) return false;
  MoveTo(p.x, p.y);
  return true;
}

bool CRECT::GetWindowRect(HWND window) { return ::GetWindowRect(window, this) != 0; }
bool CRECT::GetClientRect(HWND window) { return ::GetClientRect(window, this) != 0; }

CRECT CRECT::Intersect(const RECT& o) const
{
  // Disjoint inputs give crossed edges: 0..10 with 20..30 yields left 20 and right 10, which
  // IsValid rejects.
  return CRECT(static_cast<int>(std::max(left, o.left)), static_cast<int>(std::max(top, o.top)),
               static_cast<int>(std::min(right, o.right)), static_cast<int>(std::min(bottom, o.bottom)));
}

CRECT CRECT::Union(const RECT& o) const
{
  // An all-zero rectangle still counts here and pulls the result out to the origin.
  return CRECT(static_cast<int>(std::min(left, o.left)), static_cast<int>(std::min(top, o.top)),
               static_cast<int>(std::max(right, o.right)), static_cast<int>(std::max(bottom, o.bottom)));
}

std::string CRECT::ToString() const
{
  char text[256];
  std::snprintf(text, sizeof text, "{ %d %d %d %d }", static_cast<int>(left), static_cast<int>(top),
                static_cast<int>(right), static_cast<int>(bottom));
  return text;
}

bool CRECT::ScaleAbout(float sx, float sy, int cx, int cy)
{
  if (cx < left || cx > right || cy < top || cy > bottom) return false;
  // An edge at 10 scaled by 2 about 20 goes to 20 + (10 - 20) * 2 = 0. The cast drops the fraction
  // towards zero.
  auto scale = [](LONG edge, int c, float s) { return static_cast<LONG>(c + (edge - c) * s); };
  left = scale(left, cx, sx);
  right = scale(right, cx, sx);
  top = scale(top, cy, sy);
  bottom = scale(bottom, cy, sy);
  return true;
}

bool CRECT::ClipBlit(int& x, int& y, CRECT& source) const
{
  CRECT placed = source;
  // Only the size of source matters for the placement, so its own position is removed first.
  placed.MoveToOrigin().Offset(x, y);
  if (!Intersects(placed)) return false;
  if (placed.top < top) {
    source.top += top - placed.top;
    y = top;
  }
  if (placed.left < left) {
    // What is cut on the left is skipped in the source too: with left 0, x -10 and a source of
    // 0..50, the source becomes 10..50 and x becomes 0.
    source.left += left - placed.left;
    x = left;
  }
  if (placed.bottom > bottom) source.bottom -= placed.bottom - bottom;
  if (placed.right > right) source.right -= placed.right - right;
  return source.IsValid();
}

bool CRECT::FlipVertical(const RECT& area)
{
  if (!(top < area.bottom && area.top < bottom)) return false;
  // The height is saved before top changes. In an area of 0..100, edges 10..30 become 70..90.
  int h = Height();
  top = (area.bottom - area.top) - bottom;
  bottom = top + h;
  return true;
}

bool CRECT::FlipHorizontal(const RECT& area)
{
  if (!(left < area.right && area.left < right)) return false;
  int w = Width();
  left = (area.right - area.left) - right;
  right = left + w;
  return true;
}

POINT PointFromCursor()
{
  POINT p{0, 0};
  GetCursorPos(&p);
  return p;
}

bool ScreenToClient(HWND window, POINT& p) { return window && ::ScreenToClient(window, &p); }
bool ClientToScreen(HWND window, POINT& p) { return window && ::ClientToScreen(window, &p); }

// ---- CRECTLIST ----

bool CRECTLIST::Reserve(int n)
{
  if (n > 0) m_Entries.reserve(static_cast<size_t>(n));
  return true;
}

bool CRECTLIST::Add(int l, int t, int r, int b)
{
  m_Entries.push_back(ENTRY{CRECT(l, t, r, b), true});
  return true;
}

bool CRECTLIST::Remove(int i)
{
  if (!IsValidIndex(i)) return false;
  // Later entries move down one index, and pointers obtained from GetEntry to this or later
  // entries no longer hold.
  m_Entries.erase(m_Entries.begin() + i);
  return true;
}

bool CRECTLIST::SetRect(int i, int l, int t, int r, int b)
{
  if (!IsValidIndex(i)) return false;
  m_Entries[i].rect.Set(l, t, r, b);
  return true;
}

bool CRECTLIST::GetRectInto(int i, CRECT* out) const
{
  if (!IsValidIndex(i) || !out) return false;
  *out = m_Entries[i].rect;
  return true;
}

bool CRECTLIST::EnableRange(int first, int end, bool enabled)
{
  if (first == -1 && end == -1) {
    first = 0;
    end = GetCount();
  } else if (end == -1) {
    end = first + 1;
  }
  if (first < 0) first = 0;
  if (end > GetCount()) end = GetCount();
  // A range that is empty after clipping changes nothing and still answers true.
  for (int i = first; i < end; ++i) m_Entries[i].enabled = enabled;
  return true;
}

int CRECTLIST::HitTest(int x, int y) const
{
  for (int i = 0; i < GetCount(); ++i)
    if (m_Entries[i].enabled && m_Entries[i].rect.Contains(x, y)) return i;
  return -1;
}

int CRECTLIST::HitTestCursor(HWND window) const
{
  // With a null window the point stays in screen coordinates and is tested as such.
  POINT p = PointFromCursor();
  ::ScreenToClient(window, p);
  return HitTestPoint(p);
}
