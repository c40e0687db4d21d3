// The shape of a command group's one list. Each group's codes header holds its list as a macro
// GROUP_COMMAND_LIST(X) with one line per statement:
//   X(enumerator, code, name, handler, quick)
// enumerator and code make the group's code enum (COMMAND_CODE below); name is the statement's
// name (for the debugger and the tests), handler the member function that runs it and quick whether
// the run loop may run it in line (CommandTable.h makes the group's table of them). Header-only:
// the game writer and the tests read the codes without the engine.
#pragma once

#define COMMAND_CODE(enumerator, code, name, handler, quick) enumerator = code,
