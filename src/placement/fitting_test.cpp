/*
 * Checks the placement arithmetic on plain numbers, without a window. The first tests take the
 * steps singly: the box, the frame derived from a measurement, the fit by single-precision and by
 * exact ratio, and the conversion to 32 bits. The later ones run these steps together through
 * PlanResize and PlanReposition, mostly on measurements built by Framed. Expected outer positions
 * are often written as client position minus frame, such as 165 - 23, so that both parts stay
 * visible.
 */
#include "placement/fitting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "values/geometry.h"

namespace {

// A window measured at (left, top) with Wine's frame: 4 at the sides and bottom, 23 on top.
PlayerMeasure Framed(int32_t left, int32_t top, int32_t clientWidth, int32_t clientHeight) {
    // 8 is the two side borders and 27 the top frame plus the bottom border. The sums are plain
    // int arithmetic, so this helper is for ordinary coordinates.
    return MakePlayerMeasure(left, top, left + clientWidth + 8, top + clientHeight + 27,
                             clientWidth, clientHeight);
}

TEST(ComputePlayerBox, OnlyMinusOneMeansNoMaximum) {
    // The area's offset of 100, 50 must not show up in any result, since a box is a size alone.
    TargetArea area{100, 50, 1280, 1024};
    struct Case {
        int32_t maxWidth, maxHeight, width, height;
    } cases[] = {
        {-1, -1, 1280, 1024}, {800, -1, 800, 1024},  {5000, 600, 1280, 600},
        {0, 0, 0, 0},         {-2, -7, -2, -7},      {1280, 1024, 1280, 1024},
    };
    // The two limits act independently: 5000 is cut to the area's 1280 while 600 stands. Zero and
    // -2 pass through unchanged, because -1 is the one special value.
    for (const Case& c : cases) {
        PlayerBox box = ComputePlayerBox(area, c.maxWidth, c.maxHeight);
        EXPECT_EQ(box.width, c.width) << c.maxWidth;
        EXPECT_EQ(box.height, c.height) << c.maxHeight;
    }
}

TEST(MakePlayerMeasure, DerivesTheFrame) {
    // The outer size is 748 - 100 by 607 - 100. Half of 648 - 640 is the border of 4, and 507 - 4
    // - 480 leaves 23 for the top.
    PlayerMeasure m = MakePlayerMeasure(100, 100, 748, 607, 640, 480);
    EXPECT_EQ(m.outerWidth, 648);
    EXPECT_EQ(m.outerHeight, 507);
    EXPECT_EQ(m.frame.sideBorder, 4);
    EXPECT_EQ(m.frame.topFrame, 23);
    // An odd horizontal frame truncates the side border.
    PlayerMeasure odd = MakePlayerMeasure(0, 0, 1287, 747, 1280, 720);
    // The 7 spare columns halve to 3, and the top frame takes up the line the bottom border lost:
    // 747 - 3 - 720 = 24.
    EXPECT_EQ(odd.frame.sideBorder, 3);
    EXPECT_EQ(odd.frame.topFrame, 24);
    // A client wider than the window: halving truncates toward zero.
    PlayerMeasure inverted = MakePlayerMeasure(0, 0, 10, 10, 17, 10);
    // Half of 10 - 17 is -3.5, which becomes -3 and not -4.
    EXPECT_EQ(inverted.frame.sideBorder, -3);
}

TEST(FitMovie, SinglePrecisionAspect) {
    struct Case {
        int32_t boxWidth, boxHeight, clientWidth, clientHeight, width, height;
    } cases[] = {
        {1920, 1080, 1280, 720, 1920, 1079},  // 16/9 in single precision is a little too large
        {1024, 768, 640, 480, 1024, 767},
        {1920, 1080, 640, 480, 1440, 1080},
        {1280, 1024, 720, 576, 1280, 1024},  // 1.25 is exact: the equality branch
        {800, 1024, 640, 480, 800, 599},
        {1280, 1024, 640, 480, 1280, 959},
        {0, 1024, 640, 480, 0, 0},
    };
    // A ratio rounded slightly up makes 1080 times the aspect exceed 1920, so the width is filled
    // and the height falls just short of 1080, to be cut to 1079. Where the height is filled, the
    // same error pushes the width just above 1440 and the truncation hides it.
    for (const Case& c : cases) {
        float aspect = float(double(c.clientWidth) / double(c.clientHeight));
        FittedSize fit = FitMovie(PlayerBox{c.boxWidth, c.boxHeight}, aspect);
        EXPECT_EQ(fit.width, c.width) << c.clientWidth << "x" << c.clientHeight << " into "
                                      << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(fit.height, c.height) << c.clientWidth << "x" << c.clientHeight << " into "
                                        << c.boxWidth << "x" << c.boxHeight;
    }
}

TEST(FitMovie, TheExactRatioFillsABoxOfTheMoviesShape) {
    // What the single-precision ratio gave one line short of, the exact one fills; a shape
    // without width or height has no ratio and fits as the aspect of its quotient does.
    struct Case {
        int32_t boxWidth, boxHeight, clientWidth, clientHeight, width, height;
    } cases[] = {
        {1920, 1080, 1280, 720, 1920, 1080}, {1920, 1080, 1920, 1080, 1920, 1080},
        {1280, 1024, 640, 360, 1280, 720},   {1280, 1024, 640, 480, 1280, 960},
        {1024, 768, 640, 480, 1024, 768},    {1920, 1080, 640, 480, 1440, 1080},
        {1280, 1024, 720, 576, 1280, 1024},  {800, 1024, 640, 480, 800, 600},
        {1000, 1080, 640, 480, 1000, 750},   {1920, 1080, 1918, 1078, 1920, 1079},
        {0, 1024, 640, 480, 0, 0},           {1920, 1080, 1, 2147483647, 0, 1080},
        {1920, 1080, 0, 480, 0, 1080},       {1920, 1080, 640, 0, 1920, 0},
        {1920, 1080, 0, 0, 1920, 0},         {-8, 1080, 640, 480, -8, -6},
    };
    // For 1918x1078, 1080 * 1918 exceeds 1920 * 1078, so the width is filled and 2069760 / 1918 =
    // 1079.12 gives 1079. The box of width -8 takes the same branch: -8 * 480 / 640 = -6. The rows
    // with a zero side go through FitMovie: 0/480 is a zero aspect, 640/0 infinite and 0/0
    // undefined.
    for (const Case& c : cases) {
        FittedSize fit = FitMovieExactly(PlayerBox{c.boxWidth, c.boxHeight}, c.clientWidth,
                                         c.clientHeight);
        EXPECT_EQ(fit.width, c.width) << c.clientWidth << "x" << c.clientHeight << " into "
                                      << c.boxWidth << "x" << c.boxHeight;
        EXPECT_EQ(fit.height, c.height) << c.clientWidth << "x" << c.clientHeight << " into "
                                        << c.boxWidth << "x" << c.boxHeight;
    }
}

TEST(FitMovie, InfiniteAndUndefinedAspects) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The product is infinite and so not within the box's width; filling the width then gives 1920
    // / infinity = 0.
    FittedSize tall = FitMovie(PlayerBox{1920, 1080}, inf);
    EXPECT_EQ(tall.width, 1920);
    EXPECT_EQ(tall.height, 0);
    // Comparisons with not-a-number are false, which leads to the same branch. The quotient is
    // undefined as well, and TruncateToInt32 turns it into 0.
    FittedSize undefined = FitMovie(PlayerBox{1920, 1080}, nan);
    EXPECT_EQ(undefined.width, 1920);
    EXPECT_EQ(undefined.height, 0);
    // A zero aspect fills the height with a width of 0.
    FittedSize flat = FitMovie(PlayerBox{1920, 1080}, 0.0f);
    EXPECT_EQ(flat.width, 0);
    EXPECT_EQ(flat.height, 1080);
}

TEST(TruncateToInt32, TowardZeroAndDefinedBeyondRange) {
    EXPECT_EQ(TruncateToInt32(1.9), 1);
    EXPECT_EQ(TruncateToInt32(-1.9), -1);
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(TruncateToInt32(-std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(TruncateToInt32(std::nan("")), 0);
    // One full turn of 2^32 drops out and 5 remains. In the next check, 2^31 is one past INT32_MAX
    // and lands on the lowest value.
    EXPECT_EQ(TruncateToInt32(4294967296.0 + 5), 5);
    EXPECT_EQ(TruncateToInt32(2147483648.0), INT32_MIN);
}

TEST(PlanResize, PassOneExample) {
    // The measured position of 100, 100 plays no part in the plan; the client size and the frame
    // do.
    PlayerMeasure m = Framed(100, 100, 640, 480);
    ResizePlan plan = PlanResize(m, TargetArea{0, 0, 1280, 1024}, PlayerBox{1280, 1024}, AlignCenter);
    EXPECT_DOUBLE_EQ(plan.ratio, 640.0 / 480.0);
    // This is 4/3 rounded to single precision, compared exactly. The height of 960 below shows
    // that the fit does not use it, since it would give 959.
    EXPECT_EQ(plan.aspect, 1.33333337306976318359375f);
    EXPECT_EQ(plan.fit.width, 1280);
    EXPECT_EQ(plan.fit.height, 960);
    // The 64 spare lines halve to 32, and 32 - 23 = 9 is the window's top. The outer size adds 8
    // across and 27 down.
    EXPECT_EQ(plan.outer.left, -4);
    EXPECT_EQ(plan.outer.top, 9);
    EXPECT_EQ(plan.outer.width, 1288);
    EXPECT_EQ(plan.outer.height, 987);
}

TEST(PlanResize, AlignPlacesTheClientOnBothAxes) {
    // 640x480 into a 1000x1080 box of the area at (1920, 0): fitted 1000x750.
    const TargetArea area{1920, 0, 1920, 1080};
    // The box is narrower than the area. AlignEnd still leaves the window at x = 1916, because
    // alignment works inside the box and the movie fills its width. Vertically the slack is 1080 -
    // 750 = 330, or 165 when centred.
    const PlayerBox box{1000, 1080};
    struct Case {
        int32_t align, left, top;
    } cases[] = {
        {AlignStart, 1920 - 4, 0 - 23},
        {AlignCenter, 1920 - 4, 165 - 23},
        {AlignEnd, 1920 - 4, 330 - 23},
    };
    for (const Case& c : cases) {
        ResizePlan plan = PlanResize(Framed(0, 0, 640, 480), area, box, c.align);
        EXPECT_EQ(plan.fit.width, 1000);
        EXPECT_EQ(plan.fit.height, 750);
        EXPECT_EQ(plan.outer.left, c.left) << c.align;
        EXPECT_EQ(plan.outer.top, c.top) << c.align;
    }
    // Horizontally too: a 4:3 movie in a wide box.
    ResizePlan start = PlanResize(Framed(0, 0, 640, 480), area, PlayerBox{1920, 1080}, AlignStart);
    ResizePlan end = PlanResize(Framed(0, 0, 640, 480), area, PlayerBox{1920, 1080}, AlignEnd);
    EXPECT_EQ(start.outer.left, 1920 - 4);
    EXPECT_EQ(end.outer.left, 1920 + 480 - 4);
}

TEST(PlanResize, AlignEndThenPassTwoCentresVertically) {
    const TargetArea area{0, 0, 1280, 1024};
    const PlayerBox box{1280, 1024};
    // AlignEnd puts the 304 spare lines above the movie in the first pass.
    ResizePlan plan = PlanResize(Framed(0, 0, 1280, 720), area, box, AlignEnd);
    EXPECT_EQ(plan.outer.left, -4);
    EXPECT_EQ(plan.outer.top, 304 - 23);
    EXPECT_EQ(plan.outer.width, 1288);
    EXPECT_EQ(plan.outer.height, 747);
    // A player that then measures 1280 x 718 at what it was given (it rounds to even lines)
    // is centred vertically at its own size.
    RepositionPlan second = PlanReposition(Framed(-4, 281, 1280, 718), area, box, AlignEnd);
    EXPECT_EQ(second.outer.left, -4);
    EXPECT_EQ(second.outer.top, 153 - 23);
    EXPECT_EQ(second.outer.width, 1288);
    EXPECT_EQ(second.outer.height, 745);
}

TEST(PlanResize, OddFrameAsksForTwiceTheTruncatedBorder) {
    PlayerMeasure m = MakePlayerMeasure(0, 0, 1287, 747, 1280, 720);
    ResizePlan plan = PlanResize(m, TargetArea{0, 0, 1920, 1080}, PlayerBox{1920, 1080}, AlignCenter);
    // The measured frame was 7 wide, but the plan adds the truncated border of 3 twice.
    EXPECT_EQ(plan.outer.width, plan.fit.width + 6);
    EXPECT_EQ(plan.outer.left, -3);
}

TEST(PlanResize, ZeroClientHeight) {
    PlayerMeasure m = Framed(0, 0, 640, 0);
    // 640 / 0 is infinite in double precision, so the movie has no height and the frame alone
    // makes up the outer height.
    ResizePlan plan = PlanResize(m, TargetArea{0, 0, 1920, 1080}, PlayerBox{1920, 1080}, AlignCenter);
    EXPECT_TRUE(std::isinf(plan.ratio));
    EXPECT_EQ(plan.fit.width, 1920);
    EXPECT_EQ(plan.fit.height, 0);
    EXPECT_EQ(plan.outer.height, 27);  // sideBorder + topFrame
    // A measurement of zeros gives 0 / 0, which is undefined rather than infinite, yet ends in the
    // same fit.
    PlayerMeasure gone = MakePlayerMeasure(0, 0, 0, 0, 0, 0);
    ResizePlan none = PlanResize(gone, TargetArea{0, 0, 1920, 1080}, PlayerBox{1920, 1080}, AlignCenter);
    EXPECT_TRUE(std::isnan(none.ratio));
    EXPECT_EQ(none.fit.width, 1920);
    EXPECT_EQ(none.fit.height, 0);
}

TEST(PlanReposition, RaisePaddingLooksAtTheAbsoluteTop) {
    struct Case {
        TargetArea area;
        int32_t clientHeight;
        bool raise;
    } cases[] = {
        {{0, 0, 1920, 1080}, 1080, true},        // y2 = 0
        {{0, 1080, 1920, 1080}, 1080, false},    // a monitor below: y2 = 1080
        {{0, -1080, 1920, 1080}, 1080, true},    // a monitor above: negative
        {{0, 0, 1920, 1080}, 1073, true},        // y2 = 3
        {{0, 0, 1920, 1080}, 1072, false},       // y2 = 4
    };
    // y2 is the area's top plus half the vertical slack. A client of 1073 leaves 7 lines, halved
    // to 3, which is below 4; 1072 leaves 8 and gives exactly 4, which is not.
    for (const Case& c : cases) {
        PlayerBox box{c.area.width, c.area.height};
        RepositionPlan plan = PlanReposition(Framed(5, 5, 1440, c.clientHeight), c.area, box, AlignCenter);
        EXPECT_EQ(plan.raisePadding, c.raise) << c.area.y << " " << c.clientHeight;
        EXPECT_EQ(plan.outer.width, 1448);
        EXPECT_EQ(plan.outer.height, c.clientHeight + 27);
        // The horizontal slack is 1920 - 1440 = 480, so the client is centred 240 in from the
        // area's left, wherever the window stood before.
        EXPECT_EQ(plan.outer.left, c.area.x + 240 - 4);
    }
}

}  // namespace
