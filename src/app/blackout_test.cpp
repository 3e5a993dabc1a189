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

TEST_F(BlackoutTest, EveryScreenButTheLitOnesGoesBlackUntilCtrlC) {
    // Three monitors: the fixture's two, and a third below the first.
    const winapi::Rect r2{0, 1024, 1280, 2048};
    const std::string m0 = Text({0, 0, 1280, 1024}), m1 = Text({1280, 0, 3200, 1080}),
                      m2 = Text(r2);
    const struct Case {
        std::vector<const char*> words;
        int monitors;
        winapi::Point cursor;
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
        sim::ScheduleConsoleEvent(5000, winapi::kCtrlCEvent);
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

TEST_F(BlackoutTest, EachEndPutsEverythingBack) {
    // With the taskbar hidden under the guard: Ctrl+C, the console's close, the end of the
    // logon session, the hotkey.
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
        EXPECT_TRUE(hiddenDuring) << how;
        EXPECT_EQ(during.size(), 1u) << how;
        EXPECT_TRUE(sim::WindowOf(taskbar).visible) << how;
        EXPECT_TRUE(Black().empty()) << how;
        EXPECT_LE(sim::desktop().clockMs, 3001) << how;  // at once, the guard's end 1 ms
        EXPECT_EQ(sim::CountCalls("StartGuardProgram"), 1) << how;
        EXPECT_EQ(sim::CountCalls("TerminateProcess"), 1) << how;  // the guard ends after
        // Unregistered at the end (after a logoff the model answers no more calls).
        EXPECT_TRUE(how == kLogoff || sim::desktop().hotkeys.empty()) << how;
        if (how != kClose) {
            EXPECT_EQ(r.out.substr(r.out.size() - 65),
                      "blacked out: monitor 1; lit: monitor 0\nthe screens are lit again\n");
        }
    }
}

TEST_F(BlackoutTest, AHotkeyThatAnotherProgramHoldsIsSaidAndLeftOut) {
    sim::HoldHotkeyAsOther(kCtrlAlt, kKeyB);
    sim::At(2000, [] { sim::PressKeys(kCtrlAlt, kKeyB); });
    std::vector<std::string> after;
    BlackAt(2500, &after);
    sim::ScheduleConsoleEvent(3000, winapi::kCtrlCEvent);
    Result r = RunWith({"--blackout", "--hotkey", "CTRL+alt+B"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: the hotkey Ctrl+Alt+B is held by another program: Velmora goes on "
                     "without it\n");
    EXPECT_EQ(after.size(), 1u);  // the press was the other program's
    EXPECT_EQ(sim::desktop().clockMs, 3000);
}

TEST_F(BlackoutTest, DisplayChangesLayTheBlackAgain) {
    // The second monitor goes at 1 s, comes back at 2 s, a third one comes at 3 s; the cursor's
    // monitor 0 stays lit throughout. A change told that moved no monitor lays nothing again.
    const winapi::Rect third{-1280, 0, 0, 1024};
    std::vector<std::string> one, two, three;
    sim::At(1000, [] {
        sim::desktop().monitors.pop_back();
        sim::BroadcastDisplayChange();
    });
    BlackAt(1500, &one);
    sim::At(2000, [] {
        sim::AddMonitor({1280, 0, 3200, 1080}, false, "\\\\.\\DISPLAY2");
        sim::BroadcastDisplayChange();
    });
    BlackAt(2500, &two);
    sim::At(3000, [&] {
        sim::AddMonitor(third, false, "\\\\.\\DISPLAY3");
        sim::BroadcastDisplayChange();
    });
    BlackAt(3500, &three);
    sim::At(3700, [] { sim::BroadcastDisplayChange(); });  // told, but nothing moved
    sim::ScheduleConsoleEvent(4000, winapi::kCtrlCEvent);
    Result r = RunWith({"--blackout"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(two, std::vector<std::string>{"(1280, 0, 3200, 1080)"});
    EXPECT_EQ(three, (std::vector<std::string>{"(1280, 0, 3200, 1080)", "(-1280, 0, 0, 1024)"}));
    EXPECT_EQ(Occurrences(r.out, "blacked out: "), 4) << r.out;
    EXPECT_EQ(Occurrences(r.out, "there are "), 4);
    EXPECT_NE(r.out.find("blacked out: none; lit: monitor 0\n"), std::string::npos);
    EXPECT_NE(r.out.find("blacked out: monitors 1, 2; lit: monitor 0\n"), std::string::npos);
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

TEST_F(BlackoutTest, TheWatchsHotkeyAndMenuBlackOutWhileNoMoviePlays) {
    // The hotkey at 1 s blacks out around the cursor's monitor 0; a player that comes at 3 s
    // ends the blackout and is served (its menu offers "Step aside"); it ends at 8 s; the menu
    // blacks out at 9 s and lights the screens at 10 s; Ctrl+C at 11 s.
    sim::desktop().cursor = winapi::Point{10, 10};
    uintptr_t player = 0;
    sim::At(3000, [&] {
        player = sim::AddPlayer(kTitle, 50, 50, 640, 480);
        sim::WindowOf(player).vanishAtMs = 8000;
    });
    std::vector<std::string> blackout, movie, menuBlackout, lit;
    sim::At(1000, [] { sim::PressKeys(kCtrlAlt, kKeyB); });
    BlackAt(2000, &blackout);
    sim::At(7000, [] { sim::ClickTrayIcon(0); });
    BlackAt(7500, &movie);
    sim::At(9000, [] { sim::ClickTrayIcon(4); });
    BlackAt(9500, &menuBlackout);
    sim::At(10000, [] { sim::ClickTrayIcon(5); });
    BlackAt(10500, &lit);
    sim::ScheduleConsoleEvent(11000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--tray", "--hotkey", "ctrl+alt+b"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(blackout, std::vector<std::string>{"(1280, 0, 3200, 1080)"});
    EXPECT_EQ(movie.size(), 3u) << r.out;  // around the movie on monitor 0, and monitor 1
    EXPECT_EQ(menuBlackout, std::vector<std::string>{"(1280, 0, 3200, 1080)"});
    EXPECT_TRUE(lit.empty());
    EXPECT_EQ(Occurrences(r.out, "blacked out: monitor 1; lit: monitor 0\n"), 2) << r.out;
    EXPECT_EQ(Occurrences(r.out, "the screens are lit again\n"), 2);
    EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 1);
    const auto& menus = sim::desktop().menusShown;
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_EQ(menus[0][2].text, "Step aside");
    EXPECT_EQ(menus[1][2].text, "Black out other screens");
    EXPECT_EQ(menus[2][2].text, "Light the screens again");
    EXPECT_TRUE(sim::desktop().hotkeys.empty());
    EXPECT_TRUE(Black().empty());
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
