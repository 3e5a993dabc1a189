/*
 * Checks which black windows surround a movie, in what order they come and what line is written
 * for them. The tests pass a target area, a player box, a measured player, an alignment, the
 * monitors, the indexes of monitors to keep and the one run on to ComputePaddingLayout, then hand
 * the result to ExpectLayout. That helper compares entry by entry, so order is part of what is
 * checked: windows beside the movie are expected before those for other monitors. The expected
 * numbers are edges subtracted from one another, and several of them overlap on purpose.
 */
#include "padding/layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "test_util.h"
#include "values/geometry.h"

namespace {

// A measured player whose client area is (x, y, width, height), with a 4 and 23 pixel frame.
PlayerMeasure Movie(int32_t x, int32_t y, int32_t width, int32_t height) {
    // MakePlayerMeasure takes outer edges, so the frame is added around the client: 8 pixels more
    // across and 27 more down, from which it derives sideBorder 4 and topFrame 23 again. The
    // wrapping helpers matter for the test that puts x at INT32_MIN, where a plain x - 4 would be
    // undefined.
    return MakePlayerMeasure(Sub32(x, 4), Sub32(y, 23), Add32(Add32(x, width), 4),
                             Add32(Add32(y, height), 4), width, height);
}

// A pair of windows shares one line, carried by the first of them; the second then has "" here.
struct Expected {
    const char* line;  // the written line, or "" for none
    int32_t x, y, width, height;
};

void ExpectLayout(const std::vector<PaddingEntry>& entries, std::vector<Expected> expected) {
    // A failed ASSERT leaves this helper only, not the calling test. It has to come first, because
    // the loop indexes expected by the size of entries.
    ASSERT_EQ(entries.size(), expected.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        // A fresh capture for each entry, so that a line written by the wrong entry cannot hide in
        // the text of its neighbour.
        Capture out;
        WritePaddingLine(entries[i], out.file());
        EXPECT_EQ(out.Text(), expected[i].line) << "entry " << i;
        EXPECT_EQ(entries[i].x, expected[i].x) << "entry " << i;
        EXPECT_EQ(entries[i].y, expected[i].y) << "entry " << i;
        EXPECT_EQ(entries[i].width, expected[i].width) << "entry " << i;
        EXPECT_EQ(entries[i].height, expected[i].height) << "entry " << i;
    }
}

TEST(ComputePaddingLayout, OneMonitorAboveAndBelow) {
    std::vector<MonitorEntry> monitors = {MakeMonitor("only", 0, 0, 1280, 1024)};
    // The movie's client runs from y = 32 to 32 + 959 = 991, which leaves 1024 - 991 = 33 below.
    // The odd remainder of 65 therefore lands one pixel heavier at the bottom. The single monitor
    // is the one run on, so it adds no entry of its own.
    auto entries = ComputePaddingLayout({0, 0, 1280, 1024}, {1280, 1024}, Movie(0, 32, 1280, 959),
                                        AlignCenter, monitors, {}, 0);
    ExpectLayout(entries, {{"\twindows above / below\n", 0, 0, 1280, 32}, {"", 0, 991, 1280, 33}});
}

TEST(ComputePaddingLayout, FullWidthSingleSides) {
    std::vector<MonitorEntry> none;
    // Movie at the top of the box: only below; at the bottom: only above.
    ExpectLayout(ComputePaddingLayout({0, 0, 1280, 1024}, {1280, 1024}, Movie(0, 0, 1280, 720),
                                      AlignStart, none, {}, kRunOnAll),
                 {{"\twindow below\n", 0, 720, 1280, 304}});
    // 304 + 720 = 1024 reaches the bottom of the box, so the whole remainder lies above.
    ExpectLayout(ComputePaddingLayout({0, 0, 1280, 1024}, {1280, 1024}, Movie(0, 304, 1280, 720),
                                      AlignEnd, none, {}, kRunOnAll),
                 {{"\twindow above\n", 0, 0, 1280, 304}});
    // A movie that fills the box exactly needs nothing around it.
    EXPECT_TRUE(ComputePaddingLayout({0, 0, 1280, 1024}, {1280, 1024}, Movie(0, 0, 1280, 1024),
                                     AlignCenter, none, {}, kRunOnAll)
                    .empty());
}

TEST(ComputePaddingLayout, TwoMonitorsSideBySideRunOnTheSecond) {
    std::vector<MonitorEntry> monitors = {MakeMonitor("first", 0, 0, 1280, 1024),
                                          MakeMonitor("second", 1280, 0, 1280, 1024)};
    // Index 1 is the monitor the movie runs on. The strips start at its x of 1280, not at 0, and
    // meet the movie at 152 and 152 + 719 = 871; the first monitor is then covered whole, after
    // them.
    auto entries = ComputePaddingLayout({1280, 0, 1280, 1024}, {1280, 1024},
                                        Movie(1280, 152, 1280, 719), AlignCenter, monitors, {}, 1);
    ExpectLayout(entries, {{"\twindows above / below\n", 1280, 0, 1280, 152},
                           {"", 1280, 871, 1280, 153},
                           {"\twindow on first\n", 0, 0, 1280, 1024}});
}

// With a movie narrower than the box, the alignment decides which sides get a window: both when
// centred, the left one for AlignEnd, the right one for AlignStart.
TEST(ComputePaddingLayout, SideLayoutFollowsAlignAlone) {
    std::vector<MonitorEntry> monitors = {MakeMonitor("first", 0, 0, 1920, 1080),
                                          MakeMonitor("second", 1920, 0, 1920, 1080)};
    const TargetArea area{1920, 0, 1920, 1080};
    const PlayerBox box{1920, 1080};
    // The box spans x = 1920 to 3840 and the movie 2160 to 3600, so 240 pixels remain on either
    // side.
    ExpectLayout(ComputePaddingLayout(area, box, Movie(2160, 0, 1440, 1080), AlignCenter, monitors, {}, 1),
                 {{"\twindows at left / at right\n", 1920, 0, 240, 1080},
                  {"", 3600, 0, 240, 1080},
                  {"\twindow on first\n", 0, 0, 1920, 1080}});
    // Keeping index 0 leaves the first monitor uncovered, so no third entry follows. The left
    // window is 2400 - 1920 = 480 wide.
    ExpectLayout(ComputePaddingLayout(area, box, Movie(2400, 0, 1440, 1080), AlignEnd, monitors, {1, 0}, 1),
                 {{"\twindow at left\n", 1920, 0, 480, 1080}});
    // The right window starts at the movie's right edge, 1920 + 1440 = 3360, and ends at 3840.
    ExpectLayout(ComputePaddingLayout(area, box, Movie(1920, 0, 1440, 1080), AlignStart, monitors, {0}, 1),
                 {{"\twindow at right\n", 3360, 0, 480, 1080}});
}

TEST(ComputePaddingLayout, StackedMonitorsWithAPlayerThatKeptItsSize) {
    std::vector<MonitorEntry> monitors = {MakeMonitor("top", 0, 0, 1920, 1080),
                                          MakeMonitor("bottom", 0, 1080, 1920, 1080)};
    // The client is smaller than the box on both axes: it covers y = 1120 to 2120 of an area that
    // runs from 1080 to 2160. The side layout alone would leave 40 pixels open above and below the
    // movie.
    auto entries = ComputePaddingLayout({0, 1080, 1920, 1080}, {1920, 1080},
                                        Movie(240, 1120, 1440, 1000), AlignCenter, monitors, {}, 1);
    // The side windows take the full height of the area and the extra ones its full width, so they
    // overlap in the corners. That is expected, and the rectangles are not trimmed against each
    // other.
    ExpectLayout(entries, {{"\twindows at left / at right\n", 0, 1080, 240, 1080},
                           {"", 1680, 1080, 240, 1080},
                           {"\textra window above\n", 0, 1080, 1920, 40},
                           {"\textra window below\n", 0, 2120, 1920, 40},
                           {"\twindow on top\n", 0, 0, 1920, 1080}});
}

TEST(ComputePaddingLayout, AreaOutsideThePlayerBox) {
    std::vector<MonitorEntry> none;
    // --max-width 1600 with a 16:9 movie: the strip right of the box is covered twice.
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1080}, {1600, 1080}, Movie(0, 90, 1600, 899),
                                      AlignCenter, none, {}, 0),
                 {{"\twindows above / below\n", 0, 0, 1600, 90},
                  {"", 0, 989, 1600, 91},
                  {"\textra window at right\n", 1600, 0, 320, 1080},
                  {"\twindow right to player area\n", 1600, 0, 320, 1080}});
    // Maxima 1280 x 1024 on 1920 x 1200, movie filling the box.
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1200}, {1280, 1024}, Movie(0, 0, 1280, 1024),
                                      AlignCenter, none, {}, 0),
                 {{"\textra window at right\n", 1280, 0, 640, 1200},
                  {"\twindow right to player area\n", 1280, 0, 640, 1024},
                  {"\twindow below player area\n", 0, 1024, 1280, 176},
                  {"\twindow right & below player area\n", 1280, 1024, 640, 176}});
}

TEST(ComputePaddingLayout, ExtraWindowAtLeftAndTheOddFrame) {
    std::vector<MonitorEntry> none;
    // The full-width layout's right edge is frameRight: one more than the client's right edge
    // when the horizontal frame is odd (outer 1287 around a client of 1280: sideBorder 3).
    PlayerMeasure odd = MakePlayerMeasure(97, -24, 97 + 1287, 723, 1280, 720);
    ExpectLayout(ComputePaddingLayout({0, 0, 1600, 720}, {1280, 720}, odd, AlignCenter, none, {}, 0),
                 {{"\textra window at left\n", 0, 0, 100, 720},
                  {"\textra window at right\n", 1381, 0, 219, 720},
                  {"\twindow right to player area\n", 1280, 0, 320, 720}});
}

// In the side layout the alignment picks the windows before their widths are known to be positive.
// Whoever uses the entries must therefore expect widths of zero and below.
TEST(ComputePaddingLayout, ZeroAndNegativeSideWindowsAreKept) {
    std::vector<MonitorEntry> none;
    // One pixel narrower than the box: left 0 wide, right 1 wide.
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, Movie(0, 0, 1919, 1080),
                                      AlignCenter, none, {}, 0),
                 {{"\twindows at left / at right\n", 0, 0, 0, 1080}, {"", 1919, 0, 1, 1080}});
    // Wider than the box, aligned at the start: a right window of negative width.
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, Movie(0, 0, 2000, 1080),
                                      AlignStart, none, {}, 0),
                 {{"\twindow at right\n", 2000, 0, -80, 1080}});
}

TEST(ComputePaddingLayout, OtherMonitorsUnlessKeptOrRunningOnAll) {
    // The name with %s%n must come out letter for letter, which shows that it is not used as a
    // format string.
    std::vector<MonitorEntry> monitors = {MakeMonitor("zero", 0, 0, 100, 100),
                                          MakeMonitor("one %s%n", 100, 0, 100, 100),
                                          MakeMonitor("two", 200, 0, 100, 100)};
    // The movie fills its box, so entries can come from the other monitors alone.
    const PlayerMeasure filling = Movie(0, 0, 100, 100);
    // Index 2 is kept although it is named twice, while 7 and -1 match no monitor and change
    // nothing. That leaves index 1 as the one monitor to cover.
    ExpectLayout(ComputePaddingLayout({0, 0, 100, 100}, {100, 100}, filling, AlignCenter, monitors,
                                      {2, 2, 7, -1}, 0),
                 {{"\twindow on one %s%n\n", 100, 0, 100, 100}});
    // Running on all monitors leaves none to cover, even with an empty list of kept ones.
    ExpectLayout(ComputePaddingLayout({0, 0, 300, 100}, {300, 100}, Movie(0, 0, 300, 100),
                                      AlignCenter, monitors, {}, kRunOnAll),
                 {});
}

TEST(ComputePaddingLayout, WrapsInsteadOfOverflowing) {
    // Values a monitor list may hold; the sums wrap modulo 2^32 and nothing traps.
    std::vector<MonitorEntry> monitors = {MakeMonitor("huge", INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX)};
    auto entries = ComputePaddingLayout({INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {100, INT32_MAX},
                                        Movie(INT32_MIN, 0, 50, 20), AlignCenter, monitors, {}, 0);
    // This test looks at one entry by its line, since the others are not its concern. A second
    // window of a pair can have a null line, so that is tested before strcmp.
    auto right = std::find_if(entries.begin(), entries.end(), [](const PaddingEntry& e) {
        return e.line != nullptr && std::strcmp(e.line, "\twindow right to player area\n") == 0;
    });
    // An ASSERT, because the iterator is dereferenced right after it.
    ASSERT_NE(right, entries.end());
    // The box's right edge is INT32_MAX + 100, which wraps to INT32_MIN + 99. The width is the
    // area's right edge minus that one; the wraps cancel out and leave INT32_MAX - 100.
    EXPECT_EQ(right->x, INT32_MIN + 99);
    EXPECT_EQ(right->width, INT32_MAX - 100);
}

TEST(ComputePaddingLayout, AMonitorOverTheTargetIsCoveredOnlyOutsideIt) {
    // Two monitors on one rectangle (a mirror, or a list that says so): running on the first,
    // the second is not laid over the movie. One that overlaps only partly is covered around
    // the area, its line with its first window; one that lies inside the area gets nothing.
    const PlayerMeasure movie = Movie(240, 0, 1440, 1080);
    // The second monitor has the target's exact rectangle, so nothing of it remains outside and
    // the two side windows are the whole result.
    std::vector<MonitorEntry> mirrored = {MakeMonitor("a", 0, 0, 1920, 1080),
                                          MakeMonitor("b", 0, 0, 1920, 1080)};
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, movie, AlignCenter,
                                      mirrored, {}, 0),
                 {{"\twindows at left / at right\n", 0, 0, 240, 1080}, {"", 1680, 0, 240, 1080}});
    // "big" spans x from -100 to 2100 and y from -50 to 1150, so it sticks out on all four sides.
    // "beside" overlaps the area by 20 columns, and "apart" touches its edge at x = 1920 without
    // overlapping.
    std::vector<MonitorEntry> around = {MakeMonitor("a", 0, 0, 1920, 1080),
                                        MakeMonitor("big", -100, -50, 2200, 1200),
                                        MakeMonitor("beside", 1900, 500, 100, 100),
                                        MakeMonitor("apart", 1920, 0, 1280, 1024)};
    // The strips above and below take the monitor's full width, and those at the left and right
    // just the area's height, so the four do not overlap. "beside" loses its first 20 columns and
    // keeps 100 - 20 = 80 from x = 1920.
    ExpectLayout(ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, movie, AlignCenter,
                                      around, {}, 0),
                 {{"\twindows at left / at right\n", 0, 0, 240, 1080},
                  {"", 1680, 0, 240, 1080},
                  {"\twindow on big\n", -100, -50, 2200, 50},   // above the area
                  {"", -100, 1080, 2200, 70},                   // below
                  {"", -100, 0, 100, 1080},                     // left
                  {"", 1920, 0, 180, 1080},                     // right
                  {"\twindow on beside\n", 1920, 500, 80, 100},
                  {"\twindow on apart\n", 1920, 0, 1280, 1024}});
    std::vector<MonitorEntry> inside = {MakeMonitor("a", 0, 0, 1920, 1080),
                                        MakeMonitor("small", 100, 100, 640, 480)};
    // The two entries are the windows at the movie's left and right.
    EXPECT_EQ(ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, movie, AlignCenter, inside,
                                   {}, 0)
                  .size(),
              2u);
}

}  // namespace
