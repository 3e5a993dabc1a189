#include "app/run.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "monitors/multimon.h"
#include "platform/sim_desktop.h"
#include "test_util.h"

namespace {

const char kTitle[] = "MPlayer - The Movie Player";

struct Result {
    int status;
    std::string out;
    std::string err;
};

class RunTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        ResetMultiMonApiForTesting();
        sim::AddMonitor({0, 0, 1280, 1024}, true, "\\\\.\\DISPLAY1", 32, 60);
        sim::AddMonitor({1280, 0, 3200, 1080}, false, "\\\\.\\DISPLAY2", 24, 75);
        taskbar = sim::AddTaskbar(true);
    }

    Result RunWith(std::initializer_list<const char*> words) {
        Arguments arguments(words);
        Capture out, err;
        Result result;
        result.status = ::Run(arguments.count(), arguments.vector(), out.file(), err.file());
        result.out = out.Text();
        result.err = err.Text();
        return result;
    }

    // A player that is closed when the clock reaches closeAtMs.
    uintptr_t Player(int32_t clientWidth, int32_t clientHeight, int64_t closeAtMs) {
        uintptr_t id = sim::AddPlayer(kTitle, 50, 50, clientWidth, clientHeight);
        sim::WindowOf(id).vanishAtMs = closeAtMs;
        return id;
    }

    uintptr_t taskbar = 0;
};

const char kReport[] =
    "there are 2 monitors\n"
    "virtual-screen(size: 3200 x 1080, position: (0, 0))\n"
    "monitor(id: 0, name: '\\\\.\\DISPLAY1', size: 1280 x 1024, position: (0, 0), colors: 32 bit, "
    "refresh: 60 Hz)\n"
    "monitor(id: 1, name: '\\\\.\\DISPLAY2', size: 1920 x 1080, position: (1280, 0), colors: 24 "
    "bit, refresh: 75 Hz)\n";

TEST_F(RunTest, ACompleteRunInOrder) {
    uintptr_t player = Player(640, 480, 5000);
    size_t paddingSeen = 0;
    bool cursorHiddenWhileWaiting = false;
    sim::desktop().onSleep = [&](sim::Desktop& desktop) {
        if (desktop.clockMs == 3000) {
            paddingSeen = sim::WindowsOfClass("PaddingWndClass").size();
            cursorHiddenWhileWaiting = desktop.cursorCount == -1;
        }
    };
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, std::string(kReport) +
                         "movie(size: 640 x 480, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 986)\n"
                         "resized-movie(size: 1280 x 959, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 986)\n"
                         "resized-movie(size: 1280 x 959, aspect: 1.33)\n"
                         "MPlayer has a new position (-4, 9, 1288, 986)\n"
                         "adding black padding windows ...\n"
                         "\twindows above / below\n"
                         "\twindow on \\\\.\\DISPLAY2\n"
                         "done. waiting for MPlayer to finish\n"
                         "finished ...\n");
    EXPECT_EQ(paddingSeen, 3u);
    EXPECT_TRUE(cursorHiddenWhileWaiting);
    EXPECT_EQ(sim::desktop().cursorCount, 0);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_EQ(sim::desktop().registeredNames, std::vector<std::string>{"PaddingWndClass"});
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(sim::CountCalls("SendMessageA("), 3);
    // Two pauses of placement, then polls of 100 ms until the player went at 5000 ms.
    EXPECT_EQ(sim::desktop().clockMs, 5000);
    EXPECT_EQ(sim::CountCalls("Sleep(100)"), 30);
    EXPECT_FALSE(sim::WindowOf(player).exists);
    // The last of the calls: teardown, then one more pump.
    const auto& calls = sim::desktop().calls;
    EXPECT_EQ(calls.back(), "SetConsoleCtrlHandler(remove)");
    EXPECT_EQ(calls[calls.size() - 2], "PeekMessageA(0x0, 0, 0, 1)");
}

TEST_F(RunTest, TheWaitInDetail) {
    Player(640, 480, 2200);
    Result r = RunWith({"--hide-taskbar"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto& calls = sim::desktop().calls;
    auto at = std::find(calls.begin(), calls.end(), "ShowCursor(FALSE)");
    ASSERT_NE(at, calls.end());
    // No raise: the movie's top is at y 32. Then the player to the front, then the taskbar.
    const std::vector<std::string> expected = {
        "ShowCursor(FALSE)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "SetForegroundWindow(0x2)",
        "FindWindowA(Shell_traywnd, null)",
        "IsWindow(0x2)",
        "ShowWindow(0x1, 0)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "Sleep(100)",
        "IsWindow(0x2)",
        "ShowWindow(0x1, 0)",
        "PeekMessageA(0x0, 0, 0, 1)",
        "Sleep(100)",
        "IsWindow(0x2)",
        "ShowWindow(0x1, 5)",
        "ShowCursor(TRUE)",
    };
    ASSERT_GE(size_t(calls.end() - at), expected.size());
    EXPECT_EQ(std::vector<std::string>(at, at + expected.size()), expected);
}

TEST_F(RunTest, PlayerGoneBeforeTheWait) {
    Player(640, 480, 2000);  // goes with the second pause
    sim::WindowOf(taskbar).visible = false;
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("Sleep(100)"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x1, 0)"), 0);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);  // shown again all the same
    EXPECT_NE(r.out.find("done. waiting for MPlayer to finish\nfinished ...\n"), std::string::npos);
}

TEST_F(RunTest, WithoutHideTaskbarTheTaskbarIsOnlyLookedUp) {
    Player(640, 480, 2500);
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("FindWindowA(Shell_traywnd, null)"), 1);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x1"), 0);
}

TEST_F(RunTest, TheTaskbarIsHiddenAgainWithinOnePoll) {
    Player(640, 480, 4000);
    bool hiddenAfterShell = false;
    sim::desktop().onSleep = [&](sim::Desktop& desktop) {
        sim::SimWindow& bar = sim::WindowOf(taskbar);
        if (desktop.clockMs == 3000) bar.visible = true;   // the shell shows it again
        if (desktop.clockMs == 3100) hiddenAfterShell = !bar.visible;
    };
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(hiddenAfterShell);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
}

TEST_F(RunTest, AMissingTaskbarIsNoError) {
    sim::WindowOf(taskbar).exists = false;
    sim::desktop().zOrder.erase(sim::desktop().zOrder.begin());
    Player(640, 480, 2500);
    Result r = RunWith({"--hide-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x0, 0)"), 5);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x0, 5)"), 1);
}

TEST_F(RunTest, RaisesThePaddingWhenTheMovieIsAtTheTop) {
    uintptr_t player = Player(1280, 720, 2500);
    Result r = RunWith({"--run-on", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x3, -1, 0, 0, 0, 0, 0x13)"), 1);
    // Then the player is brought to the foreground.
    const auto& calls = sim::desktop().calls;
    auto raise = std::find(calls.begin(), calls.end(), "SetWindowPos(0x3, -1, 0, 0, 0, 0, 0x13)");
    auto front = std::find(raise, calls.end(), "SetForegroundWindow(0x" + std::to_string(player) + ")");
    EXPECT_NE(front, calls.end());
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
    EXPECT_NE(all.out.find("resized-movie(size: 1920 x 1080"), std::string::npos) << all.out;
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
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x1"), 0);
}

TEST_F(RunTest, ARefusedWindowLeavesTheRunGoing) {
    Player(640, 480, 2500);
    sim::desktop().refuseCreation = 1;
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 3);
    EXPECT_EQ(sim::CountCalls("SendMessageA(0x0, 0x112"), 1);  // the null entry is handed on
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
}

TEST_F(RunTest, AnInterruptionEndsTheWaitAndRestores) {
    for (uint32_t event : {platform::kCtrlCEvent, platform::kCtrlCloseEvent}) {
        SetUp();
        uintptr_t player = Player(640, 480, -1);  // never closes by itself
        sim::ScheduleConsoleEvent(3000, event);
        Result r = RunWith({"--hide-taskbar"});
        EXPECT_EQ(sim::JoinConsoleEvents(), 1);  // the handler said it handled the event
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.substr(r.out.size() - 49),
                  "done. waiting for MPlayer to finish\nfinished ...\n");
        EXPECT_TRUE(sim::WindowOf(taskbar).visible);
        EXPECT_EQ(sim::desktop().cursorCount, 0);
        EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
        EXPECT_TRUE(sim::WindowOf(player).exists);
        // Within a poll or two of the event.
        EXPECT_LE(sim::desktop().clockMs, 3200);
    }
}

}  // namespace
