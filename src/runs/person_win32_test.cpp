// Sharing the desktop with the person watching: another program in front, clicks and keys,
// Alt+F4, the cursor and the mouse, a black window that another program touched, and Wine's
// way of telling (or not telling) what happened.
#include "runs/person.h"

#include <gtest/gtest.h>

#include "runs/session_fixture.h"

namespace {

class DeskTest : public SessionFixture {
protected:
    // The black windows that exist, in creation order.
    static std::vector<uintptr_t> Black() {
        std::vector<uintptr_t> ids;
        for (const sim::SimWindow* w : sim::WindowsOfClass("PaddingWndClass")) ids.push_back(w->id);
        return ids;
    }

    // Every black window is below the window and out of the topmost band, or (over false)
    // above it and topmost.
    static bool BlackBelow(uintptr_t window) {
        for (uintptr_t black : Black()) {
            if (sim::ZIndex(black) < sim::ZIndex(window) || sim::WindowOf(black).topmost()) return false;
        }
        return !Black().empty();
    }
    static bool BlackOver(uintptr_t window) {
        for (uintptr_t black : Black()) {
            if (sim::ZIndex(black) > sim::ZIndex(window) || !sim::WindowOf(black).topmost()) return false;
        }
        return !Black().empty();
    }

    // Another program's window on the blacked-out second monitor.
    static uintptr_t OtherProgram(bool visible = true) {
        return sim::AddWindow("Other", "other", {1500, 100, 1900, 400}, winapi::kWsOverlappedWindow,
                              visible);
    }
};

const char kEnd[] = "finished ...\n";

TEST_F(DeskTest, AnotherProgramInFrontGetsTheBlackOutOfItsWay) {
    // A program on the blacked-out monitor comes to the front at 3 s: the black steps just
    // below it; a click on the movie at 8 s brings the player and the black back over it. On
    // Windows the foreground event says so at once. Wine sends other processes no such event:
    // a window made anywhere brings looks at once and 30, 150 and 500 ms later, the click's raw
    // input one at once, and a window brought forward without either is seen by the light look
    // of every second.
    struct Case {
        const char* what;
        bool wine;
        bool made;  // the program's window is made at 3 s, or was there hidden
        int64_t frontAt;
        int64_t seenBy;
    } cases[] = {
        {"windows", false, false, 3000, 3000},
        {"wine, a new window to the front 100 ms later", true, true, 3100, 3150},
        {"wine, a window shown", true, false, 3500, 4000},
    };
    for (const Case& c : cases) {
        SetUp();
        sim::desktop().wineEvents = sim::desktop().wineActivation = c.wine;
        uintptr_t player = Player(640, 480, 10000);
        uintptr_t other = c.made ? 0 : OtherProgram(false);
        if (c.made) sim::At(3000, [&] { other = OtherProgram(); });
        sim::At(c.frontAt, [&] { sim::ShowWindowAsUser(other, winapi::kSwShow); });
        bool before = true, seen = false, back = false;
        int32_t activations = 0;
        sim::At(c.seenBy - 1, [&] { before = BlackBelow(other); });
        sim::At(c.seenBy + 1, [&] {
            seen = BlackBelow(other) && sim::desktop().foreground == other;
            activations = sim::CountCalls("SetForegroundWindow");
        });
        sim::At(8000, [] { sim::Click(640, 500); });
        sim::At(8001, [&] { back = BlackOver(other) && sim::desktop().foreground == player; });
        Served r = Serve({.settings = {.hideTaskbar = true}});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_FALSE(before) << c.what;
        EXPECT_TRUE(seen) << c.what;
        EXPECT_TRUE(back) << c.what;
        EXPECT_EQ(sim::CountCalls("SetForegroundWindow"), activations) << c.what;  // none taken
        const std::string lines = std::string("done. waiting for MPlayer to finish\n") +
                                  "another program is in front: black windows behind it\n"
                                  "MPlayer is in front again\n" + kEnd;
        EXPECT_EQ(r.out.substr(r.out.size() - lines.size()), lines) << c.what << r.out;
    }
}

TEST_F(DeskTest, ATaskbarThatTakesTheForegroundIsNoProgramInFront) {
    // Under Wine a shell that shows its taskbar again also activates it: hidden again by the
    // next look, with no line and the black left where it was.
    Player(640, 480, 5000);
    sim::At(3000, [&] {
        sim::ShowWindowAsShell(taskbar, true);
        sim::BringToFrontAsOwner(taskbar);
    });
    Served r = Serve({.settings = {.hideTaskbar = true}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.find("another program"), std::string::npos) << r.out;
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x4, 1,"), 0);  // not stepped behind it
}

TEST_F(DeskTest, AProgramThatFlapsTheForegroundGetsOneChangeForEachOfItsOwn) {
    // Two windows of other programs take the foreground in turns, 20 times in a second: each
    // change moves the three black windows once (just under the window), with one line in all;
    // no raise answers them.
    Player(640, 480, 6000);
    uintptr_t a = OtherProgram(), b = OtherProgram();
    size_t from = 0, to = 0;
    std::vector<uintptr_t> black;
    sim::At(2999, [&] {
        from = sim::desktop().calls.size();
        black = Black();
    });
    for (int k = 0; k < 20; ++k) {
        sim::At(3000 + 50 * k, [=] { sim::BringToFrontAsOwner(k % 2 ? b : a); });
    }
    sim::At(4500, [&] { to = sim::desktop().calls.size(); });
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    ASSERT_EQ(black.size(), 3u);
    int moves = 0, raises = 0;
    for (size_t i = from; i < to; ++i) {
        const std::string& call = sim::desktop().calls[i];
        for (uintptr_t id : black) {
            std::string head = "SetWindowPos(0x" + std::to_string(id) + ", ";
            moves += call.rfind(head, 0) == 0;
            raises += call.rfind(head + "-1,", 0) == 0;
        }
    }
    EXPECT_EQ(moves, 20 * 3);
    EXPECT_EQ(raises, 0);
    EXPECT_EQ(Occurrences(r.out, "another program is in front"), 1);
}

TEST_F(DeskTest, AClickOnTheBlackLeavesThePlayerInFrontAndTheKeysReachIt) {
    // Ten clicks on the black, each followed by a key: all ten keys reach the player. A click
    // on the black while another program is in front brings the player back.
    uintptr_t player = Player(640, 480, 8000);
    uintptr_t other = 0;
    for (int k = 0; k < 10; ++k) {
        sim::At(3000 + 100 * k, [k] { sim::Click(100 + 100 * k, k % 2 ? 10 : 1000); });
        sim::At(3050 + 100 * k, [] { sim::TypeKey(); });
    }
    sim::At(5000, [&] {
        other = OtherProgram();
        sim::BringToFrontAsOwner(other);
    });
    sim::At(6000, [] { sim::Click(640, 10); });
    sim::At(6050, [] { sim::TypeKey(); });
    bool back = false;
    sim::At(6001, [&] { back = BlackOver(other); });
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    std::vector<uintptr_t> expected(10, player);
    expected.push_back(player);
    EXPECT_EQ(sim::desktop().keysTo, expected);
    EXPECT_TRUE(back);
    EXPECT_NE(r.out.find("another program is in front: black windows behind it\n"
                         "MPlayer is in front again\n"),
              std::string::npos)
        << r.out;
}

TEST_F(DeskTest, AltF4ClosesThePlayerNeverTheBlack) {
    // Under Wine a black window becomes the active window when the one in front goes (it
    // passes over WS_EX_NOACTIVATE): the player gets the foreground back at once, and Alt+F4
    // then closes the player, which ends the run; no black window went before.
    sim::desktop().wineEvents = sim::desktop().wineActivation = true;
    uintptr_t player = Player(640, 480, -1);
    uintptr_t other = 0;
    sim::At(3000, [&] {
        other = OtherProgram();
        sim::BringToFrontAsOwner(other);
    });
    sim::At(4000, [&] { sim::DestroyWindowAsOwner(other); });
    uintptr_t front = 0;
    size_t blackLeft = 0;
    sim::At(4001, [&] { front = sim::desktop().foreground; });
    sim::At(4500, [&] {
        sim::PressAltF4();
        blackLeft = Black().size();
    });
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(front, player);
    EXPECT_EQ(blackLeft, 3u);
    EXPECT_FALSE(sim::WindowOf(player).exists);
    EXPECT_TRUE(r.out.find("MPlayer is in front again\n") != std::string::npos) << r.out;
    EXPECT_EQ(sim::desktop().clockMs, 4500);
}

TEST_F(DeskTest, FollowsReFitsTakeNothingFromAProgramInFront) {
    // With --follow the player takes the next file's size while another program is in front:
    // placed again, neither activated nor raised over that program, and the new black stays
    // below it.
    uintptr_t player = Player(640, 480, 7000);
    uintptr_t other = 0;
    sim::At(3000, [&] {
        other = OtherProgram();
        sim::BringToFrontAsOwner(other);
    });
    sim::At(4000, [&] { sim::MoveWindowAsUser(player, 100, 100, 1288, 747); });
    bool kept = false;
    sim::At(6000, [&] {
        kept = sim::desktop().foreground == other && BlackBelow(other) &&
               sim::ZIndex(player) > sim::ZIndex(other);
    });
    Served r = Serve({.settings = {.follow = true}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(Occurrences(r.out, "\nmovie(size: "), 2) << r.out;
    EXPECT_TRUE(kept);
}

TEST_F(DeskTest, TheCursorShowsWhenTheMouseMovesAndHidesWhenItIsStill) {
    // The mouse moves every 50 ms from 3.0 to 3.5 s, then is still. The cursor hides at the
    // start, shows at the first motion, and hides again once the mouse has been still for the
    // time asked (within 100 ms more); "always" never shows it, "no" never hides it. Over a
    // monitor kept lit it shows whatever the mouse does.
    struct Case {
        const char* value;  // as --cursor-autohide says it; null: the default, 1000 ms
        int32_t ms;
        bool atStart, whileMoving, stillShort, stillLong;  // shown?
        int64_t shortMs, longMs;
    } cases[] = {
        {nullptr, 0, false, true, true, false, 4450, 4600},
        {"250", 250, false, true, true, false, 3700, 3850},
        {"always", kCursorAlwaysHidden, false, false, false, false, 3700, 4600},
        {"no", kCursorNeverHidden, true, true, true, true, 3700, 4600},
    };
    for (const Case& c : cases) {
        SetUp();
        uintptr_t player = Player(640, 480, 5000);
        uintptr_t kept = sim::AddWindow("Other", "kept", {1500, 100, 1900, 400},
                                        winapi::kWsOverlappedWindow, true);
        for (int k = 0; k <= 10; ++k) {
            sim::At(3000 + 50 * k, [k] { sim::MoveMouse(200 + 10 * k, 300); });
        }
        bool atStart = true, moving = false, stillShort = false, stillLong = true, keptShown = true;
        sim::At(2900, [&] { atStart = sim::CursorShownOver(player); });
        sim::At(3001, [&] { moving = sim::CursorShownOver(player); });
        sim::At(c.shortMs, [&] { stillShort = sim::CursorShownOver(player); });
        sim::At(c.longMs, [&] {
            stillLong = sim::CursorShownOver(player);
            keptShown = sim::CursorShownOver(kept);
        });
        Serving serving{.settings = {.keepRunning = {1}}};
        if (c.value) serving.settings.cursorAutohideMs = c.ms;
        Served r = Serve(serving);
        EXPECT_EQ(r.status, 0) << r.err;
        const char* what = c.value ? c.value : "default";
        EXPECT_EQ(atStart, c.atStart) << what;
        EXPECT_EQ(moving, c.whileMoving) << what;
        EXPECT_EQ(stillShort, c.stillShort) << what;
        EXPECT_EQ(stillLong, c.stillLong) << what;
        EXPECT_TRUE(keptShown) << what;
        EXPECT_EQ(sim::ThreadOf(sim::kOwnThread).cursorLevel, 0) << what;
        // The same lines as ever.
        const std::string end =
            "\twindows above / below\ndone. waiting for MPlayer to finish\nfinished ...\n";
        EXPECT_EQ(r.out.substr(r.out.size() - end.size()), end) << r.out;
    }
}

TEST_F(DeskTest, AMouseThatMovesAllTheTimeWakesVelmoraTenTimesASecond) {
    // A report every 5 ms for 2 s: raw input wakes Velmora at the first, then the cursor is
    // looked at every 100 ms until it is still; each report waking it would be 400 passes.
    Player(640, 480, 6000);
    for (int k = 0; k < 400; ++k) {
        sim::At(3000 + 5 * k, [k] { sim::MoveMouse(k % 1280, 500); });
    }
    int32_t before = 0, during = 0;
    sim::At(2999, [&] { before = sim::CountCalls("MsgWaitForMultipleObjects"); });
    sim::At(5100, [&] { during = sim::CountCalls("MsgWaitForMultipleObjects") - before; });
    Served r = Serve({});
    EXPECT_EQ(r.status, 0);
    EXPECT_GE(during, 15);
    EXPECT_LE(during, 30);
}

TEST_F(DeskTest, UnderWineTheMinimizeAndTheRestoreAreSeenWithinASecond) {
    // Wine tells other processes of neither, and the minimized player stays the active window.
    // Where the player's events never came, a light look every second sees it go; while it is
    // away a look every 250 ms sees it come back. The black windows go and come back as new
    // windows (Wine hides a window that covers a screen only after 2 s, and destroys it at
    // once).
    sim::desktop().wineEvents = sim::desktop().wineActivation = true;
    uintptr_t player = Player(640, 480, 9000);
    sim::At(3500, [&] { sim::ShowWindowAsUser(player, winapi::kSwMinimize); });
    sim::At(5000, [&] { sim::ShowWindowAsUser(player, winapi::kSwRestore); });
    size_t awayBlack = 9, backBlack = 0;
    bool awayTaskbar = false, backTaskbar = true;
    sim::At(4501, [&] {
        awayBlack = Black().size();
        awayTaskbar = sim::WindowOf(taskbar).visible;
    });
    uintptr_t backFront = 0;
    sim::At(5251, [&] {
        backBlack = Black().size();
        backTaskbar = sim::WindowOf(taskbar).visible;
        backFront = sim::desktop().foreground;
    });
    Served r = Serve({.settings = {.hideTaskbar = true}});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(awayBlack, 0u);
    EXPECT_TRUE(awayTaskbar);
    EXPECT_EQ(backBlack, 3u) << r.out << sim::desktop().clockMs;
    EXPECT_FALSE(backTaskbar);
    EXPECT_NE(r.out.find("MPlayer is minimized: padding hidden\nMPlayer is back\n"), std::string::npos)
        << r.out;
    EXPECT_EQ(backFront, player);
}

TEST_F(DeskTest, ABlackWindowAnotherProgramTouchedComesBack) {
    // Another program hides one black window and moves another at 3 s: with our own windows'
    // events both come back at once, else at the next look; one warning line each.
    for (bool events : {true, false}) {
        SetUp();
        sim::desktop().winEventsDelivered = events;
        Player(640, 480, 8000);
        std::vector<uintptr_t> black;
        sim::At(3000, [&] {
            black = Black();
            sim::ShowWindowAsShell(black[0], false);
            sim::MoveWindowAsUser(black[2], 0, 0, 10, 10);
        });
        bool back = false;
        int64_t at = events ? 3000 : 7000;
        sim::At(at + 1, [&] {
            back = sim::WindowOf(black[0]).visible && sim::WindowOf(black[2]).outer.left == 1280;
        });
        Served r = Serve({});
        EXPECT_EQ(r.status, 0);
        EXPECT_TRUE(back) << events;
        EXPECT_EQ(r.err,
                  "warning: black window (0, 0, 1280, 32) was hidden by another program: shown "
                  "again\n"
                  "warning: black window (1280, 0, 1920, 1080) was moved by another program: put "
                  "back\n")
            << events;
    }
}

}  // namespace
