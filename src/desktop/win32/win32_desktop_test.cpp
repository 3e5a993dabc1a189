// The Windows desktop under the desktop interface, on the simulated desktop: the windows as
// the interface gives them, and the marks.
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

TEST_F(Win32DesktopTest, TheKeyIsGrabbedForTheWindowItGoesToOneAtATime) {
    constexpr uint32_t kCtrlAlt = desktop::kKeyControl | desktop::kKeyAlt;
    uintptr_t first = sim::AddWindow("Own", "", {0, 0, 0, 0}, winapi::kWsPopup, false,
                                     sim::kOwnThread);
    uintptr_t second = sim::AddWindow("Own", "", {0, 0, 0, 0}, winapi::kWsPopup, false,
                                      sim::kOwnThread);
    desktop::HearOn(desk, sim::HandleOf(first));
    ASSERT_TRUE(desktop::GrabKey(desk, kCtrlAlt, 'B'));
    ASSERT_EQ(sim::desktop().hotkeys.size(), 1u);
    EXPECT_EQ(sim::desktop().hotkeys[0].window, first);
    EXPECT_EQ(sim::desktop().hotkeys[0].id, desktop::kHotkeyId);
    EXPECT_EQ(sim::desktop().hotkeys[0].modifiers, kCtrlAlt);
    EXPECT_EQ(sim::desktop().hotkeys[0].key, uint32_t('B'));
    // Grabbed again for another window: the first gives it up.
    desktop::HearOn(desk, sim::HandleOf(second));
    ASSERT_TRUE(desktop::GrabKey(desk, kCtrlAlt, 'N'));
    ASSERT_EQ(sim::desktop().hotkeys.size(), 1u);
    EXPECT_EQ(sim::desktop().hotkeys[0].window, second);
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

TEST_F(Win32DesktopTest, ThePointersMotionGoesToTheWindowThatHears) {
    uintptr_t hearer = sim::AddWindow("Own", "", {0, 0, 0, 0}, winapi::kWsPopup, false,
                                      sim::kOwnThread);
    desktop::HearOn(desk, sim::HandleOf(hearer));
    EXPECT_TRUE(desktop::WatchMotion(desk, true));
    EXPECT_EQ(sim::desktop().rawMouseWindow, hearer);
    EXPECT_TRUE(desktop::WatchMotion(desk, false));
    EXPECT_EQ(sim::desktop().rawMouseWindow, 0u);
}

TEST_F(Win32DesktopTest, MarksAreClaimedHeldAndReleased) {
    const std::string mine = desktop::ServedMarkName(0x2a);
    EXPECT_EQ(mine, "Local\\VelmoraServes-2a");
    EXPECT_EQ(desktop::ResidentMarkName(), "Local\\VelmoraWatches");
    EXPECT_EQ(desktop::ClaimMark(desk, mine), 0u);
    EXPECT_EQ(sim::desktop().namedMarks.at(mine), sim::kOwnProcess);
    EXPECT_EQ(desktop::ClaimMark(desk, mine), 0u);  // ours already
    EXPECT_EQ(desktop::MarkHolder(desk, mine), 0u); // ours is no other's
    EXPECT_EQ(sim::CountCalls("ClaimName("), 1);

    // Another process's: it is told, and stays its own.
    uint32_t other = 0;
    sim::AddProcessWithThread(&other);
    const std::string theirs = desktop::ServedMarkName(0x2b);
    sim::desktop().namedMarks[theirs] = other;
    EXPECT_EQ(desktop::MarkHolder(desk, theirs), other);
    EXPECT_EQ(desktop::ClaimMark(desk, theirs), other);
    desktop::ReleaseMark(desk, theirs);
    EXPECT_EQ(sim::desktop().namedMarks.at(theirs), other);

    // Released, it is gone; one still claimed goes with the desk's close.
    desktop::ReleaseMark(desk, mine);
    EXPECT_EQ(sim::desktop().namedMarks.count(mine), 0u);
    EXPECT_EQ(desktop::ClaimMark(desk, desktop::ResidentMarkName()), 0u);
    desktop::Close(desk);
    desk = nullptr;
    EXPECT_EQ(sim::desktop().namedMarks.count(desktop::ResidentMarkName()), 0u);
    EXPECT_EQ(sim::desktop().namedMarks.at(theirs), other);
}

TEST_F(Win32DesktopTest, AWindowIsBeingMovedWhileItsThreadIsInTheMoveOrSizeLoop) {
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    uintptr_t other = sim::AddPlayer("other", 0, 0, 320, 240);
    ASSERT_NE(sim::WindowOf(player).thread, sim::WindowOf(other).thread);
    EXPECT_FALSE(desktop::BeingMoved(desk, player));
    sim::desktop().threads[sim::WindowOf(player).thread].inMoveSize = true;
    EXPECT_TRUE(desktop::BeingMoved(desk, player));
    EXPECT_FALSE(desktop::BeingMoved(desk, other));
    // The player's thread is known from KnowPlayer on, and not looked up at each look.
    desktop::KnowPlayer(desk, player);
    const int lookups = sim::CountCalls("GetWindowThreadProcessId");
    EXPECT_TRUE(desktop::BeingMoved(desk, player));
    EXPECT_EQ(sim::CountCalls("GetWindowThreadProcessId"), lookups);
    sim::desktop().threads[sim::WindowOf(player).thread].inMoveSize = false;
    EXPECT_FALSE(desktop::BeingMoved(desk, player));
}

TEST_F(Win32DesktopTest, TheWindowsOfOtherProgramsEndTheWaitWhileWatched) {
    // Made and shown, or renamed: a wait ends with WindowsChanged, once; events of objects
    // within a window, and the windows of this process, tell nothing; one told while no wait
    // ran ends the next at once. Unwatched, the hooks go and nothing is told.
    desktop::CatchStops(desk);
    desktop::WatchNewWindows(desk, true);
    EXPECT_EQ(sim::CountCalls("SetWinEventHook"), 2);
    sim::At(100, [] {
        sim::AddWindow("Other", "notes", {0, 0, 300, 200}, winapi::kWsOverlappedWindow, true);
    });
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::WindowsChanged);
    EXPECT_EQ(sim::desktop().clockMs, 100);
    uintptr_t list = sim::AddWindow("List", "a program", {0, 0, 300, 300},
                                    winapi::kWsOverlappedWindow, true);
    PumpMessages();  // told while another wait serves the messages
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::WindowsChanged);  // at once
    EXPECT_EQ(sim::desktop().clockMs, 100);
    sim::At(200, [list] {
        sim::NotifyObjectEvent(list, winapi::kEventObjectShow, -4);
        sim::AddWindow("Own", "", {0, 0, 10, 10}, winapi::kWsPopup, true, sim::kOwnThread);
    });
    sim::At(300, [list] { sim::SetTitleAsOwner(list, "a program - renamed"); });
    // An item and our own window tell nothing: the wait goes on to the rename.
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::WindowsChanged);
    EXPECT_EQ(sim::desktop().clockMs, 300);
    desktop::WatchNewWindows(desk, false);
    EXPECT_EQ(sim::CountCalls("UnhookWinEvent"), 2);
    sim::At(400, [] {
        sim::AddWindow("Late", "late", {0, 0, 300, 200}, winapi::kWsOverlappedWindow, true);
    });
    EXPECT_EQ(desktop::Wait(desk, 0, 200), desktop::Happened::Nothing);
    EXPECT_EQ(sim::desktop().clockMs, 500);
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, WhereNoRunListensItsOwnWindowHearsForTheWait) {
    // The outermost CatchStops makes a hidden window: the hotkey, the displays and a wake end
    // the wait, each once. A run that listens hears them itself. The logoff puts back what the
    // desk changed before it is answered, and every wait after it ends with Stop.
    constexpr uint32_t kCtrlB = 'B';
    const uintptr_t taskbar = sim::AddTaskbar(true);
    desktop::BeginChanges(desk, stderr);
    ASSERT_TRUE(desktop::CatchStops(desk));
    ASSERT_TRUE(desktop::GrabKey(desk, desktop::kKeyControl, kCtrlB));
    sim::At(100, [] { sim::PressKeys(winapi::kModControl, kCtrlB); });
    sim::At(200, [] { sim::BroadcastDisplayChange(); });
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::Hotkey);
    EXPECT_EQ(sim::desktop().clockMs, 100);
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::ScreensChanged);
    EXPECT_EQ(sim::desktop().clockMs, 200);
    desktop::Wake(desk);
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::Changed);  // at once
    EXPECT_EQ(desktop::Wait(desk, 0, 100), desktop::Happened::Nothing);
    EXPECT_EQ(sim::desktop().clockMs, 300);

    int heard = 0;
    const desktop::HearTarget target{[](desktop::Heard, intptr_t user) {
                                         ++*reinterpret_cast<int*>(user);
                                     },
                                     reinterpret_cast<intptr_t>(&heard)};
    ASSERT_TRUE(desktop::Listen(desk, &target));
    ASSERT_TRUE(desktop::GrabKey(desk, desktop::kKeyControl, kCtrlB));
    sim::At(400, [] { sim::PressKeys(winapi::kModControl, kCtrlB); });
    sim::At(450, [] { sim::BroadcastDisplayChange(); });
    EXPECT_EQ(desktop::Wait(desk, 0, 200), desktop::Happened::Nothing);
    EXPECT_EQ(sim::desktop().clockMs, 500);
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(desktop::TakeWake(desk));  // the run's
    desktop::StopHearing(desk);
    EXPECT_EQ(desktop::Wait(desk, 0, 0), desktop::Happened::ScreensChanged);  // the desk's too

    ASSERT_TRUE(desktop::PrepareCovers(desk));
    ASSERT_TRUE(desktop::SetCover(desk, 0, desktop::Box{0, 0, 100, 100}));
    desktop::HidePanels(desk);
    ASSERT_FALSE(sim::WindowOf(taskbar).visible);
    ASSERT_EQ(sim::CountCalls("StartGuardProgram"), 1);
    sim::At(600, [] { sim::EndLogonSession(); });
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::Stop);
    EXPECT_TRUE(sim::WindowOf(taskbar).visible);
    EXPECT_EQ(desktop::CoverWindows(desk).size(), 0u);
    EXPECT_EQ(sim::CountCalls("TerminateProcess"), 1);  // the guard's end
    EXPECT_TRUE(desktop::StopCaught(desk));
    EXPECT_EQ(desktop::Wait(desk, 0, 1000), desktop::Happened::Stop);
    desktop::LetStopsGo(desk);
}

struct TrayOwner {
    int opened = 0;
    desktop::WindowId giveBackTo = 0;
    std::vector<uint32_t> picked;
    desktop::Desk* desk = nullptr;
};

TEST_F(Win32DesktopTest, TheTrayIconsMenuIsSetAsItOpensAndTellsWhatIsPicked) {
    // Refused at first, the icon comes with the shell's "TaskbarCreated"; a click opens the
    // menu with the entries its owner sets then, giving the keys back where the owner says; a
    // pick is told at once and kept for TakeTrayCommand, and wakes the wait; a dismissed menu
    // tells nothing. RemoveTrayIcon takes the icon and its window away.
    TrayOwner owner;
    owner.desk = desk;
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    owner.giveBackTo = player;
    const desktop::TrayTarget target{
        [](intptr_t user) {
            TrayOwner* o = reinterpret_cast<TrayOwner*>(user);
            ++o->opened;
            desktop::SetTrayMenu(o->desk, {{7, "Seven", true}, {9, "Nine", false}});
        },
        [](intptr_t user) { return reinterpret_cast<TrayOwner*>(user)->giveBackTo; },
        [](uint32_t command, intptr_t user) {
            reinterpret_cast<TrayOwner*>(user)->picked.push_back(command);
        },
        reinterpret_cast<intptr_t>(&owner)};
    desktop::HearTrayOn(desk, &target);
    desktop::CatchStops(desk);  // the waits as a run makes them: no stop left from before
    sim::desktop().trayRefused = true;
    EXPECT_FALSE(desktop::ShowTrayIcon(desk, "waiting"));
    EXPECT_FALSE(desktop::TrayIconShown(desk));
    sim::desktop().trayRefused = false;
    sim::BroadcastRegisteredMessage("TaskbarCreated");
    desktop::Wait(desk, 0, 10);
    ASSERT_TRUE(desktop::TrayIconShown(desk));
    ASSERT_EQ(sim::desktop().trayIcons.size(), 1u);
    desktop::SetTrayTip(desk, "playing");
    EXPECT_EQ(sim::desktop().trayIcons[0].tip, "playing");
    const uintptr_t iconWindow = sim::desktop().trayIcons[0].window;

    sim::ClickTrayIcon(7, 100);
    desktop::Wait(desk, 0, 10);
    EXPECT_EQ(owner.opened, 1);
    ASSERT_EQ(sim::desktop().menusShown.size(), 1u);
    EXPECT_EQ(sim::desktop().menusShown[0][1].text, "Nine");
    EXPECT_FALSE(sim::desktop().menusShown[0][1].enabled);
    desktop::TakeWake(desk);
    EXPECT_EQ(desktop::Wait(desk, 0, 200), desktop::Happened::Changed);
    EXPECT_EQ(owner.picked, std::vector<uint32_t>{7});
    EXPECT_EQ(sim::desktop().foreground, player);
    EXPECT_EQ(desktop::TakeTrayCommand(desk), 7u);
    EXPECT_EQ(desktop::TakeTrayCommand(desk), 0u);
    sim::ClickTrayIcon(0, 100);  // dismissed
    desktop::Wait(desk, 0, 200);
    EXPECT_EQ(owner.opened, 2);
    EXPECT_EQ(owner.picked.size(), 1u);
    EXPECT_EQ(desktop::TakeTrayCommand(desk), 0u);

    desktop::RemoveTrayIcon(desk);
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
    EXPECT_FALSE(winapi::IsWindow(sim::HandleOf(iconWindow)));
    EXPECT_FALSE(desktop::TrayIconShown(desk));
    desktop::LetStopsGo(desk);
}

TEST_F(Win32DesktopTest, ItsCloseTakesWhatARunLeftAlong) {
    // A run puts back all of it itself; a desk that closes first leaves no hook and no window
    // that would call into it, no process handle, no input shared and no cursor hidden.
    desktop::HearTarget target;
    ASSERT_TRUE(desktop::Listen(desk, &target));
    winapi::Window listener = desktop::ListenerWindow(desk);
    ASSERT_TRUE(desktop::ShowTrayIcon(desk, "waiting"));
    uintptr_t player = sim::AddPlayer("MPlayer", 100, 50, 640, 480);
    const uint32_t process = desktop::KnowPlayer(desk, player);
    EXPECT_EQ(process, sim::WindowOf(player).process);
    desktop::WatchPlayer(desk, process);
    desktop::WatchMade(desk);
    desktop::ShareInputWith(desk);
    desktop::ShareInputWith(desk);  // once
    desktop::HideCursor(desk);
    desktop::HideCursor(desk);
    winapi::Handle processHandle = desktop::PlayerProcess(desk);
    ASSERT_NE(processHandle, nullptr);
    EXPECT_EQ(sim::CountCalls("AttachThreadInput"), 1);
    EXPECT_EQ(sim::CountCalls("ShowCursor(FALSE)"), 1);
    EXPECT_FALSE(sim::CursorShownOver(player));
    desktop::Close(desk);
    desk = nullptr;
    EXPECT_TRUE(std::all_of(sim::desktop().hooks.begin(), sim::desktop().hooks.end(),
                            [](const sim::SimHook& hook) { return hook.removed; }));
    EXPECT_EQ(sim::desktop().hooks.size(), 3u);
    EXPECT_FALSE(winapi::CloseHandle(processHandle));  // closed already
    EXPECT_TRUE(sim::desktop().attachments.empty());
    EXPECT_TRUE(sim::CursorShownOver(player));
    EXPECT_FALSE(winapi::IsWindow(listener));
    EXPECT_TRUE(sim::desktop().trayIcons.empty());
    sim::BroadcastDisplayChange();
    sim::BroadcastRegisteredMessage("TaskbarCreated");
}

}  // namespace
