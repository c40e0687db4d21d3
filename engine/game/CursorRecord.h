// The cursors of the game window: three slots, of which slot 0 is what the window shows (set on
// every WM_SETCURSOR), the sprites the scripts record beside them, and the player's two cursor
// settings of the settings sheet.
#pragma once
#include <windows.h>
#include <atomic>

struct SPRITE_OBJ;

struct CURSORRECORD {
  static constexpr int kSlots = 3;

  // Start-up: slots 0 and 1 := the system's standard arrow.
  void LoadArrow();
  // The slot's cursor := one loaded from the file (a .cur or .ani at the system's cursor size);
  // the cursor that slot held from an earlier load is destroyed once the window no longer shows
  // it. False, and the slot unchanged, when the file cannot be loaded.
  bool Load(int slot, const char* path);
  // The window's cursor (UI thread, WM_SETCURSOR).
  HCURSOR Shown() const { return cursors[0].load(); }

  // Written by the script thread, read by the UI thread.
  std::atomic<HCURSOR> cursors[kSlots] = {};
  SPRITE_OBJ* sprites[kSlots] = {};  // recorded by the scripts; nothing draws from them
  bool bitmapDisplay = false;        // "ビットマップ表示"
  bool autoMove = false;             // "自動移動"

private:
  // What the loads made, each destroyed when its slot is loaded again (never the shared arrow).
  HCURSOR m_Loaded[kSlots] = {};
};
