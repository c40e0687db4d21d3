/*
 * Holds one empty test that passes once the program runs.
 */
#include <gtest/gtest.h>
#include "cRange.h"
TEST(Range, Placeholder) { SUCCEED(); }
