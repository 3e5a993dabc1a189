// A movie's session where only Windows does it so, on the simulated Windows: the cursor over
// threads that share their input, a held output, the logoff, the console's handler, every
// taskbar and its guard, the player's frame and its styles, a player that hangs or may not be
// moved, what tells the wait of the player's end, screens that cannot be read, a player that
// clamps its own size. What every desktop does is tested once for all in movie_test.cpp.
#include "runs/session.h"

#include <gtest/gtest.h>

#include "runs/session_fixture.h"

namespace {

constexpr uint32_t kCtrlAlt = winapi::kModControl | winapi::kModAlt;

class SessionTest : public SessionFixture {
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
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(overMovie);
    EXPECT_FALSE(overPadding);
    EXPECT_EQ(sim::CountCalls("AttachThreadInput(101, 203, FALSE)"), 0);
    EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
}

TEST_F(SessionTest, AHeldOutputHoldsNeitherThePlayersInputNorThePutBack) {
    // From 2.5 s (the wait has begun) the console is held (the user selected text in it) until 60 s. --follow's lines
    // for the next file at 3 s cannot go out; the player's keys at 3.5 s and 4 s must get
    // through at once all the same, as its input is shared with Velmora's thread, and its end at
    // 5 s must put the taskbar back then. Every line comes out, in order, once the console
    // takes them. With no writer thread the same lines hold the thread that shares the input.
    std::string unheld;
    for (bool held : {false, true}) {
        for (bool writer : {true, false}) {
            if (!held && !writer) continue;
            SetUp();
            sim::desktop().outputWriterRefused = !writer;
            uintptr_t player = Player(640, 480, 5000);
            uint32_t playerThread = sim::WindowOf(player).thread;
            sim::At(3000, [player] { sim::MoveWindowAsUser(player, 100, 100, 1288, 747); });
            sim::SendInput(playerThread, 3500);
            sim::SendInput(playerThread, 4000);
            bool taskbarBack = false;
            sim::At(5500, [&] { taskbarBack = sim::WindowOf(taskbar).visible; });
            if (held) {
                withOutput = [](FILE* out) {
                    sim::At(2500, [out] { sim::desktop().outputBlockedUntil[out] = 60000; });
                };
            }
            Served r = Serve({.settings = {.hideTaskbar = true, .follow = true}});
            const std::vector<sim::SimInput>& inputs = sim::desktop().inputs;
            ASSERT_EQ(inputs.size(), 2u);
            if (writer) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(inputs[0].deliveredMs, 3500);
                EXPECT_EQ(inputs[1].deliveredMs, 4000);
                EXPECT_EQ(taskbarBack, held);  // the unheld run is over by then
                EXPECT_EQ(Occurrences(r.out, "\nmovie(size: "), 2) << r.out;
                if (!held) unheld = r.out;
                EXPECT_EQ(r.out, unheld);
                if (held) {
                    EXPECT_GE(sim::desktop().clockMs, 60000);  // the end waited for them
                }
            } else {
                EXPECT_GE(inputs[0].deliveredMs, 60000);
                EXPECT_FALSE(taskbarBack);
            }
            EXPECT_TRUE(sim::WindowOf(taskbar).visible);
            EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
            ExpectNoGuardLeft();
        }
    }
}

TEST_F(SessionTest, TheEndOfTheSessionPutsEverythingBackAtOnce) {
    // A console program with windows gets WM_ENDSESSION instead of a console event, and the
    // system may end it as soon as its windows have answered.
    uintptr_t player = Player(640, 480, -1);
    uintptr_t secondary = sim::AddSecondaryTaskbar(true);
    sim::At(3000, [] { sim::EndLogonSession(); });
    Served r = Serve({.settings = {.hideTaskbar = true}, .borderless = true});
    EXPECT_TRUE(sim::ProcessEnded());
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowOf(secondary).visible);
    EXPECT_TRUE(sim::CursorShownOver(player));
    const sim::SimWindow& w = sim::WindowOf(player);
    EXPECT_EQ(w.style, winapi::kWsOverlappedWindow);
    EXPECT_EQ(w.outer.left, 50);
    EXPECT_EQ(w.outer.right, 50 + 648);
    EXPECT_EQ(w.outer.bottom, 50 + 507);
    ExpectNoGuardLeft();
    EXPECT_EQ(sim::desktop().clockMs, 3001);  // the guard's end takes 1 ms
}

TEST_F(SessionTest, AHandlerThatCannotBeInstalledIsSaid) {
    Player(640, 480, 2500);
    sim::desktop().consoleHandlerRefused = true;
    Served r = Serve({.settings = {.hideTaskbar = true}});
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
    Served r = Serve({.settings = {.hideTaskbar = true}});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(allHidden);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowOf(shown).visible);
    EXPECT_TRUE(sim::WindowOf(later).visible);
    EXPECT_FALSE(sim::WindowOf(hiddenBefore).visible);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x" + std::to_string(hiddenBefore)), 0);
    // The guard knew each taskbar before it was hidden: one for the first look, a new one for
    // the one that came later, and the old one ended.
    const auto& calls = sim::desktop().calls;
    std::string first = "StartGuardProgram(--taskbar-guard 100:133000000000000000:1," +
                        std::to_string(leaving) + "," + std::to_string(shown) + ")";
    std::string second = "StartGuardProgram(--taskbar-guard 100:133000000000000000:1," +
                         std::to_string(leaving) + "," + std::to_string(shown) + "," +
                         std::to_string(later) + ")";
    size_t at = Position(calls, first);
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(at, Position(calls, "ShowWindowAsync(0x1, 0)"));
    size_t then = Position(calls, second, at);
    ASSERT_NE(then, std::string::npos);
    EXPECT_LT(then, Position(calls, "ShowWindowAsync(0x" + std::to_string(later) + ", 0)"));
    // Each guard starts while the input is apart from the player's (a process start can take
    // long): the first before it is shared, the second with it taken apart and shared again.
    const std::string attach = "AttachThreadInput(101, 203, TRUE)";
    const std::string detach = "AttachThreadInput(101, 203, FALSE)";
    EXPECT_LT(at, Position(calls, attach));
    size_t detached = Position(calls, detach);
    EXPECT_LT(detached, then);
    EXPECT_EQ(Position(calls, attach, detached), Position(calls, attach, then));
    EXPECT_NE(Position(calls, attach, then), std::string::npos);
    EXPECT_EQ(sim::CountCalls("TerminateProcess"), 2);
    ExpectNoGuardLeft();
}

TEST_F(SessionTest, AGuardThatCannotStartIsSaidOnce) {
    Player(640, 480, 2500);
    sim::desktop().guardStartRefused = true;
    Served r = Serve({.settings = {.hideTaskbar = true}});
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
        if (interrupted) sim::ScheduleConsoleEvent(3500, winapi::kCtrlCEvent);
        uint32_t during = 0;
        sim::At(3000, [&] { during = sim::WindowOf(player).style; });
        Served r = Serve({.settings = {.runOn = 1}, .borderless = true});
        sim::JoinConsoleEvents();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Occurrences(r.out, "resized-movie(size: 1920 x 1080, aspect: 1.78)\n"), 2) << r.out;
        EXPECT_NE(r.out.find("MPlayer has a new position (1280, 0, 1920, 1080)\n"), std::string::npos);
        EXPECT_EQ(during, winapi::kWsOverlappedWindow & ~(winapi::kWsCaption | winapi::kWsThickFrame));
        const sim::SimWindow& w = sim::WindowOf(player);
        if (w.exists) {
            EXPECT_EQ(w.style, winapi::kWsOverlappedWindow);
            EXPECT_EQ(w.outer.left, 50);
            EXPECT_EQ(w.outer.top, 50);
            EXPECT_EQ(w.clientWidth(), 1280);
            EXPECT_EQ(w.clientHeight(), 720);
        }
        EXPECT_EQ(interrupted, w.exists);
        // The guard knew how to put the player back before its frame went.
        size_t guard = Position(sim::desktop().calls,
                                "StartGuardProgram(--taskbar-guard 100:133000000000000000::2,13565952,0,50,"
                                "50,1288,747)");
        ASSERT_NE(guard, std::string::npos);
        EXPECT_LT(guard, Position(sim::desktop().calls, "SetWindowLongA(0x2, -16, 0xb0000)"));
    }
    SetUp();
    uintptr_t framed = Player(1280, 720, 4000);
    Served r = Serve({.settings = {.runOn = 1}});
    EXPECT_NE(r.out.find("resized-movie(size: 1920 x 1065, aspect: 1.80)\n"), std::string::npos) << r.out;
    EXPECT_EQ(sim::CountCalls("SetWindowLongA"), 0);
    EXPECT_EQ(sim::WindowOf(framed).style, winapi::kWsOverlappedWindow);
}

TEST_F(SessionTest, AHungPlayerHoldsNothingUp) {
    // The player's thread stops answering at some moment, for a minute: every call that would
    // wait for it is left out, so that nothing holds Velmora more than a second. At the end the
    // desktop comes back first and at once (the black, the taskbar, the cursor); the frame that
    // the player could not take back is left to the guard, which gives it back once the player
    // answers again, and a line says so.
    struct Case {
        const char* what;
        int64_t hangsAt;
        const char* end;  // "ctrl-c" or "logoff"
        int64_t endsBy;
        int status;
        const char* err;
    } cases[] = {
        {"hangs during the placement", 500, "ctrl-c", 5001, 0,
         "warning: MPlayer does not answer: its caption and frame come back once it does\n"},
        {"hangs during the movie, Ctrl+C", 3000, "ctrl-c", 5001, 0,
         "warning: MPlayer does not answer: its caption and frame come back once it does\n"},
        {"hangs during the movie, logoff", 3000, "logoff", 5001, 0,
         "warning: MPlayer does not answer: its caption and frame come back once it does\n"},
    };
    for (const Case& c : cases) {
        SetUp();
        uintptr_t player = Player(640, 480, -1);
        uint32_t thread = sim::WindowOf(player).thread;
        auto hang = [thread] { sim::ThreadOf(thread).hungUntilMs = 60000; };
        sim::At(c.hangsAt, hang);
        if (std::string(c.end) == "ctrl-c") sim::ScheduleConsoleEvent(5000, winapi::kCtrlCEvent);
        if (std::string(c.end) == "logoff") sim::At(5000, [] { sim::EndLogonSession(); });
        Served r = Serve({.settings = {.hideTaskbar = true}, .borderless = true});
        sim::JoinConsoleEvents();
        EXPECT_EQ(r.status, c.status) << c.what << r.err;
        EXPECT_EQ(r.err, c.err) << c.what;
        EXPECT_LE(sim::desktop().clockMs, c.endsBy) << c.what;
        EXPECT_TRUE(sim::WindowOf(taskbar).visible) << c.what;
        EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty()) << c.what;
        EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0) << c.what;
        const sim::SimWindow& w = sim::WindowOf(player);
        EXPECT_EQ(w.style & winapi::kWsCaption, 0u) << c.what;  // the guard's to give back
        bool guardLeft = false;
        for (const auto& [id, process] : sim::desktop().processes) {
            guardLeft = guardLeft || (!process.arguments.empty() && process.running &&
                                      process.arguments.find(":2,") != std::string::npos);
        }
        EXPECT_TRUE(guardLeft) << c.what;
    }
}

TEST_F(SessionTest, APlayerThatCannotBeMovedIsSaid) {
    uintptr_t player = Player(640, 480, 2500);
    sim::WindowOf(player).refusesChanges = true;
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: the system does not let Velmora move MPlayer's window: if MPlayer "
                     "runs as administrator, run Velmora as administrator too\n");
    EXPECT_NE(r.out.find("MPlayer has a new position (-4, 9, 1288, 987)\n"
                         "resized-movie(size: 640 x 480, aspect: 1.33)\n"),
              std::string::npos);
}

TEST_F(SessionTest, WhatTellsTheWaitThatThePlayerWent) {
    // The player's window goes at 5500 and its process stays. A window event says so at once;
    // where none comes (Wine), the next light look, a second at most; with neither process
    // handle nor hooks, the 100 ms poll.
    struct Case {
        bool delivered;
        bool refused;
        int64_t endsAt;
    } cases[] = {{true, false, 5500}, {false, false, 6000}, {false, true, 5500}};
    for (const Case& c : cases) {
        SetUp();
        uintptr_t player = Player(640, 480, 5500);
        sim::WindowOf(player).processEndsWithWindow = false;
        sim::desktop().winEventsDelivered = c.delivered;
        sim::desktop().winEventHookRefused = c.refused;
        sim::desktop().processes[sim::WindowOf(player).process].openRefused = c.refused;
        Served r = Serve({});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(sim::desktop().clockMs, c.endsAt) << c.delivered << c.refused;
        EXPECT_EQ(sim::CountCalls("MsgWaitForMultipleObjects(1, 100)"), c.refused ? 35 : 0);
    }
}

TEST_F(SessionTest, ScreensThatCannotBeReadAfterAChangeAreKept) {
    // None for a moment after a display change: the run keeps those it has, and says nothing of
    // it.
    Player(640, 480, 5000);
    sim::At(3000, [] {
        sim::desktop().monitors.clear();
        sim::BroadcastDisplayChange();
    });
    Served kept = Serve({.settings = {.follow = true, .runOn = 1}});
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(kept.err, "");
    EXPECT_EQ(Occurrences(kept.out, "there are 2 monitors"), 1);
    EXPECT_EQ(Occurrences(kept.out, "\nmovie(size: "), 1);
}

TEST_F(SessionTest, AnExtremeMonitorListIsNoUndefinedBehaviour) {
    // The largest numbers a list may hold: everything wraps, in Velmora and in the model.
    std::string path = WriteTestFile("extreme_list.txt",
                                     "a;2147483647;2147483647;2147483647;2147483647\n");
    Player(640, 480, 2500);
    Served r = Serve({.settings = {.follow = true}, .monitorList = path.c_str()});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(SessionTest, AMirroredMonitorIsNotLaidOverTheMovie) {
    std::string path = WriteTestFile("mirror_list.txt", "a;0;0;1920;1080\nb;0;0;2000;1200\n");
    uintptr_t player = Player(640, 480, 2500);
    winapi::Rect movie;
    std::vector<winapi::Rect> padding;
    sim::At(2100, [&] {
        const sim::SimWindow& p = sim::WindowOf(player);
        movie = winapi::Rect{p.outer.left + 4, p.outer.top + 23, p.outer.right - 4, p.outer.bottom - 4};
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) padding.push_back(w->outer);
    });
    Served r = Serve({.monitorList = path.c_str()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.out, "\twindow on b\n"), 1);
    ASSERT_FALSE(padding.empty());
    for (const winapi::Rect& w : padding) {
        bool overlaps = std::max(w.left, movie.left) < std::min(w.right, movie.right) &&
                        std::max(w.top, movie.top) < std::min(w.bottom, movie.bottom);
        EXPECT_FALSE(overlaps) << w.left << "," << w.top << " " << w.right << "," << w.bottom;
    }
}

TEST_F(SessionTest, FollowKeepsTheMoviesShapeUntilThePlayerChangesItsSize) {
    // A player that holds its client at 700 lines takes 1280 x 700 for a 16:9 movie. Placed
    // again (back from a minimize), the fit is the movie's 16:9 again, not the 1280 x 700 that
    // the last fit left: the error does not grow with each placement.
    uintptr_t player = Player(1280, 720, 8000);
    sim::SimWindow& w = sim::WindowOf(player);
    w.response = sim::PlayerResponse::Clamps;
    w.maxClientHeight = 700;
    sim::At(3000, [&] { sim::ShowWindowAsUser(player, winapi::kSwMinimize); });
    sim::At(5000, [&] { sim::ShowWindowAsUser(player, winapi::kSwRestore); });
    Served r = Serve({.settings = {.follow = true}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("MPlayer is back\n"
                         "movie(size: 1280 x 700, aspect: 1.83)\n"
                         "MPlayer has a new position (-4, 129, 1288, 747)\n"),
              std::string::npos)
        << r.out;
}

TEST_F(SessionTest, TheFrameComesBackWhateverStateThePlayerIsIn) {
    // Borderless, then minimized, maximized or disabled by a modal dialog at the end: caption
    // and sizing frame come back, the state stays, and the rectangle a restore gives back is
    // the one the player had before Velmora.
    const uint32_t framed = winapi::kWsOverlappedWindow;
    for (int state : {0, 1, 2}) {
        SetUp();
        uintptr_t player = Player(640, 480, -1);
        sim::At(3000, [&] {
            sim::SimWindow& w = sim::WindowOf(player);
            if (state == 0) sim::ShowWindowAsUser(player, winapi::kSwMinimize);
            if (state == 1) sim::ShowWindowAsUser(player, winapi::kSwShowMaximized);
            if (state == 2) w.style |= winapi::kWsDisabled;
        });
        sim::ScheduleConsoleEvent(3500, winapi::kCtrlCEvent);
        Served r = Serve({.borderless = true});
        sim::JoinConsoleEvents();
        EXPECT_EQ(r.status, 0) << r.err;
        sim::SimWindow& w = sim::WindowOf(player);
        uint32_t stateBits = state == 0 ? winapi::kWsMinimize
                             : state == 1 ? winapi::kWsMaximize
                                          : winapi::kWsDisabled;
        EXPECT_EQ(w.style & ~stateBits, framed) << state;
        EXPECT_EQ(w.style & stateBits, stateBits) << state;
        if (state == 2) w.style &= ~winapi::kWsDisabled;  // the dialog closes
        sim::ShowWindowAsUser(player, winapi::kSwRestore);
        EXPECT_EQ(w.outer.left, 50) << state;
        EXPECT_EQ(w.outer.top, 50) << state;
        EXPECT_EQ(w.outer.right, 50 + 648) << state;
        EXPECT_EQ(w.outer.bottom, 50 + 507) << state;
        EXPECT_EQ(w.clientWidth(), 640) << state;
    }
}

}  // namespace
