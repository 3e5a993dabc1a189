// values: the plain values and rules that every layer shares, the platform too; nothing here
// calls anything. Here, screen geometry: 32-bit arithmetic that wraps, and where the movie sits
// in its area.
#pragma once

#include <cstdint>

// Wraps modulo 2^32 instead of overflowing: coordinates from a monitor list file may be
// anything.
inline int32_t Add32(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t Sub32(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
// Halving truncates toward zero; the one quotient that overflows (INT32_MIN / -1) cannot occur.
inline int32_t Half32(int32_t a) { return a / 2; }
inline int32_t Twice32(int32_t a) { return int32_t(uint32_t(a) * 2u); }

// One value governs both axes: start is left and top, end is right and bottom.
enum Align : int32_t {
    AlignStart = -1,
    AlignCenter = 0,
    AlignEnd = 1,
};
