#include "app/run.h"

#include <atomic>
#include <new>

#include "app/options.h"
#include "monitors/enumeration.h"
#include "monitors/monitor_list.h"
#include "monitors/monitor_set.h"
#include "padding/layout.h"
#include "padding/padding_windows.h"
#include "placement/placement.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kPollIntervalMs = 100;
// Windows ends a process about five seconds after a close, logoff or shutdown event; the
// teardown has to be done before that.
constexpr uint32_t kInterruptGraceMs = 4000;

// An interruption from outside (Ctrl+C, closing the console, logoff, shutdown) arrives on a
// thread of the system's. The windows belong to the driver's thread, so the handler only asks
// the wait to end and lets the driver restore the taskbar and cursor and tear down.
std::atomic<bool> g_stopRequested{false};
// Set when the driver has restored and torn down; manual reset, made once per process.
std::atomic<platform::Event> g_finished{nullptr};

bool OnConsoleEvent(uint32_t) {
    g_stopRequested.store(true);
    platform::WaitForSingleObject(g_finished.load(), kInterruptGraceMs);
    return true;
}

void BeginInterruptibleWait() {
    if (g_finished.load() == nullptr) g_finished.store(platform::CreateEventA(true, false));
    platform::ResetEvent(g_finished.load());
    g_stopRequested.store(false);
    platform::SetConsoleCtrlHandler(&OnConsoleEvent, true);
}

void EndInterruptibleWait() {
    platform::SetEvent(g_finished.load());
    platform::SetConsoleCtrlHandler(&OnConsoleEvent, false);
}

bool LoadSystemMonitors(MonitorSet* set, FILE* err) {
    MonitorSet system = BuildSystemMonitorSet();
    if (system.monitors.empty()) {
        std::fputs("error: Update_Monitors() failed\n", err);
        return false;
    }
    try {
        set->virtualScreen = system.virtualScreen;
        set->monitors.reserve(system.monitors.size());
        set->monitors.assign(system.monitors.begin(), system.monitors.end());
    } catch (const std::bad_alloc&) {
        std::fputs("error: not enough memory\n", err);
        return false;
    }
    return true;
}

// Hides the cursor, keeps the padding up and the taskbar hidden while the player window exists
// (or until an interruption), then shows both again.
void WaitForPlayer(platform::Window player, const RunOptions& options,
                   const PlacementResult& placement, const PaddingList& padding, FILE* out) {
    platform::ShowCursor(false);
    std::fputs("done. waiting for MPlayer to finish\n", out);
    PumpMessages();
    if (placement.raisePadding) RaisePaddingWindows(padding);
    platform::SetForegroundWindow(player);
    platform::Window taskbar = platform::FindWindowA("Shell_traywnd", nullptr);
    while (!g_stopRequested.load() && platform::IsWindow(player)) {
        // Again on every poll: the shell may show the taskbar by itself.
        if (options.hideTaskbar) platform::ShowWindow(taskbar, platform::kSwHide);
        PumpMessages();
        platform::Sleep(kPollIntervalMs);
    }
    if (options.hideTaskbar) platform::ShowWindow(taskbar, platform::kSwShow);
    std::fputs("finished ...\n", out);
    platform::ShowCursor(true);
}

}  // namespace

int Run(int argc, const char* const* argv, FILE* out, FILE* err) {
    RunOptions options;
    switch (Parse(argc, argv, &options, out, err)) {
    case ParseResult::Run: break;
    case ParseResult::StopOk: return 0;
    case ParseResult::StopError: return -1;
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

    platform::Window player = platform::FindWindowA(nullptr, options.playerTitle);
    if (player == nullptr) {
        std::fputs("error: MPlayer is not running\n", err);
        return -1;
    }
    PlacementResult placement = PlacePlayer(player, area, box, options.align, out);

    PaddingList padding;
    std::fputs("adding black padding windows ...\n", out);
    if (!Register_WndClass()) {
        std::fputs("error: Register_WndClass() failed\n", err);
        return -1;
    }
    for (const PaddingEntry& entry :
         ComputePaddingLayout(area, box, placement.measure, options.align, monitors.monitors,
                              options.keepRunning, options.runOn)) {
        WritePaddingLine(entry, out);
        AddPaddingWindow(&padding, entry.x, entry.y, entry.width, entry.height);
    }

    BeginInterruptibleWait();
    WaitForPlayer(player, options, placement, padding, out);
    DestroyPaddingWindows(padding);
    PumpMessages();
    EndInterruptibleWait();
    return 0;
}
