#include "runs/placing.h"

#include <gtest/gtest.h>

#include "desktop/win32/win32_desktop.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"
#include "values/geometry.h"

namespace {

// The passes on the Windows desktop (the simulated one), as the first placement makes them:
// brought to the front, with a plain sleep of a second after each of the first two.
class PlacePlayerTest : public ::testing::Test {
protected:
    // Two screens of 1920 x 1200: windows up to 3852 x 1212, more than any area below needs.
    // Also called again within a test, for a desktop afresh.
    void SetUp() override {
        desktop::Close(desk);
        sim::Reset();
        sim::AddMonitor({0, 0, 1920, 1200}, true, "A");
        sim::AddMonitor({1920, 0, 3840, 1200}, false, "B");
        desk = desktop::Open(nullptr);
    }
    void TearDown() override { desktop::Close(desk); }
    static void Sleep(intptr_t) { winapi::Sleep(kPassPauseMs); }
    PlacementResult Place(winapi::Window player, const TargetArea& area, const PlayerBox& box,
                          int32_t align, FILE* out) {
        return PlaceWindow(desk, desktop::IdOf(player), area, box, align, out,
                           PassPause{&Sleep, 0}, nullptr, true);
    }

    desktop::Desk* desk = nullptr;
};

TEST_F(PlacePlayerTest, ThreePassesWithTheirLines) {
    uintptr_t player = sim::AddPlayer("MPlayer - The Movie Player", 100, 100, 640, 480);
    TargetArea area{0, 0, 1280, 1024};
    Capture out;
    PlacementResult result =
        Place(sim::HandleOf(player), area, PlayerBox{1280, 1024}, AlignCenter, out.file());
    EXPECT_EQ(out.Text(),
              "movie(size: 640 x 480, aspect: 1.33)\n"
              "MPlayer has a new position (-4, 9, 1288, 987)\n"
              "resized-movie(size: 1280 x 960, aspect: 1.33)\n"
              "MPlayer has a new position (-4, 9, 1288, 987)\n"
              "resized-movie(size: 1280 x 960, aspect: 1.33)\n"
              "MPlayer has a new position (-4, 9, 1288, 987)\n");
    EXPECT_EQ(sim::desktop().clockMs, 2000);
    EXPECT_EQ(sim::CountCalls("Sleep(1000)"), 2);
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x1, 0, "), 2);  // HWND_TOP, flags 0
    EXPECT_EQ(sim::CountCalls("SetWindowPos(0x1, 0, -4, 9, 1288, 987, 0x0)"), 2);
    EXPECT_EQ(result.measure.clientWidth, 1280);
    EXPECT_EQ(result.measure.clientHeight, 960);
    EXPECT_EQ(result.measure.outerTop, 9);
    EXPECT_FALSE(result.raisePadding);  // y2 = 32
}

TEST_F(PlacePlayerTest, PassTwoWorksFromWhatThePlayerBecame) {
    // A player that clamps its client to 1000 x 700 ends up centred at that size.
    uintptr_t id = sim::AddPlayer("p", 0, 0, 1280, 720);
    sim::SimWindow& player = sim::WindowOf(id);
    player.response = sim::PlayerResponse::Clamps;
    player.maxClientWidth = 1000;
    player.maxClientHeight = 700;
    Capture out;
    PlacementResult result = Place(sim::HandleOf(id), TargetArea{1920, 0, 1920, 1080},
                                         PlayerBox{1920, 1080}, AlignCenter, out.file());
    EXPECT_EQ(out.Text(),
              "movie(size: 1280 x 720, aspect: 1.78)\n"
              "MPlayer has a new position (1916, -23, 1928, 1107)\n"
              "resized-movie(size: 1000 x 700, aspect: 1.43)\n"
              "MPlayer has a new position (2376, 167, 1008, 727)\n"
              "resized-movie(size: 1000 x 700, aspect: 1.43)\n"
              "MPlayer has a new position (2376, 167, 1008, 727)\n");
    EXPECT_EQ(result.measure.outerLeft, 2376);
    EXPECT_FALSE(result.raisePadding);
}

TEST_F(PlacePlayerTest, PlayersThatKeepTheirAspectOrIgnoreMoves) {
    // Asked for 1920 x 1080, a player that keeps 16:9 takes exactly that, and keeps it in pass 2.
    uintptr_t keeps = sim::AddPlayer("keeps", 0, 0, 1280, 720);
    sim::WindowOf(keeps).response = sim::PlayerResponse::KeepsAspect;
    Capture out;
    PlacementResult kept = Place(sim::HandleOf(keeps), TargetArea{0, 0, 1920, 1080},
                                       PlayerBox{1920, 1080}, AlignStart, out.file());
    EXPECT_EQ(kept.measure.clientWidth, 1920);
    EXPECT_EQ(kept.measure.clientHeight, 1080);
    EXPECT_EQ(kept.measure.outerLeft, -4);
    EXPECT_TRUE(kept.raisePadding);  // pass 2: y2 = (1080 - 1080) / 2 = 0

    // One that ignores every move stays where it was, and pass 3 says so.
    uintptr_t stubborn = sim::AddPlayer("stubborn", 300, 200, 640, 480);
    sim::WindowOf(stubborn).response = sim::PlayerResponse::Ignores;
    Capture ignored;
    PlacementResult result = Place(sim::HandleOf(stubborn), TargetArea{0, 0, 1920, 1080},
                                         PlayerBox{1920, 1080}, AlignCenter, ignored.file());
    EXPECT_EQ(result.measure.outerLeft, 300);
    EXPECT_EQ(result.measure.clientWidth, 640);
    std::string text = ignored.Text();
    EXPECT_EQ(text.substr(text.rfind("MPlayer has")), "MPlayer has a new position (300, 200, 648, 507)\n");
    // y2 = (1080 - 480) / 2 = 300: no raise.
    EXPECT_FALSE(result.raisePadding);
}

TEST_F(PlacePlayerTest, AMonitorOfAnotherScaleIsFittedAgain) {
    // Monitor B at 150 %. A player aware of each monitor's scale, moved by pass 1 from one
    // monitor to the other, takes the size the system suggests and a frame of the new scale;
    // fitted again with that frame, the movie fills the area. Where the system cannot tell a
    // window's dpi, the three passes are as ever.
    struct Case {
        bool fromB;
        bool dpiKnown;
        const char* again;  // the refit's lines
        int32_t clientWidth, clientHeight;
    } cases[] = {
        {false, true,
         "MPlayer is on a monitor of another scale (144 dpi, was 96): fitted again\n"
         "MPlayer has a new position (1914, -35, 1292, 1001)\n",
         1280, 960},
        {true, true,
         "MPlayer is on a monitor of another scale (96 dpi, was 144): fitted again\n"
         "MPlayer has a new position (-4, -23, 1288, 987)\n",
         1280, 960},
        {false, false, "", 1920, 1171},  // scaled up, then held by the tracking size
    };
    for (const Case& c : cases) {
        SetUp();
        sim::desktop().monitors[1].dpi = 144;
        sim::desktop().noDpiForWindow = !c.dpiKnown;
        uintptr_t id = c.fromB ? sim::AddPlayer("p", 2000, 100, 960, 720, 6, 35)
                               : sim::AddPlayer("p", 100, 100, 640, 480);
        sim::WindowOf(id).perMonitorDpi = true;
        sim::WindowOf(id).dpi = c.fromB ? 144 : 96;
        TargetArea area = c.fromB ? TargetArea{0, 0, 1920, 1200} : TargetArea{1920, 0, 1920, 1200};
        Capture out;
        PlacementResult result =
            Place(sim::HandleOf(id), area, PlayerBox{1280, 960}, AlignCenter, out.file());
        const std::string text = out.Text();
        const std::string passOne = text.substr(0, text.find('\n', text.find('\n') + 1) + 1);
        EXPECT_EQ(text.substr(passOne.size(), std::string(c.again).size()), c.again) << text;
        EXPECT_EQ(result.measure.clientWidth, c.clientWidth) << text;
        EXPECT_EQ(result.measure.clientHeight, c.clientHeight) << text;
        EXPECT_EQ(sim::CountCalls("Sleep(1000)"), c.dpiKnown ? 3 : 2);
        if (c.dpiKnown) {
            // At the area's corner: the padding is laid around the movie where it is.
            EXPECT_EQ(result.measure.outerLeft + result.measure.frame.sideBorder, area.x);
            EXPECT_EQ(result.measure.outerTop + result.measure.frame.topFrame, 0);
        }
    }
}

TEST_F(PlacePlayerTest, AVanishedPlayerMeasuresZero) {
    uintptr_t id = sim::AddPlayer("p", 0, 0, 640, 480);
    sim::WindowOf(id).vanishAfterOperations = 2;  // gone after pass 1's measurement
    Capture out;
    PlacementResult result = Place(sim::HandleOf(id), TargetArea{0, 0, 1920, 1080},
                                         PlayerBox{1920, 1080}, AlignCenter, out.file());
    EXPECT_FALSE(sim::WindowOf(id).exists);
    std::string text = out.Text();
    EXPECT_NE(text.find("resized-movie(size: 0 x 0, aspect: "), std::string::npos) << text;
    EXPECT_NE(text.find("MPlayer has a new position (0, 0, 0, 0)\n"), std::string::npos) << text;
    EXPECT_EQ(result.measure.outerWidth, 0);
    EXPECT_EQ(result.measure.clientHeight, 0);
    // y2 = (1080 - 0) / 2 = 540: no raise.
    EXPECT_FALSE(result.raisePadding);
}

TEST_F(PlacePlayerTest, FullHeightMovieAtTheTopAsksForARaise) {
    uintptr_t id = sim::AddPlayer("p", 0, 0, 640, 480);
    Capture out;
    PlacementResult result = Place(sim::HandleOf(id), TargetArea{0, 0, 1920, 1080},
                                         PlayerBox{1920, 1080}, AlignCenter, out.file());
    EXPECT_TRUE(result.raisePadding);
    EXPECT_EQ(result.measure.clientWidth, 1440);
    EXPECT_EQ(result.measure.clientHeight, 1080);
    EXPECT_EQ(result.measure.outerLeft, 236);
}

TEST_F(PlacePlayerTest, ASizableWindowStopsAtTheMaximumTrackingSize) {
    // On one 1920 x 1080 screen the system keeps a framed window within 1932 x 1092: the movie
    // gets 1065 lines, not 1080, unless the player's own limits allow more.
    for (bool allowsAnySize : {false, true}) {
        sim::Reset();
        sim::AddMonitor({0, 0, 1920, 1080}, true, "only");
        uintptr_t id = sim::AddPlayer("p", 0, 0, 640, 480);
        sim::WindowOf(id).allowsAnySize = allowsAnySize;
        Capture out;
        PlacementResult result = Place(sim::HandleOf(id), TargetArea{0, 0, 1920, 1080},
                                             PlayerBox{1920, 1080}, AlignCenter, out.file());
        EXPECT_EQ(result.measure.clientWidth, 1440);
        EXPECT_EQ(result.measure.clientHeight, allowsAnySize ? 1080 : 1065);
        EXPECT_EQ(result.measure.outerHeight, allowsAnySize ? 1107 : 1092);
        EXPECT_EQ(result.raisePadding, allowsAnySize);  // y2 is 0, or (1080 - 1065) / 2 = 7
    }
}

TEST_F(PlacePlayerTest, ARefusedMoveIsReported) {
    uintptr_t id = sim::AddPlayer("p", 10, 10, 640, 480);
    sim::WindowOf(id).refusesChanges = true;
    Capture out;
    PlacementResult result = Place(sim::HandleOf(id), TargetArea{0, 0, 1920, 1080},
                                         PlayerBox{1920, 1080}, AlignCenter, out.file());
    EXPECT_TRUE(result.moveRefused);
    EXPECT_EQ(result.measure.outerLeft, 10);
    // The lines keep their form: pass 3 reports where the window really is.
    std::string text = out.Text();
    EXPECT_EQ(text.substr(text.rfind("MPlayer has")), "MPlayer has a new position (10, 10, 648, 507)\n");
    uintptr_t fine = sim::AddPlayer("q", 10, 10, 640, 480);
    EXPECT_FALSE(Place(sim::HandleOf(fine), TargetArea{0, 0, 1920, 1080}, PlayerBox{1920, 1080},
                             AlignCenter, out.file())
                     .moveRefused);
}

}  // namespace
