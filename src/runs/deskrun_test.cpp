#include <gtest/gtest.h>

#include "desktop/model/model_desktop.h"
#include "runs/blackout.h"
#include "runs/movie.h"
#include "runs/resident.h"
#include "test_util.h"

namespace {

// The runs as the X11 front makes them.
struct DeskRunSettings {
    SessionSettings session;
    PlayerQuery query{"MPlayer"};
    int32_t waitForPlayerSeconds = 0;
    bool borderless = false;
    const char* monitorListPath = nullptr;
    bool runOnGiven = false;
    bool tray = false;
    MovieRun* movie = nullptr;
};

MovieSettings MovieOf(const DeskRunSettings& settings) {
    MovieSettings movie;
    movie.session = settings.session;
    movie.session.placeOnScreenChange = true;
    movie.query = settings.query;
    movie.waitForPlayerSeconds = settings.waitForPlayerSeconds;
    movie.borderless = settings.borderless;
    movie.monitorListPath = settings.monitorListPath;
    return movie;
}

BlackoutSettings BlackoutOf(const DeskRunSettings& settings) {
    BlackoutSettings black;
    black.session = settings.session;
    black.runOnGiven = settings.runOnGiven;
    black.monitorListPath = settings.monitorListPath;
    return black;
}

int PlayOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    return RunMovie(desk, MovieOf(settings), settings.movie, out, err);
}

int BlackoutOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    return RunBlackout(desk, BlackoutOf(settings), nullptr, out, err);
}

int WatchOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    if (!ClaimResident(desk, err)) return -1;
    ResidentSettings resident;
    resident.movie = MovieOf(settings);
    resident.blackout = BlackoutOf(settings);
    resident.tray = settings.tray;
    resident.noTrayError = "error: --tray needs a notification area (an XEmbed system tray), "
                           "and this desktop has none\n";
    const int status = RunResident(desk, resident, out, err);
    ReleaseResident(desk);
    return status;
}

using desktop::Box;
namespace model = desktop::model;

constexpr desktop::Extents kOpenboxFrame{1, 1, 20, 5};

bool Overlap(const Box& a, const Box& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

struct DeskRunTest : ::testing::Test {
    desktop::Desk* desk = nullptr;
    Capture out, err;
    DeskRunSettings settings;

    void Open(bool windowManager) {
        desk = model::OpenModel(windowManager);
        if (windowManager) model::SetFrame(desk, kOpenboxFrame);
    }
    ~DeskRunTest() override { desktop::Close(desk); }

    int Run() { return PlayOnDesk(desk, settings, out.file(), err.file()); }

    // The covers at a time, from the model's log: each shown, moved, and not yet gone.
    std::vector<Box> CoversAt(uint64_t ms) {
        std::vector<Box> covers;
        auto same = [](const Box& a, const Box& b) {
            return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
        };
        for (const std::string& line : model::Log(desk)) {
            Box b, to;
            unsigned long long at = 0;
            if (std::sscanf(line.c_str(), "padding %d,%d,%d,%d@%llu", &b.x, &b.y, &b.width,
                            &b.height, &at) == 5 && at <= ms) {
                covers.push_back(b);
                continue;
            }
            const bool moved =
                std::sscanf(line.c_str(), "padding moved %d,%d,%d,%d to %d,%d,%d,%d@%llu", &b.x,
                            &b.y, &b.width, &b.height, &to.x, &to.y, &to.width, &to.height,
                            &at) == 9;
            if (!moved && std::sscanf(line.c_str(), "padding gone %d,%d,%d,%d@%llu", &b.x, &b.y,
                                      &b.width, &b.height, &at) != 5) {
                continue;
            }
            if (at > ms) continue;
            for (auto it = covers.begin(); it != covers.end(); ++it) {
                if (!same(*it, b)) continue;
                if (moved) {
                    *it = to;
                } else {
                    covers.erase(it);
                }
                break;
            }
        }
        return covers;
    }
};

TEST_F(DeskRunTest, AWindowManagersFrameIsFittedAroundTheExactClient) {
    Open(true);
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{100, 100, 640, 360});
    model::DestroyAt(desk, player, 5000);
    EXPECT_EQ(Run(), 0);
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
}

// The client lands on the fitted rectangle exactly, whatever the frame (openbox's bottom is
// not its side), and the covers take all the rest of the screens and nothing of the movie.
TEST_F(DeskRunTest, TheCoversAndTheMovieTileTheScreens) {
    struct Case {
        bool windowManager;
        int32_t maxWidth, maxHeight, align;
        std::vector<int32_t> keep;
        Box client;  // where the movie is to be
    } cases[] = {
        {true, -1, 720, AlignCenter, {}, {320, 0, 1280, 720}},
        {false, -1, 720, AlignCenter, {}, {320, 0, 1280, 720}},
        {true, 1280, -1, AlignEnd, {}, {0, 180, 1280, 720}},
        {false, 1000, 1000, AlignStart, {}, {0, 219, 1000, 562}},
        {true, -1, -1, AlignCenter, {1}, {0, 0, 1920, 1080}},
        {false, -1, -1, AlignCenter, {}, {0, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "wm " << c.windowManager << " max " << c.maxWidth
                                          << "x" << c.maxHeight << " align " << c.align);
        Open(c.windowManager);
        settings = DeskRunSettings{};
        Capture o, e;
        MonitorEntry second = MakeMonitor("right", 1920, 0, 1280, 1024);
        MonitorEntry first = MakeMonitor("screen", 0, 0, 1920, 1080);
        first.primary = true;
        model::SetMonitors(desk, {first, second});
        desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
        model::DestroyAt(desk, player, 9000);
        settings.session.maxWidth = c.maxWidth;
        settings.session.maxHeight = c.maxHeight;
        settings.session.align = c.align;
        settings.session.keepRunning = c.keep;
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), e.file()), 0);
        const model::ModelWindow* window = model::Find(desk, player);
        EXPECT_EQ(window, nullptr);  // destroyed: its last place is in the log
        std::string placed;
        for (const std::string& line : model::Log(desk)) {
            if (line.rfind("placed ", 0) == 0) placed = line.substr(7, line.find('@') - 7);
        }
        EXPECT_EQ(placed, std::to_string(c.client.x) + "," + std::to_string(c.client.y) + "," +
                              std::to_string(c.client.width) + "," +
                              std::to_string(c.client.height));
        // Every pixel of the two monitors: black or the movie's, never both (covers may
        // overlap one another); the kept monitor neither.
        std::vector<Box> covers = CoversAt(8999);
        std::vector<bool> black(size_t(3200) * 1080, false);
        for (const Box& cover : covers) {
            EXPECT_FALSE(Overlap(cover, c.client));
            for (int32_t y = cover.y; y < cover.y + cover.height; ++y) {
                for (int32_t x = cover.x; x < cover.x + cover.width; ++x) {
                    black[size_t(y) * 3200 + size_t(x)] = true;
                }
            }
        }
        const bool kept = !c.keep.empty();
        int64_t wrong = 0;
        for (int32_t y = 0; y < 1080; ++y) {
            for (int32_t x = 0; x < 3200; ++x) {
                const bool movie = Overlap(Box{x, y, 1, 1}, c.client);
                const bool offScreen = x >= 1920 && y >= 1024;
                const bool wanted = !movie && !offScreen && !(kept && x >= 1920);
                if (black[size_t(y) * 3200 + size_t(x)] != wanted) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(CoversAt(9000).empty());
        desktop::Close(desk);
        desk = nullptr;
    }
}

// Panels, cursor and frame as they were, after each way the run can end.
TEST_F(DeskRunTest, EverythingChangedIsPutBackHoweverTheRunEnds) {
    for (bool signalled : {false, true}) {
        SCOPED_TRACE(signalled ? "a signal" : "the window destroyed");
        Open(true);
        Capture o;
        desktop::WindowId panel = model::AddPanel(desk, Box{0, 1050, 1920, 30});
        desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
        model::Find(desk, player)->hasHints = true;
        model::Find(desk, player)->hints[0] = 1;  // functions only, as ffplay has them
        settings.session.hideTaskbar = true;
        settings.borderless = true;
        if (signalled) {
            model::StopAt(desk, 4000);
        } else {
            model::DestroyAt(desk, player, 4000);
        }
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), err.file()), 0);
        const model::ModelWindow* p = model::Find(desk, panel);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->facts.shown);
        EXPECT_EQ(p->state, (std::vector<uint64_t>{1, 2, 3}));
        EXPECT_EQ(p->facts.client.y, 1050);
        EXPECT_FALSE(model::CursorHidden(desk));
        EXPECT_TRUE(model::Padding(desk).empty());
        if (signalled) {
            const model::ModelWindow* w = model::Find(desk, player);
            ASSERT_NE(w, nullptr);
            EXPECT_TRUE(w->hasHints);
            EXPECT_EQ(w->hints[0], 1u);
            EXPECT_EQ(w->facts.frame.top, 20);
        }
        const std::vector<std::string>& log = model::Log(desk);
        EXPECT_NE(Position(log, "panel hidden@2000"), std::string::npos);
        EXPECT_NE(Position(log, "panel shown@4000"), std::string::npos);
        EXPECT_EQ(Position(log, "waits for ever@4000"), std::string::npos);
        EXPECT_EQ(o.Text().substr(o.Text().size() - 13), "finished ...\n");
        desktop::Close(desk);
        desk = nullptr;
    }
}

TEST_F(DeskRunTest, AMinimizedPlayerLeavesTheScreensAndComesBackToThem) {
    Open(true);
    desktop::WindowId panel = model::AddPanel(desk, Box{0, 1050, 1920, 30});
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    settings.session.hideTaskbar = true;
    settings.session.maxHeight = 720;
    model::MinimizeAt(desk, player, 3000);
    model::RestoreAt(desk, player, 6000);
    model::DestroyAt(desk, player, 8000);
    EXPECT_EQ(Run(), 0);
    const std::string text = out.Text();
    size_t minimized = text.find("MPlayer is minimized: padding hidden\n");
    size_t back = text.find("MPlayer is back\n");
    ASSERT_NE(minimized, std::string::npos);
    ASSERT_NE(back, std::string::npos);
    EXPECT_LT(minimized, back);
    EXPECT_LT(back, text.find("finished ...\n"));
    EXPECT_FALSE(CoversAt(2999).empty());
    EXPECT_TRUE(CoversAt(3000).empty());
    EXPECT_EQ(CoversAt(6000).size(), CoversAt(2999).size());
    const std::vector<std::string>& log = model::Log(desk);
    EXPECT_NE(Position(log, "panel shown@3000"), std::string::npos);
    EXPECT_NE(Position(log, "panel hidden@6000"), std::string::npos);
    EXPECT_TRUE(model::Find(desk, panel)->facts.shown);
}

// A player that unmaps its window without a minimize has hidden it: once it has stayed so (a
// window that is being destroyed is unmapped first), the screens are the person's until it
// shows it again; only its destroy ends the run.
TEST_F(DeskRunTest, APlayerThatHidesItsWindowLeavesTheScreensUntilItShowsItAgain) {
    Open(true);
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    settings.session.maxHeight = 720;
    model::WithdrawAt(desk, player, 3000);
    model::RestoreAt(desk, player, 8000);
    model::DestroyAt(desk, player, 9000);
    EXPECT_EQ(Run(), 0);
    const std::string text = out.Text();
    const size_t hidden = text.find("MPlayer is hidden: padding hidden\n");
    ASSERT_NE(hidden, std::string::npos) << text;
    EXPECT_LT(hidden, text.find("MPlayer is back\n"));
    EXPECT_LT(text.find("MPlayer is back\n"), text.find("finished ...\n"));
    EXPECT_FALSE(CoversAt(5999).empty());  // not yet: it may be going
    EXPECT_TRUE(CoversAt(6000).empty());
    EXPECT_FALSE(CoversAt(8000).empty());
    EXPECT_TRUE(CoversAt(9000).empty());
}

TEST_F(DeskRunTest, AMinimizedOrMaximizedPlayerIsRestoredFirstAndMaximizedAgainAtTheEnd) {
    // Maximized, the window manager holds the player where it is and the movie's shape is
    // lost in it; minimized, it is not on the screen at all: restored, it is fitted by its own
    // shape; one that was maximized is maximized again after a stop, left alone when it went.
    struct Case {
        const char* name;
        bool maximized;
        bool minimized;
        bool stopped;
    };
    for (const Case& c : {Case{"maximized, a stop", true, false, true},
                          Case{"maximized, the window destroyed", true, false, false},
                          Case{"minimized", false, true, true},
                          Case{"minimized from maximized", true, true, true}}) {
        SCOPED_TRACE(c.name);
        Open(true);
        Capture o;
        desktop::WindowId player =
            model::AddWindow(desk, "MPlayer", "MPlayer", Box{100, 100, 640, 360});
        if (c.maximized) model::MaximizeAs(desk, player, Box{1, 20, 1918, 1055});
        if (c.minimized) {
            model::Find(desk, player)->facts.minimized = true;
            model::Find(desk, player)->facts.shown = false;
        }
        if (c.stopped) {
            model::StopAt(desk, 4000);
        } else {
            model::DestroyAt(desk, player, 4000);
        }
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), err.file()), 0);
        EXPECT_NE(o.Text().find("movie(size: 640 x 360, aspect: 1.78)\n"), std::string::npos)
            << o.Text();
        EXPECT_NE(o.Text().find("MPlayer has a new position (-1, -20, 1922, 1101)\n"),
                  std::string::npos)
            << o.Text();
        EXPECT_EQ(o.Text().find("minimized"), std::string::npos) << o.Text();
        const std::vector<std::string>& log = model::Log(desk);
        const size_t placed = Position(log, "placed");
        const std::pair<const char*, bool> restores[] = {
            {"restored from maximized@0", c.maximized}, {"restored from minimized@0", c.minimized}};
        for (const auto& [note, wanted] : restores) {
            const size_t restored = Position(log, note);
            EXPECT_EQ(restored != std::string::npos, wanted) << note;
            if (wanted) {
                EXPECT_LT(restored, placed) << note;
            }
        }
        EXPECT_EQ(Position(log, "placement of a maximized window ignored"), std::string::npos);
        EXPECT_EQ(Position(log, "maximized@4000") != std::string::npos, c.maximized && c.stopped);
        if (c.stopped) {
            EXPECT_EQ(model::Find(desk, player)->maximized, c.maximized);
            EXPECT_TRUE(model::Find(desk, player)->facts.shown);
        }
        desktop::Close(desk);
        desk = nullptr;
    }
}

// Hidden from the wait's start; shown at the first motion, hidden again after the stillness
// asked for; motion is heard only while the cursor is hidden.
TEST_F(DeskRunTest, TheCursorHidesWhileTheMouseIsStill) {
    struct Case {
        int32_t autohide;
        std::vector<std::string> expected;
    } cases[] = {
        {1000, {"cursor hidden@2000", "cursor shown@3000", "cursor hidden@4000",
                "cursor shown@6000"}},
        {250, {"cursor hidden@2000", "cursor shown@3000", "cursor hidden@3250",
               "cursor shown@6000"}},
        {kCursorAlwaysHidden, {"cursor hidden@2000", "cursor shown@6000"}},
        {kCursorNeverHidden, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autohide);
        Open(false);
        Capture o;
        desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{0, 0, 640, 360});
        settings.session.cursorAutohideMs = c.autohide;
        model::MoveMouseAt(desk, 3000);
        model::DestroyAt(desk, player, 6000);
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), err.file()), 0);
        std::vector<std::string> cursor;
        bool motionWatched = false;
        for (const std::string& line : model::Log(desk)) {
            if (line.rfind("cursor ", 0) == 0) cursor.push_back(line);
            if (line.rfind("motion watched", 0) == 0) motionWatched = true;
        }
        EXPECT_EQ(cursor, c.expected);
        // Heard only where it shows the cursor.
        EXPECT_EQ(motionWatched, c.autohide > 0);
        EXPECT_FALSE(model::MotionWatched(desk));
        desktop::Close(desk);
        desk = nullptr;
    }
}

TEST_F(DeskRunTest, WhichWindowIsThePlayer) {
    struct Case {
        const char* title;                  // exact, or null for the default
        std::vector<std::string> patterns;
        const char* taken;                  // the title of the window taken, or null
        bool mpvMinimized = false;
        bool minimizedToo = true;
        bool mplayerPassed = false;
    } cases[] = {
        {nullptr, {}, "MPlayer"},
        {"clip.mkv - mpv", {}, "clip.mkv - mpv"},
        {"Clip.mkv - mpv", {}, nullptr},  // an exact title is exact
        {nullptr, {"* - MPV"}, "clip.mkv - mpv"},
        {nullptr, {"*.avi", "ffplay*"}, "ffplay clip"},
        {nullptr, {"velmora*"}, nullptr},   // the terminal, whose title holds the command
        {"", {}, nullptr},
        {nullptr, {}, nullptr, false, true, true},  // served already; the panel is never taken
        {"clip.mkv - mpv", {}, "clip.mkv - mpv", true, true},
        {"clip.mkv - mpv", {}, nullptr, true, false},  // the watch takes it once restored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title != nullptr ? c.title : c.patterns.empty() ? "default" : c.patterns[0]);
        Open(true);
        model::AddWindow(desk, "ffplay clip", "ffplay", Box{0, 0, 320, 200});
        desktop::WindowId mpv =
            model::AddWindow(desk, "clip.mkv - mpv", "mpv", Box{0, 0, 320, 200});
        model::SetTerminal(desk, model::AddWindow(desk, "velmora --player-title-match x", "XTerm",
                                                  Box{0, 0, 320, 200}));
        desktop::WindowId mplayer =
            model::AddWindow(desk, "MPlayer", "MPlayer", Box{0, 0, 320, 200});
        model::Find(desk, model::AddPanel(desk, Box{0, 0, 1920, 30}))->facts.title = "MPlayer";
        if (c.mpvMinimized) {
            model::Find(desk, mpv)->facts.shown = false;  // unmapped, WM_STATE Iconic
            model::Find(desk, mpv)->facts.minimized = true;
        }
        PlayerQuery query = DeskRunSettings{}.query;
        if (c.title != nullptr) query.title = c.title;
        query.patterns = c.patterns;
        query.minimizedToo = c.minimizedToo;
        if (c.mplayerPassed) query.passedOver.push_back(PlayerQuery::Passed{mplayer, 0});
        std::string title = "(none)";
        desktop::WindowId id = desktop::FindPlayer(desk, query, &title);
        desktop::WindowFacts found;
        if (c.taken == nullptr) {
            EXPECT_EQ(id, 0u);
        } else {
            ASSERT_TRUE(desktop::Facts(desk, id, &found));
            EXPECT_EQ(found.title, c.taken);
            EXPECT_EQ(found.minimized, c.mpvMinimized);
        }
        EXPECT_EQ(title, !c.patterns.empty() && c.taken != nullptr ? c.taken : "(none)");
        desktop::Close(desk);
        desk = nullptr;
    }
}

// A player found by a pattern that names its window otherwise for two seconds has ended its
// movie: the run ends as at its close, everything back, the player left open. A name that
// matches again in time keeps the run; the resident takes the player again once it matches.
TEST_F(DeskRunTest, APatternsPlayerThatNamesItselfOtherwiseHasEndedItsMovie) {
    Open(true);
    settings.query.patterns = {"* - mpv"};
    const Box client{0, 0, 640, 360};
    const desktop::WindowId mpv = model::AddWindow(desk, "one - mpv", "mpv", client, 11);
    model::RenameAt(desk, mpv, "mpv", 1000);
    model::RenameAt(desk, mpv, "two - mpv", 2500);  // back within the two seconds
    model::RenameAt(desk, mpv, "mpv", 4000);
    model::StopAt(desk, 30000);
    MovieRun movie;
    settings.movie = &movie;
    EXPECT_EQ(Run(), 0);
    EXPECT_TRUE(movie.movieEnded);
    EXPECT_EQ(desktop::NowMs(desk), 6000u);
    const std::string text = out.Text();
    EXPECT_TRUE(text.size() > 13 && text.substr(text.size() - 13) == "finished ...\n") << text;
    EXPECT_TRUE(model::Padding(desk).empty());
    EXPECT_TRUE(model::Find(desk, mpv)->alive);
    desktop::Close(desk);

    Open(true);
    Capture o, e;
    settings.movie = nullptr;
    const desktop::WindowId again = model::AddWindow(desk, "one - mpv", "mpv", client, 11);
    model::RenameAt(desk, again, "mpv", 1000);  // during the placement: seen as the wait begins
    model::RenameAt(desk, again, "two - mpv", 5000);
    model::StopAt(desk, 9000);
    EXPECT_EQ(WatchOnDesk(desk, settings, o.file(), e.file()), 0);
    EXPECT_EQ(Occurrences(o.Text(), "done. waiting for MPlayer to finish\n"), 2) << o.Text();
    EXPECT_EQ(Occurrences(o.Text(), "finished ...\n"), 2);
    EXPECT_EQ(e.Text(), "");
}

TEST_F(DeskRunTest, WaitingForThePlayer) {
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
        Open(false);
        Capture o, e;
        settings = DeskRunSettings{};
        settings.waitForPlayerSeconds = c.waitSeconds;
        settings.query.patterns = {"* - mpv"};
        if (c.comesAtMs != 0) {
            model::Schedule(desk, model::Change{c.comesAtMs, [](desktop::Desk* d) {
                                                    desktop::WindowId w = model::AddWindow(
                                                        d, "a.mkv - mpv", "mpv", Box{0, 0, 640, 360});
                                                    model::DestroyAt(d, w, 9000);
                                                },
                                                0, desktop::Happened::Nothing});
        }
        if (c.stopped) model::StopAt(desk, 1000);
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), e.file()), c.status);
        EXPECT_EQ(e.Text(), c.error);
        EXPECT_EQ(o.Text().find("waiting for MPlayer ...\n") != std::string::npos,
                  c.waitSeconds > 0);
        EXPECT_EQ(o.Text().find("player: 'a.mkv - mpv'\n") != std::string::npos, c.status == 0);
        desktop::Close(desk);
        desk = nullptr;
    }
}

// mplayer makes a new window for each file and each loop, 7 ms after the old one went.
TEST_F(DeskRunTest, WithFollowAPlayerThatReplacesItsWindowIsServedOn) {
    for (bool follow : {true, false}) {
        SCOPED_TRACE(follow ? "--follow" : "without --follow");
        Open(true);
        Capture o;
        settings = DeskRunSettings{};
        settings.session.follow = follow;
        settings.session.maxHeight = 720;
        model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 400, 300}, 77);  // another's
        desktop::WindowId first =
            model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 4242);
        model::DestroyAt(desk, first, 4000);
        model::Schedule(desk, model::Change{4007, [](desktop::Desk* d) {
                                                desktop::WindowId next = model::AddWindow(
                                                    d, "MPlayer", "MPlayer", Box{0, 0, 720, 400},
                                                    4242);
                                                model::DestroyAt(d, next, 7000);
                                            },
                                            0, desktop::Happened::Nothing});
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), err.file()), 0);
        const std::string text = o.Text();
        EXPECT_EQ(Occurrences(text, "MPlayer made a new window: placed again\n"), follow ? 1 : 0);
        // The new window's own shape (9:5) fitted into the box of 1920 x 720.
        EXPECT_EQ(text.find("resized-movie(size: 1296 x 720, aspect: 1.80)\n") != std::string::npos,
                  follow);
        // The black stays while the new window is looked for, and goes with the last window.
        EXPECT_EQ(CoversAt(4006).empty(), !follow);
        EXPECT_EQ(CoversAt(6999).empty(), !follow);
        EXPECT_TRUE(model::Padding(desk).empty());
        EXPECT_EQ(desktop::NowMs(desk), follow ? 8000u : 4000u);  // a second for a next one
        desktop::Close(desk);
        desk = nullptr;
    }
}

// Moved or resized by someone else, the player is fitted again once it keeps still; the
// window's own answers to the placement are not a change.
TEST_F(DeskRunTest, WithFollowAPlayerMovedByTheUserIsFittedAgain) {
    Open(true);
    settings.session.follow = true;
    settings.session.maxHeight = 720;
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    model::MoveAt(desk, player, Box{700, 500, 640, 360}, 3000);
    model::Schedule(desk, model::Change{3500, [](desktop::Desk*) {}, player,
                                        desktop::Happened::PlayerMoved});
    model::DestroyAt(desk, player, 6000);
    EXPECT_EQ(Run(), 0);
    std::vector<std::string> placed;
    for (const std::string& line : model::Log(desk)) {
        if (line.rfind("placed ", 0) == 0) placed.push_back(line);
    }
    // Two passes at the start, two 60 ms after the move (40 ms apart); the change at 3500 that
    // moves nothing places nothing.
    EXPECT_EQ(placed, (std::vector<std::string>{
                          "placed 320,0,1280,720@0", "placed 320,0,1280,720@1000",
                          "placed 320,0,1280,720@3060", "placed 320,0,1280,720@3100"}));
    EXPECT_EQ(Occurrences(out.Text(), "adding black padding windows ...\n"), 2);
    // The black moved with the movie in place: none of it went while the movie played, and
    // it tiles the screen around the movie as before.
    int moved = 0;
    for (const std::string& line : model::Log(desk)) {
        unsigned long long at = 0;
        if (line.rfind("padding moved ", 0) == 0) ++moved;
        if (line.rfind("padding gone ", 0) == 0 &&
            std::sscanf(line.c_str(), "%*[^@]@%llu", &at) == 1) {
            EXPECT_GE(at, 6000u) << line;
        }
    }
    EXPECT_GT(moved, 0);
    EXPECT_EQ(CoversAt(5999).size(), CoversAt(2999).size());
}

// What comes during the pauses of a placement that follows the player is not lost: a monitor
// that goes then is taken in by the passes after it.
TEST_F(DeskRunTest, WithFollowAMonitorThatGoesDuringAPlacementIsTakenIn) {
    Open(true);
    MonitorEntry first = MakeMonitor("m0", 0, 0, 1280, 1024);
    first.primary = true;
    model::SetMonitors(desk, {first, MakeMonitor("m1", 1280, 0, 1920, 1080)});
    settings.session.follow = true;
    settings.session.runOn = 1;
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    model::MoveAt(desk, player, Box{1500, 500, 640, 360}, 3000);
    // Between the two passes of that placement (at 3060 and 3100).
    model::Schedule(desk, model::Change{3080, [first](desktop::Desk* d) {
                                            model::SetMonitors(d, {first});
                                        },
                                        0, desktop::Happened::ScreensChanged});
    model::DestroyAt(desk, player, 6000);
    EXPECT_EQ(Run(), 0);
    const std::string text = out.Text();
    EXPECT_NE(text.find("monitor 1 is gone: running on monitor 0\n"), std::string::npos) << text;
    // Placed on monitor 0 once that placement is done, not at the next change that may come.
    EXPECT_NE(Position(model::Log(desk), "placed 0,152,1280,720@3140"), std::string::npos);
}

TEST_F(DeskRunTest, AMonitorThatGoesGivesItsPlaceToMonitorZero) {
    Open(false);
    MonitorEntry first = MakeMonitor("m0", 0, 0, 1280, 1024);
    first.primary = true;
    MonitorEntry second = MakeMonitor("m1", 1280, 0, 1920, 1080);
    model::SetMonitors(desk, {first, second});
    settings.session.runOn = 1;
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    model::Schedule(desk, model::Change{3000, [first](desktop::Desk* d) {
                                            model::SetMonitors(d, {first});
                                        },
                                        0, desktop::Happened::ScreensChanged});
    // Back again: the movie goes back to the monitor asked for, as on Windows.
    model::Schedule(desk, model::Change{6000, [first, second](desktop::Desk* d) {
                                            model::SetMonitors(d, {first, second});
                                        },
                                        0, desktop::Happened::ScreensChanged});
    model::DestroyAt(desk, player, 9000);
    EXPECT_EQ(Run(), 0);
    const std::string text = out.Text();
    size_t gone = text.find("monitor 1 is gone: running on monitor 0\n");
    ASSERT_NE(gone, std::string::npos);
    // The report again, as on Windows, then the movie on monitor 0.
    EXPECT_EQ(text.substr(gone, text.find("movie(", gone) - gone),
              "monitor 1 is gone: running on monitor 0\n"
              "there are 1 monitors\n"
              "virtual-screen(size: 1280 x 1024, position: (0, 0))\n"
              "monitor(id: 0, name: 'm0', size: 1280 x 1024, position: (0, 0), colors: 32 bit, "
              "refresh: 60 Hz)\n");
    EXPECT_EQ(Occurrences(text, "there are 2 monitors\n"), 2);
    size_t moved = text.find("MPlayer has a new position (0, 152, 1280, 720)\n", gone);
    EXPECT_NE(moved, std::string::npos);
    EXPECT_EQ(CoversAt(5999).size(), 2u);  // above and below, the second monitor gone
    EXPECT_NE(text.find("MPlayer has a new position (1280, 0, 1920, 1080)\n", moved),
              std::string::npos) << text;
    EXPECT_EQ(Occurrences(text, "monitor 1 is gone"), 1);
}

// A program the person brings forward shows over the black; the player in front again puts the
// black over everything; a panel in front changes nothing. The run takes the foreground once,
// at the start of the wait.
TEST_F(DeskRunTest, AProgramBroughtForwardShowsOverTheBlack) {
    Open(true);
    desktop::WindowId other = model::AddWindow(desk, "xmessage", "Xmessage", Box{0, 0, 200, 100});
    desktop::WindowId panel = model::AddPanel(desk, Box{0, 1050, 1920, 30});
    desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
    settings.session.maxHeight = 720;
    model::ActivateAt(desk, other, 3000);
    model::ActivateAt(desk, panel, 3500);
    model::ActivateAt(desk, player, 4000);
    model::ActivateAt(desk, player, 4500);
    model::ActivateAt(desk, other, 5000);
    // Back from a minimize with the other program still the active one, the black is laid and
    // goes below it again.
    model::MinimizeAt(desk, player, 5200);
    model::RestoreAt(desk, player, 5300);
    model::DestroyAt(desk, player, 6000);
    EXPECT_EQ(Run(), 0);
    const std::string text = out.Text();
    EXPECT_EQ(Occurrences(text, "another program is in front: black windows behind it\n"), 3);
    EXPECT_EQ(Occurrences(text, "MPlayer is in front again\n"), 1);
    EXPECT_LT(text.find("MPlayer is in front again\n"),
              text.rfind("another program is in front: black windows behind it\n"));
    std::vector<std::string> stacking;
    for (const std::string& line : model::Log(desk)) {
        if (line.rfind("padding raised", 0) == 0 || line.rfind("padding behind ", 0) == 0 ||
            line.rfind("activated ", 0) == 0) {
            stacking.push_back(line);
        }
    }
    const std::string id = std::to_string(other);
    EXPECT_EQ(stacking, (std::vector<std::string>{
                            "padding raised@2000", "activated " + std::to_string(player) + "@2000",
                            "padding behind " + id + "@3000", "padding raised@4000",
                            "padding behind " + id + "@5000", "padding behind " + id + "@5300"}));
}

// The monitor with the pointer lit, the others black, the panels hidden, until a signal or
// the hotkey; then everything as it was.
TEST_F(DeskRunTest, ABlackoutLightsThePointersMonitorUntilItEnds) {
    struct Case {
        bool byHotkey;
        int32_t runOn;  // -1: not given
        const char* line;
        Box black;
    } cases[] = {
        {false, -1, "blacked out: monitor 0; lit: monitor 1\n", {0, 0, 1280, 1024}},
        {true, -1, "blacked out: monitor 0; lit: monitor 1\n", {0, 0, 1280, 1024}},
        {false, 0, "blacked out: monitor 1; lit: monitor 0\n", {1280, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Open(true);
        Capture o, e;
        settings = DeskRunSettings{};
        MonitorEntry first = MakeMonitor("m0", 0, 0, 1280, 1024);
        first.primary = true;
        model::SetMonitors(desk, {first, MakeMonitor("m1", 1280, 0, 1920, 1080)});
        model::SetPointer(desk, 2000, 500);
        desktop::WindowId panel = model::AddPanel(desk, Box{0, 994, 1280, 30});
        settings.session.hideTaskbar = true;
        settings.session.hotkey = Hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"};
        settings.runOnGiven = c.runOn >= 0;
        settings.session.runOn = c.runOn >= 0 ? c.runOn : 0;
        if (c.byHotkey) {
            model::PressKeyAt(desk, 3000);
        } else {
            model::StopAt(desk, 3000);
        }
        model::MoveMouseAt(desk, 1000);  // never hides the cursor, nor ends anything
        EXPECT_EQ(BlackoutOnDesk(desk, settings, o.file(), e.file()), 0);
        const std::string text = o.Text();
        EXPECT_NE(text.find(std::string("there are 2 monitors\n")), std::string::npos);
        EXPECT_NE(text.find(c.line), std::string::npos);
        EXPECT_TRUE(text.size() > 26 && text.substr(text.size() - 26) == "the screens are lit again\n");
        std::vector<Box> black = CoversAt(2999);
        ASSERT_EQ(black.size(), 1u);
        EXPECT_EQ(black[0].x, c.black.x);
        EXPECT_EQ(black[0].width, c.black.width);
        EXPECT_EQ(black[0].height, c.black.height);
        EXPECT_TRUE(model::Padding(desk).empty());
        EXPECT_TRUE(model::Find(desk, panel)->facts.shown);
        const std::vector<std::string>& log = model::Log(desk);
        EXPECT_NE(Position(log, "panel hidden@0"), std::string::npos);
        EXPECT_NE(Position(log, "panel shown@3000"), std::string::npos);
        EXPECT_NE(Position(log, "key released@3000"), std::string::npos);
        for (const std::string& line : log) EXPECT_EQ(line.rfind("cursor", 0), std::string::npos);
        EXPECT_EQ(e.Text(), "");
        desktop::Close(desk);
        desk = nullptr;
    }
}

// During a movie the hotkey steps the black aside (the panel and the cursor shown) and a second
// press brings it back; a key another program holds is one warning, and the run goes on.
TEST_F(DeskRunTest, TheHotkeyStepsTheBlackAsideAndBack) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another program" : "free");
        Open(true);
        Capture o, e;
        settings = DeskRunSettings{};
        settings.session.hideTaskbar = true;
        settings.session.maxHeight = 720;
        settings.session.hotkey = Hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"};
        if (held) model::HoldKeyAsOther(desk);
        desktop::WindowId panel = model::AddPanel(desk, Box{0, 1050, 1920, 30});
        desktop::WindowId player = model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
        model::PressKeyAt(desk, 3000);
        model::PressKeyAt(desk, 4000);
        model::DestroyAt(desk, player, 6000);
        EXPECT_EQ(PlayOnDesk(desk, settings, o.file(), e.file()), 0);
        const std::string text = o.Text();
        EXPECT_EQ(Occurrences(text, "black windows put aside by the hotkey\n"), held ? 0 : 1);
        EXPECT_EQ(Occurrences(text, "black windows back\n"), held ? 0 : 1);
        EXPECT_EQ(e.Text(), held ? "warning: the hotkey Ctrl+Alt+B is held by another program: "
                                   "Velmora goes on without it\n"
                                 : "");
        EXPECT_EQ(CoversAt(3000).empty(), !held);
        EXPECT_FALSE(CoversAt(4000).empty());
        const std::vector<std::string>& log = model::Log(desk);
        EXPECT_EQ(Position(log, "panel shown@3000") != std::string::npos, !held);
        EXPECT_EQ(Position(log, "cursor shown@3000") != std::string::npos, !held);
        EXPECT_EQ(Position(log, "panel hidden@4000") != std::string::npos, !held);
        EXPECT_TRUE(model::Find(desk, panel)->facts.shown);
        desktop::Close(desk);
        desk = nullptr;
    }
}

// Players that come one after another are each served, the black gone between them; a window
// still there after its run is not served again; a signal ends the watch.
TEST_F(DeskRunTest, TheResidentServesEachPlayerThatComes) {
    Open(true);
    settings.session.maxHeight = 720;
    model::AddWindowAt(desk, "MPlayer", Box{5, 5, 640, 360}, 11, 1000, 5000);
    model::AddWindowAt(desk, "MPlayer", Box{5, 5, 640, 360}, 12, 7000, 11000);
    model::StopAt(desk, 14000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    const std::string text = out.Text();
    EXPECT_EQ(Occurrences(text, "waiting for MPlayer ...\n"), 3);
    EXPECT_EQ(Occurrences(text, "there are 1 monitors\n"), 2);
    EXPECT_EQ(Occurrences(text, "finished ...\n"), 2);
    EXPECT_EQ(err.Text(), "");
    EXPECT_TRUE(CoversAt(6000).empty());
    EXPECT_FALSE(CoversAt(10000).empty());
    EXPECT_TRUE(model::Padding(desk).empty());
    for (const desktop::Mark& mark : {desktop::Mark{desktop::MarkKind::Resident, 0},
                                      desktop::Mark{desktop::MarkKind::Served, 0x400001}}) {
        EXPECT_EQ(desktop::MarkHolder(desk, mark), 0u);
        const std::string name = model::MarkName(mark);
        EXPECT_NE(Position(model::Log(desk),
                           "mark " + name + "@" + (name[8] == 'W' ? "0" : "1000")),
                  std::string::npos);
    }
}

// One Velmora per player, and one resident: another's is one error line and -1, and the
// resident passes a player another serves over.
TEST_F(DeskRunTest, APlayerServedByAnotherVelmoraIsLeftToIt) {
    const desktop::Mark served{desktop::MarkKind::Served, 0x400001};
    const desktop::Mark resident{desktop::MarkKind::Resident, 0};
    struct Case {
        desktop::Mark mark;
        bool watch;
        int status;
        const char* error;
    } cases[] = {
        {served, false, -1, "error: MPlayer is served by another Velmora (process 4321)\n"},
        {served, true, 0, ""},
        {resident, true, -1,
         "error: another Velmora already watches for players (process 4321)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(model::MarkName(c.mark) + (c.watch ? " --watch" : ""));
        Open(true);
        Capture o, e;
        model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360});
        model::HoldMarkAsOther(desk, c.mark, 4321);
        model::StopAt(desk, 3000);
        settings = DeskRunSettings{};
        EXPECT_EQ(c.watch ? WatchOnDesk(desk, settings, o.file(), e.file())
                          : PlayOnDesk(desk, settings, o.file(), e.file()),
                  c.status);
        EXPECT_EQ(e.Text(), c.error);
        EXPECT_EQ(o.Text().find("movie(size"), std::string::npos);
        EXPECT_TRUE(model::Padding(desk).empty());
        desktop::Close(desk);
        desk = nullptr;
    }
}

// With no movie the hotkey lays a blackout; a player that comes ends it and is served.
TEST_F(DeskRunTest, TheResidentsHotkeyBlacksOutUntilAPlayerComes) {
    Open(true);
    settings.session.hotkey = Hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"};
    model::PressKeyAt(desk, 1000);
    model::AddWindowAt(desk, "MPlayer", Box{5, 5, 640, 360}, 11, 3000, 8000);
    model::StopAt(desk, 10000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    const std::string text = out.Text();
    size_t black = text.find("blacked out: none; lit: monitor 0\n");
    size_t lit = text.find("the screens are lit again\n");
    size_t movie = text.find("movie(size: 640 x 360");
    ASSERT_NE(black, std::string::npos);
    ASSERT_NE(lit, std::string::npos);
    ASSERT_NE(movie, std::string::npos);
    EXPECT_LT(black, lit);
    EXPECT_LT(lit, movie);
    EXPECT_EQ(Occurrences(text, "finished ...\n"), 1);
}

// A player the person minimized is served once restored, not while it is down; a hotkey that
// another program holds is said once for the resident and its runs, which go on without it.
TEST_F(DeskRunTest, TheResidentWaitsForAMinimizedPlayerAndSaysAHeldHotkeyOnce) {
    Open(true);
    settings.session.hotkey = Hotkey{desktop::kKeyControl | desktop::kKeyAlt, 'B', "Ctrl+Alt+B"};
    model::HoldKeyAsOther(desk);
    const desktop::WindowId down =
        model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 11);
    model::Find(desk, down)->facts.shown = false;  // minimized before the resident starts
    model::Find(desk, down)->facts.minimized = true;
    model::RestoreAt(desk, down, 3000);
    model::DestroyAt(desk, down, 6000);
    model::AddWindowAt(desk, "MPlayer", Box{5, 5, 640, 360}, 12, 7000, 10000);
    model::StopAt(desk, 12000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    EXPECT_EQ(err.Text(), "warning: the hotkey Ctrl+Alt+B is held by another program: Velmora "
                          "goes on without it\n");
    EXPECT_EQ(Occurrences(out.Text(), "finished ...\n"), 2) << out.Text();
    const std::vector<std::string>& log = model::Log(desk);
    for (const std::string& line : log) {
        if (line.rfind("placed ", 0) == 0) {
            EXPECT_GE(std::stoull(line.substr(line.find('@') + 1)), 3000u) << line;
        }
    }
}

// A window that takes a player's title is served as it is renamed, told by the wait, not at
// the next look.
TEST_F(DeskRunTest, TheResidentServesAWindowAsItIsRenamedToAPlayer) {
    Open(true);
    settings.query.patterns = {"* - mpv"};
    const desktop::WindowId mpv = model::AddWindow(desk, "mpv", "mpv", Box{5, 5, 640, 360}, 11);
    model::RenameAt(desk, mpv, "clip.mkv - mpv", 1500);
    model::DestroyAt(desk, mpv, 6000);
    model::StopAt(desk, 7000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    EXPECT_NE(out.Text().find("player: 'clip.mkv - mpv'\n"), std::string::npos) << out.Text();
    EXPECT_NE(Position(model::Log(desk), "placed 0,0,1920,1080@1500"), std::string::npos);
}

// A player whose run failed (its monitor is not there yet) is passed over until the screens
// change, then served.
TEST_F(DeskRunTest, TheResidentTriesAFailedPlayerAgainOnceTheScreensChange) {
    Open(true);
    settings.session.runOn = 1;
    model::AddWindow(desk, "MPlayer", "MPlayer", Box{5, 5, 640, 360}, 11);
    MonitorEntry first = MakeMonitor("m0", 0, 0, 1920, 1080);
    first.primary = true;
    model::SetMonitors(desk, {first});
    const MonitorEntry second = MakeMonitor("m1", 1920, 0, 1280, 1024);
    model::Schedule(desk, model::Change{5000,
                                        [first, second](desktop::Desk* d) {
                                            model::SetMonitors(d, {first, second});
                                        },
                                        0, desktop::Happened::ScreensChanged});
    model::StopAt(desk, 12000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    EXPECT_EQ(err.Text(), "error: specified invalid monitor to run on: 1\n");
    EXPECT_EQ(Occurrences(out.Text(), "done. waiting for MPlayer to finish\n"), 1) << out.Text();
    EXPECT_NE(Position(model::Log(desk), "placed 1920,152,1280,720@5000"), std::string::npos);
}

// The notification icon's menu offers what the resident can do in each state, and each pick
// does what its label says; Exit ends the resident as Ctrl+C does.
TEST_F(DeskRunTest, TheTrayMenuDrivesTheResident) {
    Open(true);
    model::GiveATray(desk);
    settings.tray = true;
    settings.session.maxHeight = 720;
    model::PickAt(desk, "Pause", 500);
    model::AddWindowAt(desk, "MPlayer", Box{5, 5, 640, 360}, 11, 1000, 9000);
    model::PickAt(desk, "Resume", 3000);
    model::PickAt(desk, "Step aside", 7000);
    model::PickAt(desk, "Black again", 8000);
    model::PickAt(desk, "Black out other screens", 12000);
    model::PickAt(desk, "Light the screens again", 13000);
    model::PickAt(desk, "Exit", 14000);
    EXPECT_EQ(WatchOnDesk(desk, settings, out.file(), err.file()), 0);
    const std::string text = out.Text();
    const char* order[] = {"paused: no new player until Resume\n", "resumed\n",
                           "movie(size: 640 x 360", "black windows put aside by the hotkey\n",
                           "black windows back\n", "finished ...\n", "blacked out: none",
                           "the screens are lit again\n"};
    size_t at = 0;
    for (const char* line : order) {
        size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line;
        if (found != std::string::npos) at = found;
    }
    EXPECT_EQ(desktop::NowMs(desk), 14000u);
    EXPECT_FALSE(model::TrayShown(desk));
    // The player came while paused and was taken only at the Resume.
    EXPECT_NE(Position(model::Log(desk), "placed 320,0,1280,720@3000"), std::string::npos);
    // The menu as it was left: the resident waiting, not paused.
    std::vector<std::string> labels;
    for (const desktop::TrayItem& item : model::TrayMenu(desk))
        labels.push_back(item.label + (item.enabled ? "" : " (off)"));
    EXPECT_EQ(labels, (std::vector<std::string>{"Pause", "Resume (off)", "Black out other screens",
                                                "Exit"}));
    EXPECT_EQ(err.Text(), "");

    desktop::Close(desk);
    Open(true);  // no notification area
    Capture o, e;
    EXPECT_EQ(WatchOnDesk(desk, settings, o.file(), e.file()), -1);
    EXPECT_EQ(e.Text(), "error: --tray needs a notification area (an XEmbed system tray), and "
                        "this desktop has none\n");
}

}  // namespace
