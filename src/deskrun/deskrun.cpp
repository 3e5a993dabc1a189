#include "deskrun/deskrun.h"

#include "deskrun/blackout_run.h"
#include "deskrun/resident.h"

#include "desktop/placing.h"
#include "desktop/player_lookup.h"
#include "desktop/screens.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "padding/covers.h"
#include "padding/layout.h"
#include "placement/fitting.h"
#include "placement/passes.h"
#include "session/follow.h"
#include "session/hotkey.h"
#include "session/target.h"
#include "session/tray_menu.h"
#include "values/geometry.h"

namespace {

// A placement that follows the player pauses this little between its passes: the window
// manager answers a move within a few milliseconds.
constexpr uint32_t kFollowPauseMs = 40;
// How long a player whose window went may take to make the next one (mplayer: 7 ms).
constexpr uint64_t kNewWindowMs = 1000;
constexpr int32_t kNewWindowLookMs = 50;

// What the run changed on the desktop, to put back.
struct DeskRun {
    desktop::Desk* desk = nullptr;
    const DeskRunSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    MonitorSet monitors;
    TargetArea area;
    PlayerBox box;
    desktop::WindowId player = 0;
    uint32_t process = 0;              // the player's, as its window says
    uint32_t pauseMs = kPassPauseMs;   // between the passes
    FittedSize movie;                  // the shape the passes fit
    FollowState follow;
    std::vector<PaddingEntry> layout;  // the black's rectangles, without their lines
    desktop::SavedFrame frame;
    bool frameTaken = false;
    bool wasMaximized = false;         // maximized again at the end
    int32_t runOn = 0;                 // the target; monitor 0 while the one asked for is gone
    bool minimized = false;
    bool aside = false;                // stepped aside by the hotkey
    bool behind = false;                // the black below another program's window
    desktop::WindowId behindOf = 0;
    bool cursorHidden = false;
    bool motionSeen = false;  // the mouse moved since the start
    uint64_t lastMotionMs = 0;
    TitleState title;         // found by a pattern: whether its title stopped matching
    bool movieEnded = false;  // it did, for long enough
};

// A resident looks for players at each new window, and this often besides (a title that
// changes to match).
constexpr int32_t kWatchLookMs = 2000;

// --borderless: the frame as it was, then off; false when there is none to put back.
bool TakeTheFrameOff(desktop::Desk* desk, desktop::WindowId window, desktop::SavedFrame* saved) {
    return desktop::ReadFrame(desk, window, saved) && desktop::TakeFrameOff(desk, *saved);
}

DeskRun& RunOf(intptr_t user) { return *reinterpret_cast<DeskRun*>(user); }

// Waits for that long unless a signal ends the run.
void PauseFor(desktop::Desk* desk, uint32_t milliseconds) {
    const uint64_t end = desktop::NowMs(desk) + milliseconds;
    while (!desktop::StopCaught(desk)) {
        const uint64_t now = desktop::NowMs(desk);
        if (now >= end) return;
        desktop::Wait(desk, 0, int32_t(end - now));
    }
}

void PauseOnDesk(intptr_t user) { PauseFor(RunOf(user).desk, RunOf(user).pauseMs); }

// The first window the query takes, topmost first, that accept takes too; 0 when none.
template <typename Accept>  // bool accept(desktop::WindowId window)
desktop::WindowId FirstPlayerWhere(desktop::Desk* desk, PlayerQuery query, Accept accept) {
    std::string title;
    for (desktop::WindowId window; (window = desktop::FindPlayer(desk, query, &title));) {
        if (accept(window)) return window;
        query.passedOver.push_back(PlayerQuery::Passed{window, 0});
    }
    return 0;
}

void StepBehindIfAsked(DeskRun* r) {
    if (r->behind) desktop::StepCoversBehind(r->desk, r->behindOf);
}

void ShowCovers(DeskRun* r) {
    if (r->aside) return;  // laid again when the hotkey brings the black back
    LayCovers(r->desk, r->layout, nullptr, r->err);
    StepBehindIfAsked(r);  // new covers are mapped on top
}

void RemoveCovers(DeskRun* r) { desktop::TrimCovers(r->desk, 0); }

void HidePanels(DeskRun* r) {
    if (r->settings->session.hideTaskbar) desktop::HidePanels(r->desk);
}

void ShowPanels(DeskRun* r) { desktop::ShowPanels(r->desk, false); }

bool Paused(const DeskRun* r) { return r->settings->paused != nullptr && *r->settings->paused; }

void SetTrayFor(DeskRun* r, TrayState state) {
    if (!r->settings->tray) return;
    const bool paused = Paused(r);
    std::vector<desktop::TrayItem> items;
    for (const TrayEntry& entry : ResidentMenu(state, paused, r->aside, true)) {
        items.push_back({entry.command, entry.label, entry.enabled});
    }
    desktop::SetTrayMenu(r->desk, items);
    if (state == TrayState::Movie) {
        desktop::SetTrayTip(r->desk, PlayingTip(r->runOn));
    } else if (state == TrayState::Waiting) {
        desktop::SetTrayTip(r->desk, WaitingTip(paused));
    }
}

// The menu's commands that every run takes the same way: Exit ends as Ctrl+C does, Pause and
// Resume are the resident's (a movie being served plays on). Gives the run's own command, or 0.
uint32_t TakeCommand(DeskRun* r, TrayState state) {
    const uint32_t command = desktop::TakeTrayCommand(r->desk);
    if (command == kExitCommand) {
        desktop::RequestStop(r->desk);
        return 0;
    }
    if ((command == kPauseCommand || command == kResumeCommand) && r->settings->paused != nullptr) {
        const bool pause = command == kPauseCommand;
        if (*r->settings->paused == pause) return 0;
        *r->settings->paused = pause;
        PutText(r->out, pause ? "paused: no new player until Resume\n" : "resumed\n");
        SetTrayFor(r, state);
        return 0;
    }
    return command;
}

// Hidden always, never, or once the mouse has been still for the time asked; shown from its
// first motion.
bool CursorToBeHidden(const DeskRun* r) {
    const int32_t autohide = r->settings->session.cursorAutohideMs;
    if (autohide == kCursorNeverHidden) return false;
    if (autohide == kCursorAlwaysHidden || !r->motionSeen) return true;
    return desktop::NowMs(r->desk) - r->lastMotionMs >= uint64_t(autohide);
}

void SetCursorHidden(DeskRun* r, bool hidden) {
    if (hidden == r->cursorHidden) return;
    if (hidden) {
        r->cursorHidden = desktop::HideCursor(r->desk);
    } else {
        desktop::ShowCursor(r->desk);
        r->cursorHidden = false;
    }
    // Motion is heard only while it would show the cursor.
    desktop::WatchMotion(r->desk, r->cursorHidden &&
                                      r->settings->session.cursorAutohideMs != kCursorAlwaysHidden);
}

// How long until the cursor is to hide; negative: no limit.
int32_t CursorDueIn(const DeskRun* r) {
    const int32_t autohide = r->settings->session.cursorAutohideMs;
    if (r->cursorHidden || r->minimized || r->aside || autohide <= 0) return -1;
    const uint64_t still = desktop::NowMs(r->desk) - r->lastMotionMs;
    return still >= uint64_t(autohide) ? 0 : int32_t(uint64_t(autohide) - still);
}

void PutDesktopBack(DeskRun* r) {
    RemoveCovers(r);
    ShowPanels(r);
    SetCursorHidden(r, false);
    if (r->frameTaken) {
        desktop::PutFrameBack(r->desk, r->frame);
        r->frameTaken = false;
    }
    if (r->wasMaximized && desktop::Exists(r->desk, r->player) &&
        !desktop::Minimized(r->desk, r->player)) {
        desktop::Maximize(r->desk, r->player);
    }
}

uint32_t Clock(DeskRun* r) { return uint32_t(desktop::NowMs(r->desk)); }

PlacementResult Place(DeskRun* r, const FittedSize* movie) {
    const SessionSettings& o = r->settings->session;
    return PlaceWindow(r->desk, r->player, r->area, r->box, o.align, r->out,
                       PassPause{&PauseOnDesk, reinterpret_cast<intptr_t>(r)}, movie, true);
}

// The black laid around the movie where it measures, its lines written.
void LayBlack(DeskRun* r, const PlayerMeasure& measure) {
    const SessionSettings& o = r->settings->session;
    PutText(r->out, "adding black padding windows ...\n");
    std::vector<PaddingEntry> entries =
        ComputePaddingLayout(r->area, r->box, measure, o.align, r->monitors.monitors,
                             o.keepRunning, r->runOn);
    for (const PaddingEntry& entry : entries) WritePaddingLine(entry, r->out);
    // The rectangles alone: the names point into monitors that a display change replaces.
    for (PaddingEntry& entry : entries) entry.line = entry.monitorName = nullptr;
    r->layout = entries;
    ShowCovers(r);  // those there are moved in place: what lies beneath never shows
}

void PlaceAgain(DeskRun* r) {
    r->pauseMs = kFollowPauseMs;
    PlacementResult placement = Place(r, &r->movie);
    r->pauseMs = kPassPauseMs;
    LayBlack(r, placement.measure);
    FollowDone(&r->follow, placement.measure, Clock(r));
}

// --follow: the player moved or resized by someone else is fitted again (a client of another
// size is a new file's shape); gives how soon to look again, negative for no sooner than the
// next change.
int32_t Follow(DeskRun* r) {
    PlayerMeasure now = desktop::MeasureWindow(r->desk, r->player);
    switch (DecideFollow(&r->follow, now, Clock(r), desktop::BeingMoved(r->desk, r->player))) {
    case FollowAction::None: break;
    case FollowAction::Wait: return int32_t(kFollowSettleMs);
    case FollowAction::Place:
        if (now.clientWidth != r->follow.known.clientWidth ||
            now.clientHeight != r->follow.known.clientHeight) {
            r->movie = FittedSize{now.clientWidth, now.clientHeight};
        }
        PlaceAgain(r);
        break;
    case FollowAction::LayOnly:
        PrintMeasure(now, r->out);
        LayBlack(r, now);
        FollowDone(&r->follow, now, Clock(r));
        break;
    }
    return -1;
}

// A display change: the monitors read again; whether they differ (then the target area is the
// one asked for, or monitor 0 when that went).
bool TakeInTheScreens(DeskRun* r) {
    return TakeInScreenChanges(r->desk, r->settings->monitorListPath, r->settings->session,
                               r->out, r->err, &r->monitors, &r->runOn, &r->area, &r->box);
}

// A player found by a pattern that names its window otherwise (back to its own name after the
// film) has ended its movie: the run ends as if it had closed. Gives how soon to look again,
// negative for no sooner than the next rename.
int32_t FollowTitle(DeskRun* r) {
    desktop::WindowFacts facts;
    if (!desktop::Facts(r->desk, r->player, &facts)) return -1;  // gone: the wait says so
    const int32_t due =
        FollowTitle(&r->title, MatchesAPattern(r->settings->query, facts.title), Clock(r));
    if (due == 0) r->movieEnded = true;
    return due > 0 ? due : -1;
}

// The hotkey, the run's while it lasts.
void GrabHotkey(DeskRun* r) {
    GrabHotkey(r->desk, r->settings->session.hotkey, r->settings->hotkeyWarned, r->err);
}

// With --follow, a player that replaces its window (mplayer, at each file and each loop):
// a new window of its process that the run takes, within a second; 0 when none comes.
desktop::WindowId NewWindowOfThePlayer(DeskRun* r) {
    if (r->process == 0) return 0;
    const uint64_t end = desktop::NowMs(r->desk) + kNewWindowMs;
    for (;;) {
        PlayerQuery query = r->settings->query;
        query.passedOver.push_back(PlayerQuery::Passed{r->player, 0});
        const desktop::WindowId next = FirstPlayerWhere(r->desk, query, [r](desktop::WindowId w) {
            desktop::WindowFacts facts;
            return desktop::Facts(r->desk, w, &facts) && facts.process == r->process &&
                   facts.shown;
        });
        if (next != 0) return next;
        const uint64_t now = desktop::NowMs(r->desk);
        if (now >= end || desktop::StopCaught(r->desk)) return 0;
        const uint64_t left = end - now;
        desktop::Wait(r->desk, 0, left < uint64_t(kNewWindowLookMs) ? int32_t(left)
                                                                    : kNewWindowLookMs);
    }
}

// The new window is the player from now on: its frame off as the old one's was, placed with
// its own shape, the black moved to it.
void TakeNewWindow(DeskRun* r, desktop::WindowId window) {
    PutText(r->out, "MPlayer made a new window: placed again\n");
    desktop::ReleaseMark(r->desk, desktop::ServedMarkName(r->player));
    r->player = window;
    desktop::ClaimMark(r->desk, desktop::ServedMarkName(window));
    r->title = TitleState{};
    r->frameTaken = false;
    if (r->settings->borderless) r->frameTaken = TakeTheFrameOff(r->desk, window, &r->frame);
    desktop::WindowFacts facts;
    if (desktop::Facts(r->desk, window, &facts) && facts.client.width > 0 &&
        facts.client.height > 0) {
        r->movie = FittedSize{facts.client.width, facts.client.height};
    }
    r->follow.placementsInARow = 0;
    PlaceAgain(r);
    desktop::RaiseCovers(r->desk);
}

// A program the person brought forward shows over the black (just below its window, above
// everything else); the player in front again puts the black over everything. Velmora never
// takes the foreground back. A line says each change.
void FollowForeground(DeskRun* r) {
    const desktop::WindowId active = desktop::ActiveWindow(r->desk);
    if (active == 0 || r->minimized || r->aside) return;
    desktop::WindowFacts facts;
    if (active == r->player) {
        if (!r->behind) return;
        r->behind = false;
        r->behindOf = 0;
        desktop::RaiseCovers(r->desk);
        PutText(r->out, "MPlayer is in front again\n");
    } else if (desktop::Facts(r->desk, active, &facts) && !facts.dock) {
        if (!r->behind) PutText(r->out, "another program is in front: black windows behind it\n");
        r->behind = true;
        r->behindOf = active;
        desktop::StepCoversBehind(r->desk, active);
    }
}

// Minimized, the player leaves the screens to the user; back, the black, the panels and the
// cursor return. A line says each change.
void FollowMinimize(DeskRun* r, bool minimized) {
    if (minimized == r->minimized) return;
    r->minimized = minimized;
    if (minimized) {
        PutText(r->out, "MPlayer is minimized: padding hidden\n");
        r->behind = false;
        r->behindOf = 0;
        RemoveCovers(r);
        ShowPanels(r);
        SetCursorHidden(r, false);
    } else {
        PutText(r->out, "MPlayer is back\n");
        ShowCovers(r);
        if (!r->aside) HidePanels(r);
        r->motionSeen = false;
        SetCursorHidden(r, CursorToBeHidden(r));
    }
}

// The hotkey steps the black aside (the panels and the cursor shown) and brings it back.
void StepAside(DeskRun* r) {
    r->aside = !r->aside;
    if (r->aside) {
        RemoveCovers(r);
        ShowPanels(r);
        SetCursorHidden(r, false);
        PutText(r->out, "black windows put aside by the hotkey\n");
        return;
    }
    PutText(r->out, "black windows back\n");
    if (r->minimized) return;  // they come with the player
    ShowCovers(r);
    HidePanels(r);
}

void WaitForTheEnd(DeskRun* r) {
    PutText(r->out, "done. waiting for MPlayer to finish\n");
    desktop::RaiseCovers(r->desk);
    // The movie in front once, as the run begins (the terminal that started it had the keys).
    desktop::Activate(r->desk, r->player);
    HidePanels(r);
    SetCursorHidden(r, CursorToBeHidden(r));
    const bool follow = r->settings->session.follow;
    const bool byPattern = r->settings->query.byPattern();
    int32_t followSoon = -1;
    // The title as the wait begins: a rename during the placement's pauses went to their waits.
    int32_t titleSoon = byPattern ? FollowTitle(r) : -1;
    SetTrayFor(r, TrayState::Movie);
    for (;;) {
        int32_t due = CursorDueIn(r);
        for (int32_t soon : {followSoon, titleSoon}) {
            if (soon >= 0 && (due < 0 || soon < due)) due = soon;
        }
        desktop::Happened what = desktop::Wait(r->desk, r->player, due);
        if (desktop::StopCaught(r->desk) || what == desktop::Happened::Stop) break;
        if (what == desktop::Happened::Gone) {
            desktop::WindowId next = follow ? NewWindowOfThePlayer(r) : 0;
            if (next == 0) break;
            TakeNewWindow(r, next);
            continue;
        }
        if (byPattern && (what == desktop::Happened::Changed ||
                          (what == desktop::Happened::Nothing && titleSoon >= 0))) {
            titleSoon = FollowTitle(r);
            if (r->movieEnded) break;
        }
        if (what == desktop::Happened::Minimized) FollowMinimize(r, true);
        if (what == desktop::Happened::Shown) FollowMinimize(r, false);
        if (what == desktop::Happened::ScreensChanged && TakeInTheScreens(r) && !r->minimized)
            PlaceAgain(r);
        if (what == desktop::Happened::Foreground) FollowForeground(r);
        if (what == desktop::Happened::Hotkey) StepAside(r);
        if (what == desktop::Happened::TrayCommand) {
            const uint32_t command = TakeCommand(r, TrayState::Movie);
            if ((command == kAsideCommand && !r->aside) ||
                (command == kBlackAgainCommand && r->aside)) {
                StepAside(r);
            }
        }
        if (what == desktop::Happened::Hotkey || what == desktop::Happened::TrayCommand)
            SetTrayFor(r, TrayState::Movie);
        if (follow && !r->minimized && !r->aside &&
            (what == desktop::Happened::Changed ||
             (what == desktop::Happened::Nothing && followSoon >= 0))) {
            followSoon = Follow(r);
        }
        if (what == desktop::Happened::Motion) {
            r->motionSeen = true;
            r->lastMotionMs = desktop::NowMs(r->desk);
            SetCursorHidden(r, false);
        }
        if (!r->minimized && !r->aside) SetCursorHidden(r, CursorToBeHidden(r));
    }
    PutDesktopBack(r);
    PutText(r->out, "finished ...\n");
}

}  // namespace

namespace {

// A run's start on the desktop: its streams and the monitors (a list file's or the desktop's);
// false after the error line.
bool OpenRun(DeskRun* r, desktop::Desk* desk, const DeskRunSettings& settings, FILE* out,
             FILE* err) {
    r->desk = desk;
    r->settings = &settings;
    r->out = out;
    r->err = err;
    return ReadScreens(desk, settings.monitorListPath, &r->monitors, err);
}

}  // namespace

int PlayOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    DeskRun run;
    DeskRun* r = &run;
    if (!OpenRun(r, desk, settings, out, err)) return -1;
    const SessionSettings& o = settings.session;
    r->runOn = o.runOn;
    if (!ChooseTargetArea(r->monitors, r->runOn, &r->area, err)) return -1;
    PrintMonitorReport(r->monitors, settings.monitorListPath, out);
    r->box = ComputePlayerBox(r->area, o.maxWidth, o.maxHeight);

    desktop::CatchStops(desk);
    GrabHotkey(r);
    desktop::WindowFacts facts;
    r->player = settings.player;
    if (r->player == 0 || !desktop::Facts(desk, r->player, &facts)) {
        std::string title;
        r->player = LookUpPlayer(desk, settings.query, settings.waitForPlayerSeconds, out, err,
                                 &title);
        if (r->player != 0) desktop::Facts(desk, r->player, &facts);
    }
    if (r->player == 0) {
        desktop::ReleaseKey(desk);
        return -1;
    }
    if (settings.query.byPattern()) PutText(out, ("player: '" + facts.title + "'\n").c_str());
    // One Velmora per player: two would each cover the other's movie.
    if (uint32_t holder = desktop::ClaimMark(desk, desktop::ServedMarkName(r->player))) {
        Print(err, "error: MPlayer is served by another Velmora (process %u)\n", holder);
        desktop::ReleaseKey(desk);
        return -1;
    }

    r->process = facts.process;
    // Maximized, the window manager holds it where it is; minimized, it is not on the screen:
    // restored first, and one that was maximized (also under its minimize) is at the end.
    r->wasMaximized = desktop::Maximized(desk, r->player);
    if (r->wasMaximized || desktop::Minimized(desk, r->player)) desktop::Restore(desk, r->player);
    if (settings.borderless) r->frameTaken = TakeTheFrameOff(desk, r->player, &r->frame);
    PlacementResult placement = Place(r, nullptr);
    r->movie = placement.movie;
    LayBlack(r, placement.measure);
    FollowDone(&r->follow, placement.measure, Clock(r));
    WaitForTheEnd(r);
    if (settings.movieEnded != nullptr) *settings.movieEnded = r->movieEnded;
    desktop::ReleaseMark(desk, desktop::ServedMarkName(r->player));
    desktop::ReleaseKey(desk);
    return 0;
}

int BlackoutOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    BlackoutSettings black;
    black.session = settings.session;
    black.runOnGiven = settings.runOnGiven;
    black.monitorListPath = settings.monitorListPath;
    black.hotkeyWarned = settings.hotkeyWarned;
    if (settings.players == nullptr) return RunBlackout(desk, black, nullptr, out, err);
    // The resident's: its menu, and a player that comes, end it too.
    DeskRun run;
    run.desk = desk;
    run.settings = &settings;
    run.out = out;
    run.err = err;
    SetTrayFor(&run, TrayState::Blackout);
    BlackoutWatch watch;
    watch.lookMs = kWatchLookMs;
    watch.user = reinterpret_cast<intptr_t>(&run);
    watch.ends = [](desktop::Happened what, intptr_t user) {
        DeskRun* r = &RunOf(user);
        if (what == desktop::Happened::TrayCommand) {
            return TakeCommand(r, TrayState::Blackout) == kLightCommand;
        }
        ResidentPlayers* players = r->settings->players;
        if (what == desktop::Happened::ScreensChanged) players->screensChanged = true;
        std::string title;
        return !Paused(r) &&
               (what == desktop::Happened::WindowsChanged || what == desktop::Happened::Nothing) &&
               LookForPlayer(r->desk, players, &title) != 0;
    };
    return RunBlackout(desk, black, &watch, out, err);
}

int WatchOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    // One resident at a time: two would serve each player twice.
    if (uint32_t holder = desktop::ClaimMark(desk, desktop::ResidentMarkName())) {
        Print(err, "error: another Velmora already watches for players (process %u)\n", holder);
        return -1;
    }
    desktop::CatchStops(desk);
    bool warned = false;
    bool paused = false;
    DeskRunSettings each = settings;
    each.waitForPlayerSeconds = 0;
    each.hotkeyWarned = &warned;
    each.paused = &paused;
    ResidentPlayers players;
    players.query = settings.query;
    each.players = &players;
    DeskRun watch;  // for the hotkey and the menu while no movie plays
    watch.desk = desk;
    watch.settings = &each;
    watch.out = out;
    watch.err = err;
    watch.runOn = settings.session.runOn;
    if (settings.tray && !desktop::ShowTrayIcon(desk, "waiting for MPlayer")) {
        PutText(err, "error: --tray needs a notification area (an XEmbed system tray), and this "
                     "desktop has none\n");
        desktop::ReleaseMark(desk, desktop::ResidentMarkName());
        return -1;
    }
    while (!desktop::StopCaught(desk)) {
        PutText(out, "waiting for MPlayer ...\n");
        SetTrayFor(&watch, TrayState::Waiting);
        GrabHotkey(&watch);
        desktop::WatchNewWindows(desk, true);
        desktop::WindowId player = 0;
        bool blackout = false;
        while (!desktop::StopCaught(desk)) {
            std::string title;
            player = paused ? 0 : LookForPlayer(desk, &players, &title);
            if (player != 0) break;
            desktop::Happened what = desktop::Wait(desk, 0, kWatchLookMs);
            if (what == desktop::Happened::ScreensChanged) players.screensChanged = true;
            if (what == desktop::Happened::Hotkey ||
                (what == desktop::Happened::TrayCommand &&
                 TakeCommand(&watch, TrayState::Waiting) == kBlackOutCommand)) {
                blackout = true;
                break;
            }
        }
        desktop::WatchNewWindows(desk, false);
        desktop::ReleaseKey(desk);
        if (desktop::StopCaught(desk)) break;
        if (blackout) {
            BlackoutOnDesk(desk, each, out, err);
            continue;
        }
        each.player = player;
        each.query = players.query;  // should the window go first, no served one is looked up
        bool movieEnded = false;
        each.movieEnded = &movieEnded;
        const int status = PlayOnDesk(desk, each, out, err);
        each.player = 0;
        each.movieEnded = nullptr;
        PassOver(desk, &players, player, RunEnd{status, false, movieEnded});
    }
    desktop::RemoveTrayIcon(desk);
    desktop::ReleaseMark(desk, desktop::ResidentMarkName());
    return 0;
}
