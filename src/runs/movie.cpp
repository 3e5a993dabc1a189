#include "runs/movie.h"

#include "io/output.h"
#include "monitors/monitor_set.h"
#include "runs/player_lookup.h"
#include "runs/screens.h"
#include "runs/session.h"

namespace {

// A player that does not answer cannot be placed (every move waits for its thread): it gets a
// few seconds, looked at this often, what comes meanwhile taken in.
constexpr uint64_t kAnswerWaitMs = 5000;
constexpr uint32_t kAnswerLookMs = 100;

bool WaitUntilAnswers(Session* s) {
    const uint64_t start = desktop::NowMs(s->desktop);
    while (!desktop::Answers(s->desktop, s->player.window)) {
        if (desktop::NowMs(s->desktop) - start >= kAnswerWaitMs || StopNow(s)) return false;
        desktop::Event e = desktop::Wait(s->desktop, int32_t(kAnswerLookMs));
        if (e.what != desktop::Happened::Stop) TakeIn(s, e);
    }
    return true;
}

// The player's window, found by the resident (when it is still there) or looked up now.
desktop::WindowId ThePlayer(Session* s, const MovieSettings& settings, MovieRun* movie,
                            const PlayerQuery& query) {
    if (movie->player != 0 && desktop::Exists(s->desktop, movie->player)) return movie->player;
    // Gone before its run began: another is looked up (once for the resident).
    const int32_t seconds = movie->player != 0 ? 0 : settings.waitForPlayerSeconds;
    return LookUpPlayer(s, query, seconds, &movie->title);
}

int ServeTheMovie(desktop::Desk* desk, const MovieSettings& settings, MovieRun* movie,
                  FILE* out, FILE* err) {
    MonitorSet monitors;
    if (!ReadScreens(desk, settings.monitorListPath, &monitors, err)) return -1;
    TargetArea area;
    if (!ChooseTargetArea(monitors, settings.session.runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, settings.monitorListPath, out);

    // The resident's query passes over the players it serves already.
    const PlayerQuery& query = movie->query != nullptr ? *movie->query : settings.query;
    SessionSettings session = settings.session;
    if (movie->query != nullptr) session.hotkey = movie->hotkey;  // the resident's to give
    session.screensFromFile = settings.monitorListPath != nullptr;
    session.query = &query;
    session.resident = movie->resident;
    // A display change from here on is told: while waiting for the player, during the
    // placement and the wait.
    Session s;
    OpenSession(&s, desk, &session, out, err, &monitors, area);
    s.player.window = ThePlayer(&s, settings, movie, query);
    if (s.player.window == 0) {
        CloseSession(&s);
        return -1;
    }
    if (query.byPattern()) PutUtf8(out, "player: '" + movie->title + "'\n");
    if (!WaitUntilAnswers(&s)) {
        PutText(err, "error: MPlayer does not answer\n");
        movie->playerHung = true;
        CloseSession(&s);
        return -1;
    }
    PlacementResult placement;
    if (!BeginServing(&s, settings.borderless, &placement)) {
        CloseSession(&s);
        return -1;
    }
    movie->session = &s;
    WaitForPlayerToEnd(&s, placement);
    movie->session = nullptr;
    movie->movieEnded = s.player.movieEnded;
    CloseSession(&s);
    return 0;
}

}  // namespace

int RunMovie(desktop::Desk* desk, const MovieSettings& settings, MovieRun* movie, FILE* out,
             FILE* err) {
    MovieRun alone;
    // A stop from here on ends the run with everything put back.
    desktop::CatchStops(desk);
    const int status = ServeTheMovie(desk, settings, movie != nullptr ? movie : &alone, out, err);
    desktop::LetStopsGo(desk);
    return status;
}
