// --blackout and --hotkey: the black without a player, and the key that toggles it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_fixture.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kCtrlAlt = platform::kModControl | platform::kModAlt;
constexpr uint32_t kKeyB = 'B';

class BlackoutTest : public RunTest {
protected:
    // The shown black windows' rectangles now, in creation order.
    static std::vector<std::string> Black() {
        std::vector<std::string> rects;
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) {
            if (w->visible) rects.push_back(Text(w->outer));
        }
        return rects;
    }
    static std::string Text(const platform::Rect& r) {
        char text[64];
        std::snprintf(text, sizeof text, "(%d, %d, %d, %d)", int(r.left), int(r.top),
                      int(r.right), int(r.bottom));
        return text;
    }
    // The black as it was at a moment of the run.
    void BlackAt(int64_t atMs, std::vector<std::string>* rects) {
        sim::At(atMs, [rects] { *rects = Black(); });
    }
};

TEST_F(BlackoutTest, EveryScreenButTheLitOnesGoesBlackUntilCtrlC) {
    // Three monitors: the fixture's two, and a third below the first.
    const platform::Rect r2{0, 1024, 1280, 2048};
    const std::string m0 = Text({0, 0, 1280, 1024}), m1 = Text({1280, 0, 3200, 1080}), m2 = Text(r2);
    const struct Case {
        std::vector<const char*> words;
        int monitors;
        platform::Point cursor;
        std::vector<std::string> black;
        const char* line;
    } cases[] = {
        // By default the cursor's monitor stays lit.
        {{"--blackout"}, 2, {1500, 500}, {m0}, "blacked out: monitor 0; lit: monitor 1\n"},
        {{"--blackout"}, 2, {10, 10}, {m1}, "blacked out: monitor 1; lit: monitor 0\n"},
        {{"--blackout"}, 1, {10, 10}, {}, "blacked out: none; lit: monitor 0\n"},
        {{"--blackout", "--run-on", "1"}, 3, {10, 10}, {m0, m2},
         "blacked out: monitors 0, 2; lit: monitor 1\n"},
        {{"--blackout", "--run-on", "all"}, 3, {10, 10}, {m0, m1, m2},
         "blacked out: monitors 0, 1, 2; lit: none\n"},
        {{"--blackout", "--run-on", "all", "--keep-running", "2"}, 3, {10, 10}, {m0, m1},
         "blacked out: monitors 0, 1; lit: monitor 2\n"},
        {{"--blackout", "--keep-running", "2"}, 3, {1500, 500}, {m0},
         "blacked out: monitor 0; lit: monitors 1, 2\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.monitors == 1) sim::desktop().monitors.pop_back();
        if (c.monitors == 3) sim::AddMonitor(r2, false, "\\\\.\\DISPLAY3");
        sim::desktop().cursor = c.cursor;
        std::vector<std::string> during;
        BlackAt(2000, &during);
        sim::ScheduleConsoleEvent(5000, platform::kCtrlCEvent);
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(during, c.black) << c.line;
        // The report, then the line; and the end.
        const std::string report = "there are " + std::to_string(c.monitors) + " monitors\n";
        EXPECT_EQ(r.out.substr(0, report.size()), report);
        const std::string end = std::string(c.line) + "the screens are lit again\n";
        ASSERT_GE(r.out.size(), end.size());
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
        EXPECT_EQ(Occurrences(r.out, "\n"), 2 + c.monitors + 2);
        EXPECT_TRUE(Black().empty());
        EXPECT_EQ(sim::desktop().clockMs, 5000);  // at once, not at a poll
        EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);  // never hidden
    }
}

}  // namespace
