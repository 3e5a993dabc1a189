#include "app/run.h"

#include <string>
#include <vector>

#include "app/autostart.h"
#include "app/listings.h"
#include "app/options.h"
#include "desktop/win32/win32_guard.h"
#include "io/output.h"
#include "runs/blackout.h"
#include "runs/movie.h"
#include "runs/resident.h"
#include "winapi/winapi.h"

namespace {

// A word as the user typed it (a pattern, a path): from the Unicode command line, split by the
// C runtime's own rules, so that no character of it turned into a question mark on the way.
// Only where that split does not agree with the program's arguments (unicode), the ANSI one,
// converted from the ANSI code page.
std::string WordAsTyped(const char* text, int index, const std::vector<std::string>& unicode,
                        int argc) {
    if (unicode.size() == size_t(argc - 1) && index >= 1) return unicode[size_t(index - 1)];
    return winapi::AnsiToUtf8(text);
}

// What the player is known by, from the options: the exact title as the command line gave it
// (the ANSI code page's, as the system compares titles), the patterns as typed.
PlayerQuery QueryOf(const RunOptions& options, int argc) {
    PlayerQuery query;
    query.title = options.playerTitle;
    if (options.playerTitlePatterns.empty()) return query;
    std::vector<std::string> unicode = winapi::CommandLineArgumentsUtf8();
    for (const TitlePattern& pattern : options.playerTitlePatterns) {
        query.patterns.push_back(WordAsTyped(pattern.text, pattern.index, unicode, argc));
    }
    return query;
}

// What --autostart records: the other words, as the user typed them, and which are paths.
LogonStart LogonStartOf(const RunOptions& options, int argc, const char* const* argv) {
    std::vector<std::string> unicode = winapi::CommandLineArgumentsUtf8();
    LogonStart start;
    for (int index : options.autostartWords) {
        if (index == options.logPathIndex) start.logPath = int(start.words.size());
        if (argv[index] == options.monitorListPath) start.monitorListPath = int(start.words.size());
        start.words.push_back(WordAsTyped(argv[index], index, unicode, argc));
    }
    start.worthStarting = options.watch || options.blackout || options.showTaskbarToo;
    return start;
}

// Started from the Run key or by a double-click, its console would stay open all day: once
// the icon is up, the icon and the log stand in for it (else nobody could see or end it).
void LeaveConsole(intptr_t) { winapi::LeaveOwnConsole(); }

// --watch, once the resident's mark is ours: with --log every line copied to the file (one
// that cannot be written is said at once, before anything else), with --tray an icon.
int WatchClaimed(const RunOptions& options, int argc, FILE* out, FILE* err,
                 desktop::Desk* desk) {
    const bool logged = options.logPath != nullptr;
    if (logged) {
        std::string path = WordAsTyped(options.logPath, options.logPathIndex,
                                       winapi::CommandLineArgumentsUtf8(), argc);
        if (!io::CanAppendTo(path)) {
            io::WriteUtf8(err, "error: the log file cannot be opened for writing: " + path + "\n");
            return -1;
        }
        io::CopyOutputTo(path, err);
    }
    ResidentSettings resident;
    resident.movie = MovieOf(options, QueryOf(options, argc));
    resident.blackout = BlackoutOf(options);
    resident.tray = options.tray;
    resident.iconShown = &LeaveConsole;
    const int status = RunResident(desk, resident, out, err);
    if (logged) {
        io::FlushOutput(io::kNoLimit);
        io::CopyOutputTo(std::string(), nullptr);
    }
    return status;
}

int Watch(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk) {
    if (!ClaimResident(desk, err)) return -1;
    const int status = WatchClaimed(options, argc, out, err, desk);
    ReleaseResident(desk);
    return status;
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
    case RunMode::ShowTaskbar:
    case RunMode::ListWindows:
    case RunMode::ListMonitors: {
        desktop::Desk* desk = desktop::Open(err);
        int status = RunDeskAction(desk, options.mode, out, err);
        desktop::Close(desk);
        return status;
    }
    case RunMode::Guard: return RunGuard(options.guard);
    case RunMode::Autostart:
        return RunAutostart(options.autostart, LogonStartOf(options, argc, argv), out, err);
    }
    // A run shares its thread's input with the player (the cursor hides over the movie): no
    // write may then hold that thread. Every line is still out before the end.
    io::StartOutputWriter();
    desktop::Desk* desk = desktop::Open(err);
    int status = options.watch      ? Watch(options, argc, out, err, desk)
                 : options.blackout ? RunBlackout(desk, BlackoutOf(options), nullptr, out, err)
                                    : RunMovie(desk, MovieOf(options, QueryOf(options, argc)),
                                               nullptr, out, err);
    io::FlushOutput(io::kNoLimit);
    desktop::Close(desk);
    return status;
}
