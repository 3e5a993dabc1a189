#include "app/run.h"

#include <gtest/gtest.h>

#include "app/run_fixture.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"

namespace {


TEST_F(RunTest, ACompleteRunInOrder) {
    uintptr_t player = Player(640, 480, 5000);
    size_t paddingSeen = 0;
    bool cursorShownOverPadding = true, cursorShownOverMovie = true, taskbarShown = true;
    sim::At(3000, [&] {
        auto padding = sim::WindowsOfClass("PaddingWndClass");
        paddingSeen = padding.size();
        cursorShownOverPadding = sim::CursorShownOver(padding.front()->id);
        cursorShownOverMovie = sim::CursorShownOver(player);
        taskbarShown = sim::WindowOf(taskbar).visible;
    });
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(kReport) +
                         "movie(size: 640 x 480, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 987)\n"
                         "resized-movie(size: 1280 x 960, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 987)\n"
                         "resized-movie(size: 1280 x 960, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 987)\n"
                         "adding black padding windows ...\n"
                         "\twindows above / below\n"
                         "\twindow on \\\\.\\DISPLAY2\n"
                         "done. waiting for MPlayer to finish\n"
                         "finished ...\n");
    EXPECT_EQ(paddingSeen, 3u);
    EXPECT_FALSE(cursorShownOverPadding);
    EXPECT_FALSE(cursorShownOverMovie);
    EXPECT_FALSE(taskbarShown);
    EXPECT_TRUE(sim::CursorShownOver(player));
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_EQ(sim::desktop().registeredNames, std::vector<std::string>{"PaddingWndClass"});
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(sim::CountCalls("SendMessageA("), 3);
    // The wait ends the moment the player's process does, not at a poll; then 1 ms for the
    // guard's end.
    EXPECT_EQ(sim::desktop().clockMs, 5001);
    EXPECT_EQ(sim::CountCalls("MsgWaitForMultipleObjects(2, 100)"), 0);
    EXPECT_FALSE(sim::WindowOf(player).exists);
    // The teardown, then one more pump; the handler goes last. Window 3 is the one that hears
    // broadcasts, made before the player is looked for.
    const auto& calls = sim::desktop().calls;
    size_t lastDestroyed = 0;
    for (size_t i = 0; i < calls.size(); ++i) {
        if (calls[i].rfind("DestroyWindow(", 0) == 0 && calls[i] != "DestroyWindow(0x3)") lastDestroyed = i;
    }
    EXPECT_NE(Position(calls, "PeekMessageA(0x0, 0, 0, 1)", lastDestroyed), std::string::npos);
    // The lines are out before the handler goes (a close ends the process then), and all of
    // them before the run returns.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"FlushOutput(3000)", "SetConsoleCtrlHandler(remove)",
                                        "FlushOutput(INFINITE)"}));
}

TEST_F(RunTest, TheWaitInDetail) {
    Player(640, 480, 2200);
    Result r = RunWith({"--hide-taskbar"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& calls = sim::desktop().calls;
    // What tells of the player (its moves and titles, its process's end, its windows shown,
    // hidden or minimized) is hooked before the placement, and what tells of our own windows
    // with the first black one.
    const size_t watched = Position(calls, "SetWinEventHook(0x16, 0x17, 202, 0)");
    EXPECT_LT(Position(calls, "SetWinEventHook(0x800b, 0x800c, 202, 0)"), watched);
    EXPECT_LT(Position(calls, "OpenProcess(0x100000, 202)"), watched);
    EXPECT_LT(watched, Position(calls, "SetWindowPos(0x2, 0, -4, 9, 1288, 987, 0x0)"));
    EXPECT_NE(Position(calls, "SetWinEventHook(0x8001, 0x800b, 100, 0)"), std::string::npos);
    // The wait's own calls, after the placement's (each move there once the player answered).
    size_t at = Position(calls, "SetForegroundWindow(0x2)") - 1;
    ASSERT_NE(at, std::string::npos);
    // No raise: the movie's top is at y 32. The player to the front once it answers, before
    // its input is shared, and the foreground known from then on; the taskbar looked up, what
    // tells of the foreground and of windows made anywhere; where the cursor is; a look at
    // whether the player is on the screen, at the foreground and at the black windows; the
    // taskbars looked up again, the shell watched, and the guard before the first hide, which
    // waits until the guard watches; the mouse watched; only then the input shared and the
    // cursor hidden. The player's end ends the wait. At the end the desktop first: the taskbar
    // (the shell no longer watched), the cursor, the black (our windows no longer watched).
    const std::vector<std::string> expected = {
        "SendMessageTimeoutA(0x2, 0x0, 0x2, 200)",
        "SetForegroundWindow(0x2)",
        "GetForegroundWindow()",
        "FindWindowA(Shell_traywnd, null)",
        "SetWinEventHook(0x3, 0x3, 0, 0)",
        "SetWinEventHook(0x8000, 0x8000, 0, 0)",
        "GetCursorPos()",
        "IsWindow(0x2)",
        "IsIconic(0x2)",
        "IsWindowVisible(0x2)",
        "GetForegroundWindow()",
        "IsWindow(0x4)",
        "IsWindowVisible(0x4)",
        "GetWindowRect(0x4)",
        "IsWindow(0x5)",
        "IsWindowVisible(0x5)",
        "GetWindowRect(0x5)",
        "IsWindow(0x6)",
        "IsWindowVisible(0x6)",
        "GetWindowRect(0x6)",
        "FindWindowA(Shell_traywnd, null)",
        "GetWindowThreadProcessId(0x1)",
        "SetWinEventHook(0x8002, 0x8002, 200, 0)",
        "FindWindowExA(0x0, Shell_SecondaryTrayWnd)",
        "StartGuardProgram(--taskbar-guard 100:133000000000000000:1)",
        "CreateNamedEvent(Local\\VelmoraGuard-100-204)",
        "MsgWaitForMultipleObjects(2, 5000)",
        "ShowWindowAsync(0x1, 0)",
        "WatchMouse(on)",
        "AttachThreadInput(101, 203, TRUE)",
        "ShowCursor(FALSE)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "MsgWaitForMultipleObjects(2, 5000)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "IsWindow(0x2)",
        "ShowWindowAsync(0x1, 5)",
        "UnhookWinEvent",
        "ShowCursor(TRUE)",
        "AttachThreadInput(101, 203, FALSE)",
        "SendMessageA(0x4, 0x112, 0xf170, -1)",
        "DestroyWindow(0x4)",
        "SendMessageA(0x5, 0x112, 0xf170, -1)",
        "DestroyWindow(0x5)",
        "SendMessageA(0x6, 0x112, 0xf170, -1)",
        "DestroyWindow(0x6)",
        "UnhookWinEvent",
        "IsWindow(0x2)",
        "TerminateProcess",
    };
    ASSERT_GE(calls.size() - at, expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin() + std::ptrdiff_t(at),
                                       calls.begin() + std::ptrdiff_t(at + expected.size())),
              expected);
    EXPECT_EQ(sim::desktop().clockMs, 2201);  // the player's end, and 1 ms for the guard's
}

TEST_F(RunTest, PlayerGoneBeforeTheWait) {
    Player(640, 480, 2000);  // goes with the second pause
    sim::WindowOf(taskbar).visible = false;
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("MsgWaitForMultipleObjects"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x1, 0)"), 0);
    EXPECT_EQ(sim::CountCalls("StartGuardProgram"), 0);  // nothing was hidden: no guard
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);  // shown again all the same
    EXPECT_NE(r.out.find("done. waiting for MPlayer to finish\nfinished ...\n"), std::string::npos);
}

TEST_F(RunTest, WithoutHideTaskbarTheTaskbarIsOnlyLookedUp) {
    Player(640, 480, 2500);
    bool shownWhileWaiting = false;
    sim::At(2300, [&] { shownWhileWaiting = sim::WindowOf(taskbar).visible; });
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_EQ(sim::CountCalls("FindWindowA(Shell_traywnd, null)"), 1);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x1"), 0);
    EXPECT_EQ(sim::CountCalls("StartGuardProgram"), 0);
}

TEST_F(RunTest, TheTaskbarIsHiddenAgainAsSoonAsTheShellShowsIt) {
    // The shell shows the taskbar at 3000. With window events it is hidden again at once; where
    // hooks are accepted but tell nothing (Wine), at the next safety poll; where hooks are
    // refused, within the 100 ms poll.
    struct Case {
        bool delivered;
        bool refused;
        int64_t lookAt;
        bool hidden;
    } cases[] = {
        {true, false, 3001, true},
        {false, false, 3001, false},
        {false, false, 7001, true},
        {false, true, 3101, true},
    };
    for (const Case& c : cases) {
        SetUp();
        Player(640, 480, 8000);
        sim::desktop().winEventsDelivered = c.delivered;
        sim::desktop().winEventHookRefused = c.refused;
        bool hidden = false;
        sim::At(3000, [&] { sim::ShowWindowAsShell(taskbar, true); });
        sim::At(c.lookAt, [&] { hidden = !sim::WindowOf(taskbar).visible; });
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(hidden, c.hidden) << c.delivered << c.refused << " at " << c.lookAt;
        EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    }
}

TEST_F(RunTest, AMissingTaskbarIsNoError) {
    sim::WindowOf(taskbar).exists = false;
    sim::desktop().zOrder.erase(sim::desktop().zOrder.begin());
    Player(640, 480, 2500);
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    // No shell to hook: the 100 ms poll, 2000 to 2400.
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x0, 0)"), 5);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x0, 5)"), 1);
}

TEST_F(RunTest, RaisesThePaddingWhenTheMovieIsAtTheTop) {
    // A player whose own size limits allow the whole 1080 lines: the movie starts at y 0.
    uintptr_t player = Player(1280, 720, 2500);
    sim::WindowOf(player).allowsAnySize = true;
    Result r = RunWith({"--run-on", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x4, -1, 0, 0, 0, 0, 0x13)"), 1);
    // Then the player is brought to the foreground.
    const auto& calls = sim::desktop().calls;
    size_t raise = Position(calls, "SetWindowPos(0x4, -1, 0, 0, 0, 0, 0x13)");
    EXPECT_NE(Position(calls, "SetForegroundWindow(0x" + std::to_string(player) + ")", raise),
              std::string::npos);
}

TEST_F(RunTest, KeepRunningAndRunOnAll) {
    Player(640, 480, 2500);
    Result kept = RunWith({"--keep-running", "1"});
    EXPECT_EQ(kept.out.find("\twindow on"), std::string::npos);
    EXPECT_EQ(kept.status, 0);

    SetUp();
    Player(1280, 720, 2500);
    Result all = RunWith({"--run-on", "all", "--keep-running", "0"});
    EXPECT_EQ(all.status, 0);
    // 1080 lines of movie would need a window taller than the system allows (1092).
    EXPECT_NE(all.out.find("resized-movie(size: 1920 x 1065"), std::string::npos) << all.out;
    EXPECT_EQ(all.out.find("\twindow on"), std::string::npos);
    EXPECT_NE(all.out.find("\twindows at left / at right\n"), std::string::npos) << all.out;
}

TEST_F(RunTest, ErrorsBeforeThePadding) {
    struct Case {
        std::initializer_list<const char*> words;
        const char* err;
        bool report;
    } cases[] = {
        {{"--bogus"}, "error: argument --bogus: unknown argument\n", false},
        {{"--run-on", "2"}, "error: specified invalid monitor to run on: 2\n", false},
        {{"--mplayer-wnd-name", "Other"}, "error: MPlayer is not running\n", true},
    };
    for (const Case& c : cases) {
        SetUp();
        Player(640, 480, -1);
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, -1);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, c.report ? kReport : "");
        EXPECT_EQ(sim::CountCalls("SetWindowPos"), 0);  // the player is not touched
        EXPECT_EQ(sim::CountCalls("ShowCursor"), 0);
    }
    SetUp();
    Result help = RunWith({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, 13), "use: Velmora ");
}

TEST_F(RunTest, NoMonitorsFromTheSystem) {
    sim::desktop().monitors.clear();
    Player(640, 480, -1);
    Result r = RunWith({});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, "error: Update_Monitors() failed\n");
    EXPECT_EQ(r.out, "");
}

TEST_F(RunTest, MonitorsFromAFile) {
    std::string path = WriteTestFile("run_list.txt", "left;-1280;0;1280;1024\nmain;0;0;1920;1080\n");
    Player(640, 480, 2500);
    Result r = RunWith({"--monitor-list", path.c_str(), "--run-on", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1), "there are 2 monitors in '" + path + "'\n");
    EXPECT_NE(r.out.find("\twindow on left\n"), std::string::npos);
    EXPECT_EQ(sim::CountCalls("GetProcAddress"), 0);  // the system is not asked

    SetUp();
    Result bad = RunWith({"--monitor-list", "missing.txt"});
    EXPECT_EQ(bad.status, -1);
    EXPECT_EQ(bad.err, "error: failed to open 'missing.txt'\n");
}

TEST_F(RunTest, RegistrationRefusedCreatesNoWindow) {
    Player(640, 480, -1);
    sim::desktop().registrationRefused = true;
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, "error: Register_WndClass() failed\n");
    EXPECT_EQ(r.out.substr(r.out.size() - 33), "adding black padding windows ...\n");
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 0);
    EXPECT_EQ(sim::CountCalls("ShowCursor"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x1"), 0);
    // The hook that heard the placement's moves goes with the run.
    for (const sim::SimHook& hook : sim::desktop().hooks) EXPECT_TRUE(hook.removed);
}

TEST_F(RunTest, ARefusedWindowIsNamedAndTheRunGoesOn) {
    Player(640, 480, 2500);
    sim::desktop().refuseCreation = 1;
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "warning: padding window (0, 0, 1280, 32) could not be created\n");
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 3);
    EXPECT_EQ(sim::CountCalls("SendMessageA(0x0, 0x112"), 1);  // the null entry is handed on
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
}

TEST_F(RunTest, AnInterruptionEndsTheWaitAndRestores) {
    // For a close the system ends the process as soon as the handler returns: what the
    // desktop looks like then is all that counts.
    for (uint32_t event : {winapi::kCtrlCEvent, winapi::kCtrlCloseEvent}) {
        SetUp();
        uintptr_t player = Player(640, 480, -1);  // never closes by itself
        sim::ScheduleConsoleEvent(3000, event);
        // Ctrl+C's handler has returned before the desktop goes back; a close's waits for it.
        int32_t returnedAtOnce = -1;
        sim::At(3000, [&] { returnedAtOnce = sim::ConsoleHandlersReturned(); });
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(returnedAtOnce, event == winapi::kCtrlCEvent ? 1 : 0);
        EXPECT_EQ(sim::JoinConsoleEvents(), 1);  // the handler said it handled the event
        EXPECT_EQ(sim::ProcessEnded(), event == winapi::kCtrlCloseEvent);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(r.out.size() - 49),
                  "done. waiting for MPlayer to finish\nfinished ...\n");
        EXPECT_TRUE(sim::WindowOf(taskbar).visible);
        EXPECT_TRUE(sim::CursorShownOver(player));
        EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
        EXPECT_TRUE(sim::WindowOf(player).exists);
        EXPECT_EQ(sim::desktop().clockMs, 3001);  // at once, not at a poll; the guard's end 1 ms
        EXPECT_EQ(sim::CountCalls("TerminateProcess"), 1);  // the guard ends after the restore
    }
}

TEST_F(RunTest, ScreensSwitchedWhileWaitingForThePlayerAreHeard) {
    // Monitor 1 goes at 1.0 s while Velmora waits for the player, which comes at 1.5 s: with
    // or without --follow, the report again, the line for the monitor gone, and the movie on
    // monitor 0, never on the monitor that went.
    const std::string gone = "monitor 1 is gone: running on monitor 0\n"
                             "there are 1 monitors\n"
                             "virtual-screen(size: 1280 x 1024, position: (0, 0))\n"
                             "monitor(id: 0, name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: "
                             "(0, 0), colors: 32 bit, refresh: 60 Hz)\n";
    for (bool follow : {true, false}) {
        SetUp();
        sim::At(1000, [] {
            sim::desktop().monitors.pop_back();
            sim::BroadcastDisplayChange();
        });
        sim::At(1500, [this] { Player(640, 480, 6000); });
        Result r = follow ? RunWith({"--follow", "--run-on", "1", "--wait-for-player", "10"})
                          : RunWith({"--run-on", "1", "--wait-for-player", "10"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("waiting for MPlayer ...\n" + gone +
                             "movie(size: 640 x 480, aspect: 1.33)\n"
                             "MPlayer has a new position (-4, 9, 1288, 987)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(Occurrences(r.out, "\nmovie(size: "), 1) << r.out;
        EXPECT_EQ(r.out.substr(r.out.rfind("adding black padding windows ...\n")),
                  "adding black padding windows ...\n\twindows above / below\n"
                  "done. waiting for MPlayer to finish\nfinished ...\n");
    }
}

TEST_F(RunTest, APlayerThatDoesNotAnswerAtTheStartGetsFiveSeconds) {
    // Hung for a minute before the start: five seconds, then an error and nothing touched.
    uintptr_t hung = Player(640, 480, 9000);
    sim::ThreadOf(sim::WindowOf(hung).thread).hungUntilMs = 60000;
    Result failed = RunWith({"--hide-taskbar", "--borderless"});
    EXPECT_EQ(failed.status, -1);
    EXPECT_EQ(failed.err, "error: MPlayer does not answer\n");
    EXPECT_LE(sim::desktop().clockMs, 5300);
    EXPECT_EQ(sim::WindowOf(hung).style, winapi::kWsOverlappedWindow);  // never touched
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x2"), 0);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    // Hung for two seconds before the start, it is placed once it answers, and gets its frame
    // back at the end.
    SetUp();
    uintptr_t player = Player(640, 480, -1);
    sim::ThreadOf(sim::WindowOf(player).thread).hungUntilMs = 2000;
    sim::ScheduleConsoleEvent(6000, winapi::kCtrlCEvent);
    Result r = RunWith({"--borderless"});
    sim::JoinConsoleEvents();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("finished ...\n"), std::string::npos);
    EXPECT_EQ(sim::WindowOf(player).style, winapi::kWsOverlappedWindow);
    for (const auto& [id, process] : sim::desktop().processes) {
        EXPECT_TRUE(process.arguments.empty() || !process.running) << process.arguments;
    }
}


TEST_F(RunTest, WithFollowAPlayerThatReplacesItsWindowIsServedOn) {
    // The player closes its window at 4 s and its process makes a new one 7 ms later for the
    // next file (800 x 450), as mplayer does; the new one closes at 7 s with the process. With
    // --follow the new window is placed with its own shape, the black and the hidden taskbar
    // stay, and with --borderless its frame goes too; without --follow, or with no new window
    // within a second, the run ends. Another program's window of the same title that comes
    // above the new one is passed over.
    const struct Case {
        std::vector<const char*> words;
        bool newWindow;
        bool servedOn;
        int64_t endsBy;
        bool otherAbove = false;
    } cases[] = {
        {{"--follow", "--hide-taskbar"}, true, true, 7100},
        {{"--follow", "--hide-taskbar", "--borderless"}, true, true, 7100},
        {{"--hide-taskbar"}, true, false, 4100},
        {{"--follow", "--hide-taskbar"}, false, false, 5100},
        {{"--follow", "--hide-taskbar"}, true, true, 7100, true},
    };
    for (const Case& c : cases) {
        SetUp();
        uintptr_t old = Player(640, 480, 4000);
        sim::WindowOf(old).processEndsWithWindow = false;
        uint32_t thread = sim::WindowOf(old).thread;
        uintptr_t next = 0;
        if (c.newWindow) {
            sim::At(4007, [&] {
                next = sim::AddPlayer(kTitle, 100, 100, 800, 450, 4, 23, thread);
                sim::WindowOf(next).vanishAtMs = 7000;
                // Made at once after it: above it when the run looks.
                if (c.otherAbove) {
                    sim::WindowOf(sim::AddPlayer(kTitle, 0, 0, 320, 200)).vanishAtMs = 8000;
                }
            });
        } else {
            sim::At(6000, [&] { sim::WindowOf(old).processEndsWithWindow = true; });
        }
        bool hiddenBetween = false, blackBetween = false, hiddenAfter = false;
        size_t blackAfter = 0;
        uint32_t styleAfter = 0;
        sim::At(4003, [&] {
            hiddenBetween = !sim::WindowOf(taskbar).visible;
            blackBetween = !sim::WindowsOfClass("PaddingWndClass").empty();
        });
        sim::At(6000, [&] {
            hiddenAfter = !sim::WindowOf(taskbar).visible;
            blackAfter = sim::WindowsOfClass("PaddingWndClass").size();
            if (next != 0) styleAfter = sim::WindowOf(next).style;
        });
        Result r = RunWith(c.words);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_LE(sim::desktop().clockMs, c.endsBy) << r.out;
        EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 1);
        EXPECT_EQ(Occurrences(r.out, "MPlayer made a new window: placed again\n"), c.servedOn ? 1 : 0)
            << r.out;
        EXPECT_TRUE(sim::WindowOf(taskbar).visible);
        EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
        if (!c.servedOn) continue;
        EXPECT_TRUE(hiddenBetween);
        EXPECT_TRUE(blackBetween);
        EXPECT_TRUE(hiddenAfter);
        EXPECT_EQ(blackAfter, 3u);  // above and below the 16:9 movie on monitor 0, and monitor 1
        // Fitted by its own shape: 1280 x 720 on monitor 0.
        EXPECT_NE(r.out.find("MPlayer made a new window: placed again\nmovie(size: 800 x 450, "
                             "aspect: 1.78)\n"),
                  std::string::npos)
            << r.out;
        EXPECT_NE(r.out.find("resized-movie(size: 1280 x 720, aspect: 1.78)\n"), std::string::npos);
        bool borderless = c.words.size() == 3;
        EXPECT_EQ((styleAfter & winapi::kWsCaption) == 0, borderless);
    }
}

TEST_F(RunTest, WithFollowTheInputIsTakenApartFromTheThreadItWasSharedWith) {
    // The player's next window is another thread's of its process: the input goes apart from
    // the old window's thread, is shared with the new one's (the cursor hidden over the new
    // movie), and is apart from both at the end.
    uintptr_t old = Player(640, 480, 4000);
    sim::WindowOf(old).processEndsWithWindow = false;
    const uint32_t oldThread = sim::WindowOf(old).thread;
    const uint32_t newThread = 777;
    sim::SimThread made;
    made.id = made.input = newThread;
    made.process = sim::WindowOf(old).process;
    sim::desktop().threads[newThread] = made;
    uintptr_t next = 0;
    sim::At(4007, [&] {
        next = sim::AddPlayer(kTitle, 100, 100, 800, 450, 4, 23, newThread);
        sim::WindowOf(next).vanishAtMs = 7000;
    });
    std::vector<std::pair<uint32_t, uint32_t>> sharedBefore, sharedAfter;
    bool hiddenOverNew = false;
    sim::At(3000, [&] { sharedBefore = sim::desktop().attachments; });
    sim::At(6000, [&] {
        sharedAfter = sim::desktop().attachments;
        hiddenOverNew = !sim::CursorShownOver(next);
    });
    Result r = RunWith({"--follow"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Occurrences(r.out, "MPlayer made a new window: placed again\n"), 1) << r.out;
    using Pairs = std::vector<std::pair<uint32_t, uint32_t>>;
    EXPECT_EQ(sharedBefore, (Pairs{{sim::kOwnThread, oldThread}}));
    EXPECT_EQ(sharedAfter, (Pairs{{sim::kOwnThread, newThread}}));
    EXPECT_TRUE(hiddenOverNew);
    EXPECT_TRUE(sim::desktop().attachments.empty());
    EXPECT_TRUE(sim::CursorShownOver(old));
}

}  // namespace
