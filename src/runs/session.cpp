#include "runs/session.h"

#include <cstdio>
#include <string>
#include <vector>

#include "io/output.h"
#include "padding/layout.h"
#include "runs/padding_windows.h"
#include "runs/placing.h"
#include "session/hotkey.h"
#include "session/target.h"
#include "values/geometry.h"

namespace {

// The pauses between the passes of a placement during the wait: the player answers a move
// before the desktop's call returns, so a short settling suffices.
constexpr uint32_t kFollowPauseMs = 40;
// How long a player that closed its window may take to make the next one, looked for this
// often.
constexpr uint32_t kNewWindowMs = 1000;
constexpr uint32_t kNewWindowLookMs = 50;

desktop::Mark ServedMark(desktop::WindowId player) {
    return desktop::Mark{desktop::MarkKind::Served, player};
}

}  // namespace

// ---- What the desktop told

bool StopNow(Session* s) {
    return desktop::Stopped(s->desktop) != desktop::Stop::NotAsked || s->player.movieEnded;
}

void TakeIn(Session* s, const desktop::Event& e) {
    using desktop::Happened;
    Told& told = s->told;
    const bool player = e.window != 0 && e.window == s->player.window;
    switch (e.what) {
    case Happened::Nothing:
    case Happened::Stop: return;  // Stopped tells
    case Happened::PlayerMoved:
        if (!player) return;  // another of its process's windows
        told.locationSeen = told.playerHeard = true;
        break;
    case Happened::PlayerChanged:
    case Happened::PlayerRenamed:
        if (player) told.playerHeard = true;
        break;
    case Happened::PlayerEnded: s->player.processEnded = true; break;
    case Happened::WindowMade:
    case Happened::WindowsChanged:
        // It may take the foreground in a moment.
        LookSoon(s);
        break;
    case Happened::PaddingClicked: s->person.paddingClicked = true; break;
    case Happened::PaddingActivated:
        // Wine passes the activation on to a window that asked never to have it when the
        // player is minimized or hidden: a sign that something changed.
        s->person.paddingActivated = true;
        break;
    case Happened::ScreensChanged: told.displaysChanged = true; break;
    case Happened::Motion: s->person.mouseInput = true; break;
    case Happened::Hotkey: ++s->hotkey.presses; break;
    case Happened::TrayClicked:
    case Happened::TrayPicked: {
        const ToTheResident& resident = s->settings->resident;
        if (resident.take != nullptr) resident.take(e, resident.user);
        break;
    }
    case Happened::ForegroundChanged:
    case Happened::PaddingTouched:
    case Happened::PanelShown: break;
    }
    told.woken = true;
}

namespace {

// What came and what comes within milliseconds, taken in; back at the first that came.
void WaitForNextPass(Session* s, uint32_t milliseconds) {
    const int32_t timeout = milliseconds > 0x7FFFFFFFu ? -1 : int32_t(milliseconds);
    desktop::Event e = desktop::Wait(s->desktop, timeout);
    while (e.what != desktop::Happened::Nothing && e.what != desktop::Happened::Stop) {
        TakeIn(s, e);
        e = desktop::Wait(s->desktop, 0);
    }
}

// What has come, taken in, the desktop's messages served.
void TakeInWhatCame(Session* s) { WaitForNextPass(s, 0); }

// A pause between the passes of a placement during the wait: what comes is recorded for the
// next pass, and the messages are served (the player may share its input with this thread).
void FollowPassPause(intptr_t user) {
    desktop::Pause(reinterpret_cast<Session*>(user)->desktop, kFollowPauseMs);
}

// The pause between the passes of the first placement: a plain sleep, the player not yet
// sharing its input with this thread.
void PassSleep(intptr_t user) {
    desktop::Sleep(reinterpret_cast<Session*>(user)->desktop, kPassPauseMs);
}

void WarnIfNotMoved(Session* s, const PlacementResult& placement) {
    if (!placement.moveRefused || s->player.moveWarned) return;
    s->player.moveWarned = true;
    PutText(s->err, "warning: the system does not let Velmora move MPlayer's window: if MPlayer "
                    "runs as administrator, run Velmora as administrator too\n");
}

// The padding windows laid around the movie as measured.
void ApplyPadding(Session* s, const PlayerMeasure& measure) {
    const SessionSettings& o = *s->settings;
    std::vector<PaddingEntry> entries = ComputePaddingLayout(
        s->area, s->box, measure, o.align, s->monitors->monitors, o.keepRunning, s->runOn);
    LayPaddingWindows(s->desktop, entries, s->out, s->err);
    // The rectangles alone: the names point into monitors that a display change replaces.
    for (PaddingEntry& entry : entries) entry.line = entry.monitorName = nullptr;
    s->padding.layout = entries;
}

}  // namespace

bool TakeInScreenChanges(Session* s) {
    TakeInWhatCame(s);
    if (!s->told.displaysChanged) return false;
    s->told.displaysChanged = false;
    if (s->settings->screensFromFile) return false;
    MonitorSet fresh;
    if (!desktop::ReadMonitors(s->desktop, &fresh, nullptr)) return false;
    TakeInScreens(fresh, *s->settings, s->out, s->err, s->monitors, &s->runOn, &s->area, &s->box);
    return true;
}

void LayPadding(Session* s, const PlayerMeasure& measure, bool raise) {
    PutText(s->out, "adding black padding windows ...\n");
    ApplyPadding(s, measure);
    if (s->person.behind) {
        desktop::StepPaddingBehind(s->desktop, s->person.behindOf);
    } else if (raise) {
        desktop::RaisePadding(s->desktop);
        ActivatePlayer(s);
    }
}

void PlaceAgain(Session* s) {
    PlacementResult placement =
        PlaceWindow(s->desktop, s->player.window, s->area, s->box, s->settings->align, s->out,
                    PassPause{&FollowPassPause, reinterpret_cast<intptr_t>(s)}, &s->player.movie,
                    false);
    WarnIfNotMoved(s, placement);
    LayPadding(s, placement.measure, placement.raisePadding);
    FollowDone(&s->follow, placement.measure, Now(s));
}

// ---- Begin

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
    const Hotkey& hotkey = settings->hotkey;
    if (hotkey.key == 0) return;
    s->hotkey.grabbed = desktop::GrabKey(desk, hotkey.modifiers, hotkey.key);
    if (!s->hotkey.grabbed) WarnHotkeyHeld(err, hotkey);
}

namespace {

// Marks the player as served by this Velmora until the session closes; false after the error
// line when another Velmora serves it already: two would each lay their black over the other's
// movie. A mark that cannot be made leaves the player unmarked.
bool ClaimPlayer(Session* s) {
    const uint32_t holder = desktop::ClaimMark(s->desktop, ServedMark(s->player.window));
    if (holder == 0) {
        s->player.served = true;
        return true;
    }
    Print(s->err, "error: MPlayer is served by another Velmora (process %u)\n", holder);
    return false;
}

void ReleasePlayer(Session* s) {
    if (s->player.served) desktop::ReleaseMark(s->desktop, ServedMark(s->player.window));
    s->player.served = false;
}

// A minimized or maximized player is restored to its normal state first: minimized it measures
// nothing, and maximized it does not keep the rectangle it is given. A maximized one is
// maximized again at the end. Minimized from maximized, a restore gives the maximized window
// back: twice at most.
void RestorePlayer(Session* s) {
    const desktop::WindowId player = s->player.window;
    for (int i = 0; i < 2; ++i) {
        bool zoomed = desktop::Maximized(s->desktop, player);
        s->frame.wasMaximized = s->frame.wasMaximized || zoomed;
        if (!zoomed && !desktop::Minimized(s->desktop, player)) return;
        if (!desktop::Answers(s->desktop, player)) return;  // placed as it is, or not at all
        desktop::Restore(s->desktop, player);
    }
}

// --borderless: the guard first, then the player's caption and sizing frame go.
void MakePlayerBorderless(Session* s) {
    if (!desktop::ReadFrame(s->desktop, s->player.window, &s->frame.saved)) return;  // none
    s->frame.taken = desktop::TakeFrameOff(s->desktop, s->frame.saved);
}

// The frame, where the player takes it: one that does not answer keeps it (frame.taken stays),
// for the guard to give back where one watches.
desktop::FrameBack PutPlayerFrameBack(Session* s) {
    if (!s->frame.taken) return desktop::FrameBack::Back;
    const desktop::FrameBack back = desktop::PutFrameBack(s->desktop, s->frame.saved);
    if (back == desktop::FrameBack::Back) s->frame.taken = false;
    return back;
}

// The three passes on the session's target; with --follow, again as long as the displays
// changed meanwhile.
PlacementResult PlaceFollowingTheScreens(Session* s) {
    const desktop::WindowId player = s->player.window;
    const PassPause pause{&PassSleep, reinterpret_cast<intptr_t>(s)};
    PlacementResult placement = PlaceWindow(s->desktop, player, s->area, s->box,
                                            s->settings->align, s->out, pause, nullptr, true);
    const FittedSize movie = placement.movie;  // not the shape the tracking limits left
    while (s->settings->follow && TakeInScreenChanges(s)) {
        placement = PlaceWindow(s->desktop, player, s->area, s->box, s->settings->align, s->out,
                                pause, &movie, true);
    }
    return placement;
}

// An error before the wait: the player's frame goes back, the guard ends.
void EndBeforeTheWait(Session* s) {
    PutPlayerFrameBack(s);
    desktop::EndChanges(s->desktop);
}

}  // namespace

bool BeginServing(Session* s, bool borderless, PlacementResult* placement) {
    s->player.borderless = borderless;
    if (!ClaimPlayer(s)) return false;
    // Never placed on a monitor that went since the start.
    TakeInScreenChanges(s);
    RestorePlayer(s);
    // Also without --follow: the placement's own moves tell whether the player's moves are
    // told.
    s->player.process = desktop::WatchPlayer(s->desktop, s->player.window);
    if (borderless) MakePlayerBorderless(s);
    *placement = PlaceFollowingTheScreens(s);
    WarnIfNotMoved(s, *placement);

    PutText(s->out, "adding black padding windows ...\n");
    if (!desktop::PreparePadding(s->desktop)) {
        PutText(s->err, "error: Register_WndClass() failed\n");
        EndBeforeTheWait(s);
        return false;
    }
    ApplyPadding(s, placement->measure);
    return true;
}

// ---- The wait

namespace {

// Everything back, once: first the desktop (the panels, the cursor given back, the padding),
// then the player, which may hang: what waits for its thread is done only while it answers. A
// frame it did not take back is the guard's, which gives it back once the player answers again,
// and is left running for it.
void PutDesktopBack(Session* s) {
    if (s->restored) return;
    s->restored = true;
    if (s->settings->hideTaskbar) desktop::ShowPanels(s->desktop, false);
    GiveTheCursorBack(s);
    desktop::TrimPadding(s->desktop, 0);
    if (!desktop::Exists(s->desktop, s->player.window)) return;
    // One that the player cannot take back now is said by the desktop.
    if (PutPlayerFrameBack(s) != desktop::FrameBack::Back) return;
    const desktop::WindowId player = s->player.window;
    if (s->frame.wasMaximized && !desktop::Minimized(s->desktop, player) &&
        desktop::Answers(s->desktop, player)) {
        desktop::Maximize(s->desktop, player);
    }
}

// With --follow, a player whose window went and whose process lives may make a new one (the
// next file, the next loop): looked for a while, a window made anywhere waking the look; the
// window found, or 0.
desktop::WindowId NewWindowOfThePlayer(Session* s) {
    const PlayerQuery& query = *s->settings->query;
    const uint32_t process = s->player.process;
    if (process == 0) return 0;
    const uint32_t start = Now(s);
    for (;;) {
        if (StopNow(s)) return 0;
        // A shown window of its process that the query takes; others that it takes too, above
        // it, are passed over.
        PlayerQuery looking = query;
        std::string title;
        for (desktop::WindowId w; (w = desktop::FindPlayer(s->desktop, looking, &title));) {
            desktop::WindowFacts facts;
            if (desktop::Facts(s->desktop, w, &facts) && facts.process == process &&
                facts.shown) {
                return w;
            }
            looking.passedOver.push_back(desktop::Passing(s->desktop, w));
        }
        // A process that has ended makes none.
        if (s->player.processEnded) return 0;
        const uint32_t elapsed = Now(s) - start;
        if (elapsed >= kNewWindowMs) return 0;
        const uint32_t left = kNewWindowMs - elapsed;
        WaitForNextPass(s, left < kNewWindowLookMs ? left : kNewWindowLookMs);
    }
}

// The new window is the player from now on: marked as served, its frame off as the old one's
// was, placed again with its own shape (a new file's), the black moved to it.
bool TakeNewWindow(Session* s, desktop::WindowId window) {
    ReleasePlayer(s);
    s->player.window = window;
    s->player.away = PlayerAway::No;
    s->player.hiddenSeen = false;
    s->player.title = TitleState{};
    if (!ClaimPlayer(s)) return false;
    PutText(s->out, "MPlayer made a new window: placed again\n");
    GiveTheCursorBack(s);  // shared with the old window's thread, which may be another
    s->player.process = desktop::WatchPlayer(s->desktop, window);
    s->frame.taken = false;  // the old window's went with it
    if (s->player.borderless && desktop::ReadFrame(s->desktop, window, &s->frame.saved)) {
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

// The passes while the player's window lives: a full one on what the desktop told and at the
// poll; in between, light ones for the mouse and the looks asked for (the player's state and
// the foreground only).
void ServeTheWindow(Session* s) {
    while (!StopNow(s) && desktop::Exists(s->desktop, s->player.window)) {
        bool full = s->told.woken || int32_t(Now(s) - s->told.nextFullLookMs) >= 0;
        s->told.woken = false;
        NextLooks looks;
        Sooner(&looks.full, LookAtTheTitle(s));
        if (StopNow(s)) break;
        const PlayerAway was = s->player.away;
        const bool wasAside = s->padding.aside;
        LookAtTheHotkey(s);
        Sooner(&looks.full, LookAtThePlayer(s));
        // The panels go with it, and the poll changes.
        full = full || s->player.away != was || s->padding.aside != wasAside;
        const bool paddingUp = s->player.away == PlayerAway::No && !s->padding.aside;
        if (paddingUp) {
            LookAtTheForeground(s);
            if (full && MendPaddingWindows(s->desktop, s->padding.layout, s->err) &&
                s->person.behind) {
                desktop::StepPaddingBehind(s->desktop, s->person.behindOf);
            }
        }
        // The panels again, each told to the guard before it is hidden.
        if (full && s->settings->hideTaskbar && paddingUp) desktop::HidePanels(s->desktop);
        looks.light = LookAtTheMouse(s);
        // After the panels: their guard starts before the input is shared.
        if (paddingUp) TakeTheCursor(s);
        TakeInWhatCame(s);
        if (StopNow(s)) break;
        if (full && s->settings->follow && paddingUp) {
            Sooner(&looks.full, FollowThePlayer(s));
        } else if (full && s->settings->placeOnScreenChange && paddingUp &&
                   TakeInScreenChanges(s)) {
            s->follow.placementsInARow = 0;
            PlaceAgain(s);
        }
        WaitForNextPass(s, NextPassIn(s, full, looks));
    }
}

}  // namespace

void WaitForPlayerToEnd(Session* s, const PlacementResult& placement) {
    s->stopsCaught = true;
    if (!desktop::CatchStops(s->desktop)) {
        PutText(s->err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                        "that way, it leaves the taskbar and the cursor as they are\n");
    }
    FollowDone(&s->follow, placement.measure, Now(s));
    s->player.movie = placement.movie;

    PutText(s->out, "done. waiting for MPlayer to finish\n");
    TakeInWhatCame(s);
    // Raised and activated before the input is shared: activating a window of a thread that
    // shares the input waits for that thread.
    if (placement.raisePadding) desktop::RaisePadding(s->desktop);
    // Not while the icon's menu is open: that would close it.
    if (!IsOurMenu(s, desktop::ActiveWindow(s->desktop)) && PlayerAnswers(s)) {
        desktop::Activate(s->desktop, s->player.window);
    }
    s->person.knownForeground = desktop::ActiveWindow(s->desktop);
    desktop::WatchDesk(s->desktop, true);
    desktop::PointerAt(s->desktop, &s->person.lastCursor.x, &s->person.lastCursor.y);
    // Where every change of the player's is told, no look stands in for one.
    if (desktop::Can(s->desktop).playerChangesSure) {
        s->told.playerHeard = true;
        s->told.locationSeen = true;
    }

    // The window's passes; with --follow, a new window of the player's that replaces it goes
    // on with the same black.
    s->told.woken = true;
    for (;;) {
        ServeTheWindow(s);
        const SessionSettings& o = *s->settings;
        if (!o.follow || o.query == nullptr || StopNow(s) ||
            desktop::Exists(s->desktop, s->player.window)) {
            break;
        }
        const desktop::WindowId next = NewWindowOfThePlayer(s);
        if (next == 0 || !TakeNewWindow(s, next)) break;
        s->told.woken = true;
    }

    PutDesktopBack(s);
    PutText(s->out, "finished ...\n");
    desktop::EndChanges(s->desktop);
}

void PressHotkey(Session* s) {
    ++s->hotkey.presses;
    s->told.woken = true;
}

// ---- The end

void CloseSession(Session* s) {
    desktop::TrimPadding(s->desktop, 0);
    TakeInWhatCame(s);
    desktop::WatchPlayer(s->desktop, 0);
    desktop::WatchDesk(s->desktop, false);
    WatchTheMouse(s, false);
    ReleasePlayer(s);
    if (s->hotkey.grabbed) desktop::ReleaseKey(s->desktop);
    s->hotkey.grabbed = false;
    // The lines said so far go out first: a close of the console ends the process once its
    // handler returns.
    if (s->stopsCaught) desktop::LetStopsGo(s->desktop);
    s->stopsCaught = false;
}
