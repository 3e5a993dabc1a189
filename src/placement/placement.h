// placement: measuring and moving the player window in three passes.
#pragma once

#include <cstdio>

#include "placement/fitting.h"
#include "placement/passes.h"

using Pause = void (*)(uint32_t milliseconds);
#include "platform/platform.h"

// GetWindowRect, then GetClientRect; a window that has gone measures all zero.
PlayerMeasure MeasurePlayer(platform::Window player);

// Whether the window's thread answers now, within 200 ms (at once false for a thread the system
// knows as hung): a call that waits for that thread (a move, a style, a show) is made only when
// it does, so that a hung player holds nothing up.
bool WindowAnswers(platform::Window window);

// Pass 1 sizes and places the window, pass 2 moves it at its measured size, pass 3 measures it;
// six report lines go to out and the run pauses after each of the first two passes (a plain
// sleep unless another pause is given).
// With movie, pass 1 fits that shape instead of the client it measures. The moves are
// SetWindowPos with moveFlags (0: the window is also activated and brought to the top), each
// made only while the player answers.
PlacementResult PlacePlayer(platform::Window player, const TargetArea& area, const PlayerBox& box,
                            int32_t align, FILE* out, uint32_t pauseMs = kPassPauseMs,
                            Pause pause = &platform::Sleep, const FittedSize* movie = nullptr,
                            uint32_t moveFlags = 0);
