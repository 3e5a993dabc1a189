#include "app/run.h"

#include <string>
#include <vector>

#include "app/autostart.h"
#include "app/blackout.h"
#include "app/listings.h"
#include "app/options.h"
#include "app/play.h"
#include "app/watch.h"
#include "platform/platform.h"
#include "desktop/win32_guard.h"

namespace {

// What --autostart records: the other words, as the user typed them, and which are paths.
LogonStart LogonStartOf(const RunOptions& options, int argc, const char* const* argv) {
    std::vector<std::string> unicode = platform::CommandLineArgumentsUtf8();
    LogonStart start;
    for (int index : options.autostartWords) {
        if (index == options.logPathIndex) start.logPath = int(start.words.size());
        if (argv[index] == options.monitorListPath) start.monitorListPath = int(start.words.size());
        start.words.push_back(WordAsTyped(argv[index], index, unicode, argc));
    }
    start.worthStarting = options.watch || options.blackout || options.showTaskbarToo;
    return start;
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
    platform::StartOutputWriter();
    desktop::Desk* desk = desktop::Open(err);
    MovieRun movie;
    int status = options.watch      ? Watch(options, argc, out, err, desk)
                 : options.blackout ? Blackout(options, desk, nullptr, out, err)
                                    : Play(options, argc, out, err, desk, &movie);
    platform::FlushOutput(platform::kInfinite);
    desktop::Close(desk);
    return status;
}
