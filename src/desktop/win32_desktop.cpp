// The desktop interface on the Windows platform layer (the real API, or the simulated desktop
// in the tests). It holds what the Windows run takes through the interface so far: the windows
// and their geometry and state (the taskbars as its panels, hidden under the guard:
// win32_taskbars.h, win32_guard.h), the placement's measure and moves, the black's covers
// (win32_covers.h), the monitors, --show-taskbar, the cursor and the input shared with the
// player, the pointer and its motion, the foreground, the marks, the hotkey, the notification
// icon and its menu (on a thread of its own: platform/win32_tray.cpp), the window events and the
// wait for them, and the stops and the pause of a look (Ctrl+C, the console's close: the
// console handler's, see win32_interruption.h; the logoff, the displays and the hotkey: a
// hidden window's); the player's lookup and its frame are in win32_lookup.cpp and
// win32_frame.cpp.
#include "desktop/win32_desktop.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "desktop/win32_covers.h"
#include "desktop/win32_guard.h"
#include "desktop/win32_interruption.h"
#include "desktop/win32_taskbars.h"
#include "io/messages.h"
#include "monitors/enumeration.h"
#include "placement/fitting.h"
#include "values/geometry.h"

namespace desktop {

struct Desk {
    // The marks this process claimed through this desk, open until released.
    std::map<std::string, platform::Handle> marks;
    platform::Window hearer = nullptr;     // see HearOn
    platform::Window listener = nullptr;   // Listen's window, and where it tells what it hears
    const HearTarget* hearTarget = nullptr;
    // Where no run listens: the desk's own hidden window (the outermost CatchStops's), and
    // what it heard for the next Wait.
    int stopsDepth = 0;
    platform::Window ownWindow = nullptr;
    int hotkeyPresses = 0;
    bool screensChanged = false;
    bool logonEnded = false;
    platform::Window keyHeldBy = nullptr;  // the window the key is grabbed for (null: none)
    PaddingList covers;                    // in the layout's order; null where refused
    bool coverClass = false;               // "PaddingWndClass" registered
    uint32_t lastTick = 0;                 // the system's 32-bit clock at the last NowMs,
    uint64_t ticks = 0;                    // and the clock carried on past its wrap
    const CoverTarget* coverTarget = nullptr;  // see HearCoversOn
    platform::MessageTarget coverMessages;     // the covers' messages, told to it
    bool cursorHidden = false;
    uint32_t inputThread = 0;  // the thread the input is shared with; 0: apart
    platform::Window player = nullptr;  // KnowPlayer's, with its thread
    uint32_t playerThread = 0;
    // The run's changes under its guard (BeginChanges): the taskbars, the frame given to it.
    FILE* err = nullptr;
    GuardState guard;
    TaskbarsChanged taskbars;
    std::vector<platform::Window> lastShown;  // by the last ShowPanels
    bool frameHeld = false;
    SavedFrame frame;
    // The run's window events (HearEventsOn and the Watch calls).
    const EventTarget* events = nullptr;
    platform::Handle playerProcess = nullptr;
    platform::Hook movesHook = nullptr;
    platform::Hook destroyHook = nullptr;  // also the player's windows shown and hidden
    platform::Hook minimizeHook = nullptr;
    platform::Hook showHook = nullptr;
    bool shellWanted = false;                 // a new main taskbar's shell is watched too
    platform::Hook foregroundHook = nullptr;  // every process's
    platform::Hook createHook = nullptr;      // windows made by every other process
    platform::Hook ownHook = nullptr;         // our own windows hidden, moved or destroyed
    bool woken = false;                       // see Wake
    // WatchNewWindows: every other process's windows made, shown and renamed, and whether one
    // was since the last Wait.
    platform::Hook newWindowHooks[2] = {};
    bool windowsChanged = false;
    // The notification icon (ShowTrayIcon): the window it belongs to, whose messages it sends,
    // the menu while it is open, and the command picked.
    platform::Window trayWindow = nullptr;
    uint32_t taskbarCreated = 0;  // the shell's "TaskbarCreated": it (re)started
    bool trayShown = false;
    std::string trayTip;
    std::vector<TrayItem> trayItems;
    platform::PopupMenu trayMenu = nullptr;
    uint32_t trayCommand = 0;
    const TrayTarget* trayTarget = nullptr;
};

// The interface's modifiers are the system's own.
static_assert(kKeyAlt == platform::kModAlt && kKeyControl == platform::kModControl &&
              kKeyShift == platform::kModShift && kKeySuper == platform::kModWin);

Desk* Open(FILE*) {
    Desk* d = new Desk;
    d->lastTick = platform::GetTickCount();
    return d;
}

void Close(Desk* d) {
    if (d == nullptr) return;
    // What a run left (it puts back all of it itself): no hook may call into a desk that went.
    StopWatching(d);
    ClosePlayerProcess(d);
    StopHearing(d);
    if (d->ownWindow != nullptr) platform::DestroyWindow(d->ownWindow);
    WatchNewWindows(d, false);
    RemoveTrayIcon(d);
    PutInputApart(d);
    DestroyPaddingWindows(d->covers);
    for (const auto& mark : d->marks) platform::CloseHandle(mark.second);
    delete d;
}

namespace {

// The window's facts as the Windows run reads them: the frame measured as the placement
// measures it (the side border also at the bottom, the rest on top), so that the client and its
// frame give back the window's rectangle exactly. False when it has gone.
bool FactsOf(platform::Window window, WindowFacts* facts) {
    platform::Rect outer;
    if (!platform::GetWindowRect(window, &outer)) return false;
    platform::Rect client;
    if (!platform::GetClientRect(window, &client)) client = platform::Rect{};
    PlayerMeasure m = MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                                        Sub32(client.right, client.left),
                                        Sub32(client.bottom, client.top));
    facts->id = IdOf(window);
    facts->title = platform::GetWindowTextUtf8(window);
    facts->className = platform::GetClassNameUtf8(window);
    facts->process = 0;
    platform::GetWindowThreadProcessId(window, &facts->process);
    facts->minimized = platform::IsIconic(window);
    facts->dock = IsTaskbarClass(facts->className);
    facts->frame.left = m.frame.sideBorder;
    facts->frame.top = m.frame.topFrame;
    facts->frame.right = Sub32(Sub32(m.outerWidth, m.clientWidth), m.frame.sideBorder);
    facts->frame.bottom = Sub32(Sub32(m.outerHeight, m.clientHeight), m.frame.topFrame);
    facts->client = Box{Add32(outer.left, facts->frame.left), Add32(outer.top, facts->frame.top),
                        m.clientWidth, m.clientHeight};
    return true;
}

}  // namespace

std::vector<WindowFacts> ClientWindows(Desk*) {
    std::vector<WindowFacts> windows;
    for (platform::Window window : platform::EnumWindows()) {
        if (!platform::IsWindowVisible(window)) continue;
        // Cloaked (on another virtual desktop, say): there, but not on the screen.
        bool shown = !platform::IsWindowCloaked(window);
        WindowFacts facts;
        if (!FactsOf(window, &facts)) continue;  // gone meanwhile
        facts.shown = shown;
        windows.push_back(facts);
    }
    return windows;
}

PlayerMeasure MeasurePlayer(platform::Window player) {
    platform::Rect outer;
    platform::Rect client;
    platform::GetWindowRect(player, &outer);
    platform::GetClientRect(player, &client);
    return MakePlayerMeasure(outer.left, outer.top, outer.right, outer.bottom,
                             Sub32(client.right, client.left), Sub32(client.bottom, client.top));
}

bool WindowAnswers(platform::Window window) {
    constexpr uint32_t kAnswerTimeoutMs = 200;
    return platform::SendMessageTimeoutA(window, platform::kWmNull, 0, 0,
                                         platform::kSmtoAbortIfHung, kAnswerTimeoutMs, nullptr);
}

PlayerMeasure MeasureWindow(Desk*, WindowId window) { return MeasurePlayer(WindowOf(window)); }

bool MoveWindow(Desk*, WindowId window, const OuterRect& r, bool toFront) {
    return platform::SetWindowPos(WindowOf(window), nullptr, r.left, r.top, r.width, r.height,
                                  toFront ? 0 : platform::kSwpNoActivate | platform::kSwpNoZOrder);
}

bool Answers(Desk*, WindowId window) { return WindowAnswers(WindowOf(window)); }

uint32_t KnowPlayer(Desk* d, WindowId player) {
    uint32_t process = 0;
    d->player = WindowOf(player);
    d->playerThread = platform::GetWindowThreadProcessId(d->player, &process);
    return process;
}

bool BeingMoved(Desk* d, WindowId window) {
    const uint32_t thread = WindowOf(window) == d->player
                                ? d->playerThread
                                : platform::GetWindowThreadProcessId(WindowOf(window), nullptr);
    uint32_t flags = 0;
    return platform::GetGuiThreadFlags(thread, &flags) && (flags & platform::kGuiInMoveSize) != 0;
}

uint32_t DotsPerInch(Desk*, WindowId window) {
    return platform::GetDpiForWindow(WindowOf(window));
}

bool Exists(Desk*, WindowId window) { return platform::IsWindow(WindowOf(window)); }

bool Minimized(Desk*, WindowId window) { return platform::IsIconic(WindowOf(window)); }

bool Visible(Desk*, WindowId window) { return platform::IsWindowVisible(WindowOf(window)); }

bool Maximized(Desk*, WindowId window) { return platform::IsZoomed(WindowOf(window)); }

void Restore(Desk*, WindowId window) {
    platform::ShowWindow(WindowOf(window), platform::kSwRestore);
}

void Maximize(Desk*, WindowId window) {
    platform::ShowWindow(WindowOf(window), platform::kSwShowMaximized);
}

bool ReadMonitors(Desk*, MonitorSet* set, FILE* err) {
    if (err != nullptr) return ReadSystemMonitors(set, err);
    MonitorSet system = BuildSystemMonitorSet();
    if (system.monitors.empty()) return false;
    *set = system;
    return true;
}

int ShowHiddenPanels(Desk*) { return ShowEveryTaskbar(); }

// The display count belongs to the calling thread's input state: one that shares it with the
// player's thread (AttachThreadInput) hides the cursor over the movie too.
bool HideCursor(Desk* d) {
    if (!d->cursorHidden) platform::ShowCursor(false);
    d->cursorHidden = true;
    return true;
}

void ShowCursor(Desk* d) {
    if (!d->cursorHidden) return;
    platform::ShowCursor(true);
    d->cursorHidden = false;
}

bool CursorHidden(Desk* d) { return d->cursorHidden; }

void ShareInputWith(Desk* d) {
    const uint32_t thread = d->playerThread;
    if (d->inputThread != 0 || thread == 0) return;
    if (platform::AttachThreadInput(platform::GetCurrentThreadId(), thread, true)) {
        d->inputThread = thread;
    }
}

void PutInputApart(Desk* d) {
    ShowCursor(d);
    if (d->inputThread == 0) return;
    platform::AttachThreadInput(platform::GetCurrentThreadId(), d->inputThread, false);
    d->inputThread = 0;
}

void BeginChanges(Desk* d, FILE* err) {
    d->err = err;
    d->guard.startWarned = d->guard.parentWarned = d->guard.readyWarned = false;
    d->frameHeld = false;
}

bool Guarded(Desk* d) { return d->guard.process != nullptr; }

void ForgetFrame(Desk* d) { d->frameHeld = false; }

void EndChanges(Desk* d) {
    if (d->frameHeld && platform::IsWindow(WindowOf(d->frame.window))) {
        LeaveGuardRunning(&d->guard);
        return;
    }
    EndGuard(&d->guard);
}

namespace {

// With the events, a look now and then at what no event reports everywhere: Wine sends no
// window events to other processes, so a taskbar that its shell shows again is hidden within
// this time there. Without them (no event to stop on, no hook on the shell), a poll.
constexpr int32_t kLookAgainMs = 5000;
constexpr int32_t kPollMs = 100;

}  // namespace

void WatchTheBlack(Desk* d, bool watched, bool panels) {
    if (!watched) {
        StopWatching(d);
        return;
    }
    LookUpMainTaskbar(d);
    if (panels) WatchShell(d);
    // Our own black windows, should another program hide, move or destroy one.
    WatchOwnWindows(d);
}

int32_t LookAgainMs(Desk* d, bool panels) {
    return StopEvent() != nullptr && (!panels || ShellWatched(d)) ? kLookAgainMs : kPollMs;
}

uint32_t PlayersLookMs(Desk*) { return 1000; }

namespace {

// A guard anew for the run's changes: the taskbars given, and the frame while held.
void GuardTheChanges(Desk* d, const std::vector<platform::Window>& taskbars) {
    GuardOrder order = OrderForThisProcess(taskbars, d->frameHeld ? &d->frame : nullptr);
    PutInputApart(d);
    StartGuard(&d->guard, order, d->err);
}

// The taskbars hidden now, the main one last.
std::vector<platform::Window> HiddenNow(const Desk* d) {
    std::vector<platform::Window> all = d->taskbars.list.secondaries;
    all.push_back(d->taskbars.main);
    return all;
}

}  // namespace

bool TakeFrameOff(Desk* d, const SavedFrame& saved) {
    d->frame = saved;
    d->frameHeld = true;
    GuardTheChanges(d, d->taskbars.hidden ? HiddenNow(d) : std::vector<platform::Window>{});
    d->frameHeld = TakeWindowFrameOff(saved);
    return d->frameHeld;
}

void PutFrameBack(Desk* d, const SavedFrame& saved) {
    if (saved.window == d->frame.window) d->frameHeld = false;
    PutWindowFrameBack(saved);
}

void LookUpMainTaskbar(Desk* d) {
    d->taskbars.main = platform::FindWindowA(kMainTaskbarClass, nullptr);
}

bool TaskbarsHidden(Desk* d) { return d->taskbars.hidden; }

// The main taskbar is looked up on each call: a shell that restarted (it crashed, or the user
// restarted it) has a new one.
void HidePanels(Desk* d) {
    platform::Window main = platform::FindWindowA(kMainTaskbarClass, nullptr);
    bool newMain = main != nullptr && main != d->taskbars.main;
    if (newMain) {
        d->taskbars.main = main;
        if (d->shellWanted) WatchShell(d);
    }
    std::vector<platform::Window> secondaries = SecondaryTaskbars();
    std::vector<platform::Window> fresh = NewVisibleSecondaries(d->taskbars.list, secondaries);
    if (!d->taskbars.hidden || !fresh.empty() || newMain) {
        std::vector<platform::Window> all{d->taskbars.main};
        all.insert(all.end(), d->taskbars.list.secondaries.begin(),
                   d->taskbars.list.secondaries.end());
        all.insert(all.end(), fresh.begin(), fresh.end());
        GuardTheChanges(d, all);
        d->taskbars.hidden = true;
    }
    HideTaskbars(d->taskbars.main, secondaries, &d->taskbars.list);
}

void ShowPanels(Desk* d, bool forAWhile) {
    ShowTaskbarsAgain(d->taskbars.main, d->taskbars.list);
    d->lastShown = HiddenNow(d);
    if (forAWhile) return;
    d->taskbars.list = HiddenTaskbars{};
    d->taskbars.hidden = false;
}

namespace {

void OnWinEvent(platform::Hook hook, uint32_t event, platform::Window window, int32_t object,
                int32_t child, intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    if (object != platform::kObjIdWindow || child != platform::kChildIdSelf) return;
    if (d->events == nullptr || d->events->fn == nullptr) {
        // No run hears them: what WatchTheBlack asked for ends the wait.
        if (hook == d->showHook || (hook == d->ownHook && IsCover(d, IdOf(window)))) Wake(d);
        return;
    }
    EventSource source = EventSource::Own;
    if (hook == d->movesHook) {
        source = EventSource::PlayerMoves;
    } else if (hook == d->destroyHook || hook == d->minimizeHook) {
        source = EventSource::Player;
    } else if (hook == d->showHook) {
        source = EventSource::Shell;
    } else if (hook == d->foregroundHook) {
        source = EventSource::Foreground;
    } else if (hook == d->createHook) {
        source = EventSource::Made;
    }
    d->events->fn(source, event == platform::kEventObjectLocationChange, IdOf(window),
                  d->events->user);
}

platform::Hook Hook(Desk* d, uint32_t first, uint32_t last, uint32_t process, uint32_t flags) {
    return platform::SetWinEventHook(first, last, &OnWinEvent, reinterpret_cast<intptr_t>(d),
                                     process, 0, flags);
}

void Unhook(platform::Hook* hook) {
    if (*hook != nullptr) platform::UnhookWinEvent(*hook);
    *hook = nullptr;
}

}  // namespace

void HearEventsOn(Desk* d, const EventTarget* target) { d->events = target; }

void WatchPlayerMoves(Desk* d, uint32_t process) {
    // Its new titles too: found by a pattern, a player that names itself otherwise is done.
    if (process == 0) return;
    d->movesHook = Hook(d, platform::kEventObjectLocationChange, platform::kEventObjectNameChange,
                        process, platform::kWinEventOutOfContext);
}

void WatchPlayer(Desk* d, uint32_t process) {
    d->playerProcess = platform::OpenProcess(platform::kSynchronize, process);
    if (process == 0) return;
    d->destroyHook = Hook(d, platform::kEventObjectDestroy, platform::kEventObjectHide, process,
                          platform::kWinEventOutOfContext);
    d->minimizeHook = Hook(d, platform::kEventSystemMinimizeStart,
                           platform::kEventSystemMinimizeEnd, process,
                           platform::kWinEventOutOfContext);
}

platform::Handle PlayerProcess(Desk* d) { return d->playerProcess; }

bool PlayerProcessEnded(Desk* d) {
    return d->playerProcess != nullptr &&
           platform::WaitForSingleObject(d->playerProcess, 0) == platform::kWaitObject0;
}

void WatchShell(Desk* d) {
    d->shellWanted = true;
    Unhook(&d->showHook);
    uint32_t shell = 0;
    if (platform::GetWindowThreadProcessId(d->taskbars.main, &shell) != 0) {
        d->showHook = Hook(d, platform::kEventObjectShow, platform::kEventObjectShow, shell,
                           platform::kWinEventOutOfContext);
    }
}

void WatchForeground(Desk* d) {
    d->foregroundHook = Hook(d, platform::kEventSystemForeground, platform::kEventSystemForeground,
                             0, platform::kWinEventOutOfContext);
}

void WatchMade(Desk* d) {
    d->createHook = Hook(d, platform::kEventObjectCreate, platform::kEventObjectCreate, 0,
                         platform::kWinEventOutOfContext | platform::kWinEventSkipOwnProcess);
}

void WatchOwnWindows(Desk* d) {
    d->ownHook = Hook(d, platform::kEventObjectDestroy, platform::kEventObjectLocationChange,
                      platform::GetCurrentProcessId(), platform::kWinEventOutOfContext);
}

bool PlayerWatched(Desk* d) { return d->destroyHook != nullptr; }

bool ShellWatched(Desk* d) { return d->showHook != nullptr; }

bool MovieTold(Desk* d, bool panels) {
    return StopEvent() != nullptr && d->playerProcess != nullptr && PlayerWatched(d) &&
           (!panels || ShellWatched(d));
}

bool PlayerEventsSure(Desk*) { return false; }

void UnhookPlayerMoves(Desk* d) { Unhook(&d->movesHook); }

void StopWatching(Desk* d) {
    for (platform::Hook* hook : {&d->destroyHook, &d->minimizeHook, &d->showHook, &d->movesHook,
                                 &d->foregroundHook, &d->createHook, &d->ownHook}) {
        Unhook(hook);
    }
    d->shellWanted = false;
}

namespace {

void OnNewWindowEvent(platform::Hook, uint32_t, platform::Window, int32_t object, int32_t child,
                      intptr_t user) {
    // The events of the objects within windows (list items, menus, carets) are many and never
    // a player. No wake: a run that waits meanwhile (a blackout) has no use for them, and the
    // wait that watches is ended by their message anyway.
    if (object == platform::kObjIdWindow && child == platform::kChildIdSelf) {
        reinterpret_cast<Desk*>(user)->windowsChanged = true;
    }
}

}  // namespace

void WatchNewWindows(Desk* d, bool watched) {
    if (!watched) {
        for (platform::Hook& hook : d->newWindowHooks) Unhook(&hook);
        d->windowsChanged = false;
        return;
    }
    if (d->newWindowHooks[0] != nullptr || d->newWindowHooks[1] != nullptr) return;
    // Made and shown, and renamed (mpv names its window after each file); the location changes
    // between are left out: the mouse cursor's alone are many.
    constexpr uint32_t kFlags = platform::kWinEventOutOfContext | platform::kWinEventSkipOwnProcess;
    const intptr_t user = reinterpret_cast<intptr_t>(d);
    d->newWindowHooks[0] =
        platform::SetWinEventHook(platform::kEventObjectCreate, platform::kEventObjectShow,
                                  &OnNewWindowEvent, user, 0, 0, kFlags);
    d->newWindowHooks[1] =
        platform::SetWinEventHook(platform::kEventObjectNameChange,
                                  platform::kEventObjectNameChange, &OnNewWindowEvent, user, 0, 0,
                                  kFlags);
}

void ClosePlayerProcess(Desk* d) {
    if (d->playerProcess != nullptr) platform::CloseHandle(d->playerProcess);
    d->playerProcess = nullptr;
}

void Wake(Desk* d) { d->woken = true; }

bool TakeWake(Desk* d) {
    const bool woken = d->woken;
    d->woken = false;
    return woken;
}

void WaitForAWake(Desk* d, uint32_t milliseconds) {
    constexpr uint32_t kCannotWaitMs = 100;
    platform::Handle handles[2];
    uint32_t count = 0;
    if (StopEvent() != nullptr) handles[count++] = StopEvent();
    if (d->playerProcess != nullptr) handles[count++] = d->playerProcess;
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= milliseconds) return;
        uint32_t result = platform::MsgWaitForMultipleObjects(
            count, handles, milliseconds - elapsed, platform::kQsAllInput);
        if (result == platform::kWaitFailed) {
            platform::Sleep(kCannotWaitMs);
            return;
        }
        if (result != platform::kWaitObject0 + count) return;
        PumpMessages();
        if (d->woken || StopRequested()) return;
    }
}

void PassOn(Desk*, Happened) {}

void ServeMessages(Desk*) { PumpMessages(); }

void Sleep(Desk*, uint32_t milliseconds) { platform::Sleep(milliseconds); }

bool IsPanel(Desk*, WindowId window) { return IsTaskbar(WindowOf(window)); }

bool IsOfThisProcess(Desk*, WindowId window) {
    uint32_t process = 0;
    return platform::GetWindowThreadProcessId(WindowOf(window), &process) != 0 &&
           process == platform::GetCurrentProcessId();
}

void WaitUntilTaskbarsShown(Desk* d) {
    // The logon session may end as soon as WM_ENDSESSION is answered: a short wait for the shell.
    constexpr uint32_t kLogoffShownWaitMs = 2000;
    WaitUntilShown(d->lastShown, kLogoffShownWaitMs);
}

void HearOn(Desk* d, platform::Window window) { d->hearer = window; }

namespace {

bool OnListenerMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                       intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    Wake(d);
    auto tell = [d](Heard what) {
        if (d->hearTarget != nullptr && d->hearTarget->heard != nullptr) {
            d->hearTarget->heard(what, d->hearTarget->user);
        }
    };
    switch (message) {
    case platform::kWmInput:
        tell(Heard::MouseInput);
        return false;  // the default procedure frees what the system kept for it
    case platform::kWmQueryEndSession:
        *result = 1;
        return true;
    case platform::kWmEndSession:
        // A console program with windows gets no logoff or shutdown console event, and the
        // logon session may end as soon as this returns.
        if (wParam != 0) tell(Heard::LogonEnds);
        *result = 0;
        return true;
    case platform::kWmDisplayChange:
        tell(Heard::ScreensChanged);
        return false;
    case platform::kWmHotkey:
        if (wParam == uintptr_t(kHotkeyId)) tell(Heard::Hotkey);
        *result = 0;
        return true;
    default:
        // "TaskbarCreated" needs nothing here: it woke the wait, whose next pass looks the main
        // taskbar up again.
        return false;
    }
}

}  // namespace

bool Listen(Desk* d, const HearTarget* target) {
    d->hearTarget = target;
    d->listener =
        platform::CreateBroadcastWindow(&OnListenerMessage, reinterpret_cast<intptr_t>(d));
    HearOn(d, d->listener);
    return d->listener != nullptr;
}

platform::Window ListenerWindow(Desk* d) { return d->listener; }

bool IsListener(Desk* d, WindowId window) {
    return d->listener != nullptr && IdOf(d->listener) == window;
}

void StopHearing(Desk* d) {
    if (d->listener != nullptr) platform::DestroyWindow(d->listener);
    d->listener = nullptr;
    d->hearTarget = nullptr;
    HearOn(d, d->ownWindow);
}

namespace {

// What the desk changed goes back before the logon session's end is answered: the taskbars
// (waited for briefly), the cursor with the input apart, the covers; the guard ends.
void PutBackBeforeTheEnd(Desk* d) {
    const bool taskbars = d->taskbars.hidden;
    if (taskbars) ShowPanels(d, false);
    PutInputApart(d);
    TrimCovers(d, 0);
    if (taskbars) WaitUntilTaskbarsShown(d);
    EndChanges(d);
}

bool OnOwnMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                  intptr_t user) {
    // A run that listens hears all of this on its own window (Listen), and puts back itself.
    Desk* d = reinterpret_cast<Desk*>(user);
    const bool mine = d->listener == nullptr;
    switch (message) {
    case platform::kWmQueryEndSession:
        *result = 1;
        return true;
    case platform::kWmEndSession:
        if (wParam != 0) {
            if (mine) PutBackBeforeTheEnd(d);
            d->logonEnded = true;
        }
        *result = 0;
        return true;
    case platform::kWmDisplayChange:
        d->screensChanged = true;
        return false;
    case platform::kWmHotkey:
        if (wParam == uintptr_t(kHotkeyId)) ++d->hotkeyPresses;
        *result = 0;
        return true;
    default:
        // "TaskbarCreated" among them: the next look finds the new shell's taskbar.
        if (mine) Wake(d);
        return false;
    }
}

}  // namespace

namespace {

// The icon's mouse messages, and its menu's close.
constexpr uint32_t kTrayMessage = platform::kWmApp + 1;
constexpr uint32_t kMenuClosedMessage = platform::kWmApp + 2;

void Picked(Desk* d, uint32_t command) {
    if (command == 0) return;  // the menu closed with nothing picked
    d->trayCommand = command;
    Wake(d);
    if (d->trayTarget != nullptr && d->trayTarget->picked != nullptr) {
        d->trayTarget->picked(command, d->trayTarget->user);
    }
}

// The icon, or, where the shell already has it (it took one although the call failed, or it
// said "TaskbarCreated" without a restart), the same icon found again.
bool AddIcon(Desk* d) {
    d->trayShown = platform::AddTrayIcon(d->trayWindow, kTrayMessage, d->trayTip) ||
                   platform::SetTrayTip(d->trayWindow, d->trayTip);
    return d->trayShown;
}

void OpenTrayMenu(Desk* d) {
    // One menu at a time; it runs on a thread of its own, so that the run, Ctrl+C and the
    // player's end go on while it is open.
    if (d->trayMenu != nullptr) return;
    const TrayTarget* target = d->trayTarget;
    if (target != nullptr && target->opening != nullptr) target->opening(target->user);
    std::vector<platform::MenuItem> items;
    for (const TrayItem& item : d->trayItems) {
        items.push_back({item.command, item.label, item.enabled});
    }
    const WindowId giveBackTo =
        target != nullptr && target->giveBackTo != nullptr ? target->giveBackTo(target->user) : 0;
    d->trayMenu =
        platform::OpenMenu(d->trayWindow, kMenuClosedMessage, items, WindowOf(giveBackTo));
}

bool OnTrayMessage(uint32_t message, uintptr_t wParam, intptr_t lParam, intptr_t* result,
                   intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    switch (message) {
    case platform::kWmQueryEndSession:
        *result = 1;
        return true;
    case platform::kWmEndSession:
        // The shell goes with the logon session: the icon goes now.
        if (wParam != 0) {
            if (d->trayShown) platform::RemoveTrayIcon(d->trayWindow);
            d->trayShown = false;
        }
        *result = 0;
        return true;
    case kTrayMessage: {
        const uint32_t mouse = uint32_t(lParam) & 0xFFFFu;
        if (mouse == platform::kWmRButtonUp || mouse == platform::kWmContextMenu ||
            mouse == platform::kWmLButtonUp) {
            OpenTrayMenu(d);
        }
        *result = 0;
        return true;
    }
    case kMenuClosedMessage:
        platform::CloseMenu(d->trayMenu);
        d->trayMenu = nullptr;
        Picked(d, uint32_t(wParam) & 0xFFFFu);
        *result = 0;
        return true;
    case platform::kWmCommand:
        Picked(d, uint32_t(wParam) & 0xFFFFu);
        *result = 0;
        return true;
    default:
        // A new shell knows no icon of the old one's; one that did not restart still has it.
        if (d->taskbarCreated != 0 && message == d->taskbarCreated) AddIcon(d);
        return false;
    }
}

}  // namespace

bool ShowTrayIcon(Desk* d, const std::string& tip) {
    d->trayTip = tip;
    if (d->trayWindow == nullptr) {
        d->taskbarCreated = platform::RegisterWindowMessageA("TaskbarCreated");
        d->trayWindow =
            platform::CreateBroadcastWindow(&OnTrayMessage, reinterpret_cast<intptr_t>(d));
        if (d->trayWindow == nullptr) return false;
    }
    return d->trayShown || AddIcon(d);
}

bool TrayIconShown(Desk* d) { return d->trayShown; }

void SetTrayMenu(Desk* d, const std::vector<TrayItem>& items) { d->trayItems = items; }

void SetTrayTip(Desk* d, const std::string& tip) {
    d->trayTip = tip;
    if (d->trayShown) platform::SetTrayTip(d->trayWindow, tip);
}

uint32_t TakeTrayCommand(Desk* d) {
    const uint32_t command = d->trayCommand;
    d->trayCommand = 0;
    return command;
}

void HearTrayOn(Desk* d, const TrayTarget* target) { d->trayTarget = target; }

void RemoveTrayIcon(Desk* d) {
    if (d->trayMenu != nullptr) platform::CloseMenu(d->trayMenu);
    d->trayMenu = nullptr;
    if (d->trayShown) platform::RemoveTrayIcon(d->trayWindow);
    d->trayShown = false;
    if (d->trayWindow != nullptr) platform::DestroyWindow(d->trayWindow);
    d->trayWindow = nullptr;
    d->trayTarget = nullptr;
}

bool GrabKey(Desk* d, uint32_t modifiers, uint32_t virtualKey) {
    ReleaseKey(d);
    // A key held down is one press, as on the other desktops.
    if (!platform::RegisterHotKey(d->hearer, kHotkeyId, modifiers | platform::kModNoRepeat,
                                  virtualKey)) {
        return false;
    }
    d->keyHeldBy = d->hearer;
    return true;
}

void ReleaseKey(Desk* d) {
    if (d->keyHeldBy == nullptr) return;
    platform::UnregisterHotKey(d->keyHeldBy, kHotkeyId);
    d->keyHeldBy = nullptr;
}

// Raw input: one window of the process at a time.
bool WatchMotion(Desk* d, bool watched) { return platform::WatchMouse(d->hearer, watched); }

bool CatchStops(Desk* d) {
    const bool caught = BeginInterruptibleWait();
    // Only top-level windows hear of the logoff (a console program with windows gets no console
    // event for it): where no run listens yet, the desk's own window hears it, the displays and
    // the hotkey.
    if (d->stopsDepth++ == 0 && d->listener == nullptr && d->ownWindow == nullptr) {
        d->ownWindow =
            platform::CreateBroadcastWindow(&OnOwnMessage, reinterpret_cast<intptr_t>(d));
        if (d->hearer == nullptr) HearOn(d, d->ownWindow);
    }
    return caught;
}

void LetStopsGo(Desk* d) {
    if (d->stopsDepth > 0 && --d->stopsDepth == 0 && d->ownWindow != nullptr) {
        if (d->keyHeldBy == d->ownWindow) ReleaseKey(d);
        if (d->hearer == d->ownWindow) HearOn(d, nullptr);
        platform::DestroyWindow(d->ownWindow);
        d->ownWindow = nullptr;
        d->hotkeyPresses = 0;
        d->screensChanged = false;
    }
    // A close of the console ends the process once its handler returns, which is when this
    // wait ends: the lines said so far go out first, within the system's time for a close.
    platform::FlushOutput(kOutputBeforeEndMs);
    EndInterruptibleWait();
}

bool StopCaught(Desk* d) { return StopRequested() || d->logonEnded; }

Happened Wait(Desk* d, WindowId, int32_t timeoutMs) {
    // What the desk's own window heard is the waiter's while no run listens (that one hears it
    // on its own window). Something told while no wait ran (a new window while the last look
    // went on, say) ends this one at once.
    const uint64_t start = NowMs(d);
    for (bool waited = false;; waited = true) {
        if (StopCaught(d)) return Happened::Stop;
        if (d->windowsChanged) {
            d->windowsChanged = false;
            return Happened::WindowsChanged;
        }
        if (d->listener == nullptr) {
            if (d->hotkeyPresses > 0) {
                --d->hotkeyPresses;
                return Happened::Hotkey;
            }
            if (d->screensChanged) {
                d->screensChanged = false;
                return Happened::ScreensChanged;
            }
            if (TakeWake(d)) return Happened::Changed;
        }
        if (timeoutMs < 0) {
            PauseForStopOrMessages(platform::kInfinite);
            continue;
        }
        const uint64_t elapsed = NowMs(d) - start;
        if (waited && elapsed >= uint64_t(timeoutMs)) return Happened::Nothing;
        PauseForStopOrMessages(elapsed >= uint64_t(timeoutMs) ? 0 : uint32_t(timeoutMs - elapsed));
    }
}

uint64_t NowMs(Desk* d) {
    const uint32_t tick = platform::GetTickCount();
    d->ticks += uint32_t(tick - d->lastTick);
    d->lastTick = tick;
    return d->ticks;
}

void RequestStop(Desk*) { ::RequestStop(); }

WindowId ActiveWindow(Desk*) { return IdOf(platform::GetForegroundWindow()); }

void Activate(Desk*, WindowId window) { platform::SetForegroundWindow(WindowOf(window)); }

bool PointerAt(Desk*, int32_t* x, int32_t* y) {
    platform::Point at;
    if (!platform::GetCursorPos(&at)) return false;
    *x = at.x;
    *y = at.y;
    return true;
}

std::string ResidentMarkName() { return "Local\\VelmoraWatches"; }

std::string ServedMarkName(WindowId player) {
    char name[64];
    std::snprintf(name, sizeof name, "Local\\VelmoraServes-%llx",
                  static_cast<unsigned long long>(player));
    return name;
}

uint32_t ClaimMark(Desk* d, const std::string& name) {
    if (d->marks.count(name) != 0) return 0;
    uint32_t holder = 0;
    platform::Handle mark = platform::ClaimName(name, &holder);
    if (mark == nullptr) return holder;
    d->marks[name] = mark;
    return 0;
}

uint32_t MarkHolder(Desk*, const std::string& name) {
    uint32_t holder = platform::NameHolder(name);
    return holder != 0 && holder == platform::GetCurrentProcessId() ? 0 : holder;
}

void ReleaseMark(Desk* d, const std::string& name) {
    auto mark = d->marks.find(name);
    if (mark == d->marks.end()) return;
    platform::CloseHandle(mark->second);
    d->marks.erase(mark);
}

namespace {

bool OnCoverMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                    intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    const CoverTarget* target = d->coverTarget;
    if (target != nullptr && target->fn != nullptr) {
        if (message == platform::kWmMouseActivate) {
            target->fn(false, target->user);
        } else if (message == platform::kWmActivate &&
                   (wParam & 0xFFFF) != platform::kWaInactive) {
            target->fn(true, target->user);
        }
    }
    return AnswerPaddingMessage(message, wParam, result);
}

// Where a cover made now sends its messages: to the run's target through the desk, or nowhere.
const platform::MessageTarget* CoverMessages(const Desk* d) {
    return d->coverTarget != nullptr ? &d->coverMessages : nullptr;
}

}  // namespace

void HearCoversOn(Desk* d, const CoverTarget* target) {
    d->coverTarget = target;
    d->coverMessages = platform::MessageTarget{&OnCoverMessage, reinterpret_cast<intptr_t>(d)};
}

const PaddingList& CoverWindows(Desk* d) { return d->covers; }

bool SetCover(Desk* d, size_t index, const Box& box) {
    return PlacePaddingWindow(&d->covers, index, box.x, box.y, box.width, box.height,
                              CoverMessages(d));
}

bool PrepareCovers(Desk* d) {
    if (!d->coverClass) d->coverClass = Register_WndClass();
    return d->coverClass;
}

void TrimCovers(Desk* d, size_t count) { TrimPaddingWindows(&d->covers, count); }

CoverMended MendCover(Desk* d, size_t index, const Box& box) {
    return MendPaddingWindow(&d->covers, index, box.x, box.y, box.width, box.height,
                             CoverMessages(d));
}

bool IsCover(Desk* d, WindowId window) {
    for (platform::Window cover : d->covers) {
        if (cover != nullptr && IdOf(cover) == window) return true;
    }
    return false;
}

void RaiseCovers(Desk* d) { RaisePaddingWindows(d->covers); }

void StepCoversBehind(Desk* d, WindowId window) { StepPaddingBehind(d->covers, WindowOf(window)); }

}  // namespace desktop
