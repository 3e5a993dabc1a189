// While the movie plays: the cursor, every taskbar and its guard, the player's frame, the end of
// the session, what tells the wait of the player's end, and --follow.
#include "session/session.h"

#include <gtest/gtest.h>

#include "app/run_fixture.h"

namespace {

class SessionTest : public RunTest {
protected:
    // Every guard that Velmora started has been ended.
    void ExpectNoGuardLeft() {
        for (const auto& [id, process] : sim::desktop().processes) {
            EXPECT_TRUE(process.arguments.empty() || !process.running) << process.arguments;
        }
    }
};

TEST_F(SessionTest, WithoutSharedInputTheCursorHidesOnlyOverThePadding) {
    uintptr_t player = Player(640, 480, 4000);
    sim::desktop().attachRefused = true;
    bool overMovie = false, overPadding = true;
    sim::At(3000, [&] {
        overMovie = sim::CursorShownOver(player);
        overPadding = sim::CursorShownOver(sim::WindowsOfClass("PaddingWndClass").front()->id);
    });
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(overMovie);
    EXPECT_FALSE(overPadding);
    EXPECT_EQ(sim::CountCalls("AttachThreadInput(101, 203, FALSE)"), 0);
    EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
}

TEST_F(SessionTest, TheEndOfTheSessionPutsEverythingBackAtOnce) {
    // A console program with windows gets WM_ENDSESSION instead of a console event, and the
    // system may end it as soon as its windows have answered.
    uintptr_t player = Player(640, 480, -1);
    uintptr_t secondary = sim::AddSecondaryTaskbar(true);
    sim::At(3000, [] { sim::EndLogonSession(); });
    Result r = RunWith({"--hide-taskbar", "--borderless"});
    EXPECT_TRUE(sim::ProcessEnded());
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowOf(secondary).visible);
    EXPECT_TRUE(sim::CursorShownOver(player));
    const sim::SimWindow& w = sim::WindowOf(player);
    EXPECT_EQ(w.style, platform::kWsOverlappedWindow);
    EXPECT_EQ(w.outer.left, 50);
    EXPECT_EQ(w.outer.right, 50 + 648);
    EXPECT_EQ(w.outer.bottom, 50 + 507);
    ExpectNoGuardLeft();
    EXPECT_EQ(sim::desktop().clockMs, 3000);
}

TEST_F(SessionTest, AHandlerThatCannotBeInstalledIsSaid) {
    Player(640, 480, 2500);
    sim::desktop().consoleHandlerRefused = true;
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                     "that way, it leaves the taskbar and the cursor as they are\n");
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
}

TEST_F(SessionTest, EverySecondaryTaskbarAndOnlyThoseItHid) {
    // A visible secondary taskbar, one hidden before Velmora (left alone), one that goes away
    // (not shown again), and one that comes with a display switched on at 3000.
    Player(640, 480, 4000);
    uintptr_t shown = sim::AddSecondaryTaskbar(true);
    uintptr_t hiddenBefore = sim::AddSecondaryTaskbar(false);
    uintptr_t leaving = sim::AddSecondaryTaskbar(true);
    uintptr_t later = 0;
    bool allHidden = false;
    sim::At(2500, [&] { sim::DestroyWindowAsOwner(leaving); });
    sim::At(3000, [&] {
        later = sim::AddSecondaryTaskbar(false);
        sim::ShowWindowAsShell(later, true);
    });
    sim::At(3001, [&] {
        allHidden = !sim::WindowOf(taskbar).visible && !sim::WindowOf(shown).visible &&
                    !sim::WindowOf(later).visible;
    });
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(allHidden);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowOf(shown).visible);
    EXPECT_TRUE(sim::WindowOf(later).visible);
    EXPECT_FALSE(sim::WindowOf(hiddenBefore).visible);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x" + std::to_string(hiddenBefore)), 0);
    // The guard knew each taskbar before it was hidden: one for the first look, a new one for
    // the one that came later, and the old one ended.
    const auto& calls = sim::desktop().calls;
    std::string first = "StartSelf(--taskbar-guard 100:133000000000000000:1," +
                        std::to_string(leaving) + "," + std::to_string(shown) + ")";
    std::string second = "StartSelf(--taskbar-guard 100:133000000000000000:1," +
                         std::to_string(leaving) + "," + std::to_string(shown) + "," +
                         std::to_string(later) + ")";
    size_t at = Position(calls, first);
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at, Position(calls, "ShowWindow(0x1, 0)"));
    size_t then = Position(calls, second, at);
    ASSERT_NE(then, std::string::npos);
    EXPECT_LT(then, Position(calls, "ShowWindow(0x" + std::to_string(later) + ", 0)"));
    EXPECT_EQ(sim::CountCalls("TerminateProcess"), 2);
    ExpectNoGuardLeft();
}

TEST_F(SessionTest, AGuardThatCannotStartIsSaidOnce) {
    Player(640, 480, 2500);
    sim::desktop().startSelfRefused = true;
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: the taskbar guard could not be started: if Velmora is ended by "
                     "force, run Velmora.exe --show-taskbar\n");
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
}

TEST_F(SessionTest, BorderlessTheMovieFillsTheMonitorAndTheFrameComesBack) {
    // Framed, a 16:9 movie on 1920 x 1080 gets 1065 lines (the tracking limit); without the
    // frame, what the fit asks for: the whole monitor, 1920 x 1080. The style and the rectangle come back at the end, also after an interruption.
    for (bool interrupted : {false, true}) {
        SetUp();
        uintptr_t player = Player(1280, 720, interrupted ? -1 : 4000);
        if (interrupted) sim::ScheduleConsoleEvent(3500, platform::kCtrlCEvent);
        uint32_t during = 0;
        sim::At(3000, [&] { during = sim::WindowOf(player).style; });
        Result r = RunWith({"--borderless", "--run-on", "1"});
        sim::JoinConsoleEvents();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Occurrences(r.out, "resized-movie(size: 1920 x 1080, aspect: 1.78)\n"), 2) << r.out;
        EXPECT_NE(r.out.find("MPlayer has a new position (1280, 0, 1920, 1080)\n"), std::string::npos);
        EXPECT_EQ(during, platform::kWsOverlappedWindow & ~(platform::kWsCaption | platform::kWsThickFrame));
        const sim::SimWindow& w = sim::WindowOf(player);
        if (w.exists) {
            EXPECT_EQ(w.style, platform::kWsOverlappedWindow);
            EXPECT_EQ(w.outer.left, 50);
            EXPECT_EQ(w.outer.top, 50);
            EXPECT_EQ(w.clientWidth(), 1280);
            EXPECT_EQ(w.clientHeight(), 720);
        }
        EXPECT_EQ(interrupted, w.exists);
        // The guard knew how to put the player back before its frame went.
        size_t guard = Position(sim::desktop().calls,
                                "StartSelf(--taskbar-guard 100:133000000000000000::2,13565952,0,50,"
                                "50,1288,747)");
        ASSERT_NE(guard, std::string::npos);
        EXPECT_LT(guard, Position(sim::desktop().calls, "SetWindowLongA(0x2, -16, 0xb0000)"));
    }
    SetUp();
    uintptr_t framed = Player(1280, 720, 4000);
    Result r = RunWith({"--run-on", "1"});
    EXPECT_NE(r.out.find("resized-movie(size: 1920 x 1065, aspect: 1.80)\n"), std::string::npos) << r.out;
    EXPECT_EQ(sim::CountCalls("SetWindowLongA"), 0);
    EXPECT_EQ(sim::WindowOf(framed).style, platform::kWsOverlappedWindow);
}

TEST_F(SessionTest, APlayerThatCannotBeMovedIsSaid) {
    uintptr_t player = Player(640, 480, 2500);
    sim::WindowOf(player).refusesChanges = true;
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: the system does not let Velmora move MPlayer's window: if MPlayer "
                     "runs as administrator, run Velmora as administrator too\n");
    EXPECT_NE(r.out.find("MPlayer has a new position (-4, 9, 1288, 987)\n"
                         "resized-movie(size: 640 x 480, aspect: 1.33)\n"),
              std::string::npos);
}

TEST_F(SessionTest, WhatTellsTheWaitThatThePlayerWent) {
    // The player's window goes at 5000 and its process stays. A window event says so at once;
    // where none comes (Wine), the next safety poll sees it; with neither process handle nor
    // hooks, the 100 ms poll.
    struct Case {
        bool delivered;
        bool refused;
        int64_t endsAt;
    } cases[] = {{true, false, 5000}, {false, false, 7000}, {false, true, 5000}};
    for (const Case& c : cases) {
        SetUp();
        uintptr_t player = Player(640, 480, 5000);
        sim::WindowOf(player).processEndsWithWindow = false;
        sim::desktop().winEventsDelivered = c.delivered;
        sim::desktop().winEventHookRefused = c.refused;
        sim::desktop().processes[sim::WindowOf(player).process].openRefused = c.refused;
        Result r = RunWith({});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sim::desktop().clockMs, c.endsAt) << c.delivered << c.refused;
        EXPECT_EQ(sim::CountCalls("MsgWaitForMultipleObjects(1, 100)"), c.refused ? 30 : 0);
    }
}

TEST_F(SessionTest, FollowFitsTheMovieAgainWhenThePlayerChanges) {
    // The next file of a playlist is 16:9: the player's client becomes 1280 x 720 at 3000.
    // Velmora places it again and moves its three black windows; its own moves are no
    // change to follow. Without --follow nothing of this happens.
    for (bool follow : {true, false}) {
        SetUp();
        uintptr_t player = Player(640, 480, 5000);
        sim::At(3000, [&] { sim::MoveWindowAsUser(player, 100, 100, 1288, 747); });
        Result r = follow ? RunWith({"--follow"}) : RunWith({});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(Occurrences(r.out, "\nmovie(size: "), follow ? 2 : 1) << r.out;
        EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 3);
        EXPECT_EQ(Occurrences(r.out, "done. waiting for MPlayer to finish\n"), 1);
        if (!follow) continue;
        const std::string again =
            "movie(size: 1280 x 720, aspect: 1.78)\n"
            "MPlayer has a new position (-4, 129, 1288, 747)\n"
            "resized-movie(size: 1280 x 720, aspect: 1.78)\n"
            "MPlayer has a new position (-4, 129, 1288, 747)\n"
            "resized-movie(size: 1280 x 720, aspect: 1.78)\n"
            "MPlayer has a new position (-4, 129, 1288, 747)\n"
            "adding black padding windows ...\n"
            "\twindows above / below\n"
            "\twindow on \\\\.\\DISPLAY2\n"
            "finished ...\n";
        EXPECT_EQ(r.out.substr(r.out.size() - again.size()), again);
        // Moved in place: the windows of the first layout, none destroyed before the end.
        const auto& calls = sim::desktop().calls;
        EXPECT_NE(Position(calls, "SetWindowPos(0x3, -1, 0, 0, 1280, 152, 0x10)"), std::string::npos);
        EXPECT_NE(Position(calls, "SetWindowPos(0x4, -1, 0, 872, 1280, 152, 0x10)"), std::string::npos);
        EXPECT_LT(Position(calls, "SetWindowPos(0x4, -1, 0, 872, 1280, 152, 0x10)"),
                  Position(calls, "DestroyWindow(0x3)"));
    }
}

TEST_F(SessionTest, FollowGivesUpOnAPlayerThatKeepsUndoingIt) {
    // Every 300 ms the player goes back where it wants to be: placed three times in a row,
    // then left there with the padding laid around it.
    uintptr_t player = Player(640, 480, 6000);
    for (int k = 0; k < 8; ++k) {
        sim::At(3000 + 300 * k, [player, k] { sim::MoveWindowAsUser(player, 300 + 10 * (k % 2), 300, 648, 507); });
    }
    Result r = RunWith({"--follow"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.out, "\nmovie(size: "), 1 + 3) << r.out;
    EXPECT_EQ(Occurrences(r.out, "adding black padding windows ...\n"), 1 + 3 + 5);
    EXPECT_NE(r.out.find("resized-movie(size: 640 x 480, aspect: 1.33)\n"
                         "MPlayer has a new position (310, 300, 648, 507)\n"
                         "adding black padding windows ...\n"),
              std::string::npos);
}

TEST_F(SessionTest, FollowReadsTheScreensAgainWhenTheyChange) {
    // The second monitor is switched off at 3000 while the movie runs on it: the report again,
    // a line that says so, the movie on monitor 0, and fewer black windows. Screens from a
    // monitor list file do not change.
    Player(640, 480, 5000);
    sim::At(3000, [] {
        sim::desktop().monitors.pop_back();
        sim::BroadcastDisplayChange();
    });
    Result r = RunWith({"--follow", "--run-on", "1"});
    EXPECT_EQ(r.status, 0);
    size_t gone = r.out.find("monitor 1 is gone: running on monitor 0\n"
                             "there are 1 monitors\n"
                             "virtual-screen(size: 1280 x 1024, position: (0, 0))\n"
                             "monitor(id: 0, name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: "
                             "(0, 0), colors: 32 bit, refresh: 60 Hz)\n"
                             "movie(size: 1440 x 1065, aspect: 1.35)\n");
    ASSERT_NE(gone, std::string::npos) << r.out;
    EXPECT_EQ(r.out.substr(r.out.rfind("adding black padding windows ...\n")),
              "adding black padding windows ...\n\twindows above / below\nfinished ...\n");
    // Five windows on the second monitor's layout, two now: three destroyed, none made.
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 5);

    SetUp();
    std::string path = WriteTestFile("follow_list.txt", "a;0;0;1280;1024\nb;1280;0;1920;1080\n");
    Player(640, 480, 5000);
    sim::At(3000, [] {
        sim::desktop().monitors.pop_back();
        sim::BroadcastDisplayChange();
    });
    Result listed = RunWith({"--follow", "--run-on", "1", "--monitor-list", path.c_str()});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(Occurrences(listed.out, "there are 2 monitors"), 1);
    EXPECT_EQ(Occurrences(listed.out, "\nmovie(size: "), 1);
}

TEST_F(SessionTest, AnExtremeMonitorListIsNoUndefinedBehaviour) {
    // The largest numbers a list may hold: everything wraps, in Velmora and in the model.
    std::string path = WriteTestFile("extreme_list.txt",
                                     "a;2147483647;2147483647;2147483647;2147483647\n");
    Player(640, 480, 2500);
    Result r = RunWith({"--monitor-list", path.c_str(), "--follow"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SessionTest, AMirroredMonitorIsNotLaidOverTheMovie) {
    std::string path = WriteTestFile("mirror_list.txt", "a;0;0;1920;1080\nb;0;0;2000;1200\n");
    uintptr_t player = Player(640, 480, 2500);
    platform::Rect movie;
    std::vector<platform::Rect> padding;
    sim::At(2100, [&] {
        const sim::SimWindow& p = sim::WindowOf(player);
        movie = platform::Rect{p.outer.left + 4, p.outer.top + 23, p.outer.right - 4, p.outer.bottom - 4};
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) padding.push_back(w->outer);
    });
    Result r = RunWith({"--monitor-list", path.c_str()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.out, "\twindow on b\n"), 1);
    ASSERT_FALSE(padding.empty());
    for (const platform::Rect& w : padding) {
        bool overlaps = std::max(w.left, movie.left) < std::min(w.right, movie.right) &&
                        std::max(w.top, movie.top) < std::min(w.bottom, movie.bottom);
        EXPECT_FALSE(overlaps) << w.left << "," << w.top << " " << w.right << "," << w.bottom;
    }
}

}  // namespace
