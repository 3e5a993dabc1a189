// The placement's three passes on a desktop's window, the same on every desktop, on top of the
// desktop interface.
#pragma once

#include <cstdint>
#include <cstdio>

#include "desktop/desktop.h"
#include "placement/passes.h"

// What the passes wait for after each of the first two: pause(user).
struct PassPause {
    void (*pause)(intptr_t user) = nullptr;
    intptr_t user = 0;
};

// Pass 1 sizes and places the window, pass 2 moves it at its measured size, pass 3 measures it;
// six report lines go to out. With movie, pass 1 fits that shape instead of the client it
// measures. Each move is made only while the window answers; toFront: see MoveWindow.
PlacementResult PlaceWindow(desktop::Desk* desk, desktop::WindowId window, const TargetArea& area,
                            const PlayerBox& box, int32_t align, FILE* out, const PassPause& pause,
                            const FittedSize* movie, bool toFront);
