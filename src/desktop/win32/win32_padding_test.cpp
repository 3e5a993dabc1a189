#include "desktop/win32/win32_padding.h"

#include <gtest/gtest.h>

#include <functional>

#include "winapi/sim/desktop.h"
#include "test_util.h"

namespace {

class PaddingWindowsTest : public ::testing::Test {
protected:
    void SetUp() override { sim::Reset(); }
};

TEST_F(PaddingWindowsTest, RegistersTheBlackClassFieldByField) {
    ASSERT_TRUE(Register_WndClass());
    ASSERT_EQ(sim::desktop().registered.size(), 1u);
    const winapi::WindowClass& record = sim::desktop().registered[0];
    EXPECT_EQ(record.cbSize, sizeof(winapi::WindowClass));
    EXPECT_EQ(record.cbSize, sizeof(void*) == 8 ? 80u : 48u);
    EXPECT_EQ(record.style, 3u);
    // Its windows answer through a target: they never activate and never close on request.
    EXPECT_EQ(record.lpfnWndProc, winapi::TargetWindowProcedure());
    EXPECT_EQ(record.cbClsExtra, 0);
    EXPECT_EQ(record.cbWndExtra, 0);
    EXPECT_EQ(record.hInstance, winapi::GetModuleHandleA(nullptr));
    EXPECT_EQ(record.hIcon, winapi::LoadIconA(nullptr, 32512));
    EXPECT_EQ(record.hCursor, winapi::LoadCursorA(nullptr, 32512));
    EXPECT_EQ(record.hbrBackground, winapi::GetStockObject(4));
    EXPECT_EQ(record.lpszMenuName, nullptr);
    EXPECT_STREQ(record.lpszClassName, "PaddingWndClass");
    EXPECT_EQ(record.hIconSm, record.hIcon);
    // The values are obtained in this order, then the record is registered.
    const std::vector<std::string> expected = {
        "GetModuleHandleA(null)", "LoadIconA(0x0, 32512)", "LoadCursorA(0x0, 32512)",
        "GetStockObject(4)",      "LoadIconA(0x0, 32512)", "RegisterClassExA(PaddingWndClass)",
    };
    EXPECT_EQ(std::vector<std::string>(sim::desktop().calls.begin(),
                                       sim::desktop().calls.begin() + 6),
              expected);
}

TEST_F(PaddingWindowsTest, ARefusedRegistrationIsFalse) {
    sim::desktop().registrationRefused = true;
    EXPECT_FALSE(Register_WndClass());
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 10, 10);
    EXPECT_EQ(list, PaddingList{nullptr});  // no class, no window
}

TEST_F(PaddingWindowsTest, PaddingWindowsAreShownTopmostPopupsThatNeverActivate) {
    ASSERT_TRUE(Register_WndClass());
    uintptr_t player = sim::AddPlayer("p", 0, 0, 640, 480);
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 1280, 32);
    AddPaddingWindow(&list, -5, 991, 0, -33);  // passed on unchanged
    ASSERT_EQ(list.size(), 2u);
    for (winapi::Window window : list) {
        const sim::SimWindow& w = sim::WindowOf(sim::IdOf(window));
        EXPECT_EQ(w.className, "PaddingWndClass");
        EXPECT_EQ(w.title, "");
        EXPECT_EQ(w.style, winapi::kWsPopup);
        EXPECT_TRUE(w.topmost());
        // No Alt+Tab entry, no taskbar button, never the foreground window.
        EXPECT_EQ(w.exStyle, winapi::kWsExTopmost | winapi::kWsExToolWindow |
                                 winapi::kWsExNoActivate);
        EXPECT_TRUE(w.visible);
        EXPECT_LT(sim::ZIndex(w.id), sim::ZIndex(player));
    }
    const sim::SimWindow& second = sim::WindowOf(sim::IdOf(list[1]));
    EXPECT_EQ(second.outer.left, -5);
    EXPECT_EQ(second.outer.right, -5);
    EXPECT_EQ(second.outer.bottom, 991 - 33);
    // Created hidden (with the black's own answers for its messages), then shown without
    // activation and painted.
    EXPECT_EQ(sim::CountCalls("CreateWindowExA(0x8000088, PaddingWndClass, '', 0x80000000, 0, 0, 1280, 32, 0x0, 0x0, 0x7001, 0x"), 1);
    EXPECT_EQ(sim::CountCalls("CreateWindowExA(0x8000088, PaddingWndClass, '', 0x80000000, 0, 0, 1280, 32, 0x0, 0x0, 0x7001, 0x0)"), 0);
    EXPECT_EQ(sim::CountCalls("ShowWindow(0x2, 8)"), 1);
    EXPECT_EQ(sim::CountCalls("UpdateWindow(0x2)"), 1);
    EXPECT_EQ(sim::desktop().foreground, 0u);
}

TEST_F(PaddingWindowsTest, OverlappedAndNotTopmost) {
    ASSERT_TRUE(Register_WndClass());
    winapi::Window window = CreatePaddingWindow(1, 2, 300, 400, "title", true, false);
    const sim::SimWindow& w = sim::WindowOf(sim::IdOf(window));
    EXPECT_EQ(w.style, winapi::kWsOverlappedWindow);
    EXPECT_FALSE(w.topmost());
    EXPECT_EQ(w.title, "title");
}

TEST_F(PaddingWindowsTest, ARefusedCreationKeepsItsNullEntry) {
    ASSERT_TRUE(Register_WndClass());
    sim::desktop().refuseCreation = 2;
    PaddingList list;
    for (int i = 0; i < 3; ++i) AddPaddingWindow(&list, i * 10, 0, 10, 10);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_NE(list[0], nullptr);
    EXPECT_EQ(list[1], nullptr);
    EXPECT_NE(list[2], nullptr);
    EXPECT_EQ(sim::CountCalls("ShowWindow"), 2);  // nothing shown for the refused one
    // Raising and destroying hand the null entry on; nothing happens for it.
    RaisePaddingWindows(list);
    DestroyPaddingWindows(list);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_EQ(sim::CountCalls("SendMessageA(0x0, 0x112, 0xf170, -1)"), 1);
}

TEST_F(PaddingWindowsTest, RaiseRestacksWithoutMovingInListOrder) {
    ASSERT_TRUE(Register_WndClass());
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 100, 50);
    AddPaddingWindow(&list, 0, 50, 100, 50);
    uintptr_t other = sim::AddTaskbar(true);  // a topmost window above the padding
    uintptr_t first = sim::IdOf(list[0]), second = sim::IdOf(list[1]);
    ASSERT_EQ(sim::ZIndex(other), 0);
    sim::desktop().calls.clear();
    RaisePaddingWindows(list);
    EXPECT_EQ(sim::ZIndex(second), 0);
    EXPECT_EQ(sim::ZIndex(first), 1);
    EXPECT_EQ(sim::ZIndex(other), 2);
    EXPECT_EQ(sim::desktop().foreground, 0u);  // none is activated
    EXPECT_EQ(sim::WindowOf(first).outer.bottom, 50);
    EXPECT_EQ(sim::WindowOf(second).outer.top, 50);
    const std::vector<std::string> expectedStart = {
        "SetWindowPos(0x1, -1, 0, 0, 0, 0, 0x13)", "UpdateWindow(0x1)",
        "PeekMessageA(0x0, 0, 0, 1)", "SetWindowPos(0x2, -1, 0, 0, 0, 0, 0x13)",
        "UpdateWindow(0x2)",
    };
    EXPECT_EQ(std::vector<std::string>(sim::desktop().calls.begin(),
                                       sim::desktop().calls.begin() + 5),
              expectedStart);
}

TEST_F(PaddingWindowsTest, DestroySendsMonitorPowerRightBeforeEach) {
    ASSERT_TRUE(Register_WndClass());
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 1, 1);
    AddPaddingWindow(&list, 1, 0, 1, 1);
    sim::desktop().calls.clear();
    DestroyPaddingWindows(list);
    const std::vector<std::string> expected = {
        "SendMessageA(0x1, 0x112, 0xf170, -1)", "DestroyWindow(0x1)",
        "SendMessageA(0x2, 0x112, 0xf170, -1)", "DestroyWindow(0x2)",
    };
    EXPECT_EQ(sim::desktop().calls, expected);
    EXPECT_TRUE(sim::WindowsOfClass("PaddingWndClass").empty());
    EXPECT_EQ(list.size(), 2u);  // the list itself is unchanged
}

TEST_F(PaddingWindowsTest, AnEmptyListDoesNothing) {
    PaddingList list;
    RaisePaddingWindows(list);
    DestroyPaddingWindows(list);
    EXPECT_TRUE(sim::desktop().calls.empty());
}

TEST_F(PaddingWindowsTest, PumpServesEveryPendingMessageAndNeverWaits) {
    ASSERT_TRUE(Register_WndClass());
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 1, 1);
    AddPaddingWindow(&list, 1, 0, 1, 1);
    PumpMessages();  // empty queue: returns at once
    EXPECT_EQ(sim::CountCalls("PeekMessageA"), 1);
    sim::desktop().queue.push_back(winapi::Message{list[0], 0x000F, 0, 0, 0, {}});
    sim::desktop().queue.push_back(winapi::Message{list[1], 0x000F, 0, 0, 0, {}});
    PumpMessages();
    EXPECT_TRUE(sim::desktop().queue.empty());
    EXPECT_EQ(sim::desktop().dispatched.size(), 2u);
    EXPECT_EQ(sim::CountCalls("TranslateMessage"), 2);
}

TEST_F(PaddingWindowsTest, NoRequestClosesABlackWindowAndNoClickActivatesIt) {
    // What closes the movie is closing the player: a black window refuses WM_CLOSE, posted or
    // sent, SC_CLOSE, and Alt+F4 should it ever be the active window (Wine makes it so when
    // the player goes). A click on it leaves the player in front, and the next key reaches the
    // player. A window made with the default procedure alone would close, and be activated.
    struct Case {
        const char* what;
        std::function<void(uintptr_t black)> request;
    } cases[] = {
        {"posted WM_CLOSE", [](uintptr_t black) { sim::PostToWindow(black, winapi::kWmClose, 0, 0); }},
        {"sent WM_CLOSE", [](uintptr_t black) {
             winapi::SendMessageA(sim::HandleOf(black), winapi::kWmClose, 0, 0);
         }},
        {"SC_CLOSE", [](uintptr_t black) {
             sim::PostToWindow(black, winapi::kWmSysCommand, winapi::kScClose + 2, 0);
         }},
        {"Alt+F4", [](uintptr_t black) {
             sim::BringToFrontAsOwner(black);
             sim::PressAltF4();
         }},
    };
    for (const Case& c : cases) {
        SetUp();
        ASSERT_TRUE(Register_WndClass());
        PaddingList list;
        AddPaddingWindow(&list, 0, 0, 100, 50);
        uintptr_t black = sim::IdOf(list[0]);
        c.request(black);
        PumpMessages();
        EXPECT_TRUE(sim::WindowOf(black).exists) << c.what;
    }
    SetUp();
    ASSERT_TRUE(Register_WndClass());
    uintptr_t player = sim::AddPlayer("p", 0, 100, 640, 480);
    sim::BringToFrontAsOwner(player);
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 640, 100);
    sim::Click(10, 10);
    PumpMessages();
    sim::TypeKey();
    EXPECT_EQ(sim::desktop().foreground, player);
    EXPECT_EQ(sim::desktop().keysTo, std::vector<uintptr_t>{player});
    EXPECT_EQ(sim::CountCalls("SetForegroundWindow"), 0);
}

TEST_F(PaddingWindowsTest, TheBlackStepsBehindAWindowAndComesBackOverEverything) {
    // Just below another program's window, out of the topmost band, in list order; raised, on
    // top of everything again. Nothing is activated either way.
    ASSERT_TRUE(Register_WndClass());
    uintptr_t lower = sim::AddWindow("Other", "lower", {0, 0, 300, 300}, winapi::kWsOverlappedWindow, true);
    uintptr_t front = sim::AddWindow("Other", "front", {0, 0, 300, 300}, winapi::kWsOverlappedWindow, true);
    sim::BringToFrontAsOwner(front);
    PaddingList list;
    AddPaddingWindow(&list, 0, 0, 100, 50);
    AddPaddingWindow(&list, 0, 50, 100, 50);
    uintptr_t first = sim::IdOf(list[0]), second = sim::IdOf(list[1]);
    StepPaddingBehind(list, sim::HandleOf(front));
    EXPECT_EQ(sim::desktop().zOrder, (std::vector<uintptr_t>{front, first, second, lower}));
    EXPECT_FALSE(sim::WindowOf(first).topmost());
    EXPECT_FALSE(sim::WindowOf(second).topmost());
    EXPECT_EQ(sim::desktop().foreground, front);
    RaisePaddingWindows(list);
    EXPECT_EQ(sim::desktop().zOrder, (std::vector<uintptr_t>{second, first, front, lower}));
    EXPECT_TRUE(sim::WindowOf(first).topmost());
    EXPECT_EQ(sim::desktop().foreground, front);
}

}  // namespace
