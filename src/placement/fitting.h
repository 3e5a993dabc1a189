// Fitting the movie (the player window's client area) into the target area: the pure arithmetic
// of the three placement passes.
#pragma once

#include <cstdint>

#include "monitors/monitor_set.h"

// The largest client area the movie may take, anchored at the target area's top-left corner.
struct PlayerBox {
    int32_t width = 0;
    int32_t height = 0;
};

// The client area is inset by sideBorder left, right and at the bottom, by topFrame at the top.
struct WindowFrame {
    int32_t sideBorder = 0;
    int32_t topFrame = 0;
};

struct PlayerMeasure {
    int32_t outerLeft = 0;
    int32_t outerTop = 0;
    int32_t outerWidth = 0;
    int32_t outerHeight = 0;
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    WindowFrame frame;
};

struct FittedSize {
    int32_t width = 0;
    int32_t height = 0;
};

struct PlacementResult {
    PlayerMeasure measure;      // pass 3's
    bool raisePadding = false;  // raise the padding windows again before the wait
    FittedSize fit;             // the client size that pass 1 asked for
    bool moveRefused = false;   // the system refused to move the window
    FittedSize movie;           // the shape pass 1 fitted: the client it measured, or the one given
};

// An outer window rectangle as SetWindowPos takes it.
struct OuterRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ResizePlan {
    float aspect = 0;   // the movie's ratio as the fit uses it
    double ratio = 0;   // the same in double precision, as printed
    FittedSize fit;
    OuterRect outer;
};

struct RepositionPlan {
    OuterRect outer;
    bool raisePadding = false;
};

// maxWidth and maxHeight of -1 mean the target area's size; any other value is used as it is.
PlayerBox ComputePlayerBox(const TargetArea& area, int32_t maxWidth, int32_t maxHeight);

// A measurement from the outer rectangle (left, top, right, bottom) and the client size.
PlayerMeasure MakePlayerMeasure(int32_t outerLeft, int32_t outerTop, int32_t outerRight,
                                int32_t outerBottom, int32_t clientWidth, int32_t clientHeight);

// Toward zero; infinite and undefined values give 0, finite ones beyond 32 bits wrap.
int32_t TruncateToInt32(double value);

FittedSize FitMovie(const PlayerBox& box, float aspect);

// The movie of movieWidth x movieHeight fitted into the box by the exact ratio of the two
// integers, so that a box of the movie's own shape is filled on both sides. A shape without
// width or height has no such ratio: it fits as FitMovie does with the single-precision one.
FittedSize FitMovieExactly(const PlayerBox& box, int32_t movieWidth, int32_t movieHeight);

// Pass 1: the movie's aspect from the measurement, the fitted size and the outer rectangle that
// puts the fitted client where align says.
ResizePlan PlanResize(const PlayerMeasure& measure, const TargetArea& area, const PlayerBox& box,
                      int32_t align);
// The same with the movie's shape given apart from the measured client: --follow keeps the
// movie's first shape, not the one Velmora's own last fit rounded it to.
ResizePlan PlanResize(const PlayerMeasure& measure, const FittedSize& movie, const TargetArea& area,
                      const PlayerBox& box, int32_t align);

// Pass 2: the measured window moved without resizing, horizontally by align and always centred
// vertically; raisePadding when the client's top lies above y = 4.
RepositionPlan PlanReposition(const PlayerMeasure& measure, const TargetArea& area,
                              const PlayerBox& box, int32_t align);
