#include "runs/blackout.h"

#include <vector>

#include "io/output.h"
#include "monitors/monitor_set.h"
#include "padding/layout.h"
#include "placement/fitting.h"
#include "runs/padding_windows.h"
#include "runs/screens.h"
#include "session/hotkey.h"
#include "session/target.h"

namespace {

struct Blackout {
    desktop::Desk* desk = nullptr;
    const char* listPath = nullptr;
    SessionSettings session;  // with the lit monitor as the one the run keeps to
    FILE* out = nullptr;
    FILE* err = nullptr;
    MonitorSet monitors;
    TargetArea area;
    PlayerBox box;
    int32_t runOn = 0;
    std::vector<PaddingEntry> layout;
};

void Lay(Blackout* b) {
    const SessionSettings& o = b->session;
    PutText(b->out, DescribeBlackout(b->monitors.monitors.size(), o.keepRunning, b->runOn).c_str());
    b->layout = ComputeBlackoutLayout(b->area, b->monitors.monitors, o.keepRunning, b->runOn);
    LayPaddingWindows(b->desk, b->layout, nullptr, b->err);  // those there are moved in place
}

// A display change told: the monitors read again (a list file's never change); false when they
// cannot be read or place the same monitors as before, else taken in as TakeInScreens does.
bool TakeInScreenChanges(Blackout* b) {
    if (b->listPath != nullptr) return false;
    MonitorSet fresh;
    if (!desktop::ReadMonitors(b->desk, &fresh, nullptr) || fresh.monitors.empty() ||
        SameMonitors(fresh, b->monitors)) {
        return false;
    }
    TakeInScreens(fresh, b->session, b->out, b->err, &b->monitors, &b->runOn, &b->area, &b->box);
    return true;
}

// How long until the next look at what may have changed untold, and at the watch's players.
int32_t LookEveryMs(const Blackout* b, const BlackoutWatch* watch) {
    int32_t every = desktop::Can(b->desk).looksEveryMs;
    if (watch != nullptr && watch->lookMs >= 0 && (every < 0 || watch->lookMs < every)) {
        every = watch->lookMs;
    }
    return every;
}

// Whether what happened calls for a look at the black and the panels.
bool WorthALook(desktop::Happened what) {
    using desktop::Happened;
    return what == Happened::Nothing || what == Happened::PaddingTouched ||
           what == Happened::PanelShown || what == Happened::ScreensChanged;
}

// The hotkey, the run's while it lasts; a warning when another program holds it.
bool GrabHotkey(desktop::Desk* desk, const Hotkey& hotkey, FILE* err) {
    if (hotkey.key == 0) return false;
    const uint32_t modifiers = hotkey.modifiers & (desktop::kKeyAlt | desktop::kKeyControl |
                                                   desktop::kKeyShift | desktop::kKeySuper);
    if (desktop::GrabKey(desk, modifiers, hotkey.key)) return true;
    WarnHotkeyHeld(err, hotkey);
    return false;
}

}  // namespace

int RunBlackout(desktop::Desk* desk, const BlackoutSettings& settings,
                const BlackoutWatch* watch, FILE* out, FILE* err) {
    Blackout run;
    Blackout* b = &run;
    b->desk = desk;
    b->listPath = settings.monitorListPath;
    b->out = out;
    b->err = err;
    if (!ReadScreens(desk, settings.monitorListPath, &b->monitors, err)) return -1;
    b->runOn = LitMonitor(desk, b->monitors, settings.session.runOn, settings.runOnGiven);
    b->session = settings.session;
    b->session.runOn = b->runOn;
    b->session.cursorAutohideMs = kCursorNeverHidden;  // the person works on the lit screens
    if (!ChooseTargetArea(b->monitors, b->runOn, &b->area, err)) return -1;
    b->box = ComputePlayerBox(b->area, b->session.maxWidth, b->session.maxHeight);
    PrintMonitorReport(b->monitors, settings.monitorListPath, out);

    // First: on Windows the window that hears the key comes with it.
    const bool caught = desktop::CatchStops(desk);
    const bool grabbed = GrabHotkey(desk, b->session.hotkey, err);
    if (!desktop::PreparePadding(desk)) {
        PutText(err, "error: Register_WndClass() failed\n");
        if (grabbed) desktop::ReleaseKey(desk);
        desktop::LetStopsGo(desk);
        return -1;
    }
    if (!caught) {
        PutText(err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                     "that way, it leaves the taskbar as it is\n");
    }
    Lay(b);
    desktop::RaisePadding(desk);
    const bool panels = b->session.hideTaskbar;
    if (watch != nullptr) desktop::WatchNewWindows(desk, true);

    // A look at once (the panels hidden), then at each change told and when the time is up.
    int32_t every = -1;
    uint64_t nextLookMs = 0;
    for (desktop::Event e;;) {
        if (watch != nullptr && watch->ends != nullptr && watch->ends(e, watch->user)) break;
        if (e.what == desktop::Happened::ScreensChanged && TakeInScreenChanges(b)) Lay(b);
        if (WorthALook(e.what)) {
            MendPaddingWindows(desk, b->layout, err);
            if (panels) desktop::HidePanels(desk);
            every = LookEveryMs(b, watch);
            nextLookMs = desktop::NowMs(desk) + uint64_t(every < 0 ? 0 : every);
        }
        int32_t timeout = -1;
        if (every >= 0) {
            const uint64_t now = desktop::NowMs(desk);
            timeout = nextLookMs > now ? int32_t(nextLookMs - now) : 0;
        }
        e = desktop::Wait(desk, timeout);
        if (e.what == desktop::Happened::Stop || e.what == desktop::Happened::Hotkey) break;
    }

    if (watch != nullptr) desktop::WatchNewWindows(desk, false);
    if (panels) desktop::ShowPanels(desk, false);
    desktop::TrimPadding(desk, 0);
    PutText(out, "the screens are lit again\n");
    desktop::EndChanges(desk);
    if (grabbed) desktop::ReleaseKey(desk);
    desktop::LetStopsGo(desk);
    return 0;
}
