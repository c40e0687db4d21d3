// The window thread's side of the message boxes (bridge/TextBoxRequest.h): the handlers of the
// information box, the message box and the quit confirmation, and the present of the current frame.
#pragma once
#include <cstdint>
#include "bridge/TextBoxRequest.h"

// UI thread, the handlers of the three requests: the box owned by the game window, the input
// paused while it is up; the button id. On Yes to the quit question the script thread's run flag
// is cleared before the answer is given.
int32_t ServeInfoBox(CWINDOWREQUEST* request);
int32_t ServeMessageBox(CWINDOWREQUEST* request);
int32_t ServeQuitConfirm(CWINDOWREQUEST* request);

// Shows the current frame again (the screen stays drawn while a box is up); nothing without a
// device. The host installs it as g_PresentWhileWaiting.
void PresentCurrentFrame();
