#include "app/run.h"

#include <new>
#include <string>
#include <vector>

#include "app/guard.h"
#include "app/interruption.h"
#include "app/lookup.h"
#include "app/options.h"
#include "app/session.h"
#include "app/taskbars.h"
#include "monitors/enumeration.h"
#include "monitors/monitor_list.h"
#include "monitors/monitor_set.h"
#include "monitors/output.h"
#include "padding/layout.h"
#include "padding/padding_windows.h"
#include "placement/placement.h"
#include "platform/platform.h"

namespace {

// How often --wait-for-player looks for the player's window.
constexpr uint32_t kPlayerLookupIntervalMs = 100;

bool LoadSystemMonitors(MonitorSet* set, FILE* err) {
    MonitorSet system = BuildSystemMonitorSet();
    if (system.monitors.empty()) {
        PutText(err, "error: Update_Monitors() failed\n");
        return false;
    }
    try {
        set->virtualScreen = system.virtualScreen;
        set->monitors.reserve(system.monitors.size());
        set->monitors.assign(system.monitors.begin(), system.monitors.end());
    } catch (const std::bad_alloc&) {
        PutText(err, "error: not enough memory\n");
        return false;
    }
    return true;
}

// The pattern as the user typed it: from the Unicode command line, so that no character of it
// turned into a question mark on the way.
std::string PatternOf(const RunOptions& options, int argc) {
    std::vector<std::string> unicode = platform::CommandLineArgumentsUtf8();
    int index = options.playerTitlePatternIndex;
    if (unicode.size() == size_t(argc - 1) && index >= 1) return unicode[size_t(index - 1)];
    return options.playerTitlePattern;
}

// The player's window, waited for with --wait-for-player. Null after its error line.
platform::Window LookUpPlayer(const RunOptions& options, int argc, FILE* out, FILE* err,
                              std::string* title) {
    std::string pattern = options.playerTitlePattern != nullptr ? PatternOf(options, argc) : "";
    platform::Window player = FindPlayer(options, pattern, title);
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
            if (StopEvent() != nullptr) {
                platform::WaitForSingleObject(StopEvent(), pause);
            } else {
                platform::Sleep(pause);
            }
            if (!StopRequested()) player = FindPlayer(options, pattern, title);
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
    }

    MonitorSet monitors;
    if (options.monitorListPath != nullptr) {
        if (!LoadMonitorList(options.monitorListPath, &monitors, err)) return -1;
    } else if (!LoadSystemMonitors(&monitors, err)) {
        return -1;
    }

    TargetArea area;
    if (!ChooseTargetArea(monitors, options.runOn, &area, err)) return -1;
    PrintMonitorReport(monitors, options.monitorListPath, out);
    PlayerBox box = ComputePlayerBox(area, options.maxWidth, options.maxHeight);

    std::string title;
    platform::Window player = LookUpPlayer(options, argc, out, err, &title);
    if (player == nullptr) return -1;
    if (options.playerTitlePattern != nullptr) platform::WriteUtf8(out, "player: '" + title + "'\n");

    Session session;
    session.options = &options;
    session.out = out;
    session.err = err;
    session.monitors = &monitors;
    session.area = area;
    session.box = box;
    session.runOn = options.runOn;
    session.player = player;
    WatchPlayerMoves(&session);
    if (options.borderless) TakeFrameOff(&session);
    PlacementResult placement = PlacePlayer(player, area, box, options.align, out);
    WarnIfNotMoved(&session, placement);

    PutText(out, "adding black padding windows ...\n");
    if (!Register_WndClass()) {
        PutText(err, "error: Register_WndClass() failed\n");
        EndBeforeTheWait(&session);
        return -1;
    }
    ApplyPaddingLayout(ComputePaddingLayout(area, box, placement.measure, options.align,
                                            monitors.monitors, options.keepRunning, options.runOn),
                       &session.padding, out, err);

    WaitForPlayer(&session, placement);
    EndSession(&session);
    return 0;
}
