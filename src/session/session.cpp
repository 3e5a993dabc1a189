#include "session/session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "desktop/placing.h"
#include "io/output.h"
#include "padding/covers.h"
#include "padding/layout.h"
#include "session/desk.h"
#include "session/hotkey.h"
#include "session/target.h"
#include "values/geometry.h"

// The session's own steps, used before the place where they are defined.

// Marks the player as served by this Velmora until the session closes (CloseSession,
// EndBeforeTheWait); false after the error line when another Velmora serves it already: two
// would each lay their black over the other's movie.
static bool ClaimPlayer(Session* s);

// From the first read of the monitors on, the desktop hears (on Windows a hidden window) of
// display changes, of the end of the logon session and of the hotkey (a warning when another
// program holds it); StopListening ends it (CloseSession and EndBeforeTheWait do).
static void ListenForBroadcasts(Session* s);

// Serves what was broadcast; when the displays changed since the last look, reads the monitors
// again (the report written again, the target chosen again, a line for a monitor that went) and
// gives true. Screens from a monitor list file never change.
static bool TakeInScreenChanges(Session* s);

// The three passes on the session's target; with --follow, again as long as the displays
// changed meanwhile.
static PlacementResult PlaceFollowingTheScreens(Session* s);

// A minimized or maximized player is restored to its normal state first: minimized it measures
// nothing, and maximized it does not keep the rectangle it is given. A maximized one is
// maximized again at the end.
static void RestorePlayer(Session* s);

// Before the placement: for --follow, the player's moves are reported from here on.
static void WatchPlayerMoves(Session* s);

// --borderless: the guard first, then the player's caption and sizing frame go.
static void MakePlayerBorderless(Session* s);

// The padding windows laid around the movie as measured.
static void ApplyPadding(Session* s, const PlayerMeasure& measure);

// An error before the wait: the player's frame goes back, the guard ends.
static void EndBeforeTheWait(Session* s);

// Warns once when the system refused to move the player.
static void WarnIfNotMoved(Session* s, const PlacementResult& placement);

namespace {

// The old poll, where the system reports nothing of what the wait needs: no handle of the
// player's process, no window events, no event to stop on.
constexpr uint32_t kPollIntervalMs = 100;
// With events, a full look now and then at what no event reports everywhere (the taskbars, the
// black windows), as often as the desktop says (LookAgainMs: Wine sends no window events to
// other processes); where it needs none, this often at the least.
constexpr uint32_t kLongestLookMs = 3600000;
// --follow's pauses between the passes of a new placement: the player answers a move before
// SetWindowPos returns, so a short settling suffices.
constexpr uint32_t kFollowPauseMs = 40;
// How long a player's window must stay hidden (not minimized) to count as hidden.
constexpr uint32_t kHiddenSettleMs = 3000;
// Where no event of the player's comes (Wine), a light look at its state and at the
// foreground this often (about 0.1 ms of CPU each there), and while it is away at its return.
constexpr uint32_t kLightLookMs = 1000;
constexpr uint32_t kAwayLookMs = 250;

// The frame, only while the player answers: a style change and a move wait for its thread.
// One that does not answer keeps it (frameTaken stays) for the guard to give back.
void PutPlayerFrameBack(Session* s) {
    if (!s->frame.taken || !desktop::Answers(s->desktop, s->player.window)) return;
    s->frame.taken = false;
    desktop::PutFrameBack(s->desktop, s->frame.saved);
}

// Everything back, once: first the desktop (the taskbars, the cursor with the input apart, the
// black windows), then the player, which may hang: what waits for its thread is done only while
// it answers. A frame it did not take back is the guard's, which gives it back once the player
// answers again, and is left running for it.
void PutDesktopBack(Session* s) {
    if (s->restored) return;
    s->restored = true;
    if (s->settings->hideTaskbar) desktop::ShowPanels(s->desktop, false);
    ShowCursorAgain(s);
    desktop::TrimCovers(s->desktop, 0);
    if (!desktop::Exists(s->desktop, s->player.window)) return;
    PutPlayerFrameBack(s);
    if (s->frame.taken) {
        PutText(s->err,
                desktop::Guarded(s->desktop)
                    ? "warning: MPlayer does not answer: its caption and frame come back "
                      "once it does\n"
                    : "warning: MPlayer does not answer: its caption and frame could not be "
                      "given back\n");
        return;
    }
    const desktop::WindowId player = s->player.window;
    if (s->frame.wasMaximized && !desktop::Minimized(s->desktop, player) &&
        desktop::Answers(s->desktop, player)) {
        desktop::Maximize(s->desktop, player);
    }
}

void OnDeskEvent(desktop::EventSource source, bool moved, desktop::WindowId window,
                 intptr_t user) {
    // What is worth a look ends the wait, and its next pass looks at it: the player's window,
    // the taskbars shown again, the foreground, our own windows; a window made anywhere may
    // take the foreground in a moment.
    using desktop::EventSource;
    Session* s = reinterpret_cast<Session*>(user);
    if (source == EventSource::Made) {
        LookSoon(s);
        desktop::Wake(s->desktop);
        return;
    }
    if (moved) {
        if (window != s->player.window && source != EventSource::Own) return;
        if (window == s->player.window) s->events.locationSeen = true;
    }
    if (source == EventSource::Own && !IsBlackWindow(s, window)) return;
    if (window == s->player.window) s->events.playerHeard = true;
    desktop::Wake(s->desktop);
}

void OnHeard(desktop::Heard what, intptr_t user) {
    Session* s = reinterpret_cast<Session*>(user);
    switch (what) {
    case desktop::Heard::MouseInput:
        s->desk.mouseInput = true;
        break;
    case desktop::Heard::LogonEnds:
        // Everything goes back now: the logon session may end as soon as this returns.
        PutDesktopBack(s);
        if (s->settings->hideTaskbar) {
            desktop::WaitUntilTaskbarsShown(s->desktop);
        }
        desktop::EndChanges(s->desktop);
        s->events.logonEnded = true;
        break;
    case desktop::Heard::ScreensChanged:
        s->events.displaysChanged = true;
        break;
    case desktop::Heard::Hotkey:
        ++s->hotkey.presses;
        break;
    }
}

void StartWatching(Session* s) {
    desktop::WatchPlayer(s->desktop, s->player.process);
    if (s->settings->hideTaskbar) desktop::WatchShell(s->desktop);
    // The foreground is every process's; a window made anywhere may take it in a moment.
    desktop::WatchForeground(s->desktop);
    desktop::WatchMade(s->desktop);
    // Our own black windows, should another program hide, move or destroy one.
    desktop::WatchOwnWindows(s->desktop);
    // Where every change of the player's is told, no look stands in for one.
    if (desktop::PlayerEventsSure(s->desktop)) {
        s->events.playerHeard = true;
        s->events.locationSeen = true;
    }
}

uint32_t PollInterval(const Session* s) {
    bool told = desktop::MovieTold(s->desktop, s->settings->hideTaskbar);
    // --follow without reported moves (none came for Velmora's own moves of the player) polls.
    if (!told || (s->settings->follow && !s->events.locationSeen)) return kPollIntervalMs;
    // Away, where no event told of it (Wine), only a look sees the player come back.
    if (s->player.away != PlayerAway::No && !s->events.playerHeard) return kAwayLookMs;
    const int32_t again = desktop::LookAgainMs(s->desktop, s->settings->hideTaskbar);
    return again < 0 ? kNoSooner : uint32_t(again);
}

// A player found by a pattern whose title has stopped matching for a while (back to its own
// name after the film) has ended its movie: the session ends as if it had closed. Gives how
// soon it wants to look again (kNoSooner: no sooner than the poll).
uint32_t FollowTitle(Session* s) {
    const SessionSettings& o = *s->settings;
    if (o.stillThePlayer == nullptr) return kNoSooner;
    const int32_t due = FollowTitle(&s->player.title,
                                    o.stillThePlayer(s->player.window, o.stillThePlayerUser),
                                    Now(s));
    if (due == 0) s->player.movieEnded = true;
    return due > 0 ? uint32_t(due) : kNoSooner;
}

// After a pass: when the next full one is due (the poll from a full pass, sooner when the
// pass asked for it), and how long to wait for the next pass, light or full.
uint32_t NextPassIn(Session* s, bool full, uint32_t fullSoon, uint32_t lightSoon) {
    const uint32_t now = Now(s);
    if (full) {
        uint32_t poll = PollInterval(s);
        uint32_t next = poll < fullSoon ? poll : fullSoon;
        // Where nothing asks for one sooner, a full look once an hour all the same: the times
        // are compared in 32 bits.
        if (next > kLongestLookMs) next = kLongestLookMs;
        s->events.nextFullLookMs = now + next;
    } else if (fullSoon != kNoSooner &&
               int32_t(now + fullSoon - s->events.nextFullLookMs) < 0) {
        s->events.nextFullLookMs = now + fullSoon;
    }
    uint32_t looks = LookSoonIn(s);
    if (looks < lightSoon) lightSoon = looks;
    if (!s->events.playerHeard && s->player.away == PlayerAway::No && kLightLookMs < lightSoon) {
        lightSoon = kLightLookMs;
    }
    int32_t untilFull = int32_t(s->events.nextFullLookMs - now);
    uint32_t timeout = untilFull > 0 ? uint32_t(untilFull) : 0;
    return lightSoon < timeout ? lightSoon : timeout;
}

// A pause between the passes of a new placement that keeps the thread's messages served: the
// player shares its input state with this thread and waits for it.
void FollowPassPause(intptr_t user) {
    Session* s = reinterpret_cast<Session*>(user);
    const uint32_t start = Now(s);
    desktop::ServeMessages(s->desktop);
    for (;;) {
        const uint32_t elapsed = Now(s) - start;
        if (elapsed >= kFollowPauseMs || desktop::StopCaught(s->desktop)) return;
        desktop::PassOn(s->desktop,
                        desktop::Wait(s->desktop, 0, int32_t(kFollowPauseMs - elapsed)));
    }
}

// The pause between the passes of the first placement: a plain sleep, the player not yet
// sharing its input with this thread.
void PassSleep(intptr_t user) {
    desktop::Sleep(reinterpret_cast<Session*>(user)->desktop, kPassPauseMs);
}

void LayPadding(Session* s, const PlayerMeasure& measure, bool raise) {
    PutText(s->out, "adding black padding windows ...\n");
    ApplyPadding(s, measure);
    if (s->desk.behind) {
        desktop::StepCoversBehind(s->desktop, s->desk.behindOf);
    } else if (raise) {
        desktop::RaiseCovers(s->desktop);
        ActivatePlayer(s);
    }
}

// A black window that another program hid, moved or destroyed comes back.
void RepairPadding(Session* s) {
    if (MendCovers(s->desktop, s->black.layout, s->err) && s->desk.behind) {
        desktop::StepCoversBehind(s->desktop, s->desk.behindOf);
    }
}

void PlaceAgain(Session* s) {
    // Neither activated nor raised: another program may be in front.
    PlacementResult placement =
        PlaceWindow(s->desktop, s->player.window, s->area, s->box,
                    s->settings->align, s->out,
                    PassPause{&FollowPassPause, reinterpret_cast<intptr_t>(s)}, &s->player.movie,
                    false);
    WarnIfNotMoved(s, placement);
    LayPadding(s, placement.measure, placement.raisePadding);
    FollowDone(&s->follow, placement.measure, Now(s));
}

// Minimized or hidden, the player leaves the screens to the user: the padding windows hide,
// the taskbars and the cursor show; back, they return (with --follow the movie is placed again,
// where the player now is). A line says each change.
// Gives how soon it wants to look again (kNoSooner: no sooner than the poll).
uint32_t FollowPlayerState(Session* s) {
    const desktop::WindowId player = s->player.window;
    PlayerAway now = desktop::Minimized(s->desktop, player)  ? PlayerAway::Minimized
                     : !desktop::Visible(s->desktop, player) ? PlayerAway::Hidden
                                                              : PlayerAway::No;
    if (now != PlayerAway::Hidden) s->player.hiddenSeen = false;
    if (now == s->player.away || !desktop::Exists(s->desktop, player)) return kNoSooner;
    if (now == PlayerAway::Hidden && s->player.away == PlayerAway::No) {
        // A window that is being destroyed is hidden first, under Wine for up to 2 s: hidden
        // counts once it has stayed so, and a player that closes says nothing of it.
        uint32_t at = Now(s);
        if (!s->player.hiddenSeen) {
            s->player.hiddenSeen = true;
            s->player.hiddenSinceMs = at;
        }
        if (at - s->player.hiddenSinceMs < kHiddenSettleMs)
            return kHiddenSettleMs - (at - s->player.hiddenSinceMs);
    }
    if (now == PlayerAway::No && !PlayerAnswers(s))
        return kNoSooner; // back once it answers
    PlayerAway was = s->player.away;
    s->player.away = now;
    if (now == PlayerAway::No) {
        // The cursor hides again after the taskbars, in the wait's next pass.
        PutText(s->out, "MPlayer is back\n");
        if (s->black.aside) {
            // The black stays aside until the hotkey brings it back.
        } else if (s->settings->follow) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
        } else {
            LayCovers(s->desktop, s->black.layout, nullptr, s->err);
        }
        ActivatePlayer(s);  // the input is apart while it was away
        s->desk.knownForeground = 0;  // looked at again: another program may be in front
        return kNoSooner;  // the taskbars are hidden again by the wait's next pass
    }
    PutText(s->out, now == PlayerAway::Minimized ? "MPlayer is minimized: padding hidden\n"
                                                 : "MPlayer is hidden: padding hidden\n");
    if (was != PlayerAway::No) return kNoSooner;
    // Destroyed, not hidden: a window that covers a whole screen is hidden by Wine only after
    // 2 s (it waits for a window manager), destroyed at once. They are made again on return.
    desktop::TrimCovers(s->desktop, 0);
    s->desk.behind = false;
    s->desk.behindOf = 0;
    s->desk.paddingClicked = s->desk.paddingActivated = false;
    if (s->settings->hideTaskbar && desktop::TaskbarsHidden(s->desktop)) {
        desktop::ShowPanels(s->desktop, false);
    }
    ShowCursorAgain(s);
    return kNoSooner;
}

// The hotkey during a movie: the black put aside (the taskbars and the cursor shown, as when
// the player is minimized), and back at the next press. Presses since the last look that
// cancel out change nothing.
void FollowHotkey(Session* s) {
    int presses = s->hotkey.presses;
    s->hotkey.presses = 0;
    if (presses % 2 == 0) return;
    s->black.aside = !s->black.aside;
    if (s->black.aside) {
        // The guard keeps its order: the same taskbars are hidden again on the way back, with
        // no new guard to wait for.
        PutText(s->out, "black windows put aside by the hotkey\n");
        if (s->settings->hideTaskbar && desktop::TaskbarsHidden(s->desktop)) {
            desktop::ShowPanels(s->desktop, true);
        }
        ShowCursorAgain(s);
        // Last: under Wine the destroy of a black window that covers a whole monitor can hold
        // the thread for 2 s.
        desktop::TrimCovers(s->desktop, 0);
        s->desk.behind = false;
        s->desk.behindOf = 0;
        return;
    }
    PutText(s->out, "black windows back\n");
    if (s->player.away != PlayerAway::No) return;  // laid when the player is back
    if (s->settings->follow) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    } else {
        LayCovers(s->desktop, s->black.layout, nullptr, s->err);
    }
    s->desk.knownForeground = 0;  // looked at again: another program may be in front
}

// One look for --follow; gives how soon it wants to look again (kNoSooner: no sooner than the
// poll).
uint32_t Follow(Session* s) {
    if (!PlayerAnswers(s)) return kNoSooner;  // looked at again by the next pass
    if (TakeInScreenChanges(s)) {
        s->follow.placementsInARow = 0;
        PlaceAgain(s);
    }
    PlayerMeasure now = desktop::MeasureWindow(s->desktop, s->player.window);
    const bool dragged = desktop::BeingMoved(s->desktop, s->player.window);
    switch (DecideFollow(&s->follow, now, Now(s), dragged)) {
    case FollowAction::None: break;
    case FollowAction::Wait: return kFollowSettleMs;
    case FollowAction::Place:
        // A client of another size is the player's own change (a new file): its new shape.
        if (now.clientWidth != s->follow.known.clientWidth ||
            now.clientHeight != s->follow.known.clientHeight) {
            s->player.movie = FittedSize{now.clientWidth, now.clientHeight};
        }
        PlaceAgain(s);
        break;
    case FollowAction::LayOnly:
        PrintMeasure(now, s->out);
        LayPadding(s, now, false);
        FollowDone(&s->follow, now, Now(s));
        break;
    }
    return kNoSooner;
}

}  // namespace

static bool ClaimPlayer(Session* s) {
    // The mark holds this Velmora's process id and goes with the process, also after a forced
    // end; one that cannot be made leaves the player unmarked.
    std::string mark = desktop::ServedMarkName(s->player.window);
    uint32_t holder = desktop::ClaimMark(s->desktop, mark);
    if (holder == 0) {
        s->player.servedMark = mark;
        return true;
    }
    Print(s->err, "error: MPlayer is served by another Velmora (process %u)\n", holder);
    return false;
}

namespace {

void ReleasePlayer(Session* s) {
    if (!s->player.servedMark.empty()) desktop::ReleaseMark(s->desktop, s->player.servedMark);
    s->player.servedMark.clear();
}

}  // namespace

static void ListenForBroadcasts(Session* s) {
    s->events.heard = desktop::HearTarget{&OnHeard, reinterpret_cast<intptr_t>(s)};
    s->events.listening = desktop::Listen(s->desktop, &s->events.heard);
    const Hotkey& hotkey = s->settings->hotkey;
    if (hotkey.key == 0 || !s->events.listening) return;
    s->hotkey.registered = desktop::GrabKey(s->desktop, hotkey.modifiers, hotkey.key);
    if (!s->hotkey.registered) WarnHotkeyHeld(s->err, hotkey);
}

void OpenSession(Session* s, desktop::Desk* desk, const SessionSettings* settings, FILE* out,
                 FILE* err, MonitorSet* monitors, const TargetArea& area) {
    s->desktop = desk;
    s->settings = settings;
    s->out = out;
    s->err = err;
    s->monitors = monitors;
    s->area = area;
    s->box = ComputePlayerBox(area, settings->maxWidth, settings->maxHeight);
    s->runOn = settings->runOn;
    desktop::BeginChanges(desk, err);
    s->events.target = desktop::EventTarget{&OnDeskEvent, reinterpret_cast<intptr_t>(s)};
    desktop::HearEventsOn(desk, &s->events.target);
    ListenForBroadcasts(s);
}

void StopListening(Session* s) {
    if (s->hotkey.registered) desktop::ReleaseKey(s->desktop);
    s->hotkey.registered = false;
    desktop::StopHearing(s->desktop);
    s->events.listening = false;
    desktop::HearCoversOn(s->desktop, nullptr);  // no cover made from here on is the session's
    desktop::HearEventsOn(s->desktop, nullptr);
}

// The screens again when a display change was heard since the last look: the report written
// again, the target chosen again. False when nothing changed, when the screens are a file's
// (they do not change), or when the system gives none (the layout stays).
static bool TakeInScreenChanges(Session* s) {
    desktop::ServeMessages(s->desktop);
    if (!s->events.displaysChanged) return false;
    s->events.displaysChanged = false;
    if (s->settings->screensFromFile) return false;
    MonitorSet fresh;
    if (!desktop::ReadMonitors(s->desktop, &fresh, nullptr)) return false;
    TakeInScreens(fresh, *s->settings, s->out, s->err, s->monitors, &s->runOn, &s->area, &s->box);
    return true;
}

static PlacementResult PlaceFollowingTheScreens(Session* s) {
    const desktop::WindowId player = s->player.window;
    const PassPause pause{&PassSleep, reinterpret_cast<intptr_t>(s)};
    PlacementResult placement = PlaceWindow(s->desktop, player, s->area, s->box,
                                            s->settings->align, s->out, pause, nullptr, true);
    // Switched during the placement's pauses: with --follow, placed again on the screens as
    // they are now.
    const FittedSize movie = placement.movie;  // not the shape the tracking limits left
    while (s->settings->follow && TakeInScreenChanges(s)) {
        placement = PlaceWindow(s->desktop, player, s->area, s->box, s->settings->align, s->out,
                                pause, &movie, true);
    }
    return placement;
}

static void RestorePlayer(Session* s) {
    // Minimized from maximized, a restore gives the maximized window back: twice at most.
    const desktop::WindowId player = s->player.window;
    for (int i = 0; i < 2; ++i) {
        bool zoomed = desktop::Maximized(s->desktop, player);
        s->frame.wasMaximized = s->frame.wasMaximized || zoomed;
        if (!zoomed && !desktop::Minimized(s->desktop, player)) return;
        if (!desktop::Answers(s->desktop, player)) return;  // placed as it is, or not at all
        desktop::Restore(s->desktop, player);
    }
}

static void WatchPlayerMoves(Session* s) {
    s->player.process = desktop::KnowPlayer(s->desktop, s->player.window);
    // Also without --follow: the placement's own moves tell whether the player's events come.
    desktop::WatchPlayerMoves(s->desktop, s->player.process);
}

static void MakePlayerBorderless(Session* s) {
    if (!desktop::ReadFrame(s->desktop, s->player.window, &s->frame.saved))
        return;  // none to take off
    s->frame.taken = desktop::TakeFrameOff(s->desktop, s->frame.saved);
}

static void ApplyPadding(Session* s, const PlayerMeasure& measure) {
    const SessionSettings& o = *s->settings;
    std::vector<PaddingEntry> entries = ComputePaddingLayout(
        s->area, s->box, measure, o.align, s->monitors->monitors, o.keepRunning, s->runOn);
    s->black.target = desktop::CoverTarget{&OnCoversTold, reinterpret_cast<intptr_t>(s)};
    desktop::HearCoversOn(s->desktop, &s->black.target);
    LayCovers(s->desktop, entries, s->out, s->err);
    // The rectangles alone: the names point into monitors that a display change replaces.
    for (PaddingEntry& entry : entries) entry.line = entry.monitorName = nullptr;
    s->black.layout = entries;
}

static void EndBeforeTheWait(Session* s) {
    PutPlayerFrameBack(s);
    desktop::EndChanges(s->desktop);
    ReleasePlayer(s);
    desktop::UnhookPlayerMoves(s->desktop);
    StopListening(s);
}

static void WarnIfNotMoved(Session* s, const PlacementResult& placement) {
    if (!placement.moveRefused || s->player.moveWarned) return;
    s->player.moveWarned = true;
    PutText(s->err, "warning: the system does not let Velmora move MPlayer's window: if MPlayer "
                    "runs as administrator, run Velmora as administrator too\n");
}

bool BeginServing(Session* s, bool borderless, PlacementResult* placement) {
    s->player.borderless = borderless;
    if (!ClaimPlayer(s)) {
        StopListening(s);
        return false;
    }
    // Never placed on a monitor that went since the start.
    TakeInScreenChanges(s);
    RestorePlayer(s);
    WatchPlayerMoves(s);
    if (borderless) MakePlayerBorderless(s);
    *placement = PlaceFollowingTheScreens(s);
    WarnIfNotMoved(s, *placement);

    PutText(s->out, "adding black padding windows ...\n");
    if (!desktop::PrepareCovers(s->desktop)) {
        PutText(s->err, "error: Register_WndClass() failed\n");
        EndBeforeTheWait(s);
        return false;
    }
    ApplyPadding(s, placement->measure);
    return true;
}

namespace {

// How long a player that closed its window may take to make the next one.
constexpr uint32_t kNewWindowMs = 1000;
constexpr uint32_t kNewWindowLookMs = 50;

// With --follow, a player whose window went and whose process lives may make a new one (the
// next file, the next loop): looked for a while (messages served, a window made anywhere wakes
// the look); the window found, or 0.
desktop::WindowId NewWindowOfThePlayer(Session* s) {
    const SessionSettings& o = *s->settings;
    if (s->player.process == 0) return 0;
    const uint32_t start = Now(s);
    for (;;) {
        if (desktop::StopCaught(s->desktop) || s->events.logonEnded) return 0;
        const desktop::WindowId found = o.findNewWindow(s->player.process, o.findNewWindowUser);
        if (found != 0) return found;
        // A process that has ended makes none.
        if (desktop::PlayerProcessEnded(s->desktop)) return 0;
        uint32_t elapsed = Now(s) - start;
        if (elapsed >= kNewWindowMs) return 0;
        desktop::TakeWake(s->desktop);
        uint32_t left = kNewWindowMs - elapsed;
        desktop::WaitForAWake(s->desktop, left < kNewWindowLookMs ? left : kNewWindowLookMs);
    }
}

// The new window is the player from now on: marked as served, its frame off as the old one's
// was, placed again with its own shape (a new file's), the black moved to it.
bool TakeNewWindow(Session* s, desktop::WindowId window) {
    ReleasePlayer(s);
    s->player.window = window;
    s->player.process = desktop::KnowPlayer(s->desktop, window);
    s->player.away = PlayerAway::No;
    s->player.hiddenSeen = false;
    s->player.title = TitleState{};
    if (!ClaimPlayer(s)) return false;
    PutText(s->out, "MPlayer made a new window: placed again\n");
    ShowCursorAgain(s);  // shared with the old window's thread, which may be another
    s->frame.taken = false;  // the old window's went with it
    desktop::ForgetFrame(s->desktop);
    if (s->player.borderless &&
        desktop::ReadFrame(s->desktop, window, &s->frame.saved)) {
        s->frame.taken = desktop::TakeFrameOff(s->desktop, s->frame.saved);
    }
    PlayerMeasure now = desktop::MeasureWindow(s->desktop, window);
    if (now.clientWidth > 0 && now.clientHeight > 0) {
        s->player.movie = FittedSize{now.clientWidth, now.clientHeight};
    }
    s->follow.placementsInARow = 0;
    PlaceAgain(s);
    ActivatePlayer(s);
    return true;
}

// The passes while the player's window lives: a full one on an event and at the poll; in
// between, light ones for the mouse and the looks asked for (the player's state and the
// foreground only).
void ServeTheWindow(Session* s) {
    while (!desktop::StopCaught(s->desktop) && !s->events.logonEnded &&
           !s->player.movieEnded &&
           desktop::Exists(s->desktop, s->player.window)) {
        const bool woken = desktop::TakeWake(s->desktop);
        bool full = woken || int32_t(Now(s) - s->events.nextFullLookMs) >= 0;
        uint32_t titleSoon = FollowTitle(s);
        if (s->player.movieEnded) break;
        const PlayerAway was = s->player.away;
        const bool wasAside = s->black.aside;
        FollowHotkey(s);
        uint32_t fullSoon = FollowPlayerState(s);
        if (titleSoon < fullSoon) fullSoon = titleSoon;
        // The taskbars go with it, and the poll changes.
        full = full || s->player.away != was || s->black.aside != wasAside;
        const bool black = s->player.away == PlayerAway::No && !s->black.aside;
        if (black) {
            FollowForeground(s);
            if (full) RepairPadding(s);
        }
        // The taskbars again, each told to the guard before it is hidden.
        if (full && s->settings->hideTaskbar && black) desktop::HidePanels(s->desktop);
        uint32_t lightSoon = FollowTheMouse(s);
        // After the taskbars: their guard starts before the input is shared.
        if (black) HideCursor(s);
        desktop::ServeMessages(s->desktop);
        if (desktop::StopCaught(s->desktop) || s->events.logonEnded) break;
        if (full && s->settings->follow && black) {
            uint32_t soon = Follow(s);
            if (soon < fullSoon) fullSoon = soon;
        } else if (full && s->settings->placeOnScreenChange && black &&
                   TakeInScreenChanges(s)) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
        }
        desktop::WaitForAWake(s->desktop, NextPassIn(s, full, fullSoon, lightSoon));
    }
}

}  // namespace

void WaitForPlayerToEnd(Session* s, const PlacementResult& placement) {
    if (!desktop::CatchStops(s->desktop)) {
        PutText(s->err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                        "that way, it leaves the taskbar and the cursor as they are\n");
    }
    FollowDone(&s->follow, placement.measure, Now(s));
    s->player.movie = placement.movie;

    PutText(s->out, "done. waiting for MPlayer to finish\n");
    desktop::ServeMessages(s->desktop);
    // Raised and activated before the input is shared: activating a window of a thread that
    // shares the input waits for that thread.
    if (placement.raisePadding) desktop::RaiseCovers(s->desktop);
    // Not while the icon's menu is open: that would close it.
    if (!IsOurMenu(s, desktop::ActiveWindow(s->desktop)) && PlayerAnswers(s)) {
        desktop::Activate(s->desktop, s->player.window);
    }
    s->desk.knownForeground = desktop::ActiveWindow(s->desktop);
    desktop::LookUpMainTaskbar(s->desktop);
    desktop::PointerAt(s->desktop, &s->desk.lastCursor.x, &s->desk.lastCursor.y);
    StartWatching(s);

    // The window's passes; with --follow, a new window of the player's that replaces it goes
    // on with the same black.
    desktop::Wake(s->desktop);
    for (;;) {
        ServeTheWindow(s);
        const SessionSettings& o = *s->settings;
        if (!o.follow || o.findNewWindow == nullptr || desktop::StopCaught(s->desktop) ||
            s->events.logonEnded || s->player.movieEnded ||
            desktop::Exists(s->desktop, s->player.window)) {
            break;
        }
        const desktop::WindowId next = NewWindowOfThePlayer(s);
        if (next == 0 || !TakeNewWindow(s, next)) break;
        desktop::Wake(s->desktop);
    }

    PutDesktopBack(s);
    PutText(s->out, "finished ...\n");
    desktop::EndChanges(s->desktop);
}

void PressHotkey(Session* s) {
    ++s->hotkey.presses;
    desktop::Wake(s->desktop);
}

void CloseSession(Session* s) {
    desktop::TrimCovers(s->desktop, 0);
    desktop::ServeMessages(s->desktop);
    desktop::StopWatching(s->desktop);
    WatchTheMouse(s, false);
    ReleasePlayer(s);
    desktop::ClosePlayerProcess(s->desktop);
    StopListening(s);
    // The lines said so far go out first: a close of the console ends the process once its
    // handler returns.
    desktop::LetStopsGo(s->desktop);
}
