// A movie's run on every fake: the black and the movie tiling the screens, everything put back
// however the run ends, the player away and back, the hotkey's aside.
#include "runs/movie.h"

#include <gtest/gtest.h>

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
// return. Only the window's end ends the run.
TEST_P(MovieTest, APlayerAwayLeavesTheScreensAndComesBackToThem) {
    for (bool minimized : {true, false}) {
        SCOPED_TRACE(minimized ? "minimized" : "hidden");
        Again();
        const desktop::WindowId panel = fake().AddPanel();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 12000);
        if (minimized) {
            fake().MinimizeAt(player, 4000);
            fake().RestoreAt(player, 9000);
        } else {
            fake().HideAt(player, 4000);
            fake().ShowAt(player, 9000);
        }
        MovieSettings movie = Movie();
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        size_t before = 0, soon = 0, away = 0, back = 0;
        bool panelAway = false, panelBack = true, cursorAway = false;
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
        });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string line = minimized ? "MPlayer is minimized: padding hidden\n"
                                           : "MPlayer is hidden: padding hidden\n";
        const size_t left = run.out.find(line);
        const size_t returned = run.out.find("MPlayer is back\n");
        ASSERT_NE(left, std::string::npos) << run.out;
        ASSERT_NE(returned, std::string::npos) << run.out;
        EXPECT_LT(left, returned);
        EXPECT_LT(returned, run.out.find("finished ...\n"));
        EXPECT_GT(before, 0u);
        // Minimized, at once; hidden, once it has stayed so for a while.
        EXPECT_EQ(soon == 0, minimized);
        EXPECT_EQ(away, 0u);
        EXPECT_TRUE(panelAway);
        EXPECT_TRUE(cursorAway);
        EXPECT_EQ(back, before);
        EXPECT_FALSE(panelBack);
        EXPECT_TRUE(fake().PanelShown(panel));
        EXPECT_TRUE(fake().Padding().empty());
    }
}

// During a movie the hotkey steps the black aside (the panel and the cursor shown) and a second
// press brings it back; a key another program holds is one warning, and the run goes on.
TEST_P(MovieTest, TheHotkeyStepsTheBlackAsideAndBack) {
    for (bool held : {false, true}) {
        SCOPED_TRACE(held ? "held by another program" : "free");
        Again();
        if (held) fake().HoldHotkeyAsOther();
        const desktop::WindowId panel = fake().AddPanel();
        const desktop::WindowId player = fake().AddPlayer("MPlayer", Box{50, 50, 640, 360}, 7000);
        fake().PressHotkeyAt(3000);
        fake().PressHotkeyAt(5000);
        MovieSettings movie = Movie();
        movie.session.hideTaskbar = true;
        movie.session.maxHeight = 720;
        movie.session.hotkey = TestHotkey();
        size_t aside = 0, again = 0;
        bool panelAside = false, cursorAside = false;
        fake().At(4000, [&] {
            aside = fake().Padding().size();
            panelAside = fake().PanelShown(panel);
            cursorAside = fake().CursorShownOver(player);
        });
        fake().At(6000, [&] { again = fake().Padding().size(); });
        const RunOutput run = RunMovie(movie);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(Occurrences(run.out, "black windows put aside by the hotkey\n"), held ? 0 : 1);
        EXPECT_EQ(Occurrences(run.out, "black windows back\n"), held ? 0 : 1);
        EXPECT_EQ(run.err, held ? "warning: the hotkey Ctrl+Alt+B is held by another program: "
                                  "Velmora goes on without it\n"
                                : "");
        EXPECT_EQ(aside == 0, !held);
        EXPECT_EQ(panelAside, !held);
        EXPECT_EQ(cursorAside, !held);
        EXPECT_GT(again, 0u);
        EXPECT_TRUE(fake().PanelShown(panel));
    }
}

INSTANTIATE_TEST_SUITE_P(, MovieTest, ::testing::Values(Fake::Model, Fake::Windows), NameOf);

}  // namespace
