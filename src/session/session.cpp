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
// How long a player's window must stay hidden (not minimized) to count as hidden.
constexpr uint32_t kHiddenSettleMs = 3000;

// How long Velmora waits for an ended guard to be gone.
constexpr uint32_t kGuardEndMs = 1000;

// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
void ReleaseGuardReady(Session* s) {
    if (s->guardReady != nullptr) platform::CloseHandle(s->guardReady);
    s->guardReady = nullptr;
}

void EndGuard(Session* s, bool waitForItsEnd = true) {
    if (s->guard == nullptr) return;
    if (platform::TerminateProcess(s->guard, 0) && waitForItsEnd) {
        platform::WaitForSingleObject(s->guard, kGuardEndMs);
    }
    platform::CloseHandle(s->guard);
    s->guard = nullptr;
}

// The logon session may end as soon as WM_ENDSESSION is answered: a short wait for the shell.
constexpr uint32_t kLogoffShownWaitMs = 2000;

// How long a new guard may take to say that it watches.
constexpr uint32_t kGuardReadyMs = 5000;

// Waits for the event, serving the thread's messages meanwhile; false when the time ran out.
bool WaitServingMessages(platform::Handle event, uint32_t milliseconds) {
    uint32_t start = platform::GetTickCount();
    for (;;) {
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= milliseconds) return false;
        uint32_t result = platform::MsgWaitForMultipleObjects(1, &event, milliseconds - elapsed,
                                                              platform::kQsAllInput);
        if (result == platform::kWaitObject0) return true;
        if (result == platform::kWaitFailed) return false;
        PumpMessages();
    }
}

void HideCursor(Session* s);
void ShowCursorAgain(Session* s);

void StartGuard(Session* s, const std::vector<platform::Window>& taskbars) {
    GuardOrder order;
    order.process = platform::GetCurrentProcessId();
    platform::GetProcessCreationTime(platform::GetCurrentProcess(), &order.processCreated);
    for (platform::Window taskbar : taskbars) {
        if (taskbar != nullptr) order.taskbars.push_back(reinterpret_cast<uintptr_t>(taskbar));
    }
    order.restoresPlayer = s->frameTaken;
    if (s->frameTaken) order.frame = s->frame;
    if (s->guardReady == nullptr) {
        s->guardReady = platform::CreateNamedEvent(GuardReadyEventName(order.process));
    }
    if (s->guardReady != nullptr) platform::ResetEvent(s->guardReady);
    // Starting a process can take long, and the player's input waits for a thread that shares
    // it: a guard for a taskbar that came mid-movie starts with the input apart (the wait's
    // next pass shares it again).
    ShowCursorAgain(s);
    platform::GuardParent parent = platform::GuardParent::Shell;
    platform::Handle started = platform::StartGuardProgram(
        std::string(kGuardOption) + " " + FormatGuardOrder(order), &parent);
    if (started == nullptr) {
        if (!s->guardWarned) {
            s->guardWarned = true;
            PutText(s->err, "warning: the taskbar guard could not be started: if Velmora is ended "
                            "by force, run Velmora.exe --show-taskbar\n");
        }
        return;
    }
    if (parent == platform::GuardParent::Refused && !s->parentWarned) {
        s->parentWarned = true;
        PutText(s->err, "warning: the guard could not be started outside Velmora's process tree: "
                        "ending that tree ends the guard too\n");
    }
    // Nothing is hidden before the guard watches: a kill at once after the hide is then
    // covered too. Messages are served meanwhile; a guard that does not say so in time is
    // left to come up, and the run goes on as without it.
    if (s->guardReady != nullptr && !WaitServingMessages(s->guardReady, kGuardReadyMs) &&
        !s->readyWarned) {
        s->readyWarned = true;
        PutText(s->err, "warning: the taskbar guard did not start in time: if Velmora is ended by "
                        "force, run Velmora.exe --show-taskbar\n");
    }
    // The new guard knows all that the old one knew: only then does the old one go.
    EndGuard(s, false);
    s->guard = started;
}

void OnWinEvent(platform::Hook, uint32_t event, platform::Window window, int32_t object,
                int32_t child, intptr_t user);

// The show events of the shell that owns the main taskbar: a restarted shell is another
// process, hooked anew.
void WatchShell(Session* s) {
    if (s->showHook != nullptr) platform::UnhookWinEvent(s->showHook);
    s->showHook = nullptr;
    uint32_t shell = 0;
    if (platform::GetWindowThreadProcessId(s->taskbar, &shell) != 0) {
        s->showHook = platform::SetWinEventHook(
            platform::kEventObjectShow, platform::kEventObjectShow, &OnWinEvent,
            reinterpret_cast<intptr_t>(s), shell, 0, platform::kWinEventOutOfContext);
    }
}

// The taskbars again, and the guard told of each one before it is hidden. The main taskbar is
// looked up on each pass: a shell that restarted (it crashed, or the user restarted it) has a
// new one.
void HideTaskbarsGuarded(Session* s) {
    platform::Window main = platform::FindWindowA(kMainTaskbarClass, nullptr);
    bool newMain = main != nullptr && main != s->taskbar;
    if (newMain) {
        s->taskbar = main;
        WatchShell(s);
    }
    std::vector<platform::Window> secondaries = SecondaryTaskbars();
    std::vector<platform::Window> fresh = NewVisibleSecondaries(s->hidden, secondaries);
    if (!s->taskbarsHidden || !fresh.empty() || newMain) {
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

// The taskbars that Velmora shows again at the end.
std::vector<platform::Window> ShownTaskbars(const Session* s) {
    std::vector<platform::Window> all = s->hidden.secondaries;
    all.push_back(s->taskbar);
    return all;
}

// The taskbars and the player's frame, once.
void PutDesktopBack(Session* s) {
    if (s->restored) return;
    s->restored = true;
    if (s->settings->hideTaskbar) ShowTaskbarsAgain(s->taskbar, s->hidden);
    PutPlayerFrameBack(s);
    if (s->wasMaximized && platform::IsWindow(s->player) && !platform::IsIconic(s->player)) {
        platform::ShowWindow(s->player, platform::kSwShowMaximized);
    }
}

// The cursor's display count belongs to a thread's input state: shared with the player's
// thread, the cursor hides over the movie too, not only over the black windows. The player
// keeps its keyboard focus and its mouse input.
void HideCursor(Session* s) {
    if (s->cursorHidden) return;
    s->inputAttached = s->playerThread != 0 && platform::AttachThreadInput(
                                                   platform::GetCurrentThreadId(), s->playerThread, true);
    platform::ShowCursor(false);
    s->cursorHidden = true;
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
            ShowCursorAgain(s);
            PutDesktopBack(s);
            if (s->settings->hideTaskbar) WaitUntilShown(ShownTaskbars(s), kLogoffShownWaitMs);
            EndGuard(s);
            s->logonEnded = true;
        }
        *result = 0;
        return true;
    case platform::kWmDisplayChange:
        s->displaysChanged = true;
        return false;
    default:
        // "TaskbarCreated" needs nothing here: it woke the wait, whose next pass looks the main
        // taskbar up again.
        return false;
    }
}

// Hooks filter by process only: Wine refuses a thread of another process as a filter.
void StartWatching(Session* s) {
    s->playerProcessHandle = platform::OpenProcess(platform::kSynchronize, s->playerProcess);
    if (s->playerProcess != 0) {
        s->destroyHook = platform::SetWinEventHook(
            platform::kEventObjectDestroy, platform::kEventObjectHide, &OnWinEvent,
            reinterpret_cast<intptr_t>(s), s->playerProcess, 0, platform::kWinEventOutOfContext);
        s->minimizeHook = platform::SetWinEventHook(
            platform::kEventSystemMinimizeStart, platform::kEventSystemMinimizeEnd, &OnWinEvent,
            reinterpret_cast<intptr_t>(s), s->playerProcess, 0, platform::kWinEventOutOfContext);
    }
    if (s->settings->hideTaskbar) WatchShell(s);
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

// Whether the player's thread answers now: a hung player is neither moved nor raised (either
// would wait for it), and the wait goes on.
constexpr uint32_t kAnswerTimeoutMs = 200;
bool PlayerAnswers(Session* s) {
    return platform::SendMessageTimeoutA(s->player, platform::kWmNull, 0, 0,
                                         platform::kSmtoAbortIfHung, kAnswerTimeoutMs, nullptr);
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

// With the input shared, activating the player waits for its thread: only when it is not the
// foreground window already, and only while its thread answers.
void ActivatePlayer(Session* s) {
    if (platform::GetForegroundWindow() != s->player && PlayerAnswers(s)) {
        platform::SetForegroundWindow(s->player);
    }
}

void LayPadding(Session* s, const PlayerMeasure& measure, bool raise) {
    PutText(s->out, "adding black padding windows ...\n");
    ApplyPadding(s, measure);
    if (raise) {
        RaisePaddingWindows(s->padding);
        ActivatePlayer(s);
    }
}

void PlaceAgain(Session* s) {
    PlacementResult placement = PlacePlayer(s->player, s->area, s->box, s->settings->align, s->out,
                                            kFollowPauseMs, &FollowPause, &s->movie);
    WarnIfNotMoved(s, placement);
    LayPadding(s, placement.measure, placement.raisePadding);
    FollowDone(&s->follow, placement.measure, platform::GetTickCount());
}

// Minimized or hidden, the player leaves the screens to the user: the padding windows hide,
// the taskbars and the cursor show; back, they return (with --follow the movie is placed again,
// where the player now is). A line says each change.
// Gives how soon it wants to look again (kInfinite: no sooner than the poll).
uint32_t FollowPlayerState(Session* s) {
    PlayerAway now = platform::IsIconic(s->player)           ? PlayerAway::Minimized
                     : !platform::IsWindowVisible(s->player) ? PlayerAway::Hidden
                                                             : PlayerAway::No;
    if (now != PlayerAway::Hidden) s->hiddenSeen = false;
    if (now == s->away || !platform::IsWindow(s->player)) return platform::kInfinite;
    if (now == PlayerAway::Hidden && s->away == PlayerAway::No) {
        // A window that is being destroyed is hidden first, under Wine for up to 2 s: hidden
        // counts once it has stayed so, and a player that closes says nothing of it.
        uint32_t at = platform::GetTickCount();
        if (!s->hiddenSeen) {
            s->hiddenSeen = true;
            s->hiddenSinceMs = at;
        }
        if (at - s->hiddenSinceMs < kHiddenSettleMs) return kHiddenSettleMs - (at - s->hiddenSinceMs);
    }
    if (now == PlayerAway::No && !PlayerAnswers(s)) return platform::kInfinite;  // back once it answers
    PlayerAway was = s->away;
    s->away = now;
    if (now == PlayerAway::No) {
        // The cursor hides again after the taskbars, in the wait's next pass.
        PutText(s->out, "MPlayer is back\n");
        if (s->settings->follow) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
            ShowPaddingWindows(s->padding, true);
        } else {
            ShowPaddingWindows(s->padding, true);
            RaisePaddingWindows(s->padding);
        }
        platform::SetForegroundWindow(s->player);  // the input is apart while it was away
        return platform::kInfinite;  // the taskbars are hidden again by the wait's next pass
    }
    PutText(s->out, now == PlayerAway::Minimized ? "MPlayer is minimized: padding hidden\n"
                                                 : "MPlayer is hidden: padding hidden\n");
    if (was != PlayerAway::No) return platform::kInfinite;
    ShowPaddingWindows(s->padding, false);
    if (s->settings->hideTaskbar && s->taskbarsHidden) {
        ShowTaskbarsAgain(s->taskbar, s->hidden);
        s->hidden = HiddenTaskbars{};
        s->taskbarsHidden = false;
    }
    ShowCursorAgain(s);
    return platform::kInfinite;
}

// One look for --follow; gives how soon it wants to look again (kInfinite: no sooner than the
// poll).
uint32_t Follow(Session* s) {
    if (!PlayerAnswers(s)) return platform::kInfinite;  // looked at again by the next pass
    if (TakeInScreenChanges(s)) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    }
    PlayerMeasure now = MeasurePlayer(s->player);
    uint32_t flags = 0;
    bool dragged = platform::GetGuiThreadFlags(s->playerThread, &flags) &&
                   (flags & platform::kGuiInMoveSize) != 0;
    switch (DecideFollow(&s->follow, now, platform::GetTickCount(), dragged)) {
    case FollowAction::None: break;
    case FollowAction::Wait: return kFollowSettleMs;
    case FollowAction::Place:
        // A client of another size is the player's own change (a new file): its new shape.
        if (now.clientWidth != s->follow.known.clientWidth ||
            now.clientHeight != s->follow.known.clientHeight) {
            s->movie = FittedSize{now.clientWidth, now.clientHeight};
        }
        PlaceAgain(s);
        break;
    case FollowAction::LayOnly:
        PrintMeasure(now, s->out);
        LayPadding(s, now, false);
        FollowDone(&s->follow, now, platform::GetTickCount());
        break;
    }
    return platform::kInfinite;
}

}  // namespace

void ListenForBroadcasts(Session* s) {
    s->broadcastWindow =
        platform::CreateBroadcastWindow(&OnBroadcast, reinterpret_cast<intptr_t>(s));
}

void StopListening(Session* s) {
    if (s->broadcastWindow != nullptr) platform::DestroyWindow(s->broadcastWindow);
    s->broadcastWindow = nullptr;
}

// The screens again when a display change was heard since the last look: the report written
// again, the target chosen again. False when nothing changed, when the screens are a file's
// (they do not change), or when the system gives none (the layout stays).
bool TakeInScreenChanges(Session* s) {
    PumpMessages();
    if (!s->displaysChanged) return false;
    s->displaysChanged = false;
    if (s->settings->screensFromFile) return false;
    MonitorSet fresh = BuildSystemMonitorSet();
    if (fresh.monitors.empty()) return false;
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
    return true;
}

PlacementResult PlaceFollowingTheScreens(Session* s) {
    PlacementResult placement =
        PlacePlayer(s->player, s->area, s->box, s->settings->align, s->out);
    // Switched during the placement's pauses: with --follow, placed again on the screens as
    // they are now.
    const FittedSize movie = placement.movie;  // not the shape the tracking limits left
    while (s->settings->follow && TakeInScreenChanges(s)) {
        placement = PlacePlayer(s->player, s->area, s->box, s->settings->align, s->out,
                                kPassPauseMs, &platform::Sleep, &movie);
    }
    return placement;
}

void RestorePlayer(Session* s) {
    // Minimized from maximized, a restore gives the maximized window back: twice at most.
    for (int i = 0; i < 2; ++i) {
        bool zoomed = platform::IsZoomed(s->player);
        s->wasMaximized = s->wasMaximized || zoomed;
        if (!zoomed && !platform::IsIconic(s->player)) return;
        platform::ShowWindow(s->player, platform::kSwRestore);
    }
}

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
    StopListening(s);
    ReleaseGuardReady(s);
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
    s->movie = placement.movie;

    PutText(s->out, "done. waiting for MPlayer to finish\n");
    PumpMessages();
    // Raised and activated before the input is shared: activating a window of a thread that
    // shares the input waits for that thread.
    if (placement.raisePadding) RaisePaddingWindows(s->padding);
    if (PlayerAnswers(s)) platform::SetForegroundWindow(s->player);
    s->taskbar = platform::FindWindowA(kMainTaskbarClass, nullptr);
    StartWatching(s);

    while (!StopRequested() && !s->logonEnded && platform::IsWindow(s->player)) {
        uint32_t stateSoon = FollowPlayerState(s);
        if (s->settings->hideTaskbar && s->away == PlayerAway::No) HideTaskbarsGuarded(s);
        // After the taskbars: their guard starts before the input is shared.
        if (s->away == PlayerAway::No) HideCursor(s);
        PumpMessages();
        if (StopRequested() || s->logonEnded) break;
        uint32_t timeout = PollInterval(s);
        if (stateSoon < timeout) timeout = stateSoon;
        if (s->settings->follow && s->away == PlayerAway::No) {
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
    ReleaseGuardReady(s);
    DestroyPaddingWindows(s->padding);
    PumpMessages();
    for (platform::Hook hook : {s->destroyHook, s->minimizeHook, s->showHook, s->locationHook}) {
        if (hook != nullptr) platform::UnhookWinEvent(hook);
    }
    if (s->playerProcessHandle != nullptr) platform::CloseHandle(s->playerProcessHandle);
    StopListening(s);
    // A close of the console ends the process once its handler returns, which is when this
    // wait ends: the lines said so far go out first, within the system's time for a close.
    platform::FlushOutput(kOutputBeforeEndMs);
    EndInterruptibleWait();
}
