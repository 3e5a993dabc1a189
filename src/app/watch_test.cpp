// --watch: every player window that appears is served, one at a time, until Velmora is ended.
#include <gtest/gtest.h>

#include <cstdio>

#include "app/run_fixture.h"
#include "io/output.h"
#include "runs/session.h"

namespace {

class WatchTest : public RunTest {
protected:
    // A player that appears when the clock reaches atMs and closes at closeAtMs (-1: never).
    void PlayerAt(int64_t atMs, int64_t closeAtMs, uintptr_t* id, const char* title = kTitle,
                  int32_t left = 50) {
        sim::At(atMs, [=] {
            *id = sim::AddPlayer(title, left, 50, 640, 480);
            sim::WindowOf(*id).vanishAtMs = closeAtMs;
        });
    }
    // Whether Velmora has taken the window: it has tried to move it.
    static bool Moved(uintptr_t id) {
        char call[64];
        std::snprintf(call, sizeof call, "SetWindowPos(0x%llx,", static_cast<unsigned long long>(id));
        return id != 0 && sim::CountCalls(call) > 0;
    }
};

TEST_F(WatchTest, EveryPlayerInTurnUntilCtrlC) {
    // A appears at 2 s and ends at 6 s; B and C appear together at 8 s (B on top); B ends at
    // 12 s, then C is served until it ends at 15 s; Ctrl+C at 20 s. Found at once where window
    // events come (what else the resident does, on every desktop: runs/resident_test.cpp), within
    // a look (1 s) where none come, as under Wine. The padding's class is registered once, and
    // every hook made is removed.
    for (bool events : {true, false}) {
        SetUp();
        sim::desktop().winEventsDelivered = events;
        uintptr_t a = 0, b = 0, c = 0;
        PlayerAt(2000, 6000, &a);
        PlayerAt(8000, 12000, &c, kTitle, 60);
        PlayerAt(8000, 12000, &b);  // made last: on top
        sim::At(8001, [&] { sim::WindowOf(c).vanishAtMs = 15000; });
        const int64_t soon = events ? 100 : 1000;
        bool aFound = false, bFound = false, cWaits = false, cFound = false;
        sim::At(2000 + soon, [&] { aFound = Moved(a); });
        sim::At(8000 + soon, [&] { bFound = Moved(b); });
        sim::At(11000, [&] { cWaits = !Moved(c); });
        sim::At(12000 + soon, [&] { cFound = Moved(c); });
        sim::ScheduleConsoleEvent(20000, winapi::kCtrlCEvent);
        Result r = RunWith({"--watch", "--hide-taskbar"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(aFound) << events;
        EXPECT_TRUE(bFound) << events;
        EXPECT_TRUE(cWaits);
        EXPECT_TRUE(cFound) << events;
        EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 3);
        EXPECT_EQ(sim::CountCalls("RegisterClassExA"), 1);
        // Nothing per look: no line between the players but their own.
        EXPECT_EQ(Occurrences(r.out, "waiting for MPlayer ...\n"), 4) << r.out;
        EXPECT_EQ(sim::CountCalls("UnhookWinEvent"), sim::CountCalls("SetWinEventHook"));
    }
}

TEST_F(WatchTest, EachWayToEndPutsEverythingBack) {
    // Ctrl+C and the console's close during a movie and while waiting, and the end of the
    // logon session while waiting.
    struct Case {
        int64_t atMs;
        uint32_t event;  // a console event, or 0 for the end of the logon session
    } cases[] = {
        {3000, winapi::kCtrlCEvent}, {3000, winapi::kCtrlCloseEvent},
        {8000, winapi::kCtrlCEvent}, {8000, winapi::kCtrlCloseEvent}, {8000, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        uintptr_t player = 0;
        PlayerAt(1000, 6000, &player);
        if (c.event != 0) {
            sim::ScheduleConsoleEvent(c.atMs, c.event);
        } else {
            sim::At(c.atMs, [] { sim::EndLogonSession(); });
        }
        Result r = RunWith({"--watch", "--hide-taskbar"});
        sim::JoinConsoleEvents();
        if (!sim::ProcessEnded()) {
            EXPECT_EQ(r.status, 0) << c.atMs << " " << c.event;
        }
        EXPECT_TRUE(sim::WindowOf(taskbar).visible) << c.atMs << " " << c.event;
        EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
        EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty() || sim::ProcessEnded());
        EXPECT_LE(sim::desktop().clockMs, c.atMs + 1000) << "it ended when told";
    }
}

std::string ReadFile(const std::string& path) {
    std::string text;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return text;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

TEST_F(WatchTest, APlayerThatCannotBeServedIsSaidOnceWhileItLives) {
    // The monitor list is missing: the player that comes at 1 s gets the error once, not at
    // each look; the one that comes at 5 s (a new window, in the handle of the old one's place
    // or not) gets it too.
    uintptr_t first = 0, second = 0;
    PlayerAt(1000, 4000, &first);
    PlayerAt(5000, -1, &second);
    sim::ScheduleConsoleEvent(9000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--monitor-list", "/nonexistent/velmora-monitors.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.err, "error: failed to open '/nonexistent/velmora-monitors.txt'\n"), 2)
        << r.err;
    EXPECT_EQ(Occurrences(r.out, "waiting for MPlayer ...\n"), 3);
}

TEST_F(WatchTest, APlayerThatHangsAsItAppearsIsServedOnceItAnswers) {
    // The player comes at 1 s with its thread hung until 12 s: the error once (after five
    // seconds of waiting for it), the watch goes on, and the player is served once it answers.
    uintptr_t player = 0;
    sim::At(1000, [&] {
        player = sim::AddPlayer(kTitle, 50, 50, 640, 480);
        sim::ThreadOf(sim::WindowOf(player).thread).hungUntilMs = 12000;
    });
    bool servedBefore = true, served = false;
    sim::At(11900, [&] { servedBefore = Moved(player); });
    sim::At(14000, [&] { served = Moved(player); });
    sim::ScheduleConsoleEvent(16000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "error: MPlayer does not answer\n");
    EXPECT_FALSE(servedBefore);
    EXPECT_TRUE(served);
    EXPECT_EQ(Occurrences(r.out, "done. waiting for MPlayer to finish\n"), 1) << r.out;
}

TEST_F(WatchTest, APlayerThatStaysOpenAfterItsFilmEndsItsMovie) {
    // Found by a pattern, the player names its window otherwise at 3 s and stays open: 2 s
    // later the movie has ended, as if the window had closed. A title that matches again
    // within the 2 s (the next file of a playlist) changes nothing. (The resident takes it again
    // once its title matches again, on every desktop: runs/resident_test.cpp.)
    uintptr_t player = sim::AddPlayer("film.mkv - mpv", 50, 50, 640, 480);
    sim::At(3000, [&] { sim::SetTitleAsOwner(player, "No file"); });
    bool during = false;
    sim::At(4900, [&] { during = sim::WindowsOfClass("PaddingWndClass").size() == 3; });
    Result single = RunWith({"--player-title-match", "* - mpv", "--borderless"});
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_TRUE(during);
    EXPECT_TRUE(single.out.find("finished ...\n") != std::string::npos) << single.out;
    EXPECT_GE(sim::desktop().clockMs, 5000);
    EXPECT_LE(sim::desktop().clockMs, 5001);  // and 1 ms for the guard's end
    EXPECT_EQ(sim::WindowOf(player).style, winapi::kWsOverlappedWindow);  // its frame back
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());

    SetUp();
    player = sim::AddPlayer("film.mkv - mpv", 50, 50, 640, 480);
    sim::WindowOf(player).vanishAtMs = 7000;
    sim::At(3000, [&] { sim::SetTitleAsOwner(player, "Loading"); });
    sim::At(4000, [&] { sim::SetTitleAsOwner(player, "next.mkv - mpv"); });
    Result kept = RunWith({"--player-title-match", "* - mpv"});
    EXPECT_EQ(kept.status, 0);
    EXPECT_EQ(sim::desktop().clockMs, 7000);
}

TEST_F(WatchTest, EventsOfObjectsWithinWindowsCostNoLook) {
    // A program shows and hides the items of a list 200 times a second for 5 s: events of
    // objects within its window, never a player. The watch looks for a player once a second,
    // not at each event; a window of its own shown makes a look at once.
    uintptr_t busy = sim::AddWindow("List", "a program", {0, 0, 300, 300}, winapi::kWsOverlappedWindow, true);
    for (int k = 0; k < 1000; ++k) {
        sim::At(1000 + 5 * k, [busy, k] {
            sim::NotifyObjectEvent(busy, k % 2 ? winapi::kEventObjectShow : winapi::kEventObjectHide, -4);
        });
    }
    int32_t looks = 0;
    sim::At(999, [&] { looks = -sim::CountCalls("EnumWindows"); });
    sim::At(6000, [&] { looks += sim::CountCalls("EnumWindows"); });
    sim::ScheduleConsoleEvent(6500, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--player-title-match", "* - mpv"});
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(looks, 4);
    EXPECT_LE(looks, 6);
}

TEST_F(WatchTest, TheLogGetsEveryLineAppended) {
    // A log from yesterday: today's lines go after it, warnings too.
    std::string path = WriteTestFile("watch.log", "yesterday\n");
    uintptr_t player = 0;
    PlayerAt(1000, 8000, &player);
    sim::desktop().guardStartRefused = true;  // a warning line
    sim::ScheduleConsoleEvent(9000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--hide-taskbar", "--log", path.c_str()});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 1);
    std::string log = ReadFile(path);
    EXPECT_EQ(Occurrences(log, "warning: the taskbar guard could not be started"), 1);
    std::string withoutWarning = log;
    size_t at = withoutWarning.find("warning: ");
    withoutWarning.erase(at, withoutWarning.find('\n', at) + 1 - at);
    EXPECT_EQ(withoutWarning, "yesterday\n" + r.out);  // the warning goes in too, in its place
    EXPECT_EQ(r.err.find("log file"), std::string::npos);
}

TEST_F(WatchTest, ALogThatIsRotatedOrFailsIsTakenUpAgain) {
    // Renamed away at 3 s (a log rotation): the next line makes the file again, and no line is
    // lost between the two. Its disk full from 5 s to 6 s: one warning, the lines of the next
    // minute go to standard output alone, and the first line after it is appended again.
    std::string path = WriteTestFile("rotated.log", "yesterday\n");
    std::remove((path + ".1").c_str());
    uintptr_t first = 0, second = 0;
    PlayerAt(1000, 4000, &first);
    sim::At(3000, [&] { ASSERT_EQ(std::rename(path.c_str(), (path + ".1").c_str()), 0); });
    PlayerAt(4500, 8000, &second);
    sim::At(5000, [] { sim::desktop().copyFails = true; });
    sim::At(6000, [] { sim::desktop().copyFails = false; });
    uintptr_t third = 0;
    PlayerAt(70000, 72000, &third);
    sim::ScheduleConsoleEvent(75000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--log", path.c_str()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, io::kLogCopyFailed);
    std::string rotated = ReadFile(path + ".1"), fresh = ReadFile(path);
    EXPECT_EQ(rotated.substr(0, 10), "yesterday\n");
    EXPECT_EQ(Occurrences(rotated + fresh, "done. waiting for MPlayer to finish\n"), 2) << rotated << fresh;
    EXPECT_EQ(Occurrences(r.out, "done. waiting for MPlayer to finish\n"), 3);
    // Up to the rotation in the renamed file, from it on in the new one: to the failure, the
    // same lines as the output, none lost, none twice.
    const std::string joined = rotated + fresh;
    const std::string firstEnd = "finished ...\nwaiting for MPlayer ...\n";
    size_t upTo = joined.find(firstEnd);
    ASSERT_NE(upTo, std::string::npos) << joined;
    upTo += firstEnd.size();
    EXPECT_EQ(joined.substr(0, upTo), ("yesterday\n" + r.out).substr(0, upTo));
    // The third player's lines, a minute after the failure, are in the log again.
    EXPECT_NE(fresh.find("finished ...\nwaiting for MPlayer ...\n"), std::string::npos) << fresh;
}

TEST_F(WatchTest, ALogThatCannotBeOpenedChangesNothing) {
    Result r = RunWith({"--watch", "--log", ::testing::TempDir().c_str()});  // a folder
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.err, "error: the log file cannot be opened for writing: " + ::testing::TempDir() + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(sim::CountCalls("SetWinEventHook"), 0);
    EXPECT_EQ(sim::CountCalls("CreateBroadcastWindow"), 0);
    EXPECT_EQ(sim::CountCalls("SetConsoleCtrlHandler"), 0);
}

TEST_F(WatchTest, TheTrayIconPausesResumesAndEnds) {
    // Paused from the icon's menu at 1 s, the player that comes at 2 s waits; resumed at 4 s by
    // a command sent to the icon's window, it is served until it ends at 6 s; Exit at 8 s. A
    // console made for Velmora alone is left once the icon is up. (The menu's entries and the
    // icon's tips, on every desktop: runs/resident_test.cpp.)
    sim::desktop().consoleOwnOnly = true;
    uintptr_t player = 0;
    PlayerAt(2000, 6000, &player);
    sim::At(1000, [] { sim::ClickTrayIcon(1); });
    bool servedWhilePaused = true;
    sim::At(3500, [&] { servedWhilePaused = Moved(player); });
    sim::At(4000, [] {
        sim::PostToWindow(sim::desktop().trayIcons.at(0).window, winapi::kWmCommand, 2, 0);
    });
    sim::At(8000, [] { sim::ClickTrayIcon(3); });
    Result r = RunWith({"--watch", "--tray", "--hide-taskbar"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(servedWhilePaused);
    EXPECT_TRUE(Moved(player));
    const std::string start =
        "waiting for MPlayer ...\npaused: no new player until Resume\nresumed\n";
    EXPECT_EQ(r.out.substr(0, start.size()), start);
    EXPECT_EQ(Occurrences(r.out, "finished ...\n"), 1);
    EXPECT_TRUE(sim::desktop().trayIcons.empty());  // gone at the end
    EXPECT_TRUE(sim::desktop().consoleLeft);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
}

TEST_F(WatchTest, TheTrayIconComesBackWithTheShellAndExitEndsAMovie) {
    // The shell restarts at 1 s (its icons are gone, it says "TaskbarCreated"); Exit at 4 s
    // while a movie plays puts everything back and ends.
    uintptr_t player = 0;
    PlayerAt(500, -1, &player);
    size_t iconsAfterRestart = 0;
    sim::At(1000, [] {
        sim::desktop().trayIcons.clear();
        sim::BroadcastRegisteredMessage("TaskbarCreated");
    });
    // Told at the placement's end, when the run takes messages again.
    sim::At(3500, [&] { iconsAfterRestart = sim::desktop().trayIcons.size(); });
    sim::At(4000, [] { sim::ClickTrayIcon(3); });
    Result r = RunWith({"--watch", "--tray", "--hide-taskbar"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(iconsAfterRestart, 1u);
    EXPECT_TRUE(sim::WindowOf(player).exists);  // the player plays on
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
    EXPECT_LE(sim::desktop().clockMs, 5000);
    EXPECT_FALSE(sim::desktop().consoleLeft);  // a console of its own was not made for it
}

TEST_F(WatchTest, TheTrayMenuHoldsNothingUp) {
    // The icon clicked while the movie is placed; its menu, open for 5 s from the placement's
    // end, is not closed by the player's activation then; the player closes meanwhile, and the
    // black goes at once; the black is not stepped behind the menu's window; Pause, picked
    // late, still works.
    uintptr_t player = 0;
    PlayerAt(500, 4000, &player);
    uintptr_t menuOwner = 0;
    bool blackAtFront = false;
    size_t blackAfterEnd = 99;
    sim::At(1500, [&] {
        sim::BringToFrontAsOwner(taskbar);  // the shell takes the click
        sim::ClickTrayIcon(1, 5000);
    });
    sim::At(3500, [&] {
        menuOwner = sim::desktop().foreground;
        auto black = sim::WindowsOfClass("PaddingWndClass");
        blackAtFront = !black.empty() && sim::ZIndex(black[0]->id) < sim::ZIndex(player);
    });
    sim::At(4200, [&] { blackAfterEnd = sim::WindowsOfClass("PaddingWndClass").size(); });
    sim::ScheduleConsoleEvent(8000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--tray"});
    EXPECT_EQ(r.status, 0) << r.err;
    ASSERT_NE(menuOwner, 0u);
    EXPECT_EQ(sim::WindowOf(menuOwner).className, "VelmoraMenuWndClass");
    EXPECT_EQ(sim::WindowOf(menuOwner).process, sim::kOwnProcess);
    EXPECT_NE(sim::WindowOf(menuOwner).thread, sim::kOwnThread);
    EXPECT_FALSE(sim::WindowOf(menuOwner).exists);  // gone with the menu
    EXPECT_TRUE(blackAtFront);
    EXPECT_EQ(blackAfterEnd, 0u);
    EXPECT_EQ(r.out.find("another program is in front"), std::string::npos) << r.out;
    size_t finished = r.out.find("finished ...\n"), paused = r.out.find("paused: no new player");
    ASSERT_NE(paused, std::string::npos) << r.out;
    EXPECT_LT(finished, paused);
}

TEST_F(WatchTest, TheTrayMenuGivesTheForegroundBack) {
    // During a movie, each time the shell takes the click on the icon: Pause picked gives the
    // keys back to the player; with another program brought in front (the black behind it),
    // Resume picked gives them back to that program; a click on a third program closes the
    // menu with nothing done, and it keeps them. Ctrl+C with a menu open ends at once, the
    // menu closed.
    uintptr_t player = 0;
    PlayerAt(500, -1, &player);
    uintptr_t other = 0, third = 0;
    uintptr_t afterPause = 0, afterResume = 0, afterDismiss = 0;
    auto click = [this](uint32_t choice, int64_t pickAfterMs) {
        sim::BringToFrontAsOwner(taskbar);
        sim::ClickTrayIcon(choice, pickAfterMs);
    };
    sim::At(3000, [&] { click(1, 300); });
    sim::At(3600, [&] { afterPause = sim::desktop().foreground; });
    sim::At(4000, [&] {
        other = sim::AddWindow("Notepad", "notes", {100, 100, 600, 500}, winapi::kWsOverlappedWindow, true);
        sim::BringToFrontAsOwner(other);
    });
    sim::At(5000, [&] { click(2, 300); });
    sim::At(5600, [&] { afterResume = sim::desktop().foreground; });
    sim::At(6000, [&] {
        third = sim::AddWindow("Calc", "calc", {700, 100, 900, 400}, winapi::kWsOverlappedWindow, true);
        click(3, -1);
    });
    sim::At(6300, [&] { sim::BringToFrontAsOwner(third); });
    sim::At(6600, [&] { afterDismiss = sim::desktop().foreground; });
    sim::At(7000, [&] { click(3, -1); });
    sim::ScheduleConsoleEvent(7500, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--tray"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(afterPause, player);
    EXPECT_EQ(afterResume, other);
    EXPECT_EQ(afterDismiss, third);
    EXPECT_LT(r.out.find("paused: no new player until Resume\n"), r.out.find("resumed\n")) << r.out;
    EXPECT_EQ(Occurrences(r.out, "resumed\n"), 1);  // the dismissed menu did nothing
    EXPECT_EQ(sim::OpenMenu(), nullptr);
    for (const sim::SimWindow* w : sim::WindowsOfClass("VelmoraMenuWndClass")) ADD_FAILURE() << w->id;
    EXPECT_LE(sim::desktop().clockMs, 8000);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_EQ(sim::desktop().menusShown.size(), 4u);
}

TEST_F(WatchTest, WithoutANotificationAreaTheWatchGoesOn) {
    // Started from the Run key at logon, the notification area refuses the icon for 5 s: one
    // warning, the icon tried again at each look and taken then, and only then is the console
    // left. Refused for good, the watch goes on with its console.
    for (bool forGood : {false, true}) {
        SetUp();
        sim::desktop().trayRefused = true;
        sim::desktop().consoleOwnOnly = true;
        if (!forGood) sim::At(5000, [] { sim::desktop().trayRefused = false; });
        bool leftEarly = true, iconBy6 = false;
        sim::At(4900, [&] { leftEarly = sim::desktop().consoleLeft; });
        sim::At(6100, [&] { iconBy6 = sim::desktop().trayIcons.size() == 1; });
        sim::ScheduleConsoleEvent(70000, winapi::kCtrlCEvent);
        Result r = RunWith({"--watch", "--tray"});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "warning: the notification area did not take Velmora's icon: it is tried "
                         "again for a minute, and when the shell starts again\n");
        EXPECT_EQ(r.out, "waiting for MPlayer ...\n");
        EXPECT_FALSE(leftEarly);
        EXPECT_EQ(iconBy6, !forGood);
        EXPECT_EQ(sim::desktop().consoleLeft, !forGood);
        EXPECT_TRUE(sim::desktop().trayIcons.empty());  // removed at the end
    }
}

TEST_F(WatchTest, AShellThatSaysItStartedButKeptTheIconKeepsItWorking) {
    // "TaskbarCreated" without a restart: the icon is still there, so it is found again (not
    // added twice), its tip still follows, and it goes at the end.
    uintptr_t player = 0;
    PlayerAt(3000, 5000, &player);
    sim::At(1000, [] { sim::BroadcastRegisteredMessage("TaskbarCreated"); });
    std::string tipDuring;
    sim::At(4500, [&] {
        if (!sim::desktop().trayIcons.empty()) tipDuring = sim::desktop().trayIcons.front().tip;
    });
    sim::ScheduleConsoleEvent(7000, winapi::kCtrlCEvent);
    Result r = RunWith({"--watch", "--tray"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(tipDuring, "MPlayer on monitor 0");
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
}

}  // namespace
