// A movie's run on every fake: the black and the movie tiling the screens, everything put back
// however the run ends, the player restored first, away and back, the hotkey's aside, the
// cursor, the player's lookup and its end, --follow, the monitors changing, another program in
// front.
#include "runs/movie.h"

#include <gtest/gtest.h>

#include "desktop/model/model_desktop.h"
#include "runs/fake_desks.h"

namespace {

using desktop::Box;

class MovieTest : public RunsTest {};

// Every pixel of the two monitors black or the movie's, never both (padding windows may overlap
// one another); a kept monitor neither.
void ExpectTiled(const std::vector<Box>& padding, const Box& movie, bool secondKept) {
    constexpr int32_t kWidth = 3200, kHeight = 1080;
    std::vector<bool> black(size_t(kWidth) * kHeight, false);
    for (const Box& p : padding) {
        EXPECT_FALSE(Overlap(p, movie)) << p.x << "," << p.y << " " << p.width << "x" << p.height;
        for (int32_t y = std::max(p.y, 0); y < std::min(p.y + p.height, kHeight); ++y) {
            for (int32_t x = std::max(p.x, 0); x < std::min(p.x + p.width, kWidth); ++x) {
                black[size_t(y) * kWidth + size_t(x)] = true;
            }
        }
    }
    int64_t wrong = 0;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const bool onMovie = Overlap(Box{x, y, 1, 1}, movie);
            const bool offScreen = x >= 1920 && y >= 1024;
            const bool wanted = !onMovie && !offScreen && !(secondKept && x >= 1920);
            if (black[size_t(y) * kWidth + size_t(x)] != wanted) ++wrong;
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_P(MovieTest, TheBlackAndTheMovieTileTheScreens) {
    struct Case {
        int32_t maxWidth, maxHeight, align;
        std::vector<int32_t> keep;
        int32_t runOn;
    } cases[] = {
        {-1, 720, AlignCenter, {}, 0}, {1280, -1, AlignEnd, {}, 0},
        {1000, 1000, AlignStart, {}, 0}, {-1, 720, AlignCenter, {1}, 0},
        {-1, 900, AlignCenter, {}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "max " << c.maxWidth << "x" << c.maxHeight
                                          << " align " << c.align << " on " << c.runOn);
        Again();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 9000);
        MovieSettings movie = Movie();
        movie.session.maxWidth = c.maxWidth;
        movie.session.maxHeight = c.maxHeight;
        movie.session.align = c.align;
        movie.session.keepRunning = c.keep;
        movie.session.runOn = c.runOn;
        Box client;
        std::vector<Box> padding;
        fake().At(8000, [&] {
            client = fake().ClientOf(player);
            padding = fake().Padding();
        });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        // Within the box asked for, of the movie's shape.
        const Box area = c.runOn == 0 ? kFirst : kSecond;
        EXPECT_GE(client.x, area.x);
        EXPECT_LE(client.x + client.width, area.x + area.width);
        EXPECT_LE(client.width, c.maxWidth > 0 ? c.maxWidth : area.width);
        EXPECT_LE(client.height, c.maxHeight > 0 ? c.maxHeight : area.height);
        EXPECT_NEAR(double(client.width) / client.height, 16.0 / 9.0, 0.01);
        ExpectTiled(padding, client, !c.keep.empty());
        EXPECT_TRUE(fake().Padding().empty());
    }
}

// The panels, the cursor and the frame as they were, however the run ends: the player closes,
// a stop, the player's title no longer its own (found by a pattern).
TEST_P(MovieTest, EverythingChangedIsPutBackHoweverTheRunEnds) {
    for (const char* end : {"closed", "stopped", "renamed"}) {
        SCOPED_TRACE(end);
        Again();
        const desktop::WindowId panel = fake().AddPanel();
        const std::string title = "clip.mkv - MPlayer";
        const desktop::WindowId player =
            fake().AddPlayer(title, Box{50, 50, 640, 360}, end[0] == 'c' ? 4000 : 0);
        if (end[0] == 's') fake().StopAt(4000);
        if (end[0] == 'r') fake().RenameAt(player, "MPlayer", 4000);
        MovieSettings movie = Movie();
        movie.query.patterns = {"* - MPlayer"};
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        movie.borderless = true;
        bool hidden = false, framed = true, cursorShown = true;
        fake().At(3000, [&] {
            hidden = !fake().PanelShown(panel);
            framed = fake().Framed(player);
            cursorShown = fake().CursorShownOver(player);
        });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(hidden);
        EXPECT_FALSE(framed);
        EXPECT_FALSE(cursorShown);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_TRUE(fake().Padding().empty());
        EXPECT_TRUE(fake().CursorShownOver(player));
        EXPECT_TRUE(end[0] == 'c' || fake().Framed(player));
        const std::string last = "done. waiting for MPlayer to finish\nfinished ...\n";
        ASSERT_GE(run.out.size(), last.size());
        EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last) << run.out;
        // The run ends when it should: at the close or the stop, two seconds after the rename.
        EXPECT_LE(fake().Now(), end[0] == 'r' ? 6500u : 4500u);
    }
}

// Minimized or hidden (once it has stayed so: a window that goes is hidden first), the player
// leaves the screens to the person: the black and the panel go, the cursor shows; back, they
// return, and with --follow the movie is placed again from the window as it is (never from the
// minimized one). Only the window's end ends the run.
TEST_P(MovieTest, APlayerAwayLeavesTheScreensAndComesBackToThem) {
    struct Case {
        const char* what;
        bool minimized;
        bool follow;
    } cases[] = {
        {"minimized", true, false},
        {"minimized, --follow", true, true},
        {"hidden", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        const desktop::WindowId panel = fake().AddPanel();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 12000);
        if (c.minimized) {
            fake().MinimizeAt(player, 4000);
            fake().RestoreAt(player, 9000);
        } else {
            fake().HideAt(player, 4000);
            fake().ShowAt(player, 9000);
        }
        MovieSettings movie = Movie();
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        movie.session.follow = c.follow;
        size_t before = 0, soon = 0, away = 0, back = 0;
        bool panelAway = false, panelBack = true, cursorAway = false, cursorBack = true;
        fake().At(3900, [&] { before = fake().Padding().size(); });
        fake().At(5500, [&] { soon = fake().Padding().size(); });
        fake().At(8000, [&] {
            away = fake().Padding().size();
            panelAway = fake().PanelShown(panel);
            cursorAway = fake().CursorShownOver(player);
        });
        fake().At(11000, [&] {
            back = fake().Padding().size();
            panelBack = fake().PanelShown(panel);
            cursorBack = fake().CursorShownOver(player);
        });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string line = c.minimized ? "MPlayer is minimized: padding hidden\n"
                                             : "MPlayer is hidden: padding hidden\n";
        const size_t left = run.out.find(line);
        const size_t returned = run.out.find("MPlayer is back\n");
        ASSERT_NE(left, std::string::npos) << run.out;
        ASSERT_NE(returned, std::string::npos) << run.out;
        EXPECT_LT(left, returned);
        EXPECT_LT(returned, run.out.find("finished ...\n"));
        EXPECT_EQ(run.out.find("0 x 0"), std::string::npos) << run.out;
        EXPECT_EQ(Occurrences(run.out, "\nmovie(size: "), c.follow ? 2 : 1) << run.out;
        if (c.follow) {
            EXPECT_NE(run.out.find("MPlayer is back\nmovie(size: 1280 x 720, aspect: 1.78)\n"),
                      std::string::npos)
                << run.out;
        }
        EXPECT_GT(before, 0u);
        // Minimized, at once; hidden, once it has stayed so for a while.
        EXPECT_EQ(soon == 0, c.minimized);
        EXPECT_EQ(away, 0u);
        EXPECT_TRUE(panelAway);
        EXPECT_TRUE(cursorAway);
        EXPECT_EQ(back, before);
        EXPECT_FALSE(panelBack);
        EXPECT_FALSE(cursorBack);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_TRUE(fake().Padding().empty());
    }
    // A player that closes hides its window first: no line for it, and the black stays until
    // the window goes.
    Again();
    const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 4500);
    fake().HideAt(player, 3000);
    size_t hidden = 0;
    fake().At(4400, [&] { hidden = fake().Padding().size(); });
    MovieSettings movie = Movie();
    movie.session.hideTaskbar = true;
    const RunOutput run = RunMovie(movie);
    EXPECT_EQ(run.status, 0);
    const std::string end = "done. waiting for MPlayer to finish\nfinished ...\n";
    EXPECT_EQ(run.out.substr(run.out.size() - end.size()), end) << run.out;
    EXPECT_GT(hidden, 0u);
}

// During a movie the hotkey steps the black aside (the panel and the cursor shown) and a second
// press brings it back; two at once change nothing; a minimize and a restore while aside do not
// bring it back. A key another program holds is one warning, and the run goes on without it.
TEST_P(MovieTest, TheHotkeyStepsTheBlackAsideAndBack) {
    struct Case {
        const char* what;
        bool held;
        bool minimizedWhileAside;
    } cases[] = {
        {"free", false, false},
        {"minimized while aside", false, true},
        {"held by another program", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        if (c.held) fake().HoldHotkeyAsOther();
        const desktop::WindowId panel = fake().AddPanel();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 9000);
        fake().PressHotkeyAt(3000);
        if (c.minimizedWhileAside) {
            fake().MinimizeAt(player, 3500);
            fake().RestoreAt(player, 4000);
        }
        fake().PressHotkeyAt(5000);
        fake().PressHotkeyAt(7000);
        fake().PressHotkeyAt(7000);
        MovieSettings movie = Movie();
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        movie.session.hotkey = TestHotkey();
        size_t before = 0, aside = 0, back = 0, twice = 0;
        bool panelAside = false, cursorAside = false, panelBack = true, cursorBack = true;
        fake().At(2900, [&] { before = fake().Padding().size(); });
        fake().At(4900, [&] {
            aside = fake().Padding().size();
            panelAside = fake().PanelShown(panel);
            cursorAside = fake().CursorShownOver(player);
        });
        fake().At(5500, [&] {
            back = fake().Padding().size();
            panelBack = fake().PanelShown(panel);
            cursorBack = fake().CursorShownOver(player);
        });
        fake().At(7500, [&] { twice = fake().Padding().size(); });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Occurrences(run.out, "black windows put aside by the hotkey\n"), c.held ? 0 : 1)
            << run.out;
        EXPECT_EQ(Occurrences(run.out, "black windows back\n"), c.held ? 0 : 1);
        EXPECT_LT(run.out.find("done. waiting"), run.out.find("black windows"));
        EXPECT_EQ(run.err, c.held ? "warning: the hotkey Ctrl+Alt+B is held by another program: "
                                    "Velmora goes on without it\n"
                                  : "");
        EXPECT_GT(before, 0u);
        EXPECT_EQ(aside == 0, !c.held);
        EXPECT_EQ(panelAside, !c.held);
        EXPECT_EQ(cursorAside, !c.held);
        EXPECT_EQ(back, before);
        EXPECT_FALSE(panelBack);
        EXPECT_FALSE(cursorBack);
        EXPECT_EQ(twice, before);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_FALSE(fake().HotkeyGrabbed());
    }
}

// Minimized, the player measures nothing; maximized, the desktop holds it where it is and the
// movie's shape is lost in it: restored first, it is fitted by its own shape, and one that was
// maximized is maximized again after a stop (left alone when it went).
TEST_P(MovieTest, APlayerMinimizedOrMaximizedIsRestoredFirstAndMaximizedAgainAtTheEnd) {
    struct Case {
        const char* name;
        bool maximized;
        bool minimized;
        bool stopped;
    };
    for (const Case& c : {Case{"maximized, a stop", true, false, true},
                          Case{"maximized, the window closed", true, false, false},
                          Case{"minimized", false, true, true},
                          Case{"minimized from maximized", true, true, true}}) {
        SCOPED_TRACE(c.name);
        Again();
        const desktop::WindowId player =
            fake().AddPlayer("MPlayer", Box{100, 100, 640, 360}, c.stopped ? 0 : 4000);
        if (c.maximized) fake().MaximizeNow(player);
        if (c.minimized) fake().MinimizeNow(player);
        if (c.stopped) fake().StopAt(4000);
        bool maximizedDuring = true;
        Box during;
        fake().At(3000, [&] {
            maximizedDuring = fake().Maximized(player);
            during = fake().ClientOf(player);
        });
        MovieSettings movie = Movie();
        movie.session.maxHeight = 720;
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_NE(run.out.find("movie(size: 640 x 360, aspect: 1.78)\n"), std::string::npos)
            << run.out;
        EXPECT_EQ(run.out.find("minimized"), std::string::npos) << run.out;
        EXPECT_FALSE(maximizedDuring);
        EXPECT_EQ(during.width, 1280);
        EXPECT_EQ(during.height, 720);
        if (c.stopped) {
            EXPECT_EQ(fake().Maximized(player), c.maximized);
        }
    }
}

// Hidden from the wait's start; shown at the first motion, hidden again after the stillness
// asked for; always, or never.
TEST_P(MovieTest, TheCursorHidesWhileTheMouseIsStill) {
    struct Case {
        int32_t autohide;
        bool atStart, afterMotion, afterStillness;
    } cases[] = {
        {1000, true, false, true},
        {250, true, false, true},
        {kCursorAlwaysHidden, true, true, true},
        {kCursorNeverHidden, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autohide);
        Again();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 6000);
        fake().SetPointer(100, 100);
        fake().MoveMouseAt(3000);
        MovieSettings movie = Movie();
        movie.session.maxHeight = 720;
        movie.session.cursorAutohideMs = c.autohide;
        bool atStart = false, afterMotion = true, before = true, afterStillness = false;
        const uint64_t still = c.autohide > 0 ? uint64_t(c.autohide) : 1000;
        fake().At(2500, [&] { atStart = !fake().CursorShownOver(player); });
        fake().At(3150, [&] { afterMotion = !fake().CursorShownOver(player); });
        fake().At(3000 + still - 50, [&] { before = !fake().CursorShownOver(player); });
        fake().At(3000 + still + 150, [&] { afterStillness = !fake().CursorShownOver(player); });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(atStart, c.atStart);
        EXPECT_EQ(afterMotion, c.afterMotion);
        EXPECT_EQ(before, c.afterMotion);  // not hidden before its time
        EXPECT_EQ(afterStillness, c.afterStillness);
        EXPECT_TRUE(fake().CursorShownOver(player));
    }
}

// A player found by a pattern that names its window otherwise for two seconds has ended its
// movie: the run ends as at its close, everything back, the player left open. A name that
// matches again in time keeps the run.
TEST_P(MovieTest, APatternsPlayerThatNamesItselfOtherwiseHasEndedItsMovie) {
    const desktop::WindowId mpv = fake().AddPlayer("one - mpv", Box{0, 0, 640, 360}, 0);
    fake().RenameAt(mpv, "mpv", 3000);
    fake().RenameAt(mpv, "two - mpv", 4500);  // back within the two seconds
    fake().RenameAt(mpv, "mpv", 6000);
    fake().StopAt(30000);
    MovieSettings movie = Movie();
    movie.query.patterns = {"* - mpv"};
    MovieRun run;
    const RunOutput output = RunMovie(movie, &run);
    EXPECT_EQ(output.status, 0) << output.err;
    EXPECT_TRUE(run.movieEnded);
    EXPECT_NE(output.out.find("player: 'one - mpv'\n"), std::string::npos);
    EXPECT_GE(fake().Now(), 8000u);
    EXPECT_LT(fake().Now(), 9500u);
    const std::string last = "finished ...\n";
    EXPECT_EQ(output.out.substr(output.out.size() - last.size()), last) << output.out;
    EXPECT_TRUE(fake().Padding().empty());
    EXPECT_TRUE(fake().Exists(mpv));
}

// --wait-for-player: one look without it; with it a look now and then until the player comes or
// the time is up; a stop meanwhile is the one error line.
TEST_P(MovieTest, WaitingForThePlayer) {
    struct Case {
        int32_t waitSeconds;
        uint64_t comesAtMs;  // 0: never
        bool stopped;
        int status;
        const char* error;
    } cases[] = {
        {0, 0, false, -1, "error: MPlayer is not running\n"},
        {3, 2500, false, 0, ""},
        {3, 3500, false, -1, "error: MPlayer is not running\n"},
        {3, 0, true, -1, "error: interrupted while waiting for MPlayer\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.comesAtMs);
        Again();
        if (c.comesAtMs != 0) {
            fake().AddPlayerAt(c.comesAtMs, "a.mkv - mpv", Box{0, 0, 640, 360}, 9000);
        }
        if (c.stopped) fake().StopAt(1000);
        MovieSettings movie = Movie();
        movie.waitForPlayerSeconds = c.waitSeconds;
        movie.query.patterns = {"* - mpv"};
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.error);
        EXPECT_EQ(run.out.find("waiting for MPlayer ...\n") != std::string::npos,
                  c.waitSeconds > 0);
        EXPECT_EQ(run.out.find("player: 'a.mkv - mpv'\n") != std::string::npos, c.status == 0);
        // Found within a look of its coming; a stop ends the wait at once.
        EXPECT_EQ(run.out.find("movie(size: 640 x 360") != std::string::npos, c.status == 0);
        if (c.stopped) {
            EXPECT_LE(fake().Now(), 1100u);
        }
    }
}

// mplayer makes a new window for each file and each loop, 7 ms after the old one went. With
// --follow the new one is placed with its own shape and the black stays; another program's
// window of the same title is passed over; without --follow the run ends with the first.
TEST_P(MovieTest, WithFollowAPlayerThatReplacesItsWindowIsServedOn) {
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "--follow" : "without --follow");
        Again();
        const desktop::WindowId panel = fake().AddPanel();
        fake().AddOtherWindow("MPlayer", Box{5, 5, 400, 300});  // another program's
        const desktop::WindowId first = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 0);
        fake().ReplaceAt(first, 4000, Box{0, 0, 720, 400}, 7000);
        MovieSettings movie = Movie();
        movie.session.follow = follow;
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        size_t between = 0, during = 0;
        bool panelBetween = true;
        fake().At(4003, [&] {
            between = fake().Padding().size();
            panelBetween = fake().PanelShown(panel);
        });
        fake().At(6000, [&] { during = fake().Padding().size(); });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Occurrences(run.out, "MPlayer made a new window: placed again\n"), follow ? 1 : 0);
        // The new window's own shape (9:5) fitted into the box of 1920 x 720.
        EXPECT_EQ(run.out.find("resized-movie(size: 1296 x 720, aspect: 1.80)\n") !=
                      std::string::npos,
                  follow)
            << run.out;
        // The black and the hidden panel stay while the new window is looked for.
        EXPECT_EQ(between == 0, !follow);
        EXPECT_EQ(panelBetween, !follow);
        EXPECT_EQ(during == 0, !follow);
        EXPECT_TRUE(fake().Padding().empty());
        EXPECT_TRUE(fake().PanelShown(panel));
        // Where the desktop tells of the player's process's end (Windows), the run ends with
        // it; elsewhere a second is given for a next window, from when the last one was seen
        // gone (by a look, where that is not told).
        const uint64_t end = GetParam() == Fake::Windows       ? 7100
                             : GetParam() == Fake::ModelUntold ? 9000
                                                               : 8000;
        EXPECT_LE(fake().Now(), follow ? end : 4100u);
    }
}

// Moved by someone else, the player is fitted again once it keeps still, the black moved with
// it in place; a new size is the player's own (its next file): fitted again with its new
// shape. The window's own answers to the placement are no change, nor is a change that moves
// nothing; without --follow none of this happens.
TEST_P(MovieTest, WithFollowAPlayerMovedOrResizedIsFittedAgain) {
    struct Case {
        const char* what;
        bool follow;
        Box to;
        Box fitted;  // where the movie is then
    } cases[] = {
        {"moved", true, Box{700, 500, 640, 360}, Box{320, 0, 1280, 720}},
        {"its next file, 4:3", true, Box{50, 50, 640, 480}, Box{480, 0, 960, 720}},
        {"without --follow", false, Box{700, 500, 640, 360}, Box{700, 500, 640, 360}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 6000);
        fake().MoveAt(player, c.to, 3000);
        Box placed;
        fake().At(3400, [&] { placed = fake().ClientOf(player); });
        fake().At(3500, [&] { fake().MoveAt(player, fake().ClientOf(player), 3500); });
        MovieSettings movie = Movie();
        movie.session.follow = c.follow;
        movie.session.maxHeight = 720;
        int made = 0;
        size_t before = 0, after = 0;
        fake().At(2900, [&] {
            made = fake().PaddingWindowsMade();
            before = fake().Padding().size();
        });
        fake().At(5900, [&] { after = fake().Padding().size(); });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(placed.x, c.fitted.x);
        EXPECT_EQ(placed.y, c.fitted.y);
        EXPECT_EQ(placed.width, c.fitted.width);
        EXPECT_EQ(placed.height, c.fitted.height);
        // Three passes at the start, three once the change kept still.
        EXPECT_EQ(Occurrences(run.out, "MPlayer has a new position"), c.follow ? 6 : 3) << run.out;
        EXPECT_EQ(Occurrences(run.out, "\nmovie(size: "), c.follow ? 2 : 1);
        EXPECT_EQ(Occurrences(run.out, "adding black padding windows ...\n"), c.follow ? 2 : 1);
        EXPECT_EQ(fake().PaddingWindowsMade(), made);
        EXPECT_EQ(after, before);
        EXPECT_EQ(Occurrences(run.out, "done. waiting for MPlayer to finish\n"), 1);
    }
}

// A player that keeps going back where it wants to be (every 300 ms) is placed three times in a
// row, then left where it is with the black laid around it.
TEST_P(MovieTest, WithFollowAPlayerThatKeepsUndoingItIsLeftWhereItIs) {
    const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 6000);
    for (uint64_t k = 0; k < 8; ++k) {
        fake().MoveAt(player, Box{300 + 10 * int32_t(k % 2), 300, 640, 360}, 3000 + 300 * k);
    }
    Box left;
    fake().At(5900, [&] { left = fake().ClientOf(player); });
    MovieSettings movie = Movie();
    movie.session.follow = true;
    movie.session.maxHeight = 720;
    const RunOutput run = RunMovie(movie);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "\nmovie(size: "), 1 + 3) << run.out;
    EXPECT_EQ(Occurrences(run.out, "adding black padding windows ...\n"), 1 + 3 + 5);
    EXPECT_EQ(left.x, 310);
    EXPECT_EQ(left.width, 640);
}

// A display change during the pauses of a placement is not lost: a monitor that goes during
// the first placement, or during one that follows the player, is taken in by the passes after
// it (with --follow), and the movie lands on monitor 0.
TEST_P(MovieTest, WithFollowAMonitorThatGoesDuringAPlacementIsTakenIn) {
    const Box first{0, 0, 1280, 1024}, second{1280, 0, 1920, 1080};
    struct Case {
        const char* what;
        bool follow;
        uint64_t goesAtMs;  // during the first placement's pauses, or a later one's
        int placements;     // each with its "movie" line
    } cases[] = {
        {"the first placement", true, 1500, 2},
        {"the first placement, without --follow", false, 1500, 1},
        {"a placement that follows the player", true, 3080, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Again();
        fake().SetMonitors({first, second});
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 6000);
        if (c.goesAtMs > 3000) fake().MoveAt(player, Box{1500, 500, 640, 360}, 3000);
        // Between two passes (60 ms after a move, then 40 ms apart).
        fake().ChangeMonitorsAt(c.goesAtMs, {first});
        Box placed;
        fake().At(c.goesAtMs > 3000 ? 3400 : 2500, [&] { placed = fake().ClientOf(player); });
        MovieSettings movie = Movie();
        movie.session.follow = c.follow;
        movie.session.runOn = 1;
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string gone = "monitor 1 is gone: running on monitor 0\n"
                                 "there are 1 monitors\n";
        EXPECT_EQ(Occurrences(run.out, gone), c.follow ? 1 : 0) << run.out;
        EXPECT_EQ(Occurrences(run.out, "\nmovie(size: "), c.placements) << run.out;
        if (c.follow) {
            EXPECT_TRUE(placed.x >= 0 && placed.x + placed.width <= 1280) << placed.x;
        }
    }
}

// The monitor the movie runs on goes: the report again and a line that says so, the movie on
// monitor 0; back, the movie goes back to it. With --follow, or where the front asks for the
// screens to be followed always (X11's window managers move windows when monitors change).
// Screens from a monitor list file do not change.
TEST_P(MovieTest, AMonitorThatGoesGivesItsPlaceToMonitorZero) {
    const Box first{0, 0, 1280, 1024}, second{1280, 0, 1920, 1080};
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "--follow" : "screens followed");
        Again();
        fake().SetMonitors({first, second});
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 9000);
        fake().ChangeMonitorsAt(3000, {first});
        fake().ChangeMonitorsAt(6000, {first, second});
        Box gone, back;
        size_t padding = 0;
        fake().At(5000, [&] {
            gone = fake().ClientOf(player);
            padding = fake().Padding().size();
        });
        fake().At(8000, [&] { back = fake().ClientOf(player); });
        MovieSettings movie = Movie();
        movie.session.follow = follow;
        movie.session.placeOnScreenChange = !follow;
        movie.session.runOn = 1;
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        const size_t at = run.out.find("monitor 1 is gone: running on monitor 0\n");
        ASSERT_NE(at, std::string::npos) << run.out;
        EXPECT_EQ(run.out.substr(at, run.out.find("movie(", at) - at),
                  "monitor 1 is gone: running on monitor 0\n"
                  "there are 1 monitors\n"
                  "virtual-screen(size: 1280 x 1024, position: (0, 0))\n"
                  "monitor(id: 0, name: '" + fake().MonitorName(0) +
                      "', size: 1280 x 1024, position: (0, 0), colors: 32 bit, refresh: 60 Hz)\n");
        EXPECT_EQ(Occurrences(run.out, "there are 2 monitors\n"), 2);
        EXPECT_EQ(Occurrences(run.out, "monitor 1 is gone"), 1);
        EXPECT_TRUE(gone.x >= 0 && gone.x + gone.width <= 1280) << gone.x;
        EXPECT_EQ(padding, 2u);  // above and below: the second monitor is gone
        EXPECT_GE(back.x, 1280);
    }
    Again();
    fake().SetMonitors({first, second});
    // A file of this fake's own: the test runs on each fake side by side.
    std::string name = "monitors_followed_";
    name += std::to_string(int(GetParam()));
    name += ".txt";
    const std::string path = WriteTestFile(name, "a;0;0;1280;1024\nb;1280;0;1920;1080\n");
    fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 5000);
    fake().ChangeMonitorsAt(3000, {first});
    MovieSettings movie = Movie();
    movie.session.follow = true;
    movie.session.runOn = 1;
    movie.monitorListPath = path.c_str();
    const RunOutput listed = RunMovie(movie);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(Occurrences(listed.out, "there are 2 monitors"), 1);
    EXPECT_EQ(Occurrences(listed.out, "\nmovie(size: "), 1);
}

// A program the person brings forward shows over the black; the player in front again puts the
// black over everything; a panel in front changes nothing; the black laid again after a
// minimize goes below the other program again once that is in front. The run takes the
// foreground for the player once, as the wait begins.
TEST_P(MovieTest, AProgramBroughtForwardShowsOverTheBlack) {
    const desktop::WindowId other = fake().AddOtherWindow("notes", Box{2000, 100, 200, 100});
    const desktop::WindowId panel = fake().AddPanel();
    const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 8000);
    fake().BringForwardAt(other, 3000);
    fake().BringForwardAt(panel, 3500);
    fake().BringForwardAt(player, 4000);
    fake().BringForwardAt(player, 4500);
    fake().BringForwardAt(other, 5000);
    fake().MinimizeAt(player, 5200);
    fake().RestoreAt(player, 6500);
    fake().BringForwardAt(other, 6600);
    bool over3 = false, over4 = true, over5 = false, overBack = false;
    fake().At(3400, [&] { over3 = fake().OverThePadding(other); });
    fake().At(4400, [&] { over4 = fake().OverThePadding(other); });
    fake().At(5100, [&] { over5 = fake().OverThePadding(other); });
    fake().At(7500, [&] { overBack = fake().OverThePadding(other); });
    MovieSettings movie = Movie();
    movie.session.maxHeight = 720;
    const RunOutput run = RunMovie(movie);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Occurrences(run.out, "another program is in front: black windows behind it\n"), 3)
        << run.out;
    EXPECT_EQ(Occurrences(run.out, "MPlayer is in front again\n"), 1);
    EXPECT_LT(run.out.find("MPlayer is in front again\n"),
              run.out.rfind("another program is in front: black windows behind it\n"));
    EXPECT_TRUE(over3);
    EXPECT_FALSE(over4);
    EXPECT_TRUE(over5);
    EXPECT_TRUE(overBack);
    EXPECT_EQ(fake().Activations(player), 1);
}

// The player's outer rectangle as X11 says it: the client on the fitted rectangle exactly,
// its frame (openbox's, whose bottom is not its side) around it.
TEST(MovieOnTheModelTest, AWindowManagersFrameIsFittedAroundTheExactClient) {
    desktop::Desk* desk = desktop::model::OpenModel(true);
    desktop::model::SetFrame(desk, desktop::Extents{1, 1, 20, 5});
    const desktop::WindowId player =
        desktop::model::AddWindow(desk, "MPlayer", "MPlayer", Box{100, 100, 640, 360});
    desktop::model::DestroyAt(desk, player, 5000);
    MovieSettings movie;
    movie.query = PlayerQuery("MPlayer");
    movie.session.placeOnScreenChange = true;
    Capture out, err;
    EXPECT_EQ(RunMovie(desk, movie, nullptr, out.file(), err.file()), 0);
    EXPECT_EQ(out.Text(),
              "there are 1 monitors\n"
              "virtual-screen(size: 1920 x 1080, position: (0, 0))\n"
              "monitor(id: 0, name: 'screen', size: 1920 x 1080, position: (0, 0), colors: 24 "
              "bit, refresh: 0 Hz)\n"
              "movie(size: 640 x 360, aspect: 1.78)\n"
              "MPlayer has a new position (-1, -20, 1922, 1101)\n"
              "resized-movie(size: 1920 x 1080, aspect: 1.78)\n"
              "MPlayer has a new position (-1, -20, 1922, 1101)\n"
              "resized-movie(size: 1920 x 1080, aspect: 1.78)\n"
              "MPlayer has a new position (-1, -20, 1922, 1101)\n"
              "adding black padding windows ...\n"
              "done. waiting for MPlayer to finish\n"
              "finished ...\n");
    EXPECT_EQ(err.Text(), "");
    desktop::Close(desk);
}

INSTANTIATE_TEST_SUITE_P(, MovieTest,
                         ::testing::Values(Fake::Model, Fake::ModelUntold, Fake::Windows), NameOf);

}  // namespace
