// The dialogs the system commands ask the window thread for, as typed requests of the request
// channel: the selection dialog (REQUEST_SELECTIONDIALOG) and the folder chooser
// (REQUEST_FOLDERDIALOG); and the image-save dialog's record (REQUEST_IMAGESAVE). The sender
// fills the record before the post and takes the answer from it once the request is answered;
// the dialog writes its fields before it answers. A request that no dialog serves is answered at
// once and keeps the answer the sender put in first: index -1, an empty path, OK false.
#pragma once
#include <atomic>
#include <cstdint>
#include "bridge/RequestChannel.h"
#include "core/cLineList.h"
#include "core/cString.h"

struct SELECTIONREQUEST : CWINDOWREQUEST {
  SELECTIONREQUEST() : CWINDOWREQUEST(REQUEST_SELECTIONDIALOG) {}

  CLINELIST* items = nullptr;  // the script's string list: the choices (read by the dialog)
  CSTRING caption;
  int32_t chosen = -1;   // the chosen index; -1 cancelled
  bool pending = false;  // the sender waits for an answer (script thread only)
};

struct FOLDERREQUEST : CWINDOWREQUEST {
  FOLDERREQUEST() : CWINDOWREQUEST(REQUEST_FOLDERDIALOG) {}

  CSTRING chosenPath;
  CSTRING initialFolder;
  CSTRING title;
  bool ok = false;       // OK was pressed
  bool pending = false;  // script thread only
};

// The image-save dialog's record (REQUEST_IMAGESAVE); nothing in the engine sends it.
struct IMAGESAVEREQUEST : CWINDOWREQUEST {
  IMAGESAVEREQUEST() : CWINDOWREQUEST(REQUEST_IMAGESAVE) {}

  CSTRING pictureName;            // a picture of the picture category
  bool wallpaperAllowed = false;  // the player may make it the desktop wallpaper
};

extern SELECTIONREQUEST g_SelectionRequest;
extern FOLDERREQUEST g_FolderRequest;
extern IMAGESAVEREQUEST g_ImageSaveRequest;
// 1 while the image-save dialog is up. Writer: UI thread.
extern std::atomic<int32_t> g_ImageSaveDialogOpen;
