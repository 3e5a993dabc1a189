// Finding the player as people start it, and the listings that show what Velmora sees.
#include "app/listings.h"

#include <gtest/gtest.h>

#include "app/run_fixture.h"
#include "monitors/monitor_list.h"

namespace {

class LookupTest : public RunTest {};

TEST_F(LookupTest, WaitingForThePlayer) {
    // It comes up 2.5 s after Velmora: found by the next look, then the run goes on as ever.
    sim::At(2500, [this] { Player(640, 480, 6000); });
    Result r = RunWith({"--wait-for-player", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("movie(")), std::string(kReport) + "waiting for MPlayer ...\n");
    EXPECT_EQ(Occurrences(r.out, "waiting for MPlayer ...\n"), 1);
    EXPECT_NE(r.out.find("done. waiting for MPlayer to finish\nfinished ...\n"), std::string::npos);
    size_t placed = Position(sim::desktop().calls, "SetWindowPos(0x3, 0, -4, 9, 1288, 987, 0x0)");
    EXPECT_NE(placed, std::string::npos);

    // Already there: no waiting line.
    SetUp();
    Player(640, 480, 2500);
    EXPECT_EQ(Occurrences(RunWith({"--wait-for-player", "10"}).out, "waiting"), 1);  // "done. waiting"
}

TEST_F(LookupTest, OnlyAShownWindowWithAClientAreaIsThePlayer) {
    // Above the real player: a hidden window of the same title, and a shown one without a client
    // area. The player under them is the one moved; an empty title (an unset variable in a batch
    // file) finds none of the untitled windows, the shown taskbar among them, only an error.
    uintptr_t player = Player(640, 480, 2500);
    sim::AddWindow("Other", kTitle, winapi::Rect{0, 0, 8, 8}, winapi::kWsOverlappedWindow, true);
    sim::AddWindow("Other", kTitle, winapi::Rect{0, 0, 300, 200}, winapi::kWsPopup, false);
    sim::AddWindow("Other", "", winapi::Rect{0, 0, 300, 200}, winapi::kWsPopup, false);
    sim::AddWindow("Other", "", winapi::Rect{0, 0, 300, 200}, winapi::kWsPopup, true);
    Result r = RunWith({});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(player, 2u);
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x2, 0, -4, 9, 1288, 987"), 2);
    Result empty = RunWith({"--mplayer-wnd-name", ""});
    EXPECT_EQ(empty.status, -1);
    EXPECT_EQ(empty.err, "error: MPlayer is not running\n");
    EXPECT_EQ(empty.out, kReport);
    // The same rule for a pattern.
    sim::AddWindow("Other", "a - mpv", winapi::Rect{0, 0, 300, 200}, winapi::kWsPopup, false);
    Result pattern = RunWith({"--player-title-match", "* - mpv"});
    EXPECT_EQ(pattern.status, -1);
    EXPECT_EQ(pattern.err, "error: MPlayer is not running\n");
}

TEST_F(LookupTest, WaitingForAPlayerThatNeverComes) {
    Result r = RunWith({"--wait-for-player", "3"});
    EXPECT_EQ(r.status, -1);
    EXPECT_EQ(r.out, std::string(kReport) + "waiting for MPlayer ...\n");
    EXPECT_EQ(r.err, "error: MPlayer is not running\n");
    EXPECT_EQ(sim::desktop().clockMs, 3000);

    // Ctrl+C ends the wait at once, with nothing changed.
    SetUp();
    sim::ScheduleConsoleEvent(1000, winapi::kCtrlCEvent);
    Result stopped = RunWith({"--wait-for-player", "60", "--hide-taskbar"});
    EXPECT_EQ(sim::JoinConsoleEvents(), 1);
    EXPECT_EQ(stopped.status, -1);
    EXPECT_EQ(stopped.err, "error: interrupted while waiting for MPlayer\n");
    EXPECT_EQ(sim::desktop().clockMs, 1000);
    EXPECT_EQ(sim::CountCalls("ShowWindow"), 0);
    EXPECT_EQ(sim::CountCalls("ShowCursor"), 0);

    // Where Ctrl+C cannot be heard, that is said, and the wait goes on all the same.
    SetUp();
    sim::desktop().consoleHandlerRefused = true;
    Result deaf = RunWith({"--wait-for-player", "2"});
    EXPECT_EQ(deaf.status, -1);
    EXPECT_EQ(deaf.err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n"
                        "error: MPlayer is not running\n");
    EXPECT_EQ(sim::desktop().clockMs, 2000);
}

TEST_F(LookupTest, ThePatternTakesTheTopmostVisibleWindowWithAMatchingTitle) {
    // Not the console (its title holds the command line), not a window of Velmora's own, not a
    // hidden one, not one without a title; of two that match, the topmost.
    sim::AddConsoleWindow("C:\\films> Velmora.exe --player-title-match * - mpv");
    sim::AddWindow("Own", "own - mpv", {0, 0, 10, 10}, winapi::kWsPopup, true, sim::kOwnThread);
    sim::AddWindow("mpv", "hidden - mpv", {0, 0, 10, 10}, winapi::kWsOverlappedWindow, false);
    sim::AddWindow("mpv", "", {0, 0, 10, 10}, winapi::kWsOverlappedWindow, true);
    uintptr_t lower = sim::AddPlayer("Older - mpv", 0, 0, 320, 240);
    uintptr_t taken = Player(640, 480, 2500);
    sim::WindowOf(taken).title = "Am\xC3\xA9lie (2001).mkv - mpv";
    Result r = RunWith({"--player-title-match", "* - MPV"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("movie(")),
              std::string(kReport) + "player: 'Am\xC3\xA9lie (2001).mkv - mpv'\n");
    EXPECT_EQ(sim::desktop().utf8Written, "player: 'Am\xC3\xA9lie (2001).mkv - mpv'\n");
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x" + std::to_string(lower)), 0);
    EXPECT_EQ(sim::CountCalls("FindWindowA(null"), 0);
}

TEST_F(LookupTest, NotVelmorasOwnTerminalNorAWindowOnAnotherDesktop) {
    // Under a terminal that shows its console in a window of its own (Windows Terminal), the
    // console window is a hidden pseudo window owned by the terminal's, whose title is the
    // console's, Velmora's command line, pattern included: neither is the player, nor a window
    // cloaked on another virtual desktop, nor (for a pattern) one titled as the console; by an
    // exact title neither the terminal nor a cloaked one.
    for (bool byPattern : {true, false}) {
        SetUp();
        uintptr_t taken = Player(640, 480, 2500);  // the lowest: each one above comes first
        const char* typed = "C:\\films> Velmora.exe --player-title-match * - mpv";
        uintptr_t terminal = sim::AddWindow("CASCADIA_HOSTING_WINDOW_CLASS", typed,
                                            {0, 0, 800, 600}, winapi::kWsOverlappedWindow, true);
        uintptr_t console = sim::AddConsoleWindow(typed);
        sim::WindowOf(console).visible = false;
        sim::WindowOf(console).owner = terminal;
        if (byPattern) {
            sim::AddWindow("Other", typed, {0, 0, 300, 300}, winapi::kWsOverlappedWindow, true);
        }
        uintptr_t cloaked = sim::AddPlayer(byPattern ? "cloaked - mpv" : kTitle, 0, 0, 320, 240);
        sim::WindowOf(cloaked).cloaked = true;
        if (byPattern) sim::WindowOf(taken).title = "film - mpv";
        if (!byPattern) sim::WindowOf(terminal).title = kTitle;
        Result r = byPattern ? RunWith({"--player-title-match", "* - MPV"}) : RunWith({});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(sim::CountCalls("SetWindowPos(0x" + std::to_string(taken) + ","), 0) << byPattern;
        EXPECT_EQ(sim::CountCalls("SetWindowPos(0x" + std::to_string(cloaked) + ","), 0) << byPattern;
    }
    SetUp();
    uintptr_t cloaked = sim::AddWindow("mpv", "cloaked - mpv", {0, 0, 10, 10}, winapi::kWsPopup, true);
    sim::WindowOf(cloaked).cloaked = true;
    Result listed = RunWith({"--list-windows"});
    EXPECT_EQ(listed.out.find("cloaked"), std::string::npos) << listed.out;
}

TEST_F(LookupTest, OfSeveralPatternsAnyMatchesAndTheTopmostWins) {
    // A VLC window under an mpv one: with both patterns the mpv one (on top) is taken, with the
    // VLC pattern alone the VLC one.
    for (bool both : {true, false}) {
        SetUp();
        uintptr_t vlc = sim::AddPlayer("clip.mp4 - VLC media player", 0, 0, 320, 240);
        sim::WindowOf(vlc).vanishAtMs = 2500;
        uintptr_t mpv = Player(640, 480, 2500);
        sim::WindowOf(mpv).title = "film.mkv - mpv";
        Result r = both ? RunWith({"--player-title-match", "*VLC media player",
                                   "--player-title-match", "* - mpv"})
                        : RunWith({"--player-title-match", "*VLC media player"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find(both ? "player: 'film.mkv - mpv'\n"
                                  : "player: 'clip.mp4 - VLC media player'\n"),
                  std::string::npos)
            << r.out;
    }
}

TEST_F(LookupTest, ThePatternComesFromTheUnicodeCommandLine) {
    // Converted to the ANSI code page, every Japanese character of the pattern became "?": the
    // VLC window on top would match that. The Unicode command line keeps what was typed.
    const char kFilm[] = "\xE5\x8D\x83\xE3\x81\xA8\xE5\x8D\x83\xE5\xB0\x8B.mkv - mpv";
    uintptr_t film = Player(640, 480, 2500);
    sim::WindowOf(film).title = kFilm;
    sim::AddWindow("vlc", "abcd.mkv - VLC media player", {0, 0, 10, 10}, winapi::kWsOverlappedWindow, true);
    sim::desktop().commandLine = {"--player-title-match", "\xE5\x8D\x83\xE3\x81\xA8\xE5\x8D\x83\xE5\xB0\x8B*"};
    Result r = RunWith({"--player-title-match", "????*"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("player: '") + kFilm + "'\n"), std::string::npos) << r.out;

    // A Unicode command line that does not agree with the program's arguments is not used.
    SetUp();
    sim::WindowOf(Player(640, 480, 2500)).title = kFilm;
    sim::desktop().commandLine = {"--other", "--player-title-match", "nothing"};
    Result fallback = RunWith({"--player-title-match", "*.mkv - mpv"});
    EXPECT_EQ(fallback.status, 0) << fallback.err;

    // The program's own argument then is converted from the ANSI code page, not taken byte for
    // byte: Cyrillic "\xCF\xF0\xE8" in Windows-1251 is "При".
    SetUp();
    sim::WindowOf(Player(640, 480, 2500)).title = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82.mkv - mpv";
    sim::desktop().commandLine = {"--other"};
    Result ansi = RunWith({"--player-title-match", "\xCF\xF0\xE8*"});
    EXPECT_EQ(ansi.status, 0) << ansi.err;
}

TEST_F(LookupTest, WaitingForAPlayerByItsPattern) {
    sim::At(1500, [this] { sim::WindowOf(Player(640, 480, 5000)).title = "Film - VLC media player"; });
    Result r = RunWith({"--player-title-match", "* - VLC media player", "--wait-for-player", "5"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("waiting for MPlayer ...\nplayer: 'Film - VLC media player'\nmovie("),
              std::string::npos);
}

TEST_F(LookupTest, ListWindowsShowsWhatThePatternSees) {
    sim::AddWindow("mpv", "Am\xC3\xA9lie - mpv", {100, 50, 1380, 770}, winapi::kWsOverlappedWindow, true);
    sim::AddWindow("Hidden", "not listed", {0, 0, 1, 1}, winapi::kWsPopup, false);
    sim::AddWindow("Left", "", {-1280, 0, 0, 1024}, winapi::kWsPopup, true);
    Result r = RunWith({"--list-windows"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out,
              "window(title: '', class: 'Shell_TrayWnd', size: 0 x 0, position: (0, 0))\n"
              "window(title: '', class: 'Left', size: 1280 x 1024, position: (-1280, 0))\n"
              "window(title: 'Am\xC3\xA9lie - mpv', class: 'mpv', size: 1280 x 720, position: (100, 50))\n");
    EXPECT_EQ(sim::desktop().utf8Written, r.out);
    EXPECT_EQ(sim::CountCalls("CreateWindowExA"), 0);
}

TEST_F(LookupTest, ListMonitorsWritesAListThatReadsBackTheSame) {
    // The primary monitor first, whatever the system's order.
    sim::Reset();
    ResetMultiMonApiForTesting();
    sim::AddMonitor({-1920, -200, 0, 880}, false, "\\\\.\\DISPLAY2", 24, 75);
    sim::AddMonitor({0, 0, 2560, 1440}, true, "\\\\.\\DISPLAY1", 32, 144);
    Result listed = RunWith({"--list-monitors"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(listed.out,
              "# Velmora monitor list: name;x;y;width;height, one monitor per line, the first is "
              "primary.\n"
              "\\\\.\\DISPLAY1;0;0;2560;1440\n"
              "\\\\.\\DISPLAY2;-1920;-200;1920;1080\n");
    std::string path = WriteTestFile("listed_monitors.txt", listed.out);
    MonitorSet fromFile;
    Capture err;
    ASSERT_TRUE(LoadMonitorList(path.c_str(), &fromFile, err.file()));
    ASSERT_EQ(fromFile.monitors.size(), 2u);
    EXPECT_STREQ(fromFile.monitors[0].name, "\\\\.\\DISPLAY1");
    EXPECT_TRUE(fromFile.monitors[0].primary);
    EXPECT_EQ(fromFile.monitors[1].x, -1920);
    EXPECT_EQ(fromFile.monitors[1].height, 1080);
    EXPECT_EQ(fromFile.virtualScreen.x, -1920);
    EXPECT_EQ(fromFile.virtualScreen.width, 4480);

    sim::desktop().monitors.clear();
    Result none = RunWith({"--list-monitors"});
    EXPECT_EQ(none.status, -1);
    EXPECT_EQ(none.err, "error: Update_Monitors() failed\n");
}

TEST_F(LookupTest, ShowTaskbarShowsEveryTaskbar) {
    sim::WindowOf(taskbar).visible = false;
    uintptr_t second = sim::AddSecondaryTaskbar(false);
    uintptr_t third = sim::AddSecondaryTaskbar(true);
    Result r = RunWith({"--show-taskbar"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_TRUE(sim::WindowOf(second).visible);
    EXPECT_TRUE(sim::WindowOf(third).visible);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x"), 3);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x1, 5)"), 1);
}

}  // namespace
