#include "deskrun/deskrun.h"

#include "deskrun/blackout_run.h"
#include "deskrun/resident.h"
#include "desktop/player_lookup.h"
#include "desktop/screens.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "session/session.h"

namespace {

// What the movie's session asks of the run: the player's query.
struct DeskRun {
    desktop::Desk* desk = nullptr;
    const PlayerQuery* query = nullptr;
};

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

// The player found by a pattern is the player while its title matches one.
bool StillMatches(desktop::WindowId player, intptr_t user) {
    const DeskRun* r = &RunOf(user);
    desktop::WindowFacts facts;
    return desktop::Facts(r->desk, player, &facts) &&
           MatchesAPattern(*r->query, facts.title);
}

// With --follow, a player that replaces its window (mplayer, at each file and each loop): a
// shown window of its process that the query takes; 0 when none.
desktop::WindowId NewWindowOf(uint32_t process, intptr_t user) {
    const DeskRun* r = &RunOf(user);
    return FirstPlayerWhere(r->desk, *r->query, [r, process](desktop::WindowId w) {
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

    MovieRun* given = settings.movie;
    DeskRun run;
    DeskRun* r = &run;
    r->desk = desk;
    // The resident's query passes over the players it serves already.
    r->query = given != nullptr && given->query != nullptr ? given->query : &settings.query;
    SessionSettings movie = settings.session;
    if (given != nullptr) movie.hotkey = given->hotkey;
    movie.screensFromFile = settings.monitorListPath != nullptr;
    movie.placeOnScreenChange = true;
    if (r->query->byPattern()) {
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
    OpenSession(&session, desk, &movie, out, err, &monitors, area);

    std::string title;
    session.player.window = given != nullptr ? given->player : 0;
    if (session.player.window != 0 && desktop::Exists(desk, session.player.window)) {
        title = given->title;
    } else {
        // Gone before its run began: another is looked up (once for the resident).
        const int32_t seconds = given != nullptr ? 0 : settings.waitForPlayerSeconds;
        session.player.window = LookUpPlayer(desk, *r->query, seconds, out, err, &title);
    }
    if (session.player.window == 0) {
        StopListening(&session);
        return -1;
    }
    if (r->query->byPattern()) PutText(out, ("player: '" + title + "'\n").c_str());
    PlacementResult placement;
    if (!BeginServing(&session, settings.borderless, &placement)) return -1;
    if (given != nullptr) given->session = &session;
    WaitForPlayerToEnd(&session, placement);
    if (given != nullptr) {
        given->session = nullptr;
        given->movieEnded = session.player.movieEnded;
    }
    CloseSession(&session);
    return 0;
}

namespace {

BlackoutSettings BlackoutOf(const DeskRunSettings& settings) {
    BlackoutSettings black;
    black.session = settings.session;
    black.runOnGiven = settings.runOnGiven;
    black.monitorListPath = settings.monitorListPath;
    return black;
}

// The runs the resident makes, from the command line's settings.
struct ResidentRuns {
    desktop::Desk* desk = nullptr;
    const DeskRunSettings* settings = nullptr;
    FILE* out = nullptr;
    FILE* err = nullptr;
};

const ResidentRuns& RunsOf(intptr_t user) { return *reinterpret_cast<const ResidentRuns*>(user); }

// The resident gives a movie's run the player found, the hotkey and its query.
int PlayFor(MovieRun* movie, intptr_t user) {
    const ResidentRuns& runs = RunsOf(user);
    DeskRunSettings each = *runs.settings;
    each.movie = movie;
    return PlayOnDesk(runs.desk, each, runs.out, runs.err);
}

int BlackOutFor(const Hotkey& hotkey, const BlackoutWatch* watch, intptr_t user) {
    const ResidentRuns& runs = RunsOf(user);
    BlackoutSettings black = BlackoutOf(*runs.settings);
    black.session.hotkey = hotkey;
    return RunBlackout(runs.desk, black, watch, runs.out, runs.err);
}

}  // namespace

int BlackoutOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    return RunBlackout(desk, BlackoutOf(settings), nullptr, out, err);
}

int WatchOnDesk(desktop::Desk* desk, const DeskRunSettings& settings, FILE* out, FILE* err) {
    if (!ClaimResident(desk, err)) return -1;
    ResidentSettings resident;
    resident.query = settings.query;
    resident.hotkey = settings.session.hotkey;
    resident.runOn = settings.session.runOn;
    resident.tray = settings.tray;
    resident.noTrayError = "error: --tray needs a notification area (an XEmbed system tray), "
                           "and this desktop has none\n";
    resident.play = &PlayFor;
    resident.blackout = &BlackOutFor;
    const ResidentRuns runs{desk, &settings, out, err};
    resident.user = reinterpret_cast<intptr_t>(&runs);
    const int status = RunResident(desk, resident, out, err);
    ReleaseResident(desk);
    return status;
}
