/*
 * Defines the shared dialog records and the flag for the image-save dialog.
 */
#include "bridge/DialogRequest.h"

SELECTIONREQUEST g_SelectionRequest;
FOLDERREQUEST g_FolderRequest;
IMAGESAVEREQUEST g_ImageSaveRequest;
std::atomic<int32_t> g_ImageSaveDialogOpen{0};
