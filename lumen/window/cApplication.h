// The application object: the process's window class and the UI thread's message loop.
#pragma once
#include <windows.h>

// The generic Win32 names would rename these operations.
#undef RegisterClass
#undef LoadMenu
#undef LoadAccelerators
#undef LoadIcon
#undef LoadCursor
#undef LoadBitmap
#undef DialogBox
#undef CreateDialog
#undef IsDialogMessage

class CAPPLICATION;
// Run calls this whenever the queue is empty. Messages wait until it returns, so it should do a
// short piece of work each time.
typedef void (*APPLICATIONIDLEPROC)(CAPPLICATION* application);

class CAPPLICATION {
public:
  static const int kSlots = 16;

  CAPPLICATION();
  ~CAPPLICATION();
  CAPPLICATION(const CAPPLICATION&) = delete;
  CAPPLICATION& operator=(const CAPPLICATION&) = delete;

  void Reset();
  void SetWindowClass(UINT classStyle, WNDPROC procedure, HINSTANCE instance, const char* className);
  void SetClassAppearance(DWORD background, WORD menuId, HCURSOR cursor, HICON icon, HICON smallIcon);
  bool RegisterClass();

  HMENU LoadMenu(WORD id) const;
  HACCEL LoadAccelerators(WORD id) const;
  HICON LoadIcon(WORD id) const;
  HCURSOR LoadCursor(WORD id) const;
  HBITMAP LoadBitmap(WORD id) const;

  INT_PTR DialogBox(WORD templateId, DLGPROC procedure) const;
  HWND CreateDialog(WORD templateId, DLGPROC procedure) const;
  HINSTANCE GetInstance() const { return m_Class.hInstance; }

  bool Run();
  bool IsDialogMessage();
  void TranslateAccelerators();
  // False installs the block, true lifts it.
  bool BlockSystemKeys(bool release);

  const WNDCLASSEXA& GetClassRecord() const { return m_Class; }
  HBRUSH GetBackgroundBrush() const { return m_Brush; }
  bool IsNt() const { return m_IsNt != 0; }

  // Written directly by their users: the class has no setters for them.
  WNDCLASSEXA m_Class;
  // The message being handled by Pump; IsDialogMessage and TranslateAccelerators read it from here
  // instead of taking a parameter.
  MSG m_Message;
  // Owned here, and the same handle as m_Class.hbrBackground.
  HBRUSH m_Brush;
  BOOL m_KeysBlocked;
  UINT m_PreviousScreenSaver;
  BOOL m_IsNt;
  HWND m_Dialogs[kSlots];
  HWND m_DialogOwner;
  // Pointers to the users' handle variables, so a dialog can open and close without being
  // registered again. Each variable must outlive its entry.
  HWND* m_TrackedDialogs[2];
  // Paired by index with m_Accelerators; a slot works only when both halves are set.
  HWND m_AcceleratorWindows[kSlots];
  HACCEL m_Accelerators[kSlots];
  // Read once when Run starts, so a change during the loop has no effect on it.
  BOOL m_Idle;
  APPLICATIONIDLEPROC m_IdleProc;

private:
  void Clear();
  bool Pump();
};

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wParam, LPARAM lParam);

extern CAPPLICATION g_Application;
