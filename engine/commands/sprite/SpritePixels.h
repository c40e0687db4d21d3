// The box-average reduction of the sprite copies: each destination pixel is the truncated mean,
// channel by channel, of the source box it covers.
#pragma once
#include <cstdint>

class CPIXELBUFFER;

// Both buffers locked on their rectangles (32-bit pixels); the destination area is dw x dh, the
// source area sw x sh with sw >= dw and sh >= dh.
void ReduceByBoxAverage(CPIXELBUFFER& destination, int dw, int dh, CPIXELBUFFER& source, int sw, int sh);
// The same over plain pixel arrays (rows of width pixels), for callers without a locked surface.
void ReduceByBoxAverage(uint32_t* destination, int dw, int dh, const uint32_t* source, int sw, int sh);
