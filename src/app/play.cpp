#include "app/play.h"

#include <new>
#include <string>
#include <vector>

#include "desktop/player_lookup.h"
#include "desktop/screens.h"
#include "desktop/win32_desktop.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "platform/platform.h"
#include "session/session.h"
#include "session/settings.h"

std::string WordAsTyped(const char* text, int index, const std::vector<std::string>& unicode,
                        int argc) {
    if (unicode.size() == size_t(argc - 1) && index >= 1) return unicode[size_t(index - 1)];
    return platform::AnsiToUtf8(text);
}

PlayerQuery QueryOf(const RunOptions& options, int argc) {
    PlayerQuery query;
    query.title = options.playerTitle;
    if (options.playerTitlePatterns.empty()) return query;
    std::vector<std::string> unicode = platform::CommandLineArgumentsUtf8();
    for (const TitlePattern& pattern : options.playerTitlePatterns) {
        query.patterns.push_back(WordAsTyped(pattern.text, pattern.index, unicode, argc));
    }
    return query;
}

namespace {

// The player found by a pattern is the player while its title matches one.
bool StillMatches(desktop::WindowId player, intptr_t user) {
    return MatchesAPattern(*reinterpret_cast<const PlayerQuery*>(user),
                           platform::GetWindowTextUtf8(desktop::WindowOf(player)));
}

// What --follow looks for a new window with.
struct NewWindowLookup {
    desktop::Desk* desk = nullptr;
    const PlayerQuery* query = nullptr;
};

// A new window of the player's process that the query takes: the one that replaces the window
// that went. Another program's windows that the query takes too, above it, are passed over.
desktop::WindowId NewWindowOf(uint32_t process, intptr_t user) {
    const NewWindowLookup& lookup = *reinterpret_cast<const NewWindowLookup*>(user);
    PlayerQuery query = *lookup.query;
    std::string title;
    for (;;) {
        const desktop::WindowId found = desktop::FindPlayer(lookup.desk, query, &title);
        if (found == 0) return 0;
        uint32_t owner = 0;
        const uint32_t thread =
            platform::GetWindowThreadProcessId(desktop::WindowOf(found), &owner);
        if (thread == 0) return 0;  // gone meanwhile: the next look sees
        if (owner == process) return found;
        query.passedOver.push_back(PlayerQuery::Passed{found, thread});
    }
}

// A player that does not answer cannot be placed (every move waits for its thread): it gets a
// few seconds, messages served and Ctrl+C heard meanwhile.
constexpr uint32_t kAnswerWaitMs = 5000;
constexpr uint32_t kAnswerLookMs = 100;
bool WaitUntilAnswers(desktop::Desk* desk, desktop::WindowId player) {
    const uint64_t start = desktop::NowMs(desk);
    while (!desktop::Answers(desk, player)) {
        if (desktop::NowMs(desk) - start >= kAnswerWaitMs || desktop::StopCaught(desk))
            return false;
        desktop::Wait(desk, 0, kAnswerLookMs);
    }
    return true;
}

// The run for a movie, in the session that the watch can look at meanwhile.
int PlayIn(Session* s, const RunOptions& options, int argc, FILE* out, FILE* err,
           desktop::Desk* desk, MovieRun* play) {
    Session& session = *s;
    MonitorSet monitors;
    if (!ReadScreens(desk, options.monitorListPath, &monitors, err)) return -1;

    TargetArea area;
    if (!ChooseTargetArea(monitors, options.runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, options.monitorListPath, out);

    SessionSettings settings = SettingsOf(options);
    const PlayerQuery query = QueryOf(options, argc);
    if (query.byPattern()) {
        settings.stillThePlayer = &StillMatches;
        settings.stillThePlayerUser = reinterpret_cast<intptr_t>(&query);
    }
    const NewWindowLookup lookup{desk, &query};
    if (options.follow) {
        settings.findNewWindow = &NewWindowOf;
        settings.findNewWindowUser = reinterpret_cast<intptr_t>(&lookup);
    }
    // A display switched on or off from here on is heard: while waiting for the player, during
    // the placement and the wait.
    OpenSession(&session, desk, &settings, out, err, &monitors, area);

    session.player.window = play->player;
    if (session.player.window == 0) {
        session.player.window =
            LookUpPlayer(desk, query, options.waitForPlayerSeconds, out, err, &play->title);
    }
    if (session.player.window == 0) {
        StopListening(&session);
        return -1;
    }
    if (!options.playerTitlePatterns.empty()) {
        platform::WriteUtf8(out, "player: '" + play->title + "'\n");
    }

    if (!WaitUntilAnswers(desk, session.player.window)) {
        PutText(err, "error: MPlayer does not answer\n");
        play->playerHung = true;
        StopListening(&session);
        return -1;
    }
    PlacementResult placement;
    if (!BeginServing(&session, options.borderless, &placement)) return -1;
    WaitForPlayerToEnd(&session, placement);
    play->logonEnded = session.events.logonEnded;
    play->movieEnded = session.player.movieEnded;
    CloseSession(&session);
    return 0;
}

}  // namespace

int Play(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk,
         MovieRun* movie) {
    Session session;
    movie->session = &session;
    int status = PlayIn(&session, options, argc, out, err, desk, movie);
    movie->session = nullptr;
    return status;
}
