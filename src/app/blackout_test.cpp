// --blackout and --hotkey: the black without a player, and the key that toggles it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/run_fixture.h"
#include "winapi/winapi.h"

namespace {

constexpr uint32_t kCtrlAlt = winapi::kModControl | winapi::kModAlt;
constexpr uint32_t kKeyB = 'B';

class BlackoutTest : public RunTest {
protected:
    // The rectangles of the black windows on the screens now (shown, not moved off them), in
    // creation order.
    static std::vector<std::string> Black() {
        std::vector<std::string> rects;
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) {
            if (w->visible && w->outer.right > -10000) rects.push_back(Text(w->outer));
        }
        return rects;
    }
    static std::string Text(const winapi::Rect& r) {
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

TEST_F(BlackoutTest, TheCommandLineSaysWhichMonitorsStayLit) {
    // --run-on and --keep-running reach the blackout that the front runs (which monitors each
    // lights, on every desktop: runs/blackout_test.cpp); the cursor is on monitor 0.
    const struct Case {
        std::vector<const char*> words;
        size_t black;
        const char* line;
    } cases[] = {
        {{"--blackout"}, 1, "blacked out: monitor 1; lit: monitor 0\n"},
        {{"--blackout", "--run-on", "1"}, 1, "blacked out: monitor 0; lit: monitor 1\n"},
        {{"--blackout", "--run-on", "all"}, 2, "blacked out: monitors 0, 1; lit: none\n"},
        {{"--blackout", "--keep-running", "1"}, 0, "blacked out: none; lit: monitors 0, 1\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::desktop().cursor = winapi::Point{10, 10};
        std::vector<std::string> during;
        BlackAt(2000, &during);
        sim::ScheduleConsoleEvent(3000, winapi::kCtrlCEvent);
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(during.size(), c.black) << c.line;
        const std::string end = std::string(c.line) + "the screens are lit again\n";
        ASSERT_GE(r.out.size(), end.size());
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
    }
}

TEST_F(BlackoutTest, EachEndPutsEverythingBack) {
    // With the taskbar hidden under the guard: Ctrl+C, the console's close, the end of the
    // logon session, the hotkey. Each starts one guard and ends it after; the ends that only
    // Windows has put everything back too (a stop's and the hotkey's, on every desktop:
    // runs/blackout_test.cpp).
    enum How { kCtrlC, kClose, kLogoff, kHotkey };
    for (How how : {kCtrlC, kClose, kLogoff, kHotkey}) {
        SetUp();
        bool hiddenDuring = false;
        std::vector<std::string> during;
        sim::At(2000, [&] { hiddenDuring = !sim::WindowOf(taskbar).visible; });
        BlackAt(2000, &during);
        if (how == kCtrlC) sim::ScheduleConsoleEvent(3000, winapi::kCtrlCEvent);
        if (how == kClose) sim::ScheduleConsoleEvent(3000, winapi::kCtrlCloseEvent);
        if (how == kLogoff) sim::At(3000, [] { sim::EndLogonSession(); });
        if (how == kHotkey) sim::At(3000, [] { sim::PressKeys(kCtrlAlt, kKeyB); });
        Result r = RunWith({"--blackout", "--hide-taskbar", "--hotkey", "ctrl+alt+b"});
        if (how == kCtrlC || how == kClose) {
            EXPECT_EQ(sim::JoinConsoleEvents(), 1);
        }
        EXPECT_EQ(r.status, 0) << how;
        EXPECT_EQ(r.err, "") << how;
        EXPECT_EQ(sim::CountCalls("StartGuardProgram"), 1) << how;
        EXPECT_EQ(sim::CountCalls("TerminateProcess"), 1) << how;  // the guard ends after
        // Unregistered at the end (after a logoff the model answers no more calls).
        EXPECT_TRUE(how == kLogoff || sim::desktop().hotkeys.empty()) << how;
        if (how == kClose || how == kLogoff) {
            EXPECT_TRUE(hiddenDuring) << how;
            EXPECT_EQ(during.size(), 1u) << how;
            EXPECT_TRUE(sim::WindowOf(taskbar).visible) << how;
            EXPECT_TRUE(Black().empty()) << how;
            EXPECT_LE(sim::desktop().clockMs, 3001) << how;  // at once, the guard's end 1 ms
        }
        if (how == kLogoff) {
            EXPECT_EQ(r.out.substr(r.out.size() - 65),
                      "blacked out: monitor 1; lit: monitor 0\nthe screens are lit again\n");
        }
    }
}

TEST_F(BlackoutTest, ABlackWindowAnotherProgramClosesComesBack) {
    std::vector<std::string> after;
    sim::At(1000, [] {
        sim::DestroyWindowAsOwner(sim::WindowsOfClass("PaddingWndClass").at(0)->id);
    });
    BlackAt(1500, &after);
    sim::ScheduleConsoleEvent(2000, winapi::kCtrlCEvent);
    Result r = RunWith({"--blackout"});
    EXPECT_EQ(after, std::vector<std::string>{"(1280, 0, 3200, 1080)"});
    EXPECT_EQ(r.err, "warning: black window (1280, 0, 1920, 1080) was closed by another program: "
                     "made again\n");
}

TEST_F(BlackoutTest, TheWatchSaysOnceWhenAnotherProgramTookItsHotkey) {
    // A movie from 1 s to 5 s holds the hotkey; another program takes the keys at 3 s. Back
    // from the movie, the watch cannot hold them again: one warning, and the next movies and
    // the rest of the watch go on without them (no warning for each).
    sim::At(3000, [] { sim::HoldHotkeyAsOther(kCtrlAlt, kKeyB); });
    for (int64_t at : {1000, 7000, 13000}) {
        sim::At(at, [at] {
            uintptr_t player = sim::AddPlayer(kTitle, 50, 50, 640, 480);
            sim::WindowOf(player).vanishAtMs = at + 4000;
        });
    }
    sim::ScheduleConsoleEvent(19000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--hotkey", "ctrl+alt+b"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: the hotkey Ctrl+Alt+B is held by another program: Velmora goes on "
                     "without it\n");
    EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 3);
    EXPECT_EQ(sim::desktop().hotkeys.size(), 1u);  // the other program's
}

}  // namespace
