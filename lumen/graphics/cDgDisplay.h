// The device's display part: what a switch to full screen changes about the game window and
// the other windows of the desktop, and the registries of what a device reset must rebuild.
#pragma once
#include <windows.h>
#include "core/cList.h"
#include "window/cWindow.h"

class CDGRAPHICS;

// What a registered resource does around a device reset. Textures, surfaces and sprite fonts
// implement it and enter their registry when bound in the default pool (fonts when created).
class CDGRESETHOOK {
public:
  // The device is about to be reset: let go of the device objects, keep the contents.
  virtual void SaveForReset() = 0;
  // The device is back: make the device objects again from what was kept. False when they could
  // not be made: the object is then taken off its registry.
  virtual bool RestoreAfterReset() = 0;
  // The device is released: forget it.
  virtual void DetachDevice() = 0;

protected:
  virtual ~CDGRESETHOOK() = default;
};

// A registry of resources that a reset touches. It never owns what it lists.
template <class T>
class CDGDISPLAYLIST;

template <class T>
class CDGDISPLAYLIST<T*> : public CLISTTEMPLATE<T*> {
public:
  // Appends the object unless it is listed already; false for a null object or a second entry.
  // Resources are made again during a registry walk, so both keep the walk's cursor.
  bool Add(T* object)
  {
    if (!object || Contains(object)) return false;
    this->AddTail(object);
    return true;
  }
  // The object's own release takes it out.
  bool Remove(T* object)
  {
    this->PushCursor();
    bool found = false;
    for (this->MoveFirst(); !this->IsAtEnd() && !found; this->MoveNext()) {
      if (this->GetCurrent() == object) {
        this->RemoveAtCursor();
        found = true;
      }
    }
    this->PopCursor();
    return found;
  }
  bool Contains(T* object) const
  {
    for (T* listed : this->GetList())
      if (listed == object) return true;
    return false;
  }
  // First to last; the walk keeps an outer walk's cursor.
  template <class CALL>
  void ForEach(CALL call)
  {
    this->PushCursor();
    for (this->MoveFirst(); !this->IsAtEnd(); this->MoveNext()) call(this->GetCurrent());
    this->PopCursor();
  }
};

// Another application's window as it was when the game went to full screen. The process and
// class tell whether a handle still names the same window on the way back.
struct CDGDISPLAYWINDOW {
  HWND window = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  RECT rect{};
  DWORD process = 0;
  char className[256] = {};
};

class CDGDISPLAYWINDOWLIST : public CLISTTEMPLATE<CDGDISPLAYWINDOW> {};

class CDGDISPLAY {
public:
  void SetWindow(HWND window) { m_Window.SetHandle(window); }
  CWINDOWCONTROL& GetWindow() { return m_Window; }
  void SaveStyle();
  void RestoreStyle();
  void SetFullScreenFrame();
  void SavePosition();
  // Without a saved position (no switch to full screen yet) the window stays where it is.
  bool RestorePosition();
  bool MoveToOrigin();
  bool SetClientSize(int width, int height);
  void RemoveMenu();
  bool RestoreMenu();
  void SaveOtherWindows();
  void RestoreOtherWindows();

  // The registry walks of a device reset, textures first, then surfaces, then sprite fonts.
  void SaveAllForReset();
  // With a device, its state caches are invalidated afterwards.
  void RestoreAllAfterReset(CDGRAPHICS* device);
  void DetachAll();
  void ClearRegistries();

  int m_SavedX = 0;
  int m_SavedY = 0;
  bool m_PositionSaved = false;
  DWORD m_SavedStyle = 0;
  DWORD m_SavedExStyle = 0;
  CWINDOWCONTROL m_Window;
  HMENU m_SavedMenu = nullptr;
  CDGDISPLAYWINDOWLIST m_OtherWindows;
  // The registries of the three kinds of resource.
  // Each registered class derives from CDGRESETHOOK and adds itself to its own registry.
  CDGDISPLAYLIST<CDGRESETHOOK*> m_Textures;
  CDGDISPLAYLIST<CDGRESETHOOK*> m_SpriteFonts;
  CDGDISPLAYLIST<CDGRESETHOOK*> m_Surfaces;

private:
  static BOOL CALLBACK EnumWindowsProc(HWND window, LPARAM display);
};
