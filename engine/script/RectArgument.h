// A rectangle carried by four consecutive int arguments of a statement: left, top, right, bottom.
#pragma once

class CCOMMAND;
class CRECT;

// The int values of arguments first to first + 3.
void GetRectArguments(CRECT& rect, const CCOMMAND& command, int first);
// The int variables named by arguments first to first + 3 receive the edges; an argument that
// names no int variable is left alone. False when any was left.
bool SetRectArguments(const CRECT& rect, const CCOMMAND& command, int first);
