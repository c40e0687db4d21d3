#include "elements/Input.h"

void INPUT_OBJ::Reset()
{
  idleScript = nullptr;
}

void INPUT_OBJ::CopyFrom(const INPUT_OBJ& other)
{
  idleScript = other.idleScript;
}
