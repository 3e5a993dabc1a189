// The Windows desktop's backend on the simulated Windows: the windows as the desktop layer gives
// them, the marks, and what its hooks, its hidden window and its icon tell.
#include "desktop/win32/win32_desktop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "desktop/win32/win32_messages.h"
#include "winapi/sim/desktop.h"
#include "test_util.h"

namespace {

class Win32DesktopTest : public testing::Test {
protected:
    void SetUp() override {
        sim::Reset();
        desk = desktop::Open(stderr);
    }
    void TearDown() override { desktop::Close(desk); }

    desktop::Desk* desk = nullptr;
};

TEST_F(Win32DesktopTest, TheWindowsAreTheVisibleOnesWithClientAndFrameGivingTheirRectangle) {
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    uintptr_t hidden = sim::AddWindow("Hidden", "h", {0, 0, 10, 10}, winapi::kWsPopup, false);
    // A frame one pixel wider on the right than on the left: the side border is measured as
    // the placement measures it, and the right one takes the rest.
    uintptr_t odd = sim::AddPlayer("odd", -1280, 0, 300, 200, 4, 30);
    sim::WindowOf(odd).frameRight = 5;
    sim::WindowOf(odd).outer.right += 1;
    uintptr_t cloaked = sim::AddWindow("Other", "elsewhere", {0, 0, 50, 40},
                                       winapi::kWsPopup, true);
    sim::WindowOf(cloaked).cloaked = true;
    uintptr_t minimized = sim::AddPlayer("small", 0, 0, 320, 240);
    sim::ShowWindowAsUser(minimized, winapi::kSwMinimize);
    // The taskbars are the panels.
    const std::vector<uintptr_t> taskbars{sim::AddTaskbar(true), sim::AddSecondaryTaskbar(true)};

    std::vector<uintptr_t> order;
    for (winapi::Window window : winapi::EnumWindows()) {
        if (winapi::IsWindowVisible(window)) order.push_back(sim::IdOf(window));
    }
    std::vector<desktop::WindowFacts> windows = desktop::ClientWindows(desk);
    ASSERT_EQ(windows.size(), order.size());
    for (size_t i = 0; i < windows.size(); ++i) {
        const desktop::WindowFacts& w = windows[i];
        EXPECT_EQ(w.id, order[i]) << i;  // topmost first
        EXPECT_NE(w.id, hidden);
        const sim::SimWindow& model = sim::WindowOf(uintptr_t(w.id));
        EXPECT_EQ(w.title, model.title);
        EXPECT_EQ(w.className, model.className);
        EXPECT_EQ(w.process, model.process);
        EXPECT_EQ(w.shown, !model.cloaked);
        EXPECT_EQ(w.minimized, model.minimized);
        EXPECT_EQ(w.dock, std::find(taskbars.begin(), taskbars.end(), w.id) != taskbars.end())
            << w.className;
        // The client and its frame are the window's rectangle, to the pixel.
        EXPECT_EQ(w.client.x - w.frame.left, model.outer.left) << w.title;
        EXPECT_EQ(w.client.y - w.frame.top, model.outer.top) << w.title;
        EXPECT_EQ(w.frame.left + w.client.width + w.frame.right,
                  model.outer.right - model.outer.left) << w.title;
        EXPECT_EQ(w.frame.top + w.client.height + w.frame.bottom,
                  model.outer.bottom - model.outer.top) << w.title;
        if (w.id == player) {
            EXPECT_EQ(w.client.x, 104);
            EXPECT_EQ(w.client.y, 73);
            EXPECT_EQ(w.client.width, 640);
            EXPECT_EQ(w.client.height, 480);
            EXPECT_EQ(w.frame.bottom, 4);
        }
        if (w.id == odd) {
            EXPECT_EQ(w.frame.left, 4);
            EXPECT_EQ(w.frame.right, 5);
            EXPECT_EQ(w.frame.top, 30);
        }
    }
    EXPECT_TRUE(sim::WindowOf(minimized).minimized);
}

TEST_F(Win32DesktopTest, EveryTaskbarIsShownAgain) {
    uintptr_t main = sim::AddTaskbar(false);
    uintptr_t second = sim::AddSecondaryTaskbar(false);
    uintptr_t third = sim::AddSecondaryTaskbar(true);
    EXPECT_EQ(desktop::ShowHiddenPanels(desk), 3);
    for (uintptr_t taskbar : {main, second, third}) EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    sim::Reset();
    EXPECT_EQ(desktop::ShowHiddenPanels(desk), 0);  // no shell
}

TEST_F(Win32DesktopTest, TheKeyIsGrabbedForTheHiddenWindowOneAtATime) {
    constexpr uint32_t kCtrlAlt = desktop::kKeyControl | desktop::kKeyAlt;
    ASSERT_TRUE(desktop::GrabKey(desk, kCtrlAlt, 'B'));
    const uintptr_t hidden = sim::IdOf(desktop::HiddenWindowOf(desk));
    ASSERT_NE(hidden, 0u);
    ASSERT_EQ(sim::desktop().hotkeys.size(), 1u);
    EXPECT_EQ(sim::desktop().hotkeys[0].window, hidden);
    EXPECT_EQ(sim::desktop().hotkeys[0].id, desktop::kHotkeyId);
    EXPECT_EQ(sim::desktop().hotkeys[0].modifiers, kCtrlAlt);
    EXPECT_EQ(sim::desktop().hotkeys[0].key, uint32_t('B'));
    // Grabbed again: the first is given up.
    ASSERT_TRUE(desktop::GrabKey(desk, kCtrlAlt, 'N'));
    ASSERT_EQ(sim::desktop().hotkeys.size(), 1u);
    EXPECT_EQ(sim::desktop().hotkeys[0].key, uint32_t('N'));
    desktop::ReleaseKey(desk);
    desktop::ReleaseKey(desk);
    EXPECT_TRUE(sim::desktop().hotkeys.empty());
    EXPECT_EQ(sim::CountCalls("UnregisterHotKey"), 2);

    // Another program's keys cannot be had, and nothing is released then.
    sim::HoldHotkeyAsOther(kCtrlAlt, 'B');
    EXPECT_FALSE(desktop::GrabKey(desk, kCtrlAlt, 'B'));
    desktop::ReleaseKey(desk);
    EXPECT_EQ(sim::CountCalls("UnregisterHotKey"), 2);
    ASSERT_EQ(sim::desktop().hotkeys.size(), 1u);
    EXPECT_EQ(sim::desktop().hotkeys[0].window, 0u);
}

TEST_F(Win32DesktopTest, ThePointersMotionGoesToTheHiddenWindow) {
    desktop::CatchStops(desk);  // the waits as a run makes them: no stop left from before
    EXPECT_TRUE(desktop::WatchMotion(desk, true));
    EXPECT_EQ(sim::desktop().rawMouseWindow, sim::IdOf(desktop::HiddenWindowOf(desk)));
    sim::At(100, [] { sim::MoveMouse(10, 10); });
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::Motion);
    EXPECT_TRUE(desktop::WatchMotion(desk, false));
    EXPECT_EQ(sim::desktop().rawMouseWindow, 0u);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, MarksAreClaimedHeldAndReleased) {
    const desktop::Mark mine{desktop::MarkKind::Served, 0x2a};
    const desktop::Mark resident{desktop::MarkKind::Resident, 0};
    EXPECT_EQ(desktop::ClaimMark(desk, mine), 0u);
    EXPECT_EQ(sim::desktop().namedMarks.at("Local\\VelmoraServes-2a"), sim::kOwnProcess);
    EXPECT_EQ(desktop::ClaimMark(desk, mine), 0u);  // ours already
    EXPECT_EQ(desktop::MarkHolder(desk, mine), 0u); // ours is no other's
    EXPECT_EQ(sim::CountCalls("ClaimName("), 1);

    // Another process's: it is told, and stays its own.
    uint32_t other = 0;
    sim::AddProcessWithThread(&other);
    const desktop::Mark theirs{desktop::MarkKind::Served, 0x2b};
    sim::desktop().namedMarks["Local\\VelmoraServes-2b"] = other;
    EXPECT_EQ(desktop::MarkHolder(desk, theirs), other);
    EXPECT_EQ(desktop::ClaimMark(desk, theirs), other);
    desktop::ReleaseMark(desk, theirs);
    EXPECT_EQ(sim::desktop().namedMarks.at("Local\\VelmoraServes-2b"), other);

    // Released, it is gone; one still claimed goes with the desk's close.
    desktop::ReleaseMark(desk, mine);
    EXPECT_EQ(sim::desktop().namedMarks.count("Local\\VelmoraServes-2a"), 0u);
    EXPECT_EQ(desktop::ClaimMark(desk, resident), 0u);
    EXPECT_EQ(sim::desktop().namedMarks.count("Local\\VelmoraWatches"), 1u);
    desktop::Close(desk);
    desk = nullptr;
    EXPECT_EQ(sim::desktop().namedMarks.count("Local\\VelmoraWatches"), 0u);
    EXPECT_EQ(sim::desktop().namedMarks.at("Local\\VelmoraServes-2b"), other);
}

TEST_F(Win32DesktopTest, AWindowIsBeingMovedWhileItsThreadIsInTheMoveOrSizeLoop) {
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    uintptr_t other = sim::AddPlayer("other", 0, 0, 320, 240);
    ASSERT_NE(sim::WindowOf(player).thread, sim::WindowOf(other).thread);
    EXPECT_FALSE(desktop::BeingMoved(desk, player));
    sim::desktop().threads[sim::WindowOf(player).thread].inMoveSize = true;
    EXPECT_TRUE(desktop::BeingMoved(desk, player));
    EXPECT_FALSE(desktop::BeingMoved(desk, other));
    // The player's thread is known from WatchPlayer on, and not looked up at each look.
    EXPECT_EQ(desktop::WatchPlayer(desk, player), sim::WindowOf(player).process);
    const int lookups = sim::CountCalls("GetWindowThreadProcessId");
    EXPECT_TRUE(desktop::BeingMoved(desk, player));
    EXPECT_EQ(sim::CountCalls("GetWindowThreadProcessId"), lookups);
    sim::desktop().threads[sim::WindowOf(player).thread].inMoveSize = false;
    EXPECT_FALSE(desktop::BeingMoved(desk, player));
    desktop::WatchPlayer(desk, 0);
}

TEST_F(Win32DesktopTest, ThePlayersChangesAndItsEndAreToldAsTheyCome) {
    // Its moves, its titles, its windows minimized, hidden or gone, each told with the window;
    // another window of its process moved tells nothing; the end of its process once. Where the
    // hooks are refused, the desk says that it looks at it often instead.
    desktop::CatchStops(desk);
    const uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    const uintptr_t dialog = sim::AddPlayer("Options", 0, 0, 200, 100, 4, 23,
                                            sim::WindowOf(player).thread);
    EXPECT_EQ(desktop::Can(desk).looksEveryMs, 5000);
    desktop::WatchPlayer(desk, player);
    EXPECT_EQ(desktop::Can(desk).looksEveryMs, 5000);
    sim::At(100, [dialog] { sim::MoveWindowAsUser(dialog, 5, 5, 200, 100); });
    sim::At(200, [player] { sim::MoveWindowAsUser(player, 10, 10, 648, 507); });
    sim::At(300, [player] { sim::SetTitleAsOwner(player, "MPlayer - next"); });
    sim::At(400, [player] { sim::ShowWindowAsUser(player, winapi::kSwMinimize); });
    sim::At(450, [dialog] { sim::DestroyWindowAsOwner(dialog); });
    sim::WindowOf(player).vanishAtMs = 500;  // its process ends with it
    const auto next = [this] { return desktop::Wait(desk, 1000); };
    desktop::Event e = next();
    EXPECT_EQ(e.what, desktop::Happened::PlayerMoved);
    EXPECT_EQ(e.window, player);
    EXPECT_EQ(sim::desktop().clockMs, 200);
    EXPECT_EQ(next().what, desktop::Happened::PlayerRenamed);
    e = next();
    EXPECT_EQ(e.what, desktop::Happened::PlayerChanged);
    EXPECT_EQ(e.window, player);
    EXPECT_EQ(sim::desktop().clockMs, 400);
    while (e.what != desktop::Happened::PlayerEnded && e.what != desktop::Happened::Nothing) {
        e = next();
    }
    EXPECT_EQ(e.what, desktop::Happened::PlayerEnded);
    EXPECT_EQ(sim::desktop().clockMs, 500);
    desktop::WatchPlayer(desk, 0);

    sim::desktop().winEventHookRefused = true;
    const uintptr_t another = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    desktop::WatchPlayer(desk, another);
    EXPECT_EQ(desktop::Can(desk).looksEveryMs, 100);
    desktop::WatchPlayer(desk, 0);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, TheWindowsOfOtherProgramsEndTheWaitWhileWatched) {
    // Made and shown, or renamed: a wait ends with WindowsChanged; events of objects within a
    // window, and the windows of this process, tell nothing; one told while no wait ran ends
    // the next at once. Unwatched, the hooks go and nothing is told.
    desktop::CatchStops(desk);
    desktop::WatchNewWindows(desk, true);
    EXPECT_EQ(sim::CountCalls("SetWinEventHook"), 2);
    sim::At(100, [] {
        sim::AddWindow("Other", "notes", {0, 0, 300, 200}, winapi::kWsOverlappedWindow, true);
    });
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::WindowsChanged);
    EXPECT_EQ(sim::desktop().clockMs, 100);
    while (desktop::Wait(desk, 0).what != desktop::Happened::Nothing) {
    }
    uintptr_t list = sim::AddWindow("List", "a program", {0, 0, 300, 300},
                                    winapi::kWsOverlappedWindow, true);
    PumpMessages();  // told while another pump serves the messages
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::WindowsChanged);  // at once
    EXPECT_EQ(sim::desktop().clockMs, 100);
    while (desktop::Wait(desk, 0).what != desktop::Happened::Nothing) {
    }
    sim::At(200, [list] {
        sim::NotifyObjectEvent(list, winapi::kEventObjectShow, -4);
        sim::AddWindow("Own", "", {0, 0, 10, 10}, winapi::kWsPopup, true, sim::kOwnThread);
    });
    sim::At(300, [list] { sim::SetTitleAsOwner(list, "a program - renamed"); });
    // An item and our own window tell nothing: the wait goes on to the rename.
    const desktop::Event renamed = desktop::Wait(desk, 1000);
    EXPECT_EQ(renamed.what, desktop::Happened::WindowsChanged);
    EXPECT_EQ(renamed.window, list);
    EXPECT_EQ(sim::desktop().clockMs, 300);
    desktop::WatchNewWindows(desk, false);
    EXPECT_EQ(sim::CountCalls("UnhookWinEvent"), 2);
    sim::At(400, [] {
        sim::AddWindow("Late", "late", {0, 0, 300, 200}, winapi::kWsOverlappedWindow, true);
    });
    EXPECT_EQ(desktop::Wait(desk, 200).what, desktop::Happened::Nothing);
    EXPECT_EQ(sim::desktop().clockMs, 500);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, TheHiddenWindowHearsForTheWaits) {
    // The outermost CatchStops makes the hidden window: the hotkey and the displays are told,
    // each once. The logoff at the run's wait puts back what the desk changed before it is
    // answered, and every wait after it ends with Stop.
    constexpr uint32_t kCtrlB = 'B';
    const uintptr_t taskbar = sim::AddTaskbar(true);
    ASSERT_TRUE(desktop::CatchStops(desk));
    EXPECT_NE(desktop::HiddenWindowOf(desk), nullptr);
    ASSERT_TRUE(desktop::GrabKey(desk, desktop::kKeyControl, kCtrlB));
    sim::At(100, [] { sim::PressKeys(winapi::kModControl, kCtrlB); });
    sim::At(200, [] { sim::BroadcastDisplayChange(); });
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::Hotkey);
    EXPECT_EQ(sim::desktop().clockMs, 100);
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::ScreensChanged);
    EXPECT_EQ(sim::desktop().clockMs, 200);
    EXPECT_EQ(desktop::Wait(desk, 100).what, desktop::Happened::Nothing);
    EXPECT_EQ(sim::desktop().clockMs, 300);

    ASSERT_TRUE(desktop::PreparePadding(desk));
    ASSERT_TRUE(desktop::SetPaddingWindow(desk, 0, desktop::Box{0, 0, 100, 100}));
    desktop::HidePanels(desk);
    ASSERT_FALSE(sim::WindowOf(taskbar).visible);
    ASSERT_EQ(sim::CountCalls("StartGuardProgram"), 1);
    sim::At(600, [] { sim::EndLogonSession(); });
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::Stop);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(desktop::PaddingWindowsOf(desk).size(), 0u);
    EXPECT_EQ(sim::CountCalls("TerminateProcess"), 1);  // the guard's end
    EXPECT_EQ(desktop::Stopped(desk), desktop::Stop::SessionEnds);
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::Stop);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, ALogoffToldWhileTheGuardStartsIsTheRunsToActOn) {
    // The end of the logon session told the moment the guard starts (by anyone: any process of
    // the user can send it), while the guard's start serves the messages: the desk only
    // records it there, hides nothing after it, and the run's put-back that follows shows the
    // taskbar and ends the guard. Told at the run's own wait, the desk puts back itself.
    const uintptr_t taskbar = sim::AddTaskbar(true);
    ASSERT_TRUE(desktop::CatchStops(desk));
    const uintptr_t hidden = sim::IdOf(desktop::HiddenWindowOf(desk));
    sim::desktop().onGuardStart = [hidden] {
        sim::SendFromOther(hidden, winapi::kWmQueryEndSession, 0, 0);
        sim::SendFromOther(hidden, winapi::kWmEndSession, 1, 0);
    };
    desktop::HidePanels(desk);
    EXPECT_EQ(sim::CountCalls("StartGuardProgram"), 1);
    EXPECT_EQ(desktop::Stopped(desk), desktop::Stop::SessionEnds);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);  // not hidden after the end was asked
    EXPECT_FALSE(sim::ProcessEnded());
    // The run's put-back.
    desktop::ShowPanels(desk, false);
    desktop::EndChanges(desk);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    for (const auto& [id, process] : sim::desktop().processes) {
        EXPECT_TRUE(process.arguments.empty() || !process.running) << process.arguments;
    }
    EXPECT_EQ(desktop::Wait(desk, 1000).what, desktop::Happened::Stop);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, TheTrayIconsMenuOpensWhereTheRunAsksAndTellsWhatIsPicked) {
    // Refused at first, the icon comes with the shell's "TaskbarCreated"; a click asks for the
    // menu, which opens with the entries the run gives, the keys going back where it says; a
    // pick is told; a dismissed menu tells nothing. RemoveTrayIcon takes the icon and its
    // window away.
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    desktop::CatchStops(desk);  // the waits as a run makes them: no stop left from before
    sim::desktop().trayRefused = true;
    EXPECT_FALSE(desktop::ShowTrayIcon(desk, "waiting"));
    EXPECT_FALSE(desktop::TrayIconShown(desk));
    sim::desktop().trayRefused = false;
    sim::BroadcastRegisteredMessage("TaskbarCreated");
    while (desktop::Wait(desk, 10).what != desktop::Happened::Nothing) {
    }
    ASSERT_TRUE(desktop::TrayIconShown(desk));
    ASSERT_EQ(sim::desktop().trayIcons.size(), 1u);
    desktop::SetTrayTip(desk, "playing");
    EXPECT_EQ(sim::desktop().trayIcons[0].tip, "playing");
    const uintptr_t iconWindow = sim::desktop().trayIcons[0].window;

    const std::vector<desktop::TrayItem> items{{7, "Seven", true}, {9, "Nine", false}};
    sim::ClickTrayIcon(7, 100);
    const desktop::Event clicked = desktop::Wait(desk, 10);
    ASSERT_EQ(clicked.what, desktop::Happened::TrayClicked);
    EXPECT_TRUE(sim::desktop().menusShown.empty());  // not before the run asks
    desktop::OpenTrayMenu(desk, items, clicked.x, clicked.y, player);
    ASSERT_EQ(sim::desktop().menusShown.size(), 1u);
    EXPECT_EQ(sim::desktop().menusShown[0][1].text, "Nine");
    EXPECT_FALSE(sim::desktop().menusShown[0][1].enabled);
    const desktop::Event picked = desktop::Wait(desk, 200);
    EXPECT_EQ(picked.what, desktop::Happened::TrayPicked);
    EXPECT_EQ(picked.command, 7u);
    EXPECT_EQ(sim::desktop().foreground, player);
    sim::ClickTrayIcon(0, 100);  // dismissed
    ASSERT_EQ(desktop::Wait(desk, 10).what, desktop::Happened::TrayClicked);
    desktop::OpenTrayMenu(desk, items, 0, 0, 0);
    EXPECT_EQ(sim::desktop().menusShown.size(), 2u);
    EXPECT_EQ(desktop::Wait(desk, 200).what, desktop::Happened::Nothing);

    desktop::RemoveTrayIcon(desk);
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
    EXPECT_FALSE(winapi::IsWindow(sim::HandleOf(iconWindow)));
    EXPECT_FALSE(desktop::TrayIconShown(desk));
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, ItsCloseTakesWhatARunLeftAlong) {
    // A run puts back all of it itself; a desk that closes first leaves no hook and no window
    // that would call into it, no process handle, no input shared and no cursor hidden.
    ASSERT_TRUE(desktop::CatchStops(desk));
    winapi::Window hidden = desktop::HiddenWindowOf(desk);
    ASSERT_TRUE(desktop::ShowTrayIcon(desk, "waiting"));
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    const uint32_t process = desktop::WatchPlayer(desk, player);
    EXPECT_EQ(process, sim::WindowOf(player).process);
    desktop::WatchDesk(desk, true);
    desktop::SetCursor(desk, desktop::Cursor::Hidden);
    desktop::SetCursor(desk, desktop::Cursor::Hidden);
    EXPECT_EQ(sim::CountCalls("OpenProcess"), 1);
    EXPECT_EQ(sim::CountCalls("AttachThreadInput"), 1);
    EXPECT_EQ(sim::CountCalls("ShowCursor(FALSE)"), 1);
    EXPECT_FALSE(sim::CursorShownOver(player));
    desktop::Close(desk);
    desk = nullptr;
    EXPECT_TRUE(std::all_of(sim::desktop().hooks.begin(), sim::desktop().hooks.end(),
                            [](const sim::SimHook& hook) { return hook.removed; }));
    EXPECT_EQ(sim::desktop().hooks.size(), 5u);
    EXPECT_TRUE(sim::desktop().attachments.empty());
    EXPECT_TRUE(sim::CursorShownOver(player));
    EXPECT_FALSE(winapi::IsWindow(hidden));
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
    sim::BroadcastDisplayChange();
    sim::BroadcastRegisteredMessage("TaskbarCreated");
}

}  // namespace
