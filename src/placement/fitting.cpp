/*
 * Turns a target area, size limits and a measured player window into the outer rectangles that put
 * the movie where it belongs. ComputePlayerBox limits the space and MakePlayerMeasure splits the
 * outer size into client and frame; PlanResize then fits the movie's shape and adds the frame
 * back, while PlanReposition keeps the measured size and moves the window. The functions share no
 * state, and coordinates go through wrapping 32-bit helpers, so extreme input gives defined
 * results.
 */
#include "placement/fitting.h"

#include <cmath>

#include "values/geometry.h"

PlayerBox ComputePlayerBox(const TargetArea& area, int32_t maxWidth, int32_t maxHeight) {
    // The -1 is replaced before the comparison; otherwise it would win as the smaller value. Other
    // negative maxima do win: -2 gives a box of width -2.
    if (maxWidth == -1) maxWidth = area.width;
    if (maxHeight == -1) maxHeight = area.height;
    return PlayerBox{maxWidth < area.width ? maxWidth : area.width,
                     maxHeight < area.height ? maxHeight : area.height};
}

PlayerMeasure MakePlayerMeasure(int32_t outerLeft, int32_t outerTop, int32_t outerRight,
                                int32_t outerBottom, int32_t clientWidth, int32_t clientHeight) {
    PlayerMeasure m;
    m.outerLeft = outerLeft;
    m.outerTop = outerTop;
    m.outerWidth = Sub32(outerRight, outerLeft);
    m.outerHeight = Sub32(outerBottom, outerTop);
    m.clientWidth = clientWidth;
    m.clientHeight = clientHeight;
    // The side borders are taken as equal and the bottom as thick as they are, so the top gets the
    // rest: 648 outside 640 gives 4, and 507 - 4 - 480 gives 23.
    m.frame.sideBorder = Half32(Sub32(m.outerWidth, clientWidth));
    m.frame.topFrame = Sub32(Sub32(m.outerHeight, m.frame.sideBorder), clientHeight);
    return m;
}

int32_t TruncateToInt32(double value) {
    // Converting a double that an integer type cannot hold is undefined in C++, so such values are
    // dealt with before a cast.
    if (!std::isfinite(value)) return 0;
    double whole = std::trunc(value);
    if (whole >= -2147483648.0 && whole <= 2147483647.0) return int32_t(whole);
    // Beyond 32 bits: keep the value modulo 2^32, as elsewhere.
    double reduced = std::fmod(whole, 4294967296.0);
    // fmod keeps the sign of its operand: -4294967297 leaves -1, which becomes 4294967295 and then
    // -1 as a signed value.
    if (reduced < 0) reduced += 4294967296.0;
    return int32_t(uint32_t(reduced));
}

FittedSize FitMovie(const PlayerBox& box, float aspect) {
    double product = double(box.height) * double(aspect);
    // Equality fills the height; an undefined product (not a number) fills the width.
    if (product <= double(box.width)) return FittedSize{TruncateToInt32(product), box.height};
    return FittedSize{box.width, TruncateToInt32(double(box.width) / double(aspect))};
}

FittedSize FitMovieExactly(const PlayerBox& box, int32_t movieWidth, int32_t movieHeight) {
    // Dividing as doubles turns a zero height into infinity or not a number, where the integer
    // division below would trap.
    if (movieWidth <= 0 || movieHeight <= 0) {
        return FitMovie(box, float(double(movieWidth) / double(movieHeight)));
    }
    // Below 2^62 whatever the operands: no product overflows. Division truncates toward zero,
    // as the conversion of the quotient did.
    const int64_t w = movieWidth, h = movieHeight;
    // Multiplying crosswise compares the ratios without rounding; it needs h above zero to keep
    // the direction of the comparison. For 640x480 in 1280x1024, 655360 exceeds 614400, so the
    // width is filled and the height is 614400 / 640 = 960.
    const int64_t boxWidth = box.width, boxHeight = box.height;
    auto wrap = [](int64_t value) { return int32_t(uint32_t(uint64_t(value))); };
    // Equality fills the height.
    if (boxHeight * w <= boxWidth * h) return FittedSize{wrap(boxHeight * w / h), box.height};
    return FittedSize{box.width, wrap(boxWidth * h / w)};
}

ResizePlan PlanResize(const PlayerMeasure& measure, const TargetArea& area, const PlayerBox& box,
                      int32_t align) {
    return PlanResize(measure, FittedSize{measure.clientWidth, measure.clientHeight}, area, box,
                      align);
}

ResizePlan PlanResize(const PlayerMeasure& measure, const FittedSize& movie, const TargetArea& area,
                      const PlayerBox& box, int32_t align) {
    ResizePlan plan;
    // The ratio comes from the measured client and is reported alongside the plan. The fit below
    // uses the integers of movie, which may be another shape.
    plan.ratio = double(measure.clientWidth) / double(measure.clientHeight);
    plan.aspect = float(plan.ratio);
    plan.fit = FitMovieExactly(box, movie.width, movie.height);
    int32_t x = area.x;
    int32_t y = area.y;
    // Alignment spreads the slack of the box, not of the area. AlignStart keeps the area's corner.
    if (align == AlignCenter) {
        x = Add32(area.x, Half32(Sub32(box.width, plan.fit.width)));
        y = Add32(area.y, Half32(Sub32(box.height, plan.fit.height)));
    } else if (align == AlignEnd) {
        x = Add32(area.x, Sub32(box.width, plan.fit.width));
        y = Add32(area.y, Sub32(box.height, plan.fit.height));
    }
    const WindowFrame& frame = measure.frame;
    // x and y are where the client goes; the window itself starts one frame further up and left.
    plan.outer.left = Sub32(x, frame.sideBorder);
    plan.outer.top = Sub32(y, frame.topFrame);
    plan.outer.width = Add32(plan.fit.width, Twice32(frame.sideBorder));
    plan.outer.height = Add32(Add32(frame.sideBorder, frame.topFrame), plan.fit.height);
    return plan;
}

RepositionPlan PlanReposition(const PlayerMeasure& measure, const TargetArea& area,
                              const PlayerBox& box, int32_t align) {
    int32_t x = area.x;
    if (align == AlignCenter) {
        // The slack is that of the size the player really took, which may differ from the fitted
        // one. A client larger than the box gives a negative slack and starts before the area.
        x = Add32(area.x, Half32(Sub32(box.width, measure.clientWidth)));
    } else if (align == AlignEnd) {
        x = Add32(area.x, Sub32(box.width, measure.clientWidth));
    }
    int32_t y = Add32(area.y, Half32(Sub32(box.height, measure.clientHeight)));
    RepositionPlan plan;
    // The absolute coordinate is compared, not the distance from the area's top.
    plan.raisePadding = y < 4;
    // The outer size is passed on as measured, so the move does not resize the window.
    plan.outer = OuterRect{Sub32(x, measure.frame.sideBorder), Sub32(y, measure.frame.topFrame),
                           measure.outerWidth, measure.outerHeight};
    return plan;
}
