#include "session/session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "values/geometry.h"
#include "io/output.h"
#include "monitors/enumeration.h"
#include "padding/layout.h"
#include "session/desk.h"
#include "session/guard.h"
#include "session/interruption.h"

namespace {

// The old poll, where the system reports nothing of what the wait needs: no handle of the
// player's process, no window events, no event to stop on.
constexpr uint32_t kPollIntervalMs = 100;
// With events, a full look now and then at what no event reports everywhere (the taskbars, the
// black windows): Wine sends no window events to other processes, so a taskbar that its shell
// shows again is hidden within this time there.
constexpr uint32_t kSafetyPollMs = 5000;
// --follow's pauses between the passes of a new placement: the player answers a move before
// SetWindowPos returns, so a short settling suffices.
constexpr uint32_t kFollowPauseMs = 40;
// How long a player's window must stay hidden (not minimized) to count as hidden.
constexpr uint32_t kHiddenSettleMs = 3000;
// How long a title found by a pattern may not match before the movie counts as ended.
constexpr uint32_t kTitleGoneMs = 2000;
// Where no event of the player's comes (Wine), a light look at its state and at the
// foreground this often (about 0.1 ms of CPU each there), and while it is away at its return.
constexpr uint32_t kLightLookMs = 1000;
constexpr uint32_t kAwayLookMs = 250;

// How long Velmora waits for an ended guard to be gone.
constexpr uint32_t kGuardEndMs = 1000;

// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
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

// How a new guard came up: it watches, it ended (an old one, one a virus scanner stopped, one
// that cannot open Velmora), or it did not say in time.
enum class GuardStart { Watches, Ended, Late };

// Waits for the guard's word or its end, serving the thread's messages meanwhile.
GuardStart WaitForTheGuard(platform::Handle ready, platform::Handle guard) {
    platform::Handle handles[2] = {ready, guard};
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= kGuardReadyMs) return GuardStart::Late;
        uint32_t result = platform::MsgWaitForMultipleObjects(2, handles, kGuardReadyMs - elapsed,
                                                              platform::kQsAllInput);
        if (result == platform::kWaitObject0) return GuardStart::Watches;
        if (result == platform::kWaitObject0 + 1) return GuardStart::Ended;
        if (result == platform::kWaitFailed) return GuardStart::Late;
        PumpMessages();
    }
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
    // covered too. Messages are served meanwhile; the event is made or opened, whichever of
    // the two comes first to it.
    platform::Handle ready = platform::CreateNamedEvent(
        GuardReadyEventName(order.process, platform::ProcessIdOf(started)));
    GuardStart how = ready != nullptr ? WaitForTheGuard(ready, started) : GuardStart::Late;
    if (ready != nullptr) platform::CloseHandle(ready);
    if (how != GuardStart::Watches && !s->readyWarned) {
        s->readyWarned = true;
        PutText(s->err, how == GuardStart::Ended
                            ? "warning: the taskbar guard ended as it started: if Velmora is ended "
                              "by force, run Velmora.exe --show-taskbar\n"
                            : "warning: the taskbar guard did not start in time: if Velmora is "
                              "ended by force, run Velmora.exe --show-taskbar\n");
    }
    // The new guard knows all that the old one knew: only once it watches does the old one go.
    // One that ended is gone; one that is late is kept only where there is no old one.
    if (how == GuardStart::Watches || (how == GuardStart::Late && s->guard == nullptr)) {
        EndGuard(s, false);
        s->guard = started;
        return;
    }
    if (how == GuardStart::Late) platform::TerminateProcess(started, 0);
    platform::CloseHandle(started);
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

// The frame, only while the player answers: a style change and a move wait for its thread.
// One that does not answer keeps it (frameTaken stays) for the guard to give back.
void PutPlayerFrameBack(Session* s) {
    if (!s->frameTaken || !WindowAnswers(s->player)) return;
    s->frameTaken = false;
    PutFrameBack(s->frame);
}

// The taskbars that Velmora shows again at the end.
std::vector<platform::Window> ShownTaskbars(const Session* s) {
    std::vector<platform::Window> all = s->hidden.secondaries;
    all.push_back(s->taskbar);
    return all;
}

// Everything back, once: first the desktop (the taskbars, the cursor with the input apart, the
// black windows), then the player, which may hang: what waits for its thread is done only while
// it answers. A frame it did not take back is the guard's, which gives it back once the player
// answers again, and is left running for it.
void PutDesktopBack(Session* s) {
    if (s->restored) return;
    s->restored = true;
    if (s->settings->hideTaskbar) ShowTaskbarsAgain(s->taskbar, s->hidden);
    ShowCursorAgain(s);
    DestroyPaddingWindows(s->padding);
    s->padding.clear();
    if (!platform::IsWindow(s->player)) return;
    PutPlayerFrameBack(s);
    if (s->frameTaken) {
        PutText(s->err, s->guard != nullptr
                            ? "warning: MPlayer does not answer: its caption and frame come back "
                              "once it does\n"
                            : "warning: MPlayer does not answer: its caption and frame could not be "
                              "given back\n");
        return;
    }
    if (s->wasMaximized && !platform::IsIconic(s->player) && WindowAnswers(s->player)) {
        platform::ShowWindow(s->player, platform::kSwShowMaximized);
    }
}

// Ends the guard unless it still has the player's frame to give back.
void EndGuardUnlessNeeded(Session* s) {
    if (s->frameTaken && platform::IsWindow(s->player)) {
        platform::CloseHandle(s->guard);  // it goes on by itself
        s->guard = nullptr;
        return;
    }
    EndGuard(s);
}

void OnWinEvent(platform::Hook hook, uint32_t event, platform::Window window, int32_t object,
                int32_t child, intptr_t user) {
    // What is worth a look ends the wait, and its next pass looks at it: the player's window,
    // the taskbars shown again, the foreground, our own windows; a window made anywhere may
    // take the foreground in a moment.
    Session* s = reinterpret_cast<Session*>(user);
    if (object != platform::kObjIdWindow || child != platform::kChildIdSelf) return;
    if (hook == s->createHook) {
        LookSoon(s);
        s->woken = true;
        return;
    }
    if (event == platform::kEventObjectLocationChange) {
        if (window != s->player && hook != s->ownHook) return;
        if (window == s->player) s->locationEventSeen = true;
    }
    if (hook == s->ownHook && !IsBlackWindow(s, window)) return;
    if (window == s->player) s->playerEventsHeard = true;
    s->woken = true;
}

bool OnBroadcast(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result, intptr_t user) {
    Session* s = reinterpret_cast<Session*>(user);
    s->woken = true;
    switch (message) {
    case platform::kWmInput:
        s->desk.mouseInput = true;
        return false;  // the default procedure frees what the system kept for it
    case platform::kWmQueryEndSession:
        *result = 1;
        return true;
    case platform::kWmEndSession:
        // A console program with windows gets no logoff or shutdown console event, and the
        // logon session may end as soon as this returns: everything goes back now.
        if (wParam != 0) {
            PutDesktopBack(s);
            if (s->settings->hideTaskbar) WaitUntilShown(ShownTaskbars(s), kLogoffShownWaitMs);
            EndGuardUnlessNeeded(s);
            s->logonEnded = true;
        }
        *result = 0;
        return true;
    case platform::kWmDisplayChange:
        s->displaysChanged = true;
        return false;
    case platform::kWmHotkey:
        if (wParam == uintptr_t(kHotkeyId)) ++s->hotkeyPresses;
        *result = 0;
        return true;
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
    // The foreground is every process's; a window made anywhere may take it in a moment.
    intptr_t user = reinterpret_cast<intptr_t>(s);
    s->foregroundHook = platform::SetWinEventHook(
        platform::kEventSystemForeground, platform::kEventSystemForeground, &OnWinEvent, user, 0,
        0, platform::kWinEventOutOfContext);
    s->createHook = platform::SetWinEventHook(
        platform::kEventObjectCreate, platform::kEventObjectCreate, &OnWinEvent, user, 0, 0,
        platform::kWinEventOutOfContext | platform::kWinEventSkipOwnProcess);
    // Our own black windows, should another program hide, move or destroy one.
    s->ownHook = platform::SetWinEventHook(
        platform::kEventObjectDestroy, platform::kEventObjectLocationChange, &OnWinEvent, user,
        platform::GetCurrentProcessId(), 0, platform::kWinEventOutOfContext);
}

uint32_t PollInterval(const Session* s) {
    bool told = StopEvent() != nullptr && s->playerProcessHandle != nullptr &&
                s->destroyHook != nullptr && (!s->settings->hideTaskbar || s->showHook != nullptr);
    // --follow without reported moves (none came for Velmora's own moves of the player) polls.
    if (!told || (s->settings->follow && !s->locationEventSeen)) return kPollIntervalMs;
    // Away, where no event told of it (Wine), only a look sees the player come back.
    if (s->away != PlayerAway::No && !s->playerEventsHeard) return kAwayLookMs;
    return kSafetyPollMs;
}

// Waits for the stop event, the player's process, something worth a look, or the time: the
// messages that come meanwhile are served, and those that need no look wait on.
void WaitForSomething(Session* s, uint32_t timeout) {
    platform::Handle handles[2];
    uint32_t count = 0;
    if (StopEvent() != nullptr) handles[count++] = StopEvent();
    if (s->playerProcessHandle != nullptr) handles[count++] = s->playerProcessHandle;
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= timeout) return;
        uint32_t result = platform::MsgWaitForMultipleObjects(count, handles, timeout - elapsed,
                                                              platform::kQsAllInput);
        if (result == platform::kWaitFailed) {
            platform::Sleep(kPollIntervalMs);  // cannot wait: poll
            return;
        }
        if (result != platform::kWaitObject0 + count) return;
        PumpMessages();
        if (s->woken || StopRequested() || s->logonEnded) return;
    }
}

// A player found by a pattern whose title has stopped matching for a while (back to its own
// name after the film) has ended its movie: the session ends as if it had closed. Gives how
// soon it wants to look again (kInfinite: no sooner than the poll).
uint32_t FollowTitle(Session* s) {
    const SessionSettings& o = *s->settings;
    if (o.stillThePlayer == nullptr) return platform::kInfinite;
    if (o.stillThePlayer(s->player, o.stillThePlayerUser)) {
        s->titleUnmatched = false;
        return platform::kInfinite;
    }
    uint32_t now = platform::GetTickCount();
    if (!s->titleUnmatched) {
        s->titleUnmatched = true;
        s->titleUnmatchedSinceMs = now;
    }
    uint32_t unmatched = now - s->titleUnmatchedSinceMs;
    if (unmatched < kTitleGoneMs) return kTitleGoneMs - unmatched;
    s->movieEnded = true;
    return platform::kInfinite;
}

// After a pass: when the next full one is due (the poll from a full pass, sooner when the
// pass asked for it), and how long to wait for the next pass, light or full.
uint32_t NextPassIn(Session* s, bool full, uint32_t fullSoon, uint32_t lightSoon) {
    const uint32_t now = platform::GetTickCount();
    if (full) {
        uint32_t poll = PollInterval(s);
        s->nextFullLookMs = now + (poll < fullSoon ? poll : fullSoon);
    } else if (fullSoon != platform::kInfinite && int32_t(now + fullSoon - s->nextFullLookMs) < 0) {
        s->nextFullLookMs = now + fullSoon;
    }
    uint32_t looks = LookSoonIn(s);
    if (looks < lightSoon) lightSoon = looks;
    if (!s->playerEventsHeard && s->away == PlayerAway::No && kLightLookMs < lightSoon) {
        lightSoon = kLightLookMs;
    }
    int32_t untilFull = int32_t(s->nextFullLookMs - now);
    uint32_t timeout = untilFull > 0 ? uint32_t(untilFull) : 0;
    return lightSoon < timeout ? lightSoon : timeout;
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
    if (s->desk.behind) {
        StepPaddingBehind(s->padding, s->desk.behindOf);
    } else if (raise) {
        RaisePaddingWindows(s->padding);
        ActivatePlayer(s);
    }
}

// A black window that another program hid, moved or destroyed comes back.
void RepairPadding(Session* s) {
    if (RepairPaddingWindows(s->layout, &s->padding, s->err, &s->paddingTarget) && s->desk.behind) {
        StepPaddingBehind(s->padding, s->desk.behindOf);
    }
}

void PlaceAgain(Session* s) {
    // Neither activated nor raised: another program may be in front.
    PlacementResult placement = PlacePlayer(s->player, s->area, s->box, s->settings->align, s->out,
                                            kFollowPauseMs, &FollowPause, &s->movie,
                                            platform::kSwpNoActivate | platform::kSwpNoZOrder);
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
        if (s->aside) {
            // The black stays aside until the hotkey brings it back.
        } else if (s->settings->follow) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
        } else {
            ApplyPaddingLayout(s->layout, &s->padding, nullptr, s->err, &s->paddingTarget);
        }
        ActivatePlayer(s);  // the input is apart while it was away
        s->desk.knownForeground = nullptr;  // looked at again: another program may be in front
        return platform::kInfinite;  // the taskbars are hidden again by the wait's next pass
    }
    PutText(s->out, now == PlayerAway::Minimized ? "MPlayer is minimized: padding hidden\n"
                                                 : "MPlayer is hidden: padding hidden\n");
    if (was != PlayerAway::No) return platform::kInfinite;
    // Destroyed, not hidden: a window that covers a whole screen is hidden by Wine only after
    // 2 s (it waits for a window manager), destroyed at once. They are made again on return.
    DestroyPaddingWindows(s->padding);
    s->padding.clear();
    s->desk.behind = false;
    s->desk.behindOf = nullptr;
    s->desk.paddingClicked = s->desk.paddingActivated = false;
    if (s->settings->hideTaskbar && s->taskbarsHidden) {
        ShowTaskbarsAgain(s->taskbar, s->hidden);
        s->hidden = HiddenTaskbars{};
        s->taskbarsHidden = false;
    }
    ShowCursorAgain(s);
    return platform::kInfinite;
}

// The hotkey during a movie: the black put aside (the taskbars and the cursor shown, as when
// the player is minimized), and back at the next press. Presses since the last look that
// cancel out change nothing.
void FollowHotkey(Session* s) {
    int presses = s->hotkeyPresses;
    s->hotkeyPresses = 0;
    if (presses % 2 == 0) return;
    s->aside = !s->aside;
    if (s->aside) {
        // The guard keeps its order: the same taskbars are hidden again on the way back, with
        // no new guard to wait for.
        PutText(s->out, "black windows put aside by the hotkey\n");
        if (s->settings->hideTaskbar && s->taskbarsHidden) ShowTaskbarsAgain(s->taskbar, s->hidden);
        ShowCursorAgain(s);
        // Last: under Wine the destroy of a black window that covers a whole monitor can hold
        // the thread for 2 s.
        DestroyPaddingWindows(s->padding);
        s->padding.clear();
        s->desk.behind = false;
        s->desk.behindOf = nullptr;
        return;
    }
    PutText(s->out, "black windows back\n");
    if (s->away != PlayerAway::No) return;  // laid when the player is back
    if (s->settings->follow) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    } else {
        ApplyPaddingLayout(s->layout, &s->padding, nullptr, s->err, &s->paddingTarget);
    }
    s->desk.knownForeground = nullptr;  // looked at again: another program may be in front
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

std::string ServedMarkName(platform::Window player) {
    char name[64];
    std::snprintf(name, sizeof name, "Local\\VelmoraServes-%llx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(player)));
    return name;
}

bool ClaimPlayer(Session* s) {
    uint32_t holder = 0;
    s->servedMark = platform::ClaimName(ServedMarkName(s->player), &holder);
    if (s->servedMark != nullptr || holder == 0) return true;  // a mark that cannot be made: unmarked
    Print(s->err, "error: MPlayer is served by another Velmora (process %u)\n", holder);
    return false;
}

namespace {

void ReleasePlayer(Session* s) {
    if (s->servedMark != nullptr) platform::CloseHandle(s->servedMark);
    s->servedMark = nullptr;
}

}  // namespace

void ListenForBroadcasts(Session* s) {
    s->broadcastWindow =
        platform::CreateBroadcastWindow(&OnBroadcast, reinterpret_cast<intptr_t>(s));
    const Hotkey& hotkey = s->settings->hotkey;
    if (hotkey.key == 0 || s->broadcastWindow == nullptr) return;
    s->hotkeyRegistered = platform::RegisterHotKey(s->broadcastWindow, kHotkeyId,
                                                   hotkey.modifiers | platform::kModNoRepeat,
                                                   hotkey.key);
    if (!s->hotkeyRegistered) {
        platform::WriteUtf8(s->err, "warning: the hotkey " + hotkey.name +
                                        " is held by another program: Velmora goes on without it\n");
    }
}

void StopListening(Session* s) {
    if (s->hotkeyRegistered) platform::UnregisterHotKey(s->broadcastWindow, kHotkeyId);
    s->hotkeyRegistered = false;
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
        if (!WindowAnswers(s->player)) return;  // placed as it is, or not at all
        platform::ShowWindow(s->player, platform::kSwRestore);
    }
}

void WatchPlayerMoves(Session* s) {
    s->playerThread = platform::GetWindowThreadProcessId(s->player, &s->playerProcess);
    // Also without --follow: the placement's own moves tell whether the player's events come.
    // Its new titles too: found by a pattern, a player that names itself otherwise is done.
    if (s->playerProcess != 0) {
        s->locationHook = platform::SetWinEventHook(
            platform::kEventObjectLocationChange, platform::kEventObjectNameChange,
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
    std::vector<PaddingEntry> entries = ComputePaddingLayout(
        s->area, s->box, measure, o.align, s->monitors->monitors, o.keepRunning, s->runOn);
    s->paddingTarget = platform::MessageTarget{&OnPaddingMessage, reinterpret_cast<intptr_t>(s)};
    ApplyPaddingLayout(entries, &s->padding, s->out, s->err, &s->paddingTarget);
    // The rectangles alone: the names point into monitors that a display change replaces.
    for (PaddingEntry& entry : entries) entry.line = entry.monitorName = nullptr;
    s->layout = entries;
}

void EndBeforeTheWait(Session* s) {
    PutPlayerFrameBack(s);
    EndGuardUnlessNeeded(s);
    ReleasePlayer(s);
    if (s->locationHook != nullptr) platform::UnhookWinEvent(s->locationHook);
    s->locationHook = nullptr;
    StopListening(s);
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
    // Not while the icon's menu is open: that would close it.
    if (!IsOurMenu(s, platform::GetForegroundWindow()) && PlayerAnswers(s)) {
        platform::SetForegroundWindow(s->player);
    }
    s->desk.knownForeground = platform::GetForegroundWindow();
    s->taskbar = platform::FindWindowA(kMainTaskbarClass, nullptr);
    platform::GetCursorPos(&s->desk.lastCursor);
    StartWatching(s);

    // A full pass on an event and at the poll; in between, light ones for the mouse and the
    // looks asked for: the player's state and the foreground only.
    s->woken = true;
    while (!StopRequested() && !s->logonEnded && !s->movieEnded && platform::IsWindow(s->player)) {
        bool full = s->woken || int32_t(platform::GetTickCount() - s->nextFullLookMs) >= 0;
        s->woken = false;
        uint32_t titleSoon = FollowTitle(s);
        if (s->movieEnded) break;
        const PlayerAway was = s->away;
        const bool wasAside = s->aside;
        FollowHotkey(s);
        uint32_t fullSoon = FollowPlayerState(s);
        if (titleSoon < fullSoon) fullSoon = titleSoon;
        // The taskbars go with it, and the poll changes.
        full = full || s->away != was || s->aside != wasAside;
        const bool black = s->away == PlayerAway::No && !s->aside;
        if (black) {
            FollowForeground(s);
            if (full) RepairPadding(s);
        }
        if (full && s->settings->hideTaskbar && black) HideTaskbarsGuarded(s);
        uint32_t lightSoon = FollowTheMouse(s);
        // After the taskbars: their guard starts before the input is shared.
        if (black) HideCursor(s);
        PumpMessages();
        if (StopRequested() || s->logonEnded) break;
        if (full && s->settings->follow && black) {
            uint32_t soon = Follow(s);
            if (soon < fullSoon) fullSoon = soon;
        }
        WaitForSomething(s, NextPassIn(s, full, fullSoon, lightSoon));
    }

    PutDesktopBack(s);
    PutText(s->out, "finished ...\n");
    EndGuardUnlessNeeded(s);
}

void LayBlackout(Session* s) {
    const SessionSettings& o = *s->settings;
    std::vector<PaddingEntry> entries =
        ComputeBlackoutLayout(s->area, s->monitors->monitors, o.keepRunning, s->runOn);
    s->paddingTarget = platform::MessageTarget{&OnPaddingMessage, reinterpret_cast<intptr_t>(s)};
    PutText(s->out, DescribeBlackout(s->monitors->monitors.size(), o.keepRunning, s->runOn).c_str());
    ApplyPaddingLayout(entries, &s->padding, nullptr, s->err, &s->paddingTarget);
    s->layout = entries;
}

namespace {

// A blackout's look, where something may have changed unseen: the poll where the system
// tells of nothing, else the full look; a --watch's blackout also looks for a player.
uint32_t BlackoutPollInterval(const Session* s) {
    bool told = StopEvent() != nullptr && (!s->settings->hideTaskbar || s->showHook != nullptr);
    uint32_t poll = told ? kSafetyPollMs : kPollIntervalMs;
    return s->endBlackoutWhen != nullptr && kLightLookMs < poll ? kLightLookMs : poll;
}

}  // namespace

void WaitForTheBlackoutToEnd(Session* s) {
    if (!BeginInterruptibleWait()) {
        PutText(s->err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                        "that way, it leaves the taskbar as it is\n");
    }
    s->blackout = true;
    RaisePaddingWindows(s->padding);
    s->taskbar = platform::FindWindowA(kMainTaskbarClass, nullptr);
    intptr_t user = reinterpret_cast<intptr_t>(s);
    if (s->settings->hideTaskbar) WatchShell(s);
    // Our own black windows, should another program hide, move or destroy one.
    s->ownHook = platform::SetWinEventHook(
        platform::kEventObjectDestroy, platform::kEventObjectLocationChange, &OnWinEvent, user,
        platform::GetCurrentProcessId(), 0, platform::kWinEventOutOfContext);
    s->woken = true;
    uint32_t nextLookMs = platform::GetTickCount();
    while (!StopRequested() && !s->logonEnded) {
        bool full = s->woken || int32_t(platform::GetTickCount() - nextLookMs) >= 0;
        s->woken = false;
        if (s->hotkeyPresses > 0) break;
        if (s->endBlackoutWhen != nullptr && full && s->endBlackoutWhen(s->endBlackoutUser)) break;
        if (TakeInScreenChanges(s)) LayBlackout(s);
        if (full) RepairPadding(s);
        if (full && s->settings->hideTaskbar) HideTaskbarsGuarded(s);
        PumpMessages();
        if (full) nextLookMs = platform::GetTickCount() + BlackoutPollInterval(s);
        int32_t left = int32_t(nextLookMs - platform::GetTickCount());
        WaitForSomething(s, left > 0 ? uint32_t(left) : 0);
    }
    PutDesktopBack(s);
    PutText(s->out, "the screens are lit again\n");
    EndGuard(s);
}

void CloseSession(Session* s) {
    DestroyPaddingWindows(s->padding);
    PumpMessages();
    for (platform::Hook hook : {s->destroyHook, s->minimizeHook, s->showHook, s->locationHook,
                                s->foregroundHook, s->createHook, s->ownHook}) {
        if (hook != nullptr) platform::UnhookWinEvent(hook);
    }
    WatchTheMouse(s, false);
    ReleasePlayer(s);
    if (s->playerProcessHandle != nullptr) platform::CloseHandle(s->playerProcessHandle);
    StopListening(s);
    // A close of the console ends the process once its handler returns, which is when this
    // wait ends: the lines said so far go out first, within the system's time for a close.
    platform::FlushOutput(kOutputBeforeEndMs);
    EndInterruptibleWait();
}
