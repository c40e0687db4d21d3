#include "bridge/DialogRequest.h"

SELECTIONREQUEST g_SelectionRequest;
FOLDERREQUEST g_FolderRequest;
