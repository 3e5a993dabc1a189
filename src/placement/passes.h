// placement: the three passes that fit the player's window into its area, on any desktop. The
// desktop is reached through the calls it gives; the passes decide and say what they do.
#pragma once

#include <cstdint>
#include <cstdio>

#include "placement/fitting.h"

// What the passes need of the desktop, for one window.
struct PassDesk {
    PlayerMeasure (*measure)(intptr_t user);                // all zero for a window that went
    bool (*move)(intptr_t user, const OuterRect& outer);    // the outer rectangle, as measured
    bool (*answers)(intptr_t user);                         // a move now would not block
    uint32_t (*scale)(intptr_t user);                       // dots per inch; 0 when unknown
    bool (*alive)(intptr_t user);                           // the window is still there
    void (*pause)(intptr_t user);                           // after each of the first passes
    intptr_t user = 0;
};

// The pause after each of the first two passes, for the player to settle.
constexpr uint32_t kPassPauseMs = 1000;

// Pass 1 sizes and places the window, pass 2 moves it at its measured size, pass 3 measures it;
// six report lines go to out, and the desktop pauses after each of the first two. With movie,
// pass 1 fits that shape instead of the client it measures. Each move is made only while the
// window answers.
PlacementResult RunPasses(const PassDesk& desk, const TargetArea& area, const PlayerBox& box,
                          int32_t align, FILE* out, const FittedSize* movie);

// The two lines with which pass 3 reports a measurement: the movie's size and the position.
void PrintMeasure(const PlayerMeasure& measure, FILE* out);
