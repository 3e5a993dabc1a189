// Measuring and moving the player window in three passes.
#pragma once

#include <cstdio>

#include "placement/fitting.h"
#include "platform/platform.h"

// GetWindowRect, then GetClientRect; a window that has gone measures all zero.
PlayerMeasure MeasurePlayer(platform::Window player);

// Pass 1 sizes and places the window, pass 2 moves it at its measured size, pass 3 measures it;
// six report lines go to out and the run pauses 1000 ms after each of the first two passes.
PlacementResult PlacePlayer(platform::Window player, const TargetArea& area, const PlayerBox& box,
                            int32_t align, FILE* out);
