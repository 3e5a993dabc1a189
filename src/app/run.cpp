#include "app/run.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/autostart.h"
#include "app/listings.h"
#include "app/options.h"
#include "base/messages.h"
#include "base/output.h"
#include "lookup/lookup.h"
#include "monitors/enumeration.h"
#include "monitors/monitor_list.h"
#include "monitors/monitor_set.h"
#include "padding/padding_windows.h"
#include "placement/placement.h"
#include "platform/platform.h"
#include "session/guard.h"
#include "session/interruption.h"
#include "session/session.h"
#include "session/settings.h"
#include "session/taskbars.h"

namespace {

// How often --wait-for-player looks for the player's window.
constexpr uint32_t kPlayerLookupIntervalMs = 100;

// A word as the user typed it (a pattern, a path): from the Unicode command line, split by the C runtime's
// own rules, so that no character of it turned into a question mark on the way. Only where
// that split does not agree with the program's arguments, the ANSI one, converted from the
// ANSI code page.
std::string WordAsTyped(const char* text, int index, const std::vector<std::string>& unicode,
                        int argc) {
    if (unicode.size() == size_t(argc - 1) && index >= 1) return unicode[size_t(index - 1)];
    return platform::AnsiToUtf8(text);
}

// What --autostart records: the other words, as the user typed them.
std::vector<std::string> WordsOf(const RunOptions& options, int argc, const char* const* argv) {
    std::vector<std::string> unicode = platform::CommandLineArgumentsUtf8();
    std::vector<std::string> words;
    for (int index : options.autostartWords) {
        words.push_back(WordAsTyped(argv[index], index, unicode, argc));
    }
    return words;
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

// What the session needs of the options.
SessionSettings SettingsOf(const RunOptions& options) {
    SessionSettings settings;
    settings.hideTaskbar = options.hideTaskbar;
    settings.follow = options.follow;
    settings.screensFromFile = options.monitorListPath != nullptr;
    settings.maxWidth = options.maxWidth;
    settings.maxHeight = options.maxHeight;
    settings.keepRunning = options.keepRunning;
    settings.runOn = options.runOn;
    settings.align = options.align;
    return settings;
}

// The player's window, waited for with --wait-for-player. Null after its error line.
platform::Window LookUpPlayer(const RunOptions& options, int argc, FILE* out, FILE* err,
                              std::string* title) {
    const PlayerQuery query = QueryOf(options, argc);
    platform::Window player = FindPlayer(query, title);
    if (player == nullptr && options.waitForPlayerSeconds > 0) {
        PutText(out, "waiting for MPlayer ...\n");
        if (!BeginInterruptibleWait()) {
            PutText(err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
        }
        const uint32_t limit = uint32_t(options.waitForPlayerSeconds) * 1000u;
        const uint32_t start = platform::GetTickCount();
        while (player == nullptr && !StopRequested()) {
            uint32_t elapsed = platform::GetTickCount() - start;
            if (elapsed >= limit) break;
            uint32_t pause = limit - elapsed < kPlayerLookupIntervalMs ? limit - elapsed
                                                                        : kPlayerLookupIntervalMs;
            // Messages are served meanwhile: a display change may come.
            platform::Handle stop = StopEvent();
            if (platform::MsgWaitForMultipleObjects(stop != nullptr ? 1 : 0, &stop, pause,
                                                    platform::kQsAllInput) ==
                platform::kWaitFailed) {
                platform::Sleep(pause);
            }
            PumpMessages();
            if (!StopRequested()) player = FindPlayer(query, title);
        }
        bool stopped = StopRequested();
        EndInterruptibleWait();
        if (stopped) {
            PutText(err, "error: interrupted while waiting for MPlayer\n");
            return nullptr;
        }
    }
    if (player == nullptr) PutText(err, "error: MPlayer is not running\n");
    return player;
}

// What one run for a movie is given, and what it tells.
struct PlayContext {
    platform::Window player = nullptr;  // found already (--watch); else the run looks it up
    std::string title;                  // the title that a pattern took
    bool classRegistered = false;       // the black windows' class, registered once a process
    bool logonEnded = false;            // out: the logon session ended during the run
};

// The run for a movie: from the monitors to the put-back.
int Play(const RunOptions& options, int argc, FILE* out, FILE* err, PlayContext* play) {
    MonitorSet monitors;
    if (options.monitorListPath != nullptr) {
        if (!LoadMonitorList(options.monitorListPath, &monitors, err)) return -1;
    } else if (!ReadSystemMonitors(&monitors, err)) {
        return -1;
    }

    TargetArea area;
    if (!ChooseTargetArea(monitors, options.runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, options.monitorListPath, out);

    const SessionSettings settings = SettingsOf(options);
    Session session;
    session.settings = &settings;
    session.out = out;
    session.err = err;
    session.monitors = &monitors;
    session.area = area;
    session.box = ComputePlayerBox(area, options.maxWidth, options.maxHeight);
    session.runOn = options.runOn;
    // A display switched on or off from here on is heard: while waiting for the player, during
    // the placement and the wait.
    ListenForBroadcasts(&session);

    session.player = play->player;
    if (session.player == nullptr) session.player = LookUpPlayer(options, argc, out, err, &play->title);
    if (session.player == nullptr) {
        StopListening(&session);
        return -1;
    }
    if (!options.playerTitlePatterns.empty()) {
        platform::WriteUtf8(out, "player: '" + play->title + "'\n");
    }

    // Never placed on a monitor that went since the start.
    TakeInScreenChanges(&session);
    RestorePlayer(&session);
    WatchPlayerMoves(&session);
    if (options.borderless) MakePlayerBorderless(&session);
    PlacementResult placement = PlaceFollowingTheScreens(&session);
    WarnIfNotMoved(&session, placement);

    PutText(out, "adding black padding windows ...\n");
    if (!play->classRegistered && !Register_WndClass()) {
        PutText(err, "error: Register_WndClass() failed\n");
        EndBeforeTheWait(&session);
        return -1;
    }
    play->classRegistered = true;
    ApplyPadding(&session, placement.measure);

    WaitForPlayerToEnd(&session, placement);
    play->logonEnded = session.logonEnded;
    CloseSession(&session);
    return 0;
}

// --watch: what wakes the wait for the next player.
struct Watcher {
    bool logonEnded = false;
};

void OnWindowEvent(platform::Hook, uint32_t, platform::Window, int32_t, int32_t, intptr_t) {
    // A window was made, shown or renamed somewhere: the event woke the wait, whose next pass
    // looks for a player.
}

bool OnWatchBroadcast(uint32_t message, uintptr_t wParam, intptr_t, intptr_t* result,
                      intptr_t user) {
    Watcher* watcher = reinterpret_cast<Watcher*>(user);
    if (message == platform::kWmQueryEndSession) {
        *result = 1;
        return true;
    }
    if (message == platform::kWmEndSession) {
        if (wParam != 0) watcher->logonEnded = true;
        *result = 0;
        return true;
    }
    return false;
}

// Where window events come, a new player is found at once; where none come to other
// processes (Wine), a look this often finds it. Each look costs a wake and a walk over the
// top-level windows.
constexpr uint32_t kWatchLookMs = 1000;

// --watch: serves each player window that appears, one at a time, until Ctrl+C, the console's
// close or the end of the logon session; an interruption is the way it ends: status 0.
int Watch(const RunOptions& options, int argc, FILE* out, FILE* err) {
    // The log before anything else: a file that cannot be written is said at once.
    FILE* log = nullptr;
    if (options.logPath != nullptr) {
        std::string path = WordAsTyped(options.logPath, options.logPathIndex,
                                       platform::CommandLineArgumentsUtf8(), argc);
        log = platform::OpenForAppending(path);
        if (log == nullptr) {
            platform::WriteUtf8(err, "error: the log file cannot be opened for writing: " + path + "\n");
            return -1;
        }
        platform::CopyOutputTo(log, err);
    }
    PlayerQuery query = QueryOf(options, argc);
    query.minimizedToo = false;  // one the user minimized is taken once restored
    Watcher watcher;
    PlayContext play;
    platform::Window listener =
        platform::CreateBroadcastWindow(&OnWatchBroadcast, reinterpret_cast<intptr_t>(&watcher));
    // One wait for Ctrl+C and the console's close over all the movies: one asked for while a
    // movie is placed ends that movie's run, then the watch.
    if (!BeginInterruptibleWait()) {
        PutText(err, "warning: Velmora cannot watch for Ctrl+C while it waits for MPlayer\n");
    }
    for (;;) {
        PutText(out, "waiting for MPlayer ...\n");
        // Windows made, shown and renamed anywhere (mpv names its window after each file), only
        // while waiting: the movie's own wait has no use for them. The location changes
        // between are left out: the mouse cursor's alone are many.
        constexpr uint32_t kFlags = platform::kWinEventOutOfContext | platform::kWinEventSkipOwnProcess;
        platform::Hook hooks[2] = {
            platform::SetWinEventHook(platform::kEventObjectCreate, platform::kEventObjectShow,
                                      &OnWindowEvent, 0, 0, 0, kFlags),
            platform::SetWinEventHook(platform::kEventObjectNameChange,
                                      platform::kEventObjectNameChange, &OnWindowEvent, 0, 0, 0,
                                      kFlags),
        };
        platform::Window player = nullptr;
        while (!StopRequested() && !watcher.logonEnded) {
            // A window served before is passed over while it lives.
            std::vector<platform::Window>& served = query.passedOver;
            served.erase(std::remove_if(served.begin(), served.end(),
                                        [](platform::Window w) { return !platform::IsWindow(w); }),
                         served.end());
            player = FindPlayer(query, &play.title);
            if (player != nullptr) break;
            platform::Handle stop = StopEvent();
            if (platform::MsgWaitForMultipleObjects(stop != nullptr ? 1 : 0, &stop, kWatchLookMs,
                                                    platform::kQsAllInput) ==
                platform::kWaitFailed) {
                platform::Sleep(kWatchLookMs);
            }
            PumpMessages();
        }
        for (platform::Hook hook : hooks) {
            if (hook != nullptr) platform::UnhookWinEvent(hook);
        }
        if (player == nullptr) break;  // ended
        play.player = player;
        Play(options, argc, out, err, &play);
        query.passedOver.push_back(player);
        if (StopRequested() || play.logonEnded) break;
    }
    if (listener != nullptr) platform::DestroyWindow(listener);
    EndInterruptibleWait();
    if (log != nullptr) {
        platform::FlushOutput(platform::kInfinite);
        platform::CopyOutputTo(nullptr, nullptr);
        std::fclose(log);
    }
    return 0;
}

}  // namespace

int Run(int argc, const char* const* argv, FILE* out, FILE* err) {
    RunOptions options;
    switch (Parse(argc, argv, &options, out, err)) {
    case ParseResult::Run: break;
    case ParseResult::StopOk: return 0;
    case ParseResult::StopError: return -1;
    }
    switch (options.mode) {
    case RunMode::Play: break;
    case RunMode::ShowTaskbar: ShowEveryTaskbar(); return 0;
    case RunMode::ListWindows: ListWindows(out); return 0;
    case RunMode::ListMonitors: return ListMonitors(out, err);
    case RunMode::Guard: return RunGuard(options.guard);
    case RunMode::Autostart: return RunAutostart(options.autostart, WordsOf(options, argc, argv), out, err);
    }
    // A run shares its thread's input with the player (the cursor hides over the movie): no
    // write may then hold that thread. Every line is still out before the end.
    platform::StartOutputWriter();
    PlayContext play;
    int status = options.watch ? Watch(options, argc, out, err) : Play(options, argc, out, err, &play);
    platform::FlushOutput(platform::kInfinite);
    return status;
}
