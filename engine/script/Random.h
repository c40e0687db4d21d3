// The engine's one random source: the script statements and the presentation's random
// placement all draw from it, so a seeded run gives the same numbers on any thread.
#pragma once
#include <cstdint>

constexpr int kRandomMax = 0x7fff;

// The script thread seeds it from the clock at start; tests seed it with a fixed value.
void SeedRandom(uint32_t seed);
// 0 .. kRandomMax, the C runtime's range.
int NextRandom();
