#include "app/watch.h"

#include <string>

#include "app/blackout.h"
#include "app/play.h"
#include "deskrun/resident.h"
#include "io/output.h"
#include "lookup/lookup.h"
#include "platform/platform.h"

namespace {

// What the resident's runs are given: the options of the command line, with the hotkey the
// resident hands on.
struct WatchRuns {
    desktop::Desk* desk = nullptr;
    RunOptions options;
    int argc = 0;
    FILE* out = nullptr;
    FILE* err = nullptr;
};

WatchRuns& RunsOf(intptr_t user) { return *reinterpret_cast<WatchRuns*>(user); }

int PlayMovie(MovieRun* movie, intptr_t user) {
    WatchRuns* w = &RunsOf(user);
    w->options.hotkey = movie->hotkey;
    return Play(w->options, w->argc, w->out, w->err, w->desk, movie);
}

int BlackOut(const Hotkey& hotkey, const BlackoutWatch* watch, intptr_t user) {
    WatchRuns* w = &RunsOf(user);
    w->options.hotkey = hotkey;
    return Blackout(w->options, w->desk, watch, w->out, w->err);
}

// Started from the Run key or by a double-click, its console would stay open all day: once
// the icon is up, the icon and the log stand in for it (else nobody could see or end it).
void LeaveConsole(intptr_t) { platform::LeaveOwnConsole(); }

int WatchClaimed(const RunOptions& options, int argc, FILE* out, FILE* err,
                 desktop::Desk* desk) {
    // The log before anything else: a file that cannot be written is said at once.
    bool logged = options.logPath != nullptr;
    if (logged) {
        std::string path = WordAsTyped(options.logPath, options.logPathIndex,
                                       platform::CommandLineArgumentsUtf8(), argc);
        if (!platform::CanAppendTo(path)) {
            platform::WriteUtf8(err,
                                "error: the log file cannot be opened for writing: " + path + "\n");
            return -1;
        }
        platform::CopyOutputTo(path, err);
    }
    WatchRuns runs;
    runs.desk = desk;
    runs.options = options;
    runs.argc = argc;
    runs.out = out;
    runs.err = err;
    ResidentSettings resident;
    resident.query = QueryOf(options, argc);
    resident.hotkey = options.hotkey;
    resident.runOn = options.runOn;
    resident.tray = options.tray;
    resident.play = &PlayMovie;
    resident.blackout = &BlackOut;
    resident.iconShown = &LeaveConsole;
    resident.user = reinterpret_cast<intptr_t>(&runs);
    const int status = RunResident(desk, resident, out, err);
    if (logged) {
        platform::FlushOutput(platform::kInfinite);
        platform::CopyOutputTo(std::string(), nullptr);
    }
    return status;
}

}  // namespace

int Watch(const RunOptions& options, int argc, FILE* out, FILE* err, desktop::Desk* desk) {
    if (!ClaimResident(desk, err)) return -1;
    int status = WatchClaimed(options, argc, out, err, desk);
    ReleaseResident(desk);
    return status;
}
