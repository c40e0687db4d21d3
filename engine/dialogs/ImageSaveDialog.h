// The image-save dialog (dialog 129): one picture of the game's picture category saved as a BMP
// file into a folder the player chooses, and made the desktop wallpaper when the record allows
// it. It answers REQUEST_IMAGESAVE, which nothing in the engine sends.
#pragma once
#include <windows.h>
#include <cstdint>
#include "bridge/DialogRequest.h"
#include "core/cString.h"
#include "dialogs/DialogState.h"
#include "graphics/gdi/cDibCanvas.h"
#include "window/cButton.h"
#include "window/cComboBox.h"
#include "window/cEditBox.h"

// The wallpaper positions of the dialog's list, with the values written under
// HKEY_CURRENT_USER "Control Panel\Desktop".
struct WALLPAPERPOSITION {
  const char* text;
  DWORD tileWallpaper;   // "TileWallpaper"
  DWORD wallpaperStyle;  // "WallpaperStyle"
};
constexpr int kWallpaperPositions = 3;
extern const WALLPAPERPOSITION kWallpaperPosition[kWallpaperPositions];

class CIMAGESAVEDIALOG : public CDIALOGSTATE {
public:
  void OnInitDialog();
  void OnCommand();
  void OnDestroy();
  // OK: the picture saved as folder + its name with the extension "bmp"; true when written.
  bool SavePicture();
  // The position's values, then the wallpaper itself.
  static bool SetWallpaper(int position, const char* file);
  // The picture's file name alone, its extension made "bmp".
  static CSTRING BitmapName(const char* pictureName);

  CDIBCANVAS m_Picture;  // decoded in any format the picture loader reads
  CBUTTON m_Browse;
  CBUTTON m_Wallpaper;
  CBUTTON m_Ok;
  CBUTTON m_Cancel;
  CEDITBOX m_FolderEdit;
  CCOMBOBOX m_Position;
  CSTRING m_Folder;  // the destination, ending in a backslash once chosen; kept between openings
  IMAGESAVEREQUEST* m_Request = nullptr;

  // Forgets the controls (their windows are gone after the modal run).
  void Release();
};

extern CIMAGESAVEDIALOG g_ImageSaveDialog;

INT_PTR CALLBACK ImageSaveDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// UI thread, the handler of REQUEST_IMAGESAVE.
int32_t ServeImageSave(CWINDOWREQUEST* request);

extern const char kImageFolderTitle[];  // "画像の保存先を選択してください"
