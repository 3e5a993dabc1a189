#include "session/session.h"

#include <string>

#include "base/geometry.h"
#include "base/output.h"
#include "monitors/enumeration.h"
#include "padding/layout.h"
#include "session/guard.h"
#include "session/interruption.h"

namespace {

// The old poll, where the system reports nothing of what the wait needs: no handle of the
// player's process, no window events, no event to stop on.
constexpr uint32_t kPollIntervalMs = 100;
// With events, a look now and then at what no event reports everywhere: Wine sends no window
// events to other processes, so a taskbar that its shell shows again, or a player window that
// goes while its process stays, is seen within this time there. Each wake costs Wine about
// 0.7 ms of CPU: every 5 s that is 8 ms a minute, every 2 s 23.
constexpr uint32_t kSafetyPollMs = 5000;
// --follow's pauses between the passes of a new placement: the player answers a move before
// SetWindowPos returns, so a short settling suffices.
constexpr uint32_t kFollowPauseMs = 40;

void EndGuard(Session* s) {
    if (s->guard == nullptr) return;
    platform::TerminateProcess(s->guard, 0);
    platform::CloseHandle(s->guard);
    s->guard = nullptr;
}

void StartGuard(Session* s, const std::vector<platform::Window>& taskbars) {
    GuardOrder order;
    order.process = platform::GetCurrentProcessId();
    platform::GetProcessCreationTime(platform::GetCurrentProcess(), &order.processCreated);
    for (platform::Window taskbar : taskbars) {
        if (taskbar != nullptr) order.taskbars.push_back(reinterpret_cast<uintptr_t>(taskbar));
    }
    order.restoresPlayer = s->frameTaken;
    if (s->frameTaken) order.frame = s->frame;
    platform::Handle started =
        platform::StartSelf(std::string(kGuardOption) + " " + FormatGuardOrder(order));
    if (started == nullptr) {
        if (!s->guardWarned) {
            s->guardWarned = true;
            PutText(s->err, "warning: the taskbar guard could not be started: if Velmora is ended "
                            "by force, run Velmora.exe --show-taskbar\n");
        }
        return;
    }
    // The new guard knows all that the old one knew: only then does the old one go.
    EndGuard(s);
    s->guard = started;
}

// The taskbars again, and the guard told of each one before it is hidden.
void HideTaskbarsGuarded(Session* s) {
    std::vector<platform::Window> secondaries = SecondaryTaskbars();
    std::vector<platform::Window> fresh = NewVisibleSecondaries(s->hidden, secondaries);
    if (!s->taskbarsHidden || !fresh.empty()) {
        std::vector<platform::Window> all{s->taskbar};
        all.insert(all.end(), s->hidden.secondaries.begin(), s->hidden.secondaries.end());
        all.insert(all.end(), fresh.begin(), fresh.end());
        StartGuard(s, all);
        s->taskbarsHidden = true;
    }
    HideTaskbars(s->taskbar, secondaries, &s->hidden);
}

void PutPlayerFrameBack(Session* s) {
    if (!s->frameTaken) return;
    s->frameTaken = false;
    PutFrameBack(s->frame);
}

// The taskbars and the player's frame, once.
void PutDesktopBack(Session* s) {
    if (s->restored) return;
    s->restored = true;
    if (s->settings->hideTaskbar) ShowTaskbarsAgain(s->taskbar, s->hidden);
    PutPlayerFrameBack(s);
}

void ShowCursorAgain(Session* s) {
    if (!s->cursorHidden) return;
    s->cursorHidden = false;
    platform::ShowCursor(true);
    if (s->inputAttached) {
        platform::AttachThreadInput(platform::GetCurrentThreadId(), s->playerThread, false);
        s->inputAttached = false;
    }
}

void OnWinEvent(platform::Hook, uint32_t event, platform::Window window, int32_t object,
                int32_t child, intptr_t user) {
    // A destroyed player or a taskbar shown again needs nothing here: the event woke the wait,
    // and its next pass looks at both.
    Session* s = reinterpret_cast<Session*>(user);
    if (event == platform::kEventObjectLocationChange && window == s->player &&
        object == platform::kObjIdWindow && child == platform::kChildIdSelf) {
        s->locationEventSeen = true;
    }
}

bool OnBroadcast(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result, intptr_t user) {
    Session* s = reinterpret_cast<Session*>(user);
    switch (message) {
    case platform::kWmQueryEndSession:
        *result = 1;
        return true;
    case platform::kWmEndSession:
        // A console program with windows gets no logoff or shutdown console event, and the
        // logon session may end as soon as this returns: everything goes back now.
        if (wParam != 0) {
            PutDesktopBack(s);
            ShowCursorAgain(s);
            EndGuard(s);
            s->logonEnded = true;
        }
        *result = 0;
        return true;
    case platform::kWmDisplayChange:
        s->displaysChanged = true;
        return false;
    default:
        return false;
    }
}

// Hooks filter by process only: Wine refuses a thread of another process as a filter.
void StartWatching(Session* s) {
    s->playerProcessHandle = platform::OpenProcess(platform::kSynchronize, s->playerProcess);
    if (s->playerProcess != 0) {
        s->destroyHook = platform::SetWinEventHook(
            platform::kEventObjectDestroy, platform::kEventObjectDestroy, &OnWinEvent,
            reinterpret_cast<intptr_t>(s), s->playerProcess, 0, platform::kWinEventOutOfContext);
    }
    if (s->settings->hideTaskbar) {
        uint32_t shell = 0;
        if (platform::GetWindowThreadProcessId(s->taskbar, &shell) != 0) {
            s->showHook = platform::SetWinEventHook(
                platform::kEventObjectShow, platform::kEventObjectShow, &OnWinEvent,
                reinterpret_cast<intptr_t>(s), shell, 0, platform::kWinEventOutOfContext);
        }
    }
    s->broadcastWindow =
        platform::CreateBroadcastWindow(&OnBroadcast, reinterpret_cast<intptr_t>(s));
}

uint32_t PollInterval(const Session* s) {
    bool told = StopEvent() != nullptr && s->playerProcessHandle != nullptr &&
                s->destroyHook != nullptr && (!s->settings->hideTaskbar || s->showHook != nullptr);
    // --follow without reported moves (none came for Velmora's own moves of the player) polls.
    if (!told || (s->settings->follow && !s->locationEventSeen)) return kPollIntervalMs;
    return kSafetyPollMs;
}

void WaitForSomething(Session* s, uint32_t timeout) {
    platform::Handle handles[2];
    uint32_t count = 0;
    if (StopEvent() != nullptr) handles[count++] = StopEvent();
    if (s->playerProcessHandle != nullptr) handles[count++] = s->playerProcessHandle;
    uint32_t result = platform::MsgWaitForMultipleObjects(count, handles, timeout, platform::kQsAllInput);
    if (result == platform::kWaitFailed) platform::Sleep(kPollIntervalMs);  // cannot wait: poll
}

// A pause between the passes of a new placement that keeps the thread's messages served: the
// player shares its input state with this thread and waits for it.
void FollowPause(uint32_t milliseconds) {
    uint32_t start = platform::GetTickCount();
    for (;;) {
        PumpMessages();
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= milliseconds || StopRequested()) return;
        platform::Handle stop = StopEvent();
        platform::MsgWaitForMultipleObjects(stop != nullptr ? 1 : 0, &stop, milliseconds - elapsed,
                                            platform::kQsAllInput);
    }
}

void LayPadding(Session* s, const PlayerMeasure& measure, bool raise) {
    PutText(s->out, "adding black padding windows ...\n");
    ApplyPadding(s, measure);
    if (raise) {
        RaisePaddingWindows(s->padding);
        platform::SetForegroundWindow(s->player);
    }
}

void PlaceAgain(Session* s) {
    PlacementResult placement = PlacePlayer(s->player, s->area, s->box, s->settings->align, s->out,
                                            kFollowPauseMs, &FollowPause);
    WarnIfNotMoved(s, placement);
    LayPadding(s, placement.measure, placement.raisePadding);
    FollowDone(&s->follow, placement.measure, platform::GetTickCount());
}

void ScreensChanged(Session* s) {
    MonitorSet fresh = BuildSystemMonitorSet();
    if (fresh.monitors.empty()) return;  // nothing to go by: the layout stays
    *s->monitors = fresh;
    int32_t runOn = s->settings->runOn;
    if (runOn != kRunOnAll && (runOn < 0 || size_t(runOn) >= fresh.monitors.size())) {
        Print(s->out, "monitor %d is gone: running on monitor 0\n", runOn);
        runOn = 0;
    }
    s->runOn = runOn;
    PrintMonitorReport(*s->monitors, nullptr, s->out);
    ChooseTargetArea(*s->monitors, runOn, &s->area, s->err);
    s->box = ComputePlayerBox(s->area, s->settings->maxWidth, s->settings->maxHeight);
    s->follow.placementsInARow = 0;
    PlaceAgain(s);
}

// One look for --follow; gives how soon it wants to look again (kInfinite: no sooner than the
// poll).
uint32_t Follow(Session* s) {
    if (s->displaysChanged) {
        s->displaysChanged = false;
        // A monitor list file's screens are the file's: they do not change.
        if (!s->settings->screensFromFile) ScreensChanged(s);
    }
    PlayerMeasure now = MeasurePlayer(s->player);
    uint32_t flags = 0;
    bool dragged = platform::GetGuiThreadFlags(s->playerThread, &flags) &&
                   (flags & platform::kGuiInMoveSize) != 0;
    switch (DecideFollow(&s->follow, now, platform::GetTickCount(), dragged)) {
    case FollowAction::None: break;
    case FollowAction::Wait: return kFollowSettleMs;
    case FollowAction::Place: PlaceAgain(s); break;
    case FollowAction::LayOnly:
        PrintMeasure(now, s->out);
        LayPadding(s, now, false);
        FollowDone(&s->follow, now, platform::GetTickCount());
        break;
    }
    return platform::kInfinite;
}

}  // namespace

void WatchPlayerMoves(Session* s) {
    s->playerThread = platform::GetWindowThreadProcessId(s->player, &s->playerProcess);
    if (s->settings->follow && s->playerProcess != 0) {
        s->locationHook = platform::SetWinEventHook(
            platform::kEventObjectLocationChange, platform::kEventObjectLocationChange,
            &OnWinEvent, reinterpret_cast<intptr_t>(s), s->playerProcess, 0,
            platform::kWinEventOutOfContext);
    }
}

void MakePlayerBorderless(Session* s) {
    if (!ReadFrame(s->player, &s->frame)) return;  // none to take off
    s->frameTaken = true;
    StartGuard(s, {});
    s->frameTaken = TakeFrameOff(s->frame);
}

void ApplyPadding(Session* s, const PlayerMeasure& measure) {
    const SessionSettings& o = *s->settings;
    ApplyPaddingLayout(ComputePaddingLayout(s->area, s->box, measure, o.align,
                                            s->monitors->monitors, o.keepRunning, s->runOn),
                       &s->padding, s->out, s->err);
}

void EndBeforeTheWait(Session* s) {
    PutPlayerFrameBack(s);
    EndGuard(s);
}

void WarnIfNotMoved(Session* s, const PlacementResult& placement) {
    if (!placement.moveRefused || s->moveWarned) return;
    s->moveWarned = true;
    PutText(s->err, "warning: the system does not let Velmora move MPlayer's window: if MPlayer "
                    "runs as administrator, run Velmora as administrator too\n");
}

void WaitForPlayerToEnd(Session* s, const PlacementResult& placement) {
    if (!BeginInterruptibleWait()) {
        PutText(s->err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                        "that way, it leaves the taskbar and the cursor as they are\n");
    }
    FollowDone(&s->follow, placement.measure, platform::GetTickCount());

    // The cursor's display count belongs to a thread's input state: shared with the player's
    // thread, the cursor hides over the movie too, not only over the black windows. The
    // player keeps its keyboard focus and its mouse input.
    s->inputAttached = s->playerThread != 0 &&
                       platform::AttachThreadInput(platform::GetCurrentThreadId(), s->playerThread, true);
    platform::ShowCursor(false);
    s->cursorHidden = true;
    PutText(s->out, "done. waiting for MPlayer to finish\n");
    PumpMessages();
    if (placement.raisePadding) RaisePaddingWindows(s->padding);
    platform::SetForegroundWindow(s->player);
    s->taskbar = platform::FindWindowA(kMainTaskbarClass, nullptr);
    StartWatching(s);

    while (!StopRequested() && !s->logonEnded && platform::IsWindow(s->player)) {
        if (s->settings->hideTaskbar) HideTaskbarsGuarded(s);
        PumpMessages();
        if (StopRequested() || s->logonEnded) break;
        uint32_t timeout = PollInterval(s);
        if (s->settings->follow) {
            uint32_t soon = Follow(s);
            if (soon < timeout) timeout = soon;
        }
        WaitForSomething(s, timeout);
    }

    PutDesktopBack(s);
    PutText(s->out, "finished ...\n");
    ShowCursorAgain(s);
    EndGuard(s);
}

void CloseSession(Session* s) {
    DestroyPaddingWindows(s->padding);
    PumpMessages();
    for (platform::Hook hook : {s->destroyHook, s->showHook, s->locationHook}) {
        if (hook != nullptr) platform::UnhookWinEvent(hook);
    }
    if (s->playerProcessHandle != nullptr) platform::CloseHandle(s->playerProcessHandle);
    if (s->broadcastWindow != nullptr) platform::DestroyWindow(s->broadcastWindow);
    EndInterruptibleWait();
}
