// The taskbars while the movie plays: a shell that restarts, with a new main taskbar, the
// guard that must watch before any is hidden, and a shell or player that stops answering.
#include "desktop/win32/win32_taskbars.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "app/run_fixture.h"

namespace {

class TaskbarTest : public RunTest {};

TEST_F(TaskbarTest, TheTaskbarOfARestartedShellIsHiddenToo) {
    // The shell ends at 3000 and a new one starts: its new taskbar is hidden at once on its
    // "TaskbarCreated" broadcast, the new shell is watched, the guard knows the new taskbar
    // before it is hidden, and it is shown at the end. Without the broadcast the next look
    // (5 s at most) finds it.
    for (bool broadcast : {true, false}) {
        SetUp();
        uintptr_t player = Player(640, 480, 12000);
        uintptr_t fresh = 0;
        bool hiddenSoon = false;
        sim::At(3000, [&] {
            sim::DestroyWindowAsOwner(taskbar);
            sim::desktop().shellThread = 0;  // another process
            fresh = sim::AddTaskbar(true);
            if (broadcast) sim::BroadcastRegisteredMessage("TaskbarCreated");
        });
        sim::At(broadcast ? 3001 : 8100, [&] { hiddenSoon = !sim::WindowOf(fresh).visible; });
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_TRUE(hiddenSoon) << broadcast;
        EXPECT_TRUE(sim::WindowOf(fresh).visible);
        const auto& calls = sim::desktop().calls;
        std::string id = std::to_string(fresh);
        size_t told = Position(calls, "StartGuardProgram(--taskbar-guard 100:133000000000000000:" + id + ")");
        ASSERT_NE(told, std::string::npos);
        char hidden[48];
        std::snprintf(hidden, sizeof hidden, "ShowWindowAsync(0x%zx, 0)", size_t(fresh));
        EXPECT_LT(told, Position(calls, hidden));
        uint32_t shell = sim::WindowOf(fresh).process;
        EXPECT_NE(Position(calls, "SetWinEventHook(0x8002, 0x8002, " + std::to_string(shell) + ", 0)"),
                  std::string::npos);
        EXPECT_FALSE(sim::WindowOf(player).exists);
    }
}

TEST_F(TaskbarTest, NothingIsHiddenBeforeTheGuardWatches) {
    // The guard says it watches 300 ms after its start: the taskbar is hidden only then. One
    // that never says so costs 5 s and one warning, and the run goes on as without a guard;
    // one that could not be placed outside Velmora's process tree is said once too.
    struct Case {
        bool answers;
        winapi::GuardParent parent;
        int64_t hiddenAt;
        const char* err;
    } cases[] = {
        {true, winapi::GuardParent::Shell, 300, ""},
        {true, winapi::GuardParent::NoShell, 300, ""},
        {false, winapi::GuardParent::Shell, 5000,
         "warning: the taskbar guard did not start in time: if Velmora is ended by force, run "
         "Velmora.exe --show-taskbar\n"},
        {true, winapi::GuardParent::Refused, 300,
         "warning: the guard could not be started outside Velmora's process tree: ending that "
         "tree ends the guard too\n"},
    };
    // A guard that ends as it starts costs no wait, and is said.
    {
        SetUp();
        Player(640, 480, 4000);
        sim::desktop().guardEndsAtOnce = true;
        int64_t hidden = -1;
        for (int64_t at = 2000; at < 4000; at += 10) {
            sim::At(at, [&, at] { if (hidden < 0 && !sim::WindowOf(taskbar).visible) hidden = at; });
        }
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(r.err, "warning: the taskbar guard ended as it started: if Velmora is ended by "
                         "force, run Velmora.exe --show-taskbar\n");
        EXPECT_GE(hidden, 0);
        EXPECT_LE(hidden, 2020);
    }
    for (const Case& c : cases) {
        SetUp();
        Player(640, 480, 9000);
        sim::desktop().guardSignalsReady = c.answers;
        sim::desktop().guardReadyAfterMs = 300;
        sim::desktop().guardParent = c.parent;
        // The moments of the guard's start and of the hide, looked at every 50 ms.
        int64_t started = -1, hidden = -1;
        for (int64_t at = 2000; at < 9000; at += 50) {
            sim::At(at, [&, at] {
                if (started < 0 && sim::CountCalls("StartGuardProgram(") > 0) started = at;
                if (hidden < 0 && !sim::WindowOf(taskbar).visible) hidden = at;
            });
        }
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        ASSERT_GE(started, 0);
        ASSERT_GE(hidden, 0);
        EXPECT_GE(hidden - started, c.hiddenAt - 50) << c.hiddenAt;
        EXPECT_LE(hidden - started, c.hiddenAt + 100) << c.hiddenAt;
        EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    }
}

TEST_F(TaskbarTest, TheOldGuardGoesOnlyOnceTheNewOneWatches) {
    // A taskbar that comes at 3 s needs a new guard; one that ends as it starts, or never says
    // that it watches, leaves the old one watching (a late one is ended), with one line.
    for (bool ends : {true, false}) {
        SetUp();
        Player(640, 480, ends ? 4000 : 9000);
        sim::At(2999, [ends] {
            sim::desktop().guardEndsAtOnce = ends;
            sim::desktop().guardSignalsReady = false;
        });
        sim::At(3000, [] { sim::AddSecondaryTaskbar(true); });
        std::vector<std::string> running;
        sim::At(ends ? 3500 : 8100, [&] {
            for (const auto& [id, process] : sim::desktop().processes) {
                if (!process.arguments.empty() && process.running) running.push_back(process.arguments);
            }
        });
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(r.status, 0);
        // The first one, which knows the main taskbar alone.
        EXPECT_EQ(running, std::vector<std::string>{"--taskbar-guard 100:133000000000000000:1"}) << ends;
        EXPECT_NE(r.err.find(ends ? "ended as it started" : "did not start in time"),
                  std::string::npos)
            << r.err;
        for (const auto& [id, process] : sim::desktop().processes) {
            EXPECT_TRUE(process.arguments.empty() || !process.running) << process.arguments;
        }
    }
}

}  // namespace

namespace {

class HungTest : public RunTest {};

TEST_F(HungTest, AHungShellOrPlayerNeverHoldsTheWaitUp) {
    // The shell stops answering from 1 s to 60 s: the hide and the show are posted and done
    // when it answers again, and the run ends with the player at 4 s, not after the shell.
    uint32_t shellThread = sim::WindowOf(taskbar).thread;
    sim::ThreadOf(shellThread).hungUntilMs = 60000;
    Player(640, 480, 4000);
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(sim::desktop().clockMs, 10000);
    EXPECT_NE(r.out.find("finished ...\n"), std::string::npos);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x1"), 0);  // nothing that waits for the shell
    winapi::Sleep(60000 - uint32_t(sim::desktop().clockMs));
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);  // shown once it answered

    // A player that hangs from 3 s on while --follow has a new size to fit: it is neither
    // moved nor raised while it hangs, and Ctrl+C at 4 s ends the run at once, everything
    // put back.
    SetUp();
    uintptr_t player = Player(640, 480, -1);
    sim::At(3000, [&] {
        sim::MoveWindowAsUser(player, 100, 100, 1288, 747);
        sim::ThreadOf(sim::WindowOf(player).thread).hungUntilMs = 600000;
    });
    sim::ScheduleConsoleEvent(4000, winapi::kCtrlCEvent);
    Result hung = RunWith({"--follow", "--hide-taskbar"});
    sim::JoinConsoleEvents();
    EXPECT_EQ(hung.status, 0) << hung.err;
    EXPECT_LT(sim::desktop().clockMs, 5000);
    EXPECT_EQ(Occurrences(hung.out, "\nmovie(size: "), 1) << hung.out;
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
}

}  // namespace
