#include "deskrun/deskrun.h"

#include "deskrun/blackout_run.h"
#include "deskrun/resident.h"

#include "desktop/player_lookup.h"
#include "desktop/screens.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "session/session.h"
#include "session/tray_menu.h"

namespace {

// What the resident's menu and hotkey need while no movie plays, and the movie's session while
// one does.
struct DeskRun {
    desktop::Desk* desk = nullptr;
    const DeskRunSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
    int32_t runOn = 0;  // the monitor a movie is on
    bool aside = false;  // its black stepped aside
    Session* session = nullptr;
};

// A resident looks for players at each new window, and this often besides (a title that
// changes to match).
constexpr int32_t kWatchLookMs = 2000;

DeskRun& RunOf(intptr_t user) { return *reinterpret_cast<DeskRun*>(user); }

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
uint32_t DoCommand(DeskRun* r, uint32_t command, TrayState state) {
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

uint32_t TakeCommand(DeskRun* r, TrayState state) {
    return DoCommand(r, desktop::TakeTrayCommand(r->desk), state);
}

// The hotkey, the resident's while no movie or blackout has it.
void GrabHotkey(DeskRun* r) {
    GrabHotkey(r->desk, r->settings->session.hotkey, r->settings->hotkeyWarned, r->err);
}

// During a movie the menu is the movie's as it opens: step aside, or the black again, as the
// hotkey does.
void OnMovieMenuOpening(intptr_t user) {
    DeskRun* r = &RunOf(user);
    r->aside = r->session->black.aside;
    r->runOn = r->session->runOn;
    SetTrayFor(r, TrayState::Movie);
}

void OnMoviePicked(uint32_t command, intptr_t user) {
    DeskRun* r = &RunOf(user);
    const bool aside = r->session->black.aside;
    command = DoCommand(r, command, TrayState::Movie);
    if ((command == kAsideCommand && !aside) || (command == kBlackAgainCommand && aside)) {
        PressHotkey(r->session);
    }
}

// The player found by a pattern is the player while its title matches one.
bool StillMatches(desktop::WindowId player, intptr_t user) {
    const DeskRun* r = &RunOf(user);
    desktop::WindowFacts facts;
    return desktop::Facts(r->desk, player, &facts) &&
           MatchesAPattern(r->settings->query, facts.title);
}

// With --follow, a player that replaces its window (mplayer, at each file and each loop): a
// shown window of its process that the query takes; 0 when none.
desktop::WindowId NewWindowOf(uint32_t process, intptr_t user) {
    const DeskRun* r = &RunOf(user);
    return FirstPlayerWhere(r->desk, r->settings->query, [r, process](desktop::WindowId w) {
        desktop::WindowFacts facts;
        return desktop::Facts(r->desk, w, &facts) && facts.process == process && facts.shown;
    });
}

}  // namespace

int PlayOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    MonitorSet monitors;
    if (!ReadScreens(desk, settings.monitorListPath, &monitors, err)) return -1;
    TargetArea area;
    if (!ChooseTargetArea(monitors, settings.session.runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, settings.monitorListPath, out);

    DeskRun run;
    DeskRun* r = &run;
    r->desk = desk;
    r->settings = &settings;
    r->out = out;
    r->err = err;
    SessionSettings movie = settings.session;
    movie.screensFromFile = settings.monitorListPath != nullptr;
    movie.placeOnScreenChange = true;
    movie.hotkeyWarned = settings.hotkeyWarned;
    if (settings.query.byPattern()) {
        movie.stillThePlayer = &StillMatches;
        movie.stillThePlayerUser = reinterpret_cast<intptr_t>(r);
    }
    if (movie.follow) {
        movie.findNewWindow = &NewWindowOf;
        movie.findNewWindowUser = reinterpret_cast<intptr_t>(r);
    }
    // A signal from here on ends the run with everything put back.
    desktop::CatchStops(desk);
    Session session;
    r->session = &session;
    OpenSession(&session, desk, &movie, out, err, &monitors, area);

    desktop::WindowFacts facts;
    std::string title;
    session.player.window = settings.player;
    if (session.player.window != 0 && desktop::Facts(desk, session.player.window, &facts)) {
        title = facts.title;
    } else {
        session.player.window = LookUpPlayer(desk, settings.query,
                                             settings.waitForPlayerSeconds, out, err, &title);
    }
    if (session.player.window == 0) {
        StopListening(&session);
        return -1;
    }
    if (settings.query.byPattern()) PutText(out, ("player: '" + title + "'\n").c_str());
    PlacementResult placement;
    if (!BeginServing(&session, settings.borderless, &placement)) return -1;
    const desktop::TrayTarget tray{&OnMovieMenuOpening, nullptr, &OnMoviePicked,
                                   reinterpret_cast<intptr_t>(r)};
    if (settings.tray) {
        OnMovieMenuOpening(reinterpret_cast<intptr_t>(r));
        desktop::HearTrayOn(desk, &tray);
    }
    WaitForPlayerToEnd(&session, placement);
    if (settings.tray) desktop::HearTrayOn(desk, nullptr);
    if (settings.movieEnded != nullptr) *settings.movieEnded = session.player.movieEnded;
    CloseSession(&session);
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
