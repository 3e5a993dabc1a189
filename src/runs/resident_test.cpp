// The resident on every fake: each player served in turn, those passed over for now and taken
// later, one Velmora per player, the hotkey's and the menu's blackouts, the icon's menu.
#include "runs/resident.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "runs/fake_desks.h"

namespace {

using desktop::Box;

bool Same(const Box& a, const Box& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

std::string Text(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + " " + std::to_string(b.width) + "x" +
           std::to_string(b.height);
}

// A 16:9 player's client, before the run and once fitted into 1920 x 720 on the first monitor.
constexpr Box kMade{50, 50, 640, 360};
constexpr Box kFitted{320, 0, 1280, 720};

const char kHeldWarning[] =
    "warning: the hotkey Ctrl+Alt+B is held by another program: Velmora goes on without it\n";

class ResidentTest : public RunsTest {
protected:
    ResidentSettings Resident() const {
        ResidentSettings resident = RunsTest::Resident();
        resident.movie.session.maxHeight = 720;
        return resident;
    }
    // When the index-th player made was first seen where the run places it, of reads every
    // 50 ms from fromMs to toMs; 0 when it was not by then.
    void WhenTaken(size_t index, const Box& placed, uint64_t fromMs, uint64_t toMs,
                   uint64_t* takenAt) {
        *takenAt = 0;
        for (uint64_t t = fromMs; t <= toMs; t += 50) {
            fake().At(t, [this, index, placed, t, takenAt] {
                const std::vector<desktop::WindowId> players = fake().Players();
                if (*takenAt != 0 || players.size() <= index || !fake().Exists(players[index])) {
                    return;
                }
                if (Same(fake().ClientOf(players[index]), placed)) *takenAt = t;
            });
        }
    }
    // How often this desktop's resident looks for players it is not told of, read during the
    // run.
    void ReadLookMs(uint32_t* lookMs) {
        fake().At(50, [this, lookMs] {
            *lookMs = desktop::Can(fake().Desk(nullptr)).playersLookMs;
        });
    }
};

// A comes at 2.3 s and ends at 6 s; B comes at 8.3 s and ends at 12 s; C comes at 9.3 s, while
// B plays, waits its turn and is served until it ends at 15 s. Each is found as it comes (both
// desktops tell of a new window; the times are between Windows' looks, a second apart), the
// panel and the marks are back between the movies, and the monitors are read afresh for each.
// A stop ends the resident while it waits, or during a movie (once placed) with everything put
// back.
TEST_P(ResidentTest, EachPlayerIsServedInTurnUntilAStop) {
    for (uint64_t stopAt : {20000u, 11000u}) {
        SCOPED_TRACE(stopAt);
        Again();
        const bool waiting = stopAt == 20000;
        const desktop::WindowId panel = fake().AddPanel();
        fake().AddPlayerAt(2300, "MPlayer", kMade, 6000);
        fake().AddPlayerAt(8300, "MPlayer", Box{60, 60, 640, 360}, 12000);
        fake().AddPlayerAt(9300, "MPlayer", Box{70, 70, 640, 360}, 15000);
        fake().StopAt(stopAt);
        ResidentSettings resident = Resident();
        resident.movie.session.hideTaskbar = true;
        uint64_t aAt = 0, bAt = 0, cAt = 0;
        WhenTaken(0, kFitted, 2300, 7000, &aAt);
        WhenTaken(1, kFitted, 8300, 9800, &bAt);
        WhenTaken(2, kFitted, 9300, 16000, &cAt);
        bool hiddenDuring = false, shownBetween = false;
        size_t marksWaiting = 0, marksDuring = 0, marksBetween = 0;
        size_t paddingDuring = 0, paddingBetween = 99;
        fake().At(1000, [&] { marksWaiting = fake().MarksHeld(); });
        fake().At(5000, [&] {
            hiddenDuring = !fake().PanelShown(panel);
            marksDuring = fake().MarksHeld();
            paddingDuring = fake().Padding().size();
        });
        fake().At(7000, [&] {
            shownBetween = fake().PanelShown(panel);
            marksBetween = fake().MarksHeld();
            paddingBetween = fake().Padding().size();
        });
        const RunOutput run = RunResident(resident);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_GE(aAt, 2300u);
        EXPECT_LE(aAt, 2400u);
        EXPECT_GE(bAt, 8300u);
        EXPECT_LE(bAt, 8400u);
        if (waiting) {
            EXPECT_GE(cAt, 12000u);  // not while B plays
            EXPECT_LE(cAt, 12100u);
        } else {
            EXPECT_EQ(cAt, 0u);
        }
        EXPECT_TRUE(hiddenDuring);
        EXPECT_TRUE(shownBetween);
        EXPECT_GT(paddingDuring, 0u);
        EXPECT_EQ(paddingBetween, 0u);
        // The resident's own mark, and one for the player served.
        EXPECT_EQ(marksWaiting, 1u);
        EXPECT_EQ(marksDuring, 2u);
        EXPECT_EQ(marksBetween, 1u);
        EXPECT_EQ(fake().MarksHeld(), 0u);
        const int served = waiting ? 3 : 2;
        EXPECT_EQ(Occurrences(run.out, "waiting for MPlayer ...\n"), waiting ? 4 : 2) << run.out;
        EXPECT_EQ(Occurrences(run.out, "finished ...\n"), served);
        EXPECT_EQ(Occurrences(run.out, "there are 2 monitors\n"), served);
        EXPECT_EQ(run.out.rfind("waiting for MPlayer ...\n", 0), 0u);
        const std::string last = waiting ? "waiting for MPlayer ...\n" : "finished ...\n";
        ASSERT_GE(run.out.size(), last.size());
        EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_TRUE(fake().Padding().empty());
        if (!waiting) {
            EXPECT_TRUE(fake().CursorShownOver(fake().Players().at(1)));
        }
        EXPECT_GE(fake().Now(), stopAt);
        EXPECT_LE(fake().Now(), stopAt + 1);  // at once (Windows: the guard's end, 1 ms)
    }
}

// One Velmora per player, and one resident. A movie's run for a player that another Velmora
// serves is refused; the resident passes it over without a line while the other lives, and
// serves it at its first look after (no desktop tells of another's end). A second resident is
// refused.
TEST_P(ResidentTest, APlayerServedByAnotherVelmoraIsLeftToIt) {
    const desktop::WindowId player = fake().AddPlayer("MPlayer", kMade, 0);
    const uint32_t other = fake().ServeAsOther(player);
    const RunOutput single = RunMovie(Movie());
    EXPECT_EQ(single.status, -1);
    EXPECT_EQ(single.err, "error: MPlayer is served by another Velmora (process " +
                              std::to_string(other) + ")\n");
    EXPECT_EQ(single.out.find("movie(size"), std::string::npos) << single.out;
    EXPECT_TRUE(Same(fake().ClientOf(player), kMade)) << Text(fake().ClientOf(player));
    EXPECT_TRUE(fake().Padding().empty());

    const uint64_t from = fake().Now();
    fake().EndOtherAt(other, from + 5300);
    fake().StopAt(from + 12000);
    uint64_t takenAt = 0;
    uint32_t lookMs = 0;
    WhenTaken(0, kFitted, from + 100, from + 11000, &takenAt);
    ReadLookMs(&lookMs);
    const RunOutput watch = RunResident(Resident());
    EXPECT_EQ(watch.status, 0) << watch.err;
    EXPECT_EQ(watch.err, "");
    // Nothing said of it while passed over: the movie's report comes right after the first line.
    EXPECT_EQ(watch.out.rfind("waiting for MPlayer ...\nthere are 2 monitors\n", 0), 0u)
        << watch.out;
    EXPECT_GT(lookMs, 0u);
    EXPECT_GE(takenAt, from + 5300);
    EXPECT_LE(takenAt, from + 5300 + lookMs + 100);
    EXPECT_EQ(Occurrences(watch.out, "finished ...\n"), 1);
    EXPECT_EQ(fake().MarksHeld(), 0u);

    Again();
    const uint32_t resident = fake().WatchAsOther();
    fake().AddPlayer("MPlayer", kMade, 3000);
    const RunOutput second = RunResident(Resident());
    EXPECT_EQ(second.status, -1);
    EXPECT_EQ(second.err, "error: another Velmora already watches for players (process " +
                              std::to_string(resident) + ")\n");
    EXPECT_EQ(second.out, "");
    EXPECT_TRUE(Same(fake().ClientOf(fake().Players().at(0)), kMade));
}

// While no movie plays, the hotkey lays a blackout around the pointer's monitor (the hotkey
// the blackout's while it lasts); a player that comes ends it and is served; the menu, which
// offers what applies (a blackout of its own only while no movie plays), lays another and
// lights the screens again.
TEST_P(ResidentTest, TheHotkeyAndTheMenuBlackOutWhileNoMoviePlays) {
    fake().GiveATray();
    fake().SetPointer(10, 10);
    fake().PressHotkeyAt(1000);
    fake().AddPlayerAt(3300, "MPlayer", kMade, 8000);
    fake().PickAt("Black out other screens", 6000);  // not during a movie
    fake().PickAt("Black out other screens", 9000);
    fake().PickAt("Light the screens again", 10000);
    fake().StopAt(11000);
    ResidentSettings resident = Resident();
    resident.tray = true;
    resident.movie.session.hotkey = TestHotkey();
    std::vector<Box> blackout, movie, menuBlackout, lit;
    std::vector<std::string> movieMenu, waitingMenu, blackoutMenu;
    bool grabbedInBlackout = false;
    uint64_t takenAt = 0;
    WhenTaken(0, kFitted, 3300, 4300, &takenAt);
    fake().At(2000, [&] {
        blackout = fake().Padding();
        grabbedInBlackout = fake().HotkeyGrabbed();
    });
    fake().At(6500, [&] {
        movie = fake().Padding();
        movieMenu = fake().TrayMenu();
    });
    fake().At(9500, [&] {
        menuBlackout = fake().Padding();
        waitingMenu = fake().TrayMenu();
    });
    fake().At(10500, [&] {
        lit = fake().Padding();
        blackoutMenu = fake().TrayMenu();
    });
    const RunOutput run = RunResident(resident);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(blackout.size(), 1u);
    EXPECT_TRUE(Same(blackout[0], kSecond)) << Text(blackout[0]);
    EXPECT_TRUE(grabbedInBlackout);
    EXPECT_GE(takenAt, 3300u);  // told, also during the blackout
    EXPECT_LE(takenAt, 3400u);
    // Around the movie on the first monitor, and the second whole.
    bool second = false;
    for (const Box& p : movie) {
        EXPECT_FALSE(Overlap(p, kFitted)) << Text(p);
        second = second || Same(p, kSecond);
    }
    EXPECT_GT(movie.size(), 1u);
    EXPECT_TRUE(second);
    ASSERT_EQ(menuBlackout.size(), 1u);
    EXPECT_TRUE(Same(menuBlackout[0], kSecond));
    EXPECT_TRUE(lit.empty());
    EXPECT_EQ(movieMenu, (std::vector<std::string>{"Pause", "Resume (off)", "Step aside", "Exit"}));
    EXPECT_EQ(waitingMenu, (std::vector<std::string>{"Pause", "Resume (off)",
                                                     "Black out other screens", "Exit"}));
    EXPECT_EQ(blackoutMenu, (std::vector<std::string>{"Pause", "Resume (off)",
                                                      "Light the screens again", "Exit"}));
    const std::string& text = run.out;
    const size_t blackedOut = text.find("blacked out: monitor 1; lit: monitor 0\n");
    const size_t lightAgain = text.find("the screens are lit again\n");
    const size_t played = text.find("movie(size: 640 x 360");
    ASSERT_NE(blackedOut, std::string::npos) << text;
    ASSERT_NE(played, std::string::npos) << text;
    EXPECT_LT(blackedOut, lightAgain);
    EXPECT_LT(lightAgain, played);
    EXPECT_EQ(Occurrences(text, "blacked out: monitor 1; lit: monitor 0\n"), 2) << text;
    EXPECT_EQ(Occurrences(text, "the screens are lit again\n"), 2);
    EXPECT_EQ(Occurrences(text, "finished ...\n"), 1);
    EXPECT_FALSE(fake().HotkeyGrabbed());
    EXPECT_TRUE(fake().Padding().empty());
}

// The resident takes no window that is not a player yet: one minimized before it starts is
// taken once restored, one that a pattern does not match yet once it is renamed to one that it
// does (mpv names its window after its file). A rename is told on both desktops; Windows tells
// of no restore (a minimized window stays visible there), which its next look finds.
TEST_P(ResidentTest, AWindowIsTakenOnceItIsAPlayer) {
    for (bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed" : "restored");
        Again();
        ResidentSettings resident = Resident();
        desktop::WindowId player = 0;
        if (renamed) {
            resident.movie.query.patterns = {"* - mpv"};
            player = fake().AddPlayer("mpv", kMade, 12000);
            fake().RenameAt(player, "clip.mkv - mpv", 3300);
        } else {
            player = fake().AddPlayer("MPlayer", kMade, 12000);
            fake().MinimizeNow(player);
            fake().RestoreAt(player, 3300);
        }
        fake().StopAt(14000);
        uint64_t takenAt = 0;
        uint32_t lookMs = 0;
        WhenTaken(0, kFitted, 100, 11000, &takenAt);
        ReadLookMs(&lookMs);
        const RunOutput run = RunResident(resident);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_GE(takenAt, 3300u);
        EXPECT_LE(takenAt, 3300u + (renamed ? 100u : lookMs + 100u)) << lookMs;
        EXPECT_EQ(Occurrences(run.out, "finished ...\n"), 1) << run.out;
        EXPECT_EQ(run.out.find("player: 'clip.mkv - mpv'\n") != std::string::npos, renamed)
            << run.out;
        EXPECT_EQ(run.out.find("minimized"), std::string::npos) << run.out;
    }
}

// A hotkey that another program holds is said once for the resident and all its runs, which go
// on without it: its presses, in a movie or between, do nothing.
TEST_P(ResidentTest, AHotkeyAnotherProgramHoldsIsSaidOnce) {
    fake().HoldHotkeyAsOther();
    for (uint64_t at : {1000u, 7000u, 13000u}) fake().AddPlayerAt(at, "MPlayer", kMade, at + 4000);
    fake().PressHotkeyAt(4000);
    fake().PressHotkeyAt(6000);
    fake().StopAt(19000);
    ResidentSettings resident = Resident();
    resident.movie.session.hotkey = TestHotkey();
    size_t paddingAfterPress = 0;
    bool grabbed = true;
    fake().At(4500, [&] {
        paddingAfterPress = fake().Padding().size();
        grabbed = fake().HotkeyGrabbed();
    });
    const RunOutput run = RunResident(resident);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, kHeldWarning);
    EXPECT_EQ(Occurrences(run.out, "finished ...\n"), 3) << run.out;
    EXPECT_EQ(run.out.find("put aside"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("blacked out"), std::string::npos) << run.out;
    EXPECT_GT(paddingAfterPress, 0u);
    EXPECT_FALSE(grabbed);
}

// A player whose run failed (its monitor is not there yet: the projector is off) is said once,
// passed over at every look, and served on that monitor as it comes.
TEST_P(ResidentTest, AFailedPlayerIsTriedAgainOnceTheScreensChange) {
    fake().SetMonitors({kFirst});
    fake().AddPlayer("MPlayer", kMade, 0);
    fake().ChangeMonitorsAt(5300, {kFirst, kSecond});
    fake().StopAt(12000);
    ResidentSettings resident = Resident();
    resident.movie.session.runOn = 1;
    uint64_t takenAt = 0;
    WhenTaken(0, Box{1920, 0, 1280, 720}, 100, 11000, &takenAt);
    const RunOutput run = RunResident(resident);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "error: specified invalid monitor to run on: 1\n");
    EXPECT_EQ(Occurrences(run.out, "done. waiting for MPlayer to finish\n"), 1) << run.out;
    EXPECT_GE(takenAt, 5300u);
    EXPECT_LE(takenAt, 5400u);  // the change is told on both desktops
}

// Found by a pattern, a player that names its window otherwise for two seconds has ended its
// movie, and stays open; the resident serves it again once its title matches again, not
// before. Renamed during the placement or while the movie plays.
TEST_P(ResidentTest, APatternsPlayerIsServedAgainOnceItMatchesAgain) {
    struct Case {
        uint64_t awayAtMs, backAtMs;
    } cases[] = {{1000, 5000}, {3000, 8000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.awayAtMs);
        Again();
        const desktop::WindowId player = fake().AddPlayer("one - mpv", kMade, 0);
        fake().RenameAt(player, "mpv", c.awayAtMs);
        fake().RenameAt(player, "two - mpv", c.backAtMs);
        fake().StopAt(c.backAtMs + 4000);
        ResidentSettings resident = Resident();
        resident.movie.query.patterns = {"* - mpv"};
        size_t paddingAway = 99, paddingBack = 0;
        fake().At(c.backAtMs - 100, [&] { paddingAway = fake().Padding().size(); });
        fake().At(c.backAtMs + 3000, [&] { paddingBack = fake().Padding().size(); });
        const RunOutput run = RunResident(resident);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Occurrences(run.out, "done. waiting for MPlayer to finish\n"), 2) << run.out;
        EXPECT_EQ(Occurrences(run.out, "finished ...\n"), 2);
        EXPECT_NE(run.out.find("player: 'two - mpv'\n"), std::string::npos) << run.out;
        EXPECT_EQ(paddingAway, 0u);
        EXPECT_GT(paddingBack, 0u);
        EXPECT_TRUE(fake().Exists(player));
        EXPECT_TRUE(fake().Padding().empty());
    }
}

// The icon's menu offers what the resident can do in each state, and each pick does what its
// label says: Pause (the player that comes meanwhile waits), Resume, Step aside and Black again
// during a movie (Black again is not offered before a Step aside: its pick does nothing), a
// blackout and its end, Exit, which ends the resident as a stop does. The icon's tip says what
// the resident does.
TEST_P(ResidentTest, TheTrayMenuDrivesTheResident) {
    fake().GiveATray();
    fake().SetPointer(10, 10);
    const desktop::WindowId panel = fake().AddPanel();
    fake().PickAt("Pause", 500);
    fake().AddPlayerAt(1000, "MPlayer", kMade, 9000);
    fake().PickAt("Resume", 3300);
    fake().PickAt("Black again", 6500);
    fake().PickAt("Step aside", 7000);
    fake().PickAt("Black again", 8000);
    fake().PickAt("Black out other screens", 12000);
    fake().PickAt("Light the screens again", 13000);
    fake().PickAt("Exit", 14000);
    ResidentSettings resident = Resident();
    resident.tray = true;
    resident.movie.session.hideTaskbar = true;
    uint64_t takenAt = 0;
    WhenTaken(0, kFitted, 1000, 4000, &takenAt);
    // The menu as each pick found it, and the tip after it.
    struct Moment {
        uint64_t atMs;
        std::vector<std::string> menu;
        const char* tip;
    } moments[] = {
        {500, {"Pause", "Resume (off)", "Black out other screens", "Exit"},
         "paused: no new player until Resume"},
        {3300, {"Pause (off)", "Resume", "Black out other screens", "Exit"},
         "MPlayer on monitor 0"},
        {6500, {"Pause", "Resume (off)", "Step aside", "Exit"}, "MPlayer on monitor 0"},
        {7000, {"Pause", "Resume (off)", "Step aside", "Exit"}, "MPlayer on monitor 0"},
        {8000, {"Pause", "Resume (off)", "Black again", "Exit"}, "MPlayer on monitor 0"},
        {12000, {"Pause", "Resume (off)", "Black out other screens", "Exit"},
         "the other screens are black"},
        {13000, {"Pause", "Resume (off)", "Light the screens again", "Exit"},
         "waiting for MPlayer"},
    };
    std::vector<std::vector<std::string>> menus(std::size(moments));
    std::vector<std::string> tips(std::size(moments));
    for (size_t i = 0; i < std::size(moments); ++i) {
        fake().At(moments[i].atMs + 300, [&, i] {
            menus[i] = fake().TrayMenu();
            tips[i] = fake().TrayTip();
        });
    }
    size_t paddingAside = 99, paddingAgain = 0, paddingBlackout = 0, paddingLit = 99;
    bool panelAside = false, panelAgain = true;
    fake().At(7500, [&] {
        paddingAside = fake().Padding().size();
        panelAside = fake().PanelShown(panel);
    });
    fake().At(8500, [&] {
        paddingAgain = fake().Padding().size();
        panelAgain = fake().PanelShown(panel);
    });
    fake().At(12500, [&] { paddingBlackout = fake().Padding().size(); });
    fake().At(13500, [&] { paddingLit = fake().Padding().size(); });
    const RunOutput run = RunResident(resident);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (size_t i = 0; i < std::size(moments); ++i) {
        SCOPED_TRACE(moments[i].atMs);
        EXPECT_EQ(menus[i], moments[i].menu);
        EXPECT_EQ(tips[i], moments[i].tip);
    }
    EXPECT_GE(takenAt, 3300u);  // it came while paused: taken at the Resume
    EXPECT_LE(takenAt, 3400u);
    EXPECT_EQ(paddingAside, 0u);
    EXPECT_TRUE(panelAside);
    EXPECT_GT(paddingAgain, 0u);
    EXPECT_FALSE(panelAgain);
    EXPECT_EQ(paddingBlackout, 1u);
    EXPECT_EQ(paddingLit, 0u);
    const char* order[] = {"waiting for MPlayer ...\n",
                           "paused: no new player until Resume\n",
                           "resumed\n",
                           "movie(size: 640 x 360",
                           "black windows put aside by the hotkey\n",
                           "black windows back\n",
                           "finished ...\n",
                           "blacked out: monitor 1; lit: monitor 0\n",
                           "the screens are lit again\n"};
    size_t at = 0;
    for (const char* line : order) {
        const size_t found = run.out.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " in " << run.out;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(Occurrences(run.out, "black windows put aside by the hotkey\n"), 1) << run.out;
    EXPECT_EQ(Occurrences(run.out, "black windows back\n"), 1);
    EXPECT_EQ(fake().Now(), 14000u);
    // Exit was picked from the menu of a resident waiting, not paused; the icon is gone.
    EXPECT_EQ(fake().TrayMenu(), (std::vector<std::string>{"Pause", "Resume (off)",
                                                            "Black out other screens", "Exit"}));
    EXPECT_FALSE(fake().TrayIconShown());
    EXPECT_TRUE(fake().PanelShown(panel));
    EXPECT_TRUE(fake().Padding().empty());
}

// Where no notification area can take the icon (the front says so by the line it gives), the
// resident is one error line and -1, and serves nothing.
TEST_P(ResidentTest, WithoutANotificationAreaTheTrayIsAnError) {
    fake().RefuseTheTray();
    fake().AddPlayer("MPlayer", kMade, 3000);
    fake().StopAt(5000);  // only for a resident that went on
    ResidentSettings resident = Resident();
    resident.tray = true;
    const RunOutput run = RunResident(resident);
    EXPECT_EQ(run.status, -1);
    EXPECT_EQ(run.err, "error: no notification area\n");
    EXPECT_EQ(run.out, "");
    EXPECT_FALSE(fake().TrayIconShown());
    EXPECT_TRUE(Same(fake().ClientOf(fake().Players().at(0)), kMade));
    EXPECT_EQ(fake().MarksHeld(), 0u);
}

INSTANTIATE_TEST_SUITE_P(, ResidentTest,
                         ::testing::Values(Fake::Model, Fake::ModelUntold, Fake::Windows), NameOf);

}  // namespace
