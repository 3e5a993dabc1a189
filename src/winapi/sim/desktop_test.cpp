// The simulated desktop where it models what Windows and Wine do: a test of Velmora is only as
// good as these answers.
#include "winapi/sim/desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

class SimDesktopTest : public ::testing::Test {
  protected:
    void SetUp() override {
        sim::Reset();
        sim::AddMonitor({0, 0, 1920, 1080}, true, "A");
    }
};

winapi::Window Own(winapi::Rect r, uint32_t style) {
    winapi::WindowClass record;
    record.cbSize = sizeof record;
    record.lpszClassName = "Own";
    winapi::RegisterClassExA(&record);
    return winapi::CreateWindowExA(0, "Own", "", style, r.left, r.top, r.right - r.left,
                                     r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SimDesktopTest, TheCursorCountBelongsToTheThreadInput) {
    uintptr_t player = sim::AddPlayer("p", 0, 0, 640, 480);
    uintptr_t mine = sim::IdOf(Own({0, 0, 10, 10}, winapi::kWsPopup));
    EXPECT_EQ(winapi::ShowCursor(false), -1);
    EXPECT_FALSE(sim::CursorShownOver(mine));
    EXPECT_TRUE(sim::CursorShownOver(player)); // another thread's input
    uint32_t thread = sim::WindowOf(player).thread;
    ASSERT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, thread, true));
    EXPECT_FALSE(sim::CursorShownOver(player)); // the level went with the thread
    EXPECT_FALSE(sim::CursorShownOver(mine));
    EXPECT_EQ(winapi::ShowCursor(true), 0);
    EXPECT_TRUE(sim::CursorShownOver(player));
    EXPECT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, thread, false));
    EXPECT_FALSE(winapi::AttachThreadInput(sim::kOwnThread, thread, false)); // not attached
    // Attached to a second thread too, the three share one input state until each pair is
    // detached: detaching from the one not attached to leaves the first pair as it is.
    uintptr_t other = sim::AddPlayer("q", 0, 0, 640, 480);
    uint32_t second = sim::WindowOf(other).thread;
    ASSERT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, thread, true));
    ASSERT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, second, true));
    EXPECT_EQ(winapi::ShowCursor(false), -1);
    EXPECT_FALSE(sim::CursorShownOver(player));
    EXPECT_FALSE(sim::CursorShownOver(other));
    EXPECT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, second, false));
    EXPECT_FALSE(sim::CursorShownOver(player));
    EXPECT_TRUE(sim::CursorShownOver(other));
    EXPECT_TRUE(winapi::AttachThreadInput(sim::kOwnThread, thread, false));
    EXPECT_TRUE(sim::CursorShownOver(player));
}

TEST_F(SimDesktopTest, SizableWindowsStayWithinTheTrackingSize) {
    // The virtual screen plus 12 each way (1932 x 1092), at least 116 x 27; not for a popup
    // without sizing frame, nor for a window that allows any size itself.
    uintptr_t player = sim::AddPlayer("p", 0, 0, 640, 480);
    winapi::SetWindowPos(sim::HandleOf(player), nullptr, 0, 0, 4000, 3000, 0);
    EXPECT_EQ(sim::WindowOf(player).outer.right, 1932);
    EXPECT_EQ(sim::WindowOf(player).outer.bottom, 1092);
    winapi::SetWindowPos(sim::HandleOf(player), nullptr, 0, 0, 10, 10, 0);
    EXPECT_EQ(sim::WindowOf(player).outer.right, 116);
    EXPECT_EQ(sim::WindowOf(player).outer.bottom, 27);
    EXPECT_EQ(winapi::GetSystemMetrics(winapi::kSmCyMaxTrack), 1092);
    sim::WindowOf(player).allowsAnySize = true;
    winapi::SetWindowPos(sim::HandleOf(player), nullptr, 0, 0, 4000, 3000, 0);
    EXPECT_EQ(sim::WindowOf(player).outer.bottom, 3000);

    winapi::Window popup = Own({0, 0, 10, 10}, winapi::kWsPopup);
    winapi::SetWindowPos(popup, nullptr, 0, 0, 4000, 5, 0);
    EXPECT_EQ(sim::WindowOf(sim::IdOf(popup)).outer.right, 4000);
    EXPECT_EQ(sim::WindowOf(sim::IdOf(popup)).outer.bottom, 5);
}

TEST_F(SimDesktopTest, TheFrameFollowsTheStyleWhenToldItChanged) {
    // Wine's frames: 4 at the sides and the bottom and 23 at the top for an overlapped window,
    // 3 for a sizing frame alone, nothing for a popup.
    uintptr_t player = sim::AddPlayer("p", 100, 100, 640, 480);
    sim::SimWindow &w = sim::WindowOf(player);
    winapi::Window handle = sim::HandleOf(player);
    winapi::SetWindowLongA(handle, winapi::kGwlStyle,
                             int32_t(winapi::kWsOverlappedWindow & ~winapi::kWsCaption));
    EXPECT_EQ(w.frameTop, 23); // not yet
    winapi::SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                           winapi::kSwpFrameChanged | winapi::kSwpNoMove |
                               winapi::kSwpNoSize);
    EXPECT_EQ(w.frameTop, 3);
    EXPECT_EQ(w.frameLeft, 3);
    EXPECT_EQ(w.outer.right - w.outer.left, 648); // the outer rectangle stays
    winapi::SetWindowLongA(handle, winapi::kGwlStyle, int32_t(winapi::kWsPopup));
    winapi::SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                           winapi::kSwpFrameChanged | winapi::kSwpNoMove |
                               winapi::kSwpNoSize);
    EXPECT_EQ(w.clientWidth(), 648);
    EXPECT_EQ(w.clientHeight(), 507);
}

bool StopAtSecond(winapi::Monitor, winapi::DeviceContext, winapi::Rect *, intptr_t user) {
    return ++*reinterpret_cast<int *>(user) < 2;
}

TEST_F(SimDesktopTest, AnEnumerationThatItsCallbackStopsFails) {
    sim::AddMonitor({1920, 0, 3840, 1080}, false, "B");
    sim::AddMonitor({3840, 0, 5760, 1080}, false, "C");
    winapi::Proc enumerate =
        winapi::GetProcAddress(winapi::GetModuleHandleA("USER32"), "EnumDisplayMonitors");
    int calls = 0;
    EXPECT_EQ(winapi::CallEnumDisplayMonitors(enumerate, nullptr, nullptr, &StopAtSecond,
                                                reinterpret_cast<intptr_t>(&calls)),
              0);
    EXPECT_EQ(calls, 2);
}

std::atomic<int> g_handlerReturned{0};

bool ReturnsAtOnce(uint32_t) {
    g_handlerReturned = 1;
    return true;
}

TEST_F(SimDesktopTest, TheProcessEndsWhenACloseHandlerReturns) {
    // Whatever the program does after a close handler returned, nothing of it happens.
    uintptr_t taskbar = sim::AddTaskbar(false);
    ASSERT_TRUE(winapi::SetConsoleCtrlHandler(&ReturnsAtOnce, true));
    sim::ScheduleConsoleEvent(100, winapi::kCtrlCloseEvent);
    winapi::Handle never = winapi::CreateEventA(true, false);
    EXPECT_EQ(winapi::MsgWaitForMultipleObjects(1, &never, 1000, winapi::kQsAllInput),
              winapi::kWaitFailed);
    EXPECT_EQ(g_handlerReturned, 1);
    EXPECT_TRUE(sim::ProcessEnded());
    winapi::ShowWindow(sim::HandleOf(taskbar), winapi::kSwShow);
    EXPECT_FALSE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(sim::desktop().clockMs, 100);
    // Ctrl+C does not end it.
    sim::Reset();
    g_handlerReturned = 0;
    winapi::SetConsoleCtrlHandler(&ReturnsAtOnce, true);
    sim::ScheduleConsoleEvent(100, winapi::kCtrlCEvent);
    EXPECT_EQ(winapi::MsgWaitForMultipleObjects(1, &never, 1000, winapi::kQsAllInput),
              winapi::kWaitTimeout);
    EXPECT_EQ(g_handlerReturned, 1);
    EXPECT_FALSE(sim::ProcessEnded());
}

struct SeenEvent {
    uint32_t event = 0;
    uintptr_t window = 0;
};

void RecordEvent(winapi::Hook, uint32_t event, winapi::Window window, int32_t, int32_t,
                 intptr_t user) {
    SeenEvent *seen = reinterpret_cast<SeenEvent *>(user);
    seen->event = event;
    seen->window = sim::IdOf(window);
}

TEST_F(SimDesktopTest, WindowEventsComeWithTheNextPeek) {
    for (bool delivered : {true, false}) {
        SetUp();
        SeenEvent seen;
        sim::desktop().winEventsDelivered = delivered;
        uintptr_t player = sim::AddPlayer("p", 0, 0, 640, 480);
        ASSERT_NE(winapi::SetWinEventHook(
                      winapi::kEventObjectDestroy, winapi::kEventObjectDestroy, &RecordEvent,
                      reinterpret_cast<intptr_t>(&seen), sim::WindowOf(player).process, 0, 0),
                  nullptr);
        sim::At(50, [&] { sim::DestroyWindowAsOwner(player); });
        // The destruction wakes a wait for messages, and the peek calls the hook.
        EXPECT_EQ(winapi::MsgWaitForMultipleObjects(0, nullptr, 1000, winapi::kQsAllInput),
                  delivered ? winapi::kWaitObject0 : winapi::kWaitTimeout);
        winapi::Message message;
        EXPECT_FALSE(winapi::PeekMessageA(&message, nullptr, 0, 0, winapi::kPmRemove));
        EXPECT_EQ(seen.event, delivered ? winapi::kEventObjectDestroy : 0u);
        EXPECT_EQ(seen.window, delivered ? player : 0u);
    }
    sim::desktop().winEventHookRefused = true;
    EXPECT_EQ(winapi::SetWinEventHook(1, 2, &RecordEvent, 0, 0, 0, 0), nullptr);
}

std::vector<uint32_t> g_foregroundEvents;
void RecordForeground(winapi::Hook, uint32_t event, winapi::Window, int32_t, int32_t,
                      intptr_t) {
    g_foregroundEvents.push_back(event);
}

TEST_F(SimDesktopTest, TheForegroundAsWindowsAndWineMoveIt) {
    // A click activates the window it lands on, unless it has WS_EX_NOACTIVATE; the foreground
    // window hidden passes the activation to the next one below it that can take it (Windows
    // passes over WS_EX_NOACTIVATE, Wine does not); minimized it passes it on on Windows and
    // stays active under Wine. A hook for every process hears of each change (and of the
    // minimize), and of each window made; under Wine only of the window made.
    for (bool wine : {false, true}) {
        SetUp();
        sim::desktop().wineEvents = sim::desktop().wineActivation = wine;
        g_foregroundEvents.clear();
        ASSERT_NE(winapi::SetWinEventHook(winapi::kEventSystemForeground,
                                            winapi::kEventObjectCreate, &RecordForeground, 0, 0,
                                            0, winapi::kWinEventOutOfContext),
                  nullptr);
        uintptr_t lower =
            sim::AddWindow("App", "lower", {0, 0, 500, 500}, winapi::kWsOverlappedWindow, true);
        uintptr_t shy = sim::AddWindow("App", "shy", {0, 0, 500, 500}, winapi::kWsPopup, true);
        sim::WindowOf(shy).exStyle = winapi::kWsExNoActivate;
        uintptr_t upper =
            sim::AddWindow("App", "upper", {600, 0, 900, 500}, winapi::kWsOverlappedWindow, true);
        sim::Click(100, 100);  // on shy, the top window there
        EXPECT_EQ(sim::desktop().foreground, 0u) << wine;
        sim::Click(700, 100);
        EXPECT_EQ(sim::desktop().foreground, upper) << wine;
        sim::ShowWindowAsUser(upper, winapi::kSwHide);
        EXPECT_EQ(sim::desktop().foreground, wine ? shy : lower) << wine;
        sim::BringToFrontAsOwner(lower);
        sim::ShowWindowAsUser(lower, winapi::kSwMinimize);
        EXPECT_EQ(sim::desktop().foreground, wine ? lower : 0u) << wine;
        winapi::Message message;
        winapi::PeekMessageA(&message, nullptr, 0, 0, 0);
        size_t made = size_t(std::count(g_foregroundEvents.begin(), g_foregroundEvents.end(),
                                        winapi::kEventObjectCreate));
        EXPECT_EQ(made, 3u) << wine;
        // Two changes of the foreground, and the minimize's own event.
        EXPECT_EQ(g_foregroundEvents.size() - made, wine ? 0u : 3u) << wine;
    }
}

TEST_F(SimDesktopTest, APlaceAfterAnotherWindowIsInItsBand) {
    // After a window that is not topmost, a topmost one leaves the band; after a topmost one
    // with another below, it joins it; HWND_NOTOPMOST leaves it at the top of the others.
    uintptr_t normal = sim::AddWindow("App", "n", {0, 0, 10, 10}, winapi::kWsPopup, true);
    uintptr_t top = sim::AddTaskbar(true);
    uintptr_t other = sim::AddSecondaryTaskbar(true);
    uintptr_t mine = sim::IdOf(Own({0, 0, 10, 10}, winapi::kWsPopup));
    constexpr uint32_t kZOnly =
        winapi::kSwpNoMove | winapi::kSwpNoSize | winapi::kSwpNoActivate;
    winapi::SetWindowPos(sim::HandleOf(mine), winapi::TopmostInsertAfter(), 0, 0, 0, 0, kZOnly);
    winapi::SetWindowPos(sim::HandleOf(mine), sim::HandleOf(normal), 0, 0, 0, 0, kZOnly);
    EXPECT_FALSE(sim::WindowOf(mine).topmost());
    EXPECT_EQ(sim::ZIndex(mine), sim::ZIndex(normal) + 1);
    winapi::SetWindowPos(sim::HandleOf(mine), sim::HandleOf(other), 0, 0, 0, 0, kZOnly);
    EXPECT_TRUE(sim::WindowOf(mine).topmost());
    EXPECT_EQ(sim::ZIndex(mine), sim::ZIndex(other) + 1);
    EXPECT_LT(sim::ZIndex(mine), sim::ZIndex(top));
    winapi::SetWindowPos(sim::HandleOf(mine), winapi::NotTopmostInsertAfter(), 0, 0, 0, 0,
                           kZOnly);
    EXPECT_FALSE(sim::WindowOf(mine).topmost());
    EXPECT_EQ(sim::ZIndex(mine), sim::ZIndex(top) + 1);
    EXPECT_LT(sim::ZIndex(mine), sim::ZIndex(normal));
}

TEST_F(SimDesktopTest, ExtremeRectanglesWrapInsteadOfOverflowing) {
    // A monitor list line with the largest numbers: the model itself must not be the one that
    // overflows (this runs under UBSan too).
    sim::Reset();
    sim::AddMonitor({INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, true, "x");
    EXPECT_EQ(winapi::GetSystemMetrics(winapi::kSmCxScreen), -1); // 2^32 - 1 wrapped
    EXPECT_EQ(winapi::GetSystemMetrics(winapi::kSmCxVirtualScreen), -1);
    uintptr_t player = sim::AddPlayer("p", 0, 0, 640, 480);
    winapi::SetWindowPos(sim::HandleOf(player), nullptr, 2147483647, 2147483647, 2147483647,
                           2147483647, 0);
    winapi::Rect client;
    EXPECT_TRUE(winapi::GetClientRect(sim::HandleOf(player), &client));
}

} // namespace

namespace {

TEST_F(SimDesktopTest, HotkeysAsWindowsAndWineKeepThem) {
    // As measured under Wine: keys that another process holds are refused, also with another
    // kModNoRepeat; a press of registered keys reaches their window, whoever is in front.
    constexpr uint32_t kCtrlAlt = winapi::kModControl | winapi::kModAlt;
    winapi::Window a = Own({0, 0, 10, 10}, winapi::kWsPopup);
    winapi::Window b = Own({0, 0, 10, 10}, winapi::kWsPopup);
    sim::HoldHotkeyAsOther(kCtrlAlt, 'X');
    EXPECT_FALSE(winapi::RegisterHotKey(a, 1, kCtrlAlt | winapi::kModNoRepeat, 'X'));
    ASSERT_TRUE(winapi::RegisterHotKey(a, 1, kCtrlAlt | winapi::kModNoRepeat, 'B'));
    EXPECT_FALSE(winapi::RegisterHotKey(b, 1, kCtrlAlt, 'B'));  // another window's keys
    uintptr_t front = sim::AddPlayer("p", 0, 0, 640, 480);
    sim::BringToFrontAsOwner(front);
    sim::PressKeys(kCtrlAlt, 'B');
    winapi::Message message;
    ASSERT_TRUE(winapi::PeekMessageA(&message, nullptr, 0, 0, winapi::kPmRemove));
    EXPECT_EQ(message.hwnd, a);
    EXPECT_EQ(message.message, winapi::kWmHotkey);
    EXPECT_EQ(message.wParam, 1u);
    EXPECT_TRUE(sim::desktop().keysTo.empty());
    // A destroyed window's hotkeys go with it: another may take the keys, and keys that no
    // hotkey holds are typed into the window in front.
    ASSERT_TRUE(winapi::DestroyWindow(a));
    sim::PressKeys(kCtrlAlt, 'B');
    EXPECT_EQ(sim::desktop().keysTo, std::vector<uintptr_t>{front});
    EXPECT_TRUE(winapi::RegisterHotKey(b, 1, kCtrlAlt, 'B'));
    EXPECT_TRUE(winapi::UnregisterHotKey(b, 1));
    EXPECT_FALSE(winapi::UnregisterHotKey(b, 1));
    EXPECT_EQ(sim::desktop().hotkeys.size(), 1u);  // the other program's
}

}  // namespace
