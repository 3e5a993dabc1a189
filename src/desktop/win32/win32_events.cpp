// The Windows backend's events and its wait: the hidden window's messages, the window-event
// hooks and the player's process turned into the desktop's happenings, in one place; the
// console's stops (win32_interruption.h); and the one wait on all of them with the thread's
// messages (MsgWaitForMultipleObjects). A handler records and returns; only the logoff,
// told at the run's own wait, is answered after the desk put back what it changed, since the
// system may end the process as soon as it is answered.
#include <cstdio>

#include "desktop/win32/win32_desk.h"
#include "desktop/win32/win32_interruption.h"
#include "desktop/win32/win32_messages.h"
#include "io/output.h"

namespace desktop {
namespace win32 {

namespace {

// A wait that cannot be made sleeps this long instead: a poll.
constexpr uint32_t kCannotWaitMs = 100;

// Which hook told, as the desk made them.
void OnWinEvent(winapi::Hook hook, uint32_t event, winapi::Window window, int32_t object,
                int32_t child, intptr_t user) {
    // The events of the objects within windows (list items, menus, carets) are many and never
    // of a window.
    if (object != winapi::kObjIdWindow || child != winapi::kChildIdSelf) return;
    Desk* d = reinterpret_cast<Desk*>(user);
    Win32Desk* w = W(d);
    const WindowId id = IdOf(window);
    if (hook == w->movesHook) {
        // Its moves; its new titles too (found by a pattern, a player that names itself
        // otherwise is done).
        if (event == winapi::kEventObjectNameChange) {
            Post(d, Happened::PlayerRenamed, id);
        } else if (window == w->player) {
            Post(d, Happened::PlayerMoved, id);
        }
    } else if (hook == w->destroyHook || hook == w->minimizeHook) {
        Post(d, Happened::PlayerChanged, id);
    } else if (hook == w->shellHook) {
        Post(d, Happened::PanelShown, id);
    } else if (hook == w->foregroundHook) {
        Post(d, Happened::ForegroundChanged, id);
    } else if (hook == w->createHook) {
        Post(d, Happened::WindowMade, id);
    } else if (hook == w->ownHook) {
        if (IsPadding(w, window)) Post(d, Happened::PaddingTouched, id);
    } else if (hook == w->newWindowHooks[0] || hook == w->newWindowHooks[1]) {
        Post(d, Happened::WindowsChanged, id);
    }
}

bool OnHiddenMessage(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                     intptr_t user) {
    Desk* d = reinterpret_cast<Desk*>(user);
    Win32Desk* w = W(d);
    switch (message) {
    case winapi::kWmInput:
        Post(d, Happened::Motion);
        return false;  // the default procedure frees what the system kept for it
    case winapi::kWmQueryEndSession:
        *result = 1;
        return true;
    case winapi::kWmEndSession:
        // A console program with windows gets no logoff or shutdown console event, and the
        // logon session may end as soon as this returns: at the run's own wait, where no step
        // is under way, what the desk changed goes back first; inside a step that would undo
        // what the step goes on doing, and the run puts back after it.
        if (wParam != 0) {
            w->logonEnded = true;
            if (w->atTheWait) PutBackBeforeTheEnd(d);
        }
        *result = 0;
        return true;
    case winapi::kWmDisplayChange:
        Post(d, Happened::ScreensChanged);
        return false;
    case winapi::kWmHotkey:
        if (wParam == uintptr_t(kHotkeyId)) Post(d, Happened::Hotkey);
        *result = 0;
        return true;
    default:
        // A shell that started anew has a new main taskbar, to be hidden again.
        if (w->taskbarCreated != 0 && message == w->taskbarCreated) Post(d, Happened::PanelShown);
        return false;
    }
}

}  // namespace

winapi::Window Hidden(Desk* d) {
    Win32Desk* w = W(d);
    if (w->hidden == nullptr) {
        w->taskbarCreated = winapi::RegisterWindowMessageA("TaskbarCreated");
        w->hidden = winapi::CreateBroadcastWindow(&OnHiddenMessage, reinterpret_cast<intptr_t>(d));
    }
    return w->hidden;
}

winapi::Hook Hook(Desk* d, uint32_t first, uint32_t last, uint32_t process, uint32_t flags) {
    return winapi::SetWinEventHook(first, last, &OnWinEvent, reinterpret_cast<intptr_t>(d),
                                   process, 0, flags);
}

void Unhook(winapi::Hook* hook) {
    if (*hook != nullptr) winapi::UnhookWinEvent(*hook);
    *hook = nullptr;
}

void WaitOn(Desk* d, int32_t timeoutMs, bool betweenSteps) {
    Win32Desk* w = W(d);
    const size_t before = d->happened.size();
    // The desk acts on a logoff itself only at a wait of the run's own that blocks: only the
    // runs' waits between their steps do.
    w->atTheWait = betweenSteps && timeoutMs != 0;
    if (timeoutMs == 0) {
        PumpMessages();
        w->atTheWait = false;
        return;
    }
    winapi::Handle handles[2];
    uint32_t count = 0;
    if (StopEvent() != nullptr) handles[count++] = StopEvent();
    const bool player = w->playerProcess != nullptr && !w->playerEnded;
    if (player) handles[count++] = w->playerProcess;
    const uint32_t start = winapi::GetTickCount();
    for (;;) {
        uint32_t left = winapi::kInfinite;
        if (timeoutMs > 0) {
            const uint32_t elapsed = winapi::GetTickCount() - start;
            if (elapsed >= uint32_t(timeoutMs)) break;
            left = uint32_t(timeoutMs) - elapsed;
        }
        const uint32_t result =
            winapi::MsgWaitForMultipleObjects(count, handles, left, winapi::kQsAllInput);
        if (result == winapi::kWaitFailed) {
            winapi::Sleep(kCannotWaitMs);
            break;
        }
        if (result == winapi::kWaitTimeout) break;
        if (player && result == winapi::kWaitObject0 + count - 1) {
            // The player's process ended: told once, and the wait on it is over.
            w->playerEnded = true;
            Post(d, Happened::PlayerEnded, IdOf(w->player));
            break;
        }
        if (result != winapi::kWaitObject0 + count) break;  // a stop
        PumpMessages();
        if (d->happened.size() != before || Stopped(d) != Stop::NotAsked) break;
    }
    w->atTheWait = false;
}

void SleepOn(Desk*, uint32_t milliseconds) { winapi::Sleep(milliseconds); }

void StopWatchingThePlayer(Win32Desk* w) {
    for (winapi::Hook* hook : {&w->movesHook, &w->destroyHook, &w->minimizeHook}) Unhook(hook);
    if (w->playerProcess != nullptr) winapi::CloseHandle(w->playerProcess);
    w->playerProcess = nullptr;
    w->playerProcessId = 0;
    w->playerEnded = false;
}

// Its thread looked up (the input shared with it, BeingMoved), and the hooks on its process's
// windows: filtered by process only (Wine refuses another process's thread as a filter, and
// sends no events of other processes' windows at all).
uint32_t WatchPlayerOn(Desk* d, WindowId player) {
    Win32Desk* w = W(d);
    uint32_t process = 0;
    w->player = WindowOf(player);
    w->playerThread =
        player != 0 ? winapi::GetWindowThreadProcessId(w->player, &process) : 0;
    // A frame held for another window (the player made a new one) is the next guard's no more.
    if (w->frameHeld && w->frame.window != player) w->frameHeld = false;
    if (process == w->playerProcessId && process != 0) return process;  // the same process
    StopWatchingThePlayer(w);
    if (process == 0) return 0;
    w->playerProcessId = process;
    constexpr uint32_t kFlags = winapi::kWinEventOutOfContext;
    w->movesHook = Hook(d, winapi::kEventObjectLocationChange, winapi::kEventObjectNameChange,
                        process, kFlags);
    w->playerProcess = winapi::OpenProcess(winapi::kSynchronize, process);
    w->destroyHook =
        Hook(d, winapi::kEventObjectDestroy, winapi::kEventObjectHide, process, kFlags);
    w->minimizeHook = Hook(d, winapi::kEventSystemMinimizeStart, winapi::kEventSystemMinimizeEnd,
                           process, kFlags);
    return process;
}

// The foreground is every process's; a window made anywhere may take it in a moment. The main
// taskbar is looked up as the watch begins: a shell that restarted has a new one.
void WatchDeskOn(Desk* d, bool watched) {
    Win32Desk* w = W(d);
    if (!watched) {
        Unhook(&w->foregroundHook);
        Unhook(&w->createHook);
        return;
    }
    LookUpMainTaskbar(w);
    if (w->foregroundHook == nullptr) {
        w->foregroundHook = Hook(d, winapi::kEventSystemForeground,
                                 winapi::kEventSystemForeground, 0, winapi::kWinEventOutOfContext);
    }
    if (w->createHook == nullptr) {
        w->createHook = Hook(d, winapi::kEventObjectCreate, winapi::kEventObjectCreate, 0,
                             winapi::kWinEventOutOfContext | winapi::kWinEventSkipOwnProcess);
    }
}

void WatchNewWindowsOn(Desk* d, bool watched) {
    Win32Desk* w = W(d);
    if (!watched) {
        for (winapi::Hook& hook : w->newWindowHooks) Unhook(&hook);
        return;
    }
    if (w->newWindowHooks[0] != nullptr || w->newWindowHooks[1] != nullptr) return;
    // Made and shown, and renamed (mpv names its window after each file); the location changes
    // between are left out: the mouse cursor's alone are many.
    constexpr uint32_t kFlags = winapi::kWinEventOutOfContext | winapi::kWinEventSkipOwnProcess;
    w->newWindowHooks[0] =
        Hook(d, winapi::kEventObjectCreate, winapi::kEventObjectShow, 0, kFlags);
    w->newWindowHooks[1] =
        Hook(d, winapi::kEventObjectNameChange, winapi::kEventObjectNameChange, 0, kFlags);
}

// Ctrl+C, the console's close and the logoff; only top-level windows hear of the logoff (a
// console program with windows gets no console event for it): the outermost makes the hidden
// window that hears it, the displays and the hotkey.
bool CatchStopsOn(Desk* d) {
    const bool caught = BeginInterruptibleWait();
    if (W(d)->stopsDepth++ == 0) Hidden(d);
    return caught;
}

void LetStopsGoOn(Desk* d) {
    Win32Desk* w = W(d);
    if (w->stopsDepth > 0 && --w->stopsDepth == 0 && w->hidden != nullptr) {
        if (w->keyHeldBy == w->hidden) ReleaseKeyOn(d);
        WatchMotionOn(d, false);
        winapi::DestroyWindow(w->hidden);
        w->hidden = nullptr;
    }
    // A close of the console ends the process once its handler returns, which is when this
    // wait ends: the lines said so far go out first, within the system's time for a close.
    io::FlushOutput(kOutputBeforeEndMs);
    EndInterruptibleWait();
}

Stop StoppedOn(Desk* d) {
    if (StopRequested()) return Stop::Asked;
    return W(d)->logonEnded ? Stop::SessionEnds : Stop::NotAsked;
}

void CloseEvents(Desk* d) {
    Win32Desk* w = W(d);
    StopWatchingThePlayer(w);
    WatchDeskOn(d, false);
    WatchNewWindowsOn(d, false);
    Unhook(&w->ownHook);
    Unhook(&w->shellHook);
    if (w->hidden != nullptr) winapi::DestroyWindow(w->hidden);
    w->hidden = nullptr;
}

}  // namespace win32

winapi::Window HiddenWindowOf(Desk* d) { return win32::W(d)->hidden; }

}  // namespace desktop
