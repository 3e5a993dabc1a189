// velmora on X11: the same command line as on Windows, run on the desktop of $DISPLAY.
#include <cstdio>
#include <cstring>

#include <unistd.h>

#include <string>

#include "app/listings.h"
#include "app/options.h"
#include "app/xdg_autostart.h"
#include "desktop/desktop.h"
#include "desktop/win32/win32_guard_order.h"
#include "io/output.h"
#include "runs/blackout.h"
#include "runs/movie.h"
#include "runs/resident.h"

namespace {

// The Windows guard's own option: on X11 velmora starts its guard itself.
bool WindowsOnly(const RunOptions& options) { return options.mode == RunMode::Guard; }

// The title of mplayer's window on X11, found by default there.
constexpr char kX11PlayerTitle[] = "MPlayer";

MovieSettings MovieOnX11(const RunOptions& options) {
    PlayerQuery query(kX11PlayerTitle);
    if (options.playerTitleGiven) query.title = options.playerTitle;
    // Arguments are UTF-8 here already.
    for (const TitlePattern& pattern : options.playerTitlePatterns) {
        query.patterns.push_back(pattern.text);
    }
    MovieSettings movie = MovieOf(options, query);
    // A window manager moves the windows when the monitors change: the movie is placed again.
    movie.session.placeOnScreenChange = true;
    return movie;
}

// --watch: one resident at a time.
int Watch(const RunOptions& options, desktop::Desk* desk, FILE* out, FILE* err) {
    if (!ClaimResident(desk, err)) return -1;
    ResidentSettings resident;
    resident.movie = MovieOnX11(options);
    resident.blackout = BlackoutOf(options);
    resident.tray = options.tray;
    resident.noTrayError = "error: --tray needs a notification area (an XEmbed system tray), "
                           "and this desktop has none\n";
    const int status = RunResident(desk, resident, out, err);
    ReleaseResident(desk);
    return status;
}

int Run(int argc, const char* const* argv, FILE* out, FILE* err) {
    RunOptions options;
    switch (Parse(argc, argv, &options, out, err)) {
    case ParseResult::Run: break;
    case ParseResult::StopOk: return 0;
    case ParseResult::StopError: return -1;
    }
    if (WindowsOnly(options)) {
        Print(err, "error: %s is for Windows: on X11 velmora starts its guard itself\n",
              kGuardOption);
        return -1;
    }
    if (options.mode == RunMode::Autostart) {
        XdgLogonStart start;
        for (int index : options.autostartWords) {
            if (argv[index] == options.monitorListPath) start.monitorListPath = int(start.words.size());
            if (index == options.logPathIndex) start.logPath = int(start.words.size());
            start.words.push_back(argv[index]);
        }
        start.worthStarting = options.watch || options.blackout || options.showTaskbarToo;
        char exe[4096];
        ssize_t length = readlink("/proc/self/exe", exe, sizeof exe - 1);
        return RunXdgAutostart(options.autostart, start,
                               length > 0 ? std::string(exe, size_t(length)) : std::string(), out,
                               err);
    }
    desktop::Desk* desk = desktop::Open(err);
    if (desk == nullptr) return -1;

    int status = 0;
    if (options.mode == RunMode::ShowTaskbar || options.mode == RunMode::ListWindows ||
        options.mode == RunMode::ListMonitors) {
        status = RunDeskAction(desk, options.mode, out, err);
    } else if (options.watch) {
        // The log before anything else: a file that cannot be written is said at once.
        if (options.logPath != nullptr) {
            if (!io::CanAppendTo(options.logPath)) {
                Print(err, "error: the log file cannot be opened for writing: %s\n",
                      options.logPath);
                desktop::Close(desk);
                return -1;
            }
            io::CopyOutputTo(options.logPath, err);
        }
        status = Watch(options, desk, out, err);
        io::CopyOutputTo(std::string(), nullptr);
    } else if (options.blackout) {
        status = RunBlackout(desk, BlackoutOf(options), nullptr, out, err);
    } else {
        status = RunMovie(desk, MovieOnX11(options), nullptr, out, err);
    }
    desktop::Close(desk);
    return status;
}

}  // namespace

int main(int argc, char** argv) { return Run(argc, argv, stdout, stderr); }
