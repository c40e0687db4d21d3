#include "script/CallStack.h"

CALLSTACK g_CallStack;
