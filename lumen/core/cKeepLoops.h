// Loops the compiler would otherwise turn into calls of the runtime library's memset, memcpy or
// strlen. The hot paths run them over a few bytes or pointers, where the library call (under Wine
// a plain C routine in a DLL) costs more than the loop.
#pragma once

#define KEEP_LOOPS __attribute__((optimize("no-tree-loop-distribute-patterns")))
