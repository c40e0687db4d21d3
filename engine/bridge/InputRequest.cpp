/*
 * Defines the two dialog records, each built with its request number.
 */
#include "bridge/InputRequest.h"

INPUTREQUEST g_InputBoxStrings(REQUEST_INPUTDIALOG);
INPUTREQUEST g_NameBoxStrings(REQUEST_NAMEDIALOG);
