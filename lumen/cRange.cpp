#include "cRange.h"
