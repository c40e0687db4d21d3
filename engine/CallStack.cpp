/*
 * Defines the one call stack, which the error report asks for the innermost script.
 */
#include "CallStack.h"

CALLSTACK g_CallStack;
