// What every common-control wrapper shares: its window is made as a child of the record's parent.
#pragma once
#include "window/cWindow.h"

// Makes the control's window of the given class from the record and keeps its handle; a wrapper
// that already holds a window refuses, as CWINDOWCONTROL::Create does.
bool CreateControlWindow(CWINDOWCONTROL& control, const WINDOWCREATEINFO& info, const char* className);
