#include "desktop/win32/win32_guard.h"

#include <gtest/gtest.h>

#include "desktop/win32/win32_desktop.h"
#include "winapi/sim/desktop.h"

namespace {

TEST(GuardOrder, FormatAndParseAgree) {
    GuardOrder order;
    order.process = 4242;
    order.processCreated = 133795012345678900ull;
    order.taskbars = {65552, 131090};
    EXPECT_EQ(FormatGuardOrder(order), "4242:133795012345678900:65552,131090");
    order.restoresPlayer = true;
    order.frame.window = 196638;
    order.frame.style = 0x14CF0000;
    order.frame.outer = {-8, 100, 648, 507};
    std::string text = FormatGuardOrder(order);
    EXPECT_EQ(text, "4242:133795012345678900:65552,131090:196638,349110272,0,-8,100,648,507");
    GuardOrder parsed;
    ASSERT_TRUE(ParseGuardOrder(text.c_str(), &parsed));
    EXPECT_EQ(FormatGuardOrder(parsed), text);
    ASSERT_TRUE(ParseGuardOrder("7:0:", &parsed));  // nothing to show, nothing to put back
    EXPECT_TRUE(parsed.taskbars.empty());
    EXPECT_FALSE(parsed.restoresPlayer);
}

TEST(GuardOrder, AnythingElseIsRefused) {
    for (const char* text : {
             "", "7", "7:", "0:0:", "-7:0:", "7:0:1,", "7:0:,1", "7:0:1 ", " 7:0:1", "7:0:0",
             "4294967296:0:", "7:18446744073709551616:", "7:0:1:2", "7:0:1:2,3,4,5,6,7",
             "7:0:1:2,3,4,5,6,7,8,9", "7:0:1:2,3,4,2147483648,6,7,8", "7:0:1:2,3,4,+5,6,7,8",
             "7:0:1:0,3,4,5,6,7,8", "7:0:0x10", "7:0:1:2,3,4,5,6,7,8:", "7;0;1",
         }) {
        GuardOrder order;
        EXPECT_FALSE(ParseGuardOrder(text, &order)) << '"' << text << '"';
    }
    GuardOrder order;
    EXPECT_TRUE(ParseGuardOrder("7:0:1:2,3,4,-2147483648,6,7,8", &order));
    EXPECT_EQ(order.frame.outer.x, INT32_MIN);
}

class GuardTest : public ::testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        sim::AddMonitor({0, 0, 1920, 1080}, true, "A");
        main = sim::AddTaskbar(false);
        secondary = sim::AddSecondaryTaskbar(false);
        player = sim::AddPlayer("p", 10, 10, 640, 480);
        order.process = sim::AddProcessWithThread(&velmora) ? velmora : 0;
        order.processCreated = sim::desktop().processes[velmora].creationTime;
        order.taskbars = {main, secondary, player};  // the player is no taskbar
    }

    uint32_t velmora = 0;
    uintptr_t main = 0, secondary = 0, player = 0;
    GuardOrder order;
};

TEST_F(GuardTest, AfterAForcedEndTheTaskbarsAndOnlyTheyAreShown) {
    sim::WindowOf(player).visible = false;
    sim::At(5000, [&] { sim::desktop().processes[velmora].running = false; });
    EXPECT_EQ(RunGuard(order), 0);
    EXPECT_EQ(sim::desktop().clockMs, 5000);  // it waited for Velmora's end
    EXPECT_TRUE(sim::WindowOf(main).visible);
    EXPECT_TRUE(sim::WindowOf(secondary).visible);
    EXPECT_FALSE(sim::WindowOf(player).visible);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x3"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindowAsync(0x1, 0)") + sim::CountCalls("ShowWindowAsync(0x2, 0)"), 0);
}

TEST_F(GuardTest, AnotherProcessUnderTheSameIdMeansVelmoraHasEnded) {
    order.processCreated += 1;
    EXPECT_EQ(RunGuard(order), 0);
    EXPECT_EQ(sim::desktop().clockMs, 0);
    EXPECT_TRUE(sim::WindowOf(main).visible);
    EXPECT_EQ(sim::CountCalls("WaitForSingleObject"), 0);
}

TEST_F(GuardTest, ItSaysThatItWatchesOnlyWhileVelmoraRuns) {
    // Velmora made the event and waits on it; the guard sets it once it waits on Velmora's
    // process, and not for a process that is no longer Velmora.
    for (bool sameProcess : {true, false}) {
        SetUp();
        if (!sameProcess) order.processCreated += 1;
        // Named after Velmora's process and the guard's own (this one's, here).
        winapi::Handle ready = winapi::CreateNamedEvent(
            GuardReadyEventName(order.process, winapi::GetCurrentProcessId()));
        ASSERT_NE(ready, nullptr);
        bool setWhileWatching = false;
        sim::At(1000, [&] {
            setWhileWatching = winapi::WaitForSingleObject(ready, 0) == winapi::kWaitObject0;
            sim::desktop().processes[velmora].running = false;
        });
        RunGuard(order);
        EXPECT_EQ(setWhileWatching, sameProcess);
        EXPECT_EQ(winapi::WaitForSingleObject(ready, 0) == winapi::kWaitObject0, sameProcess);
        EXPECT_TRUE(sim::WindowOf(main).visible);
    }
}

TEST_F(GuardTest, TheFrameGoesBackOnlyWhereVelmoraLeftIt) {
    uint32_t framed = winapi::kWsOverlappedWindow;
    order.restoresPlayer = true;
    order.frame.window = player;
    order.frame.style = framed;
    order.frame.outer = {10, 10, 648, 507};
    for (bool stillOurs : {true, false}) {
        sim::SimWindow& w = sim::WindowOf(player);
        // Not ours: the player changed it.
        w.style = stillOurs ? desktop::BorderlessStyle(framed) : winapi::kWsPopup;
        w.outer = winapi::Rect{0, 0, 1920, 1080};
        w.frameLeft = w.frameTop = w.frameRight = w.frameBottom = 0;
        sim::desktop().processes[velmora].running = false;
        RunGuard(order);
        EXPECT_EQ(w.style, stillOurs ? framed : winapi::kWsPopup);
        EXPECT_EQ(w.outer.right - w.outer.left, stillOurs ? 648 : 1920);
        EXPECT_EQ(w.frameTop, stillOurs ? 23 : 0);  // the frame drawn again
    }
    // Disabled by a modal dialog meanwhile: the frame comes back, the dialog's bit stays.
    sim::SimWindow& w = sim::WindowOf(player);
    w.style = desktop::BorderlessStyle(framed) | winapi::kWsDisabled;
    RunGuard(order);
    EXPECT_EQ(w.style, framed | winapi::kWsDisabled);
}

}  // namespace
