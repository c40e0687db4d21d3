// The watched text location: an int and a string variable into which the start of every text
// statement writes its statement position and script name. The function commands register the
// pair; the message-text system writes it. A registration lasts until another one replaces it or
// until the frame that holds either variable is released (a script's locals go with the script).
#pragma once
#include <cstdint>

class CSCRIPT;
class CSTRING;
class CVARIABLEFRAME;
struct VARIABLE_DECL;

// Both null while nothing is registered.
extern int32_t* g_WatchTextPosition;
extern CSTRING* g_WatchTextScript;

// Registers the two variables, each given with the declaration that owns it. False, and the
// registration as it was, when either is not an element of its declaration (a temporary is gone
// after its statement).
bool WatchTextLocation(int32_t* position, const VARIABLE_DECL* positionDecl, CSTRING* name,
                       const VARIABLE_DECL* nameDecl);
// The start of a text statement: the script's position and name into the registered pair.
void WriteWatchedTextLocation(const CSCRIPT& script);
// Drops the registration when either variable belongs to the frame (called as it is released).
void DropTextWatchIn(const CVARIABLEFRAME& frame);
