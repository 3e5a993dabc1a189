/*
 * Keeps the chosen screens lit and the others black until something ends the run. RunBlackout
 * reads the monitors, settles which one stays lit, takes the hotkey and the stops, lays the covers
 * and then loops: ask the watch, take in display changes, mend what other programs disturbed,
 * wait. The state of a run lives in one Blackout on its stack, and a display change rewrites its
 * monitors, area and box before the covers are laid again. Every way out of the loop leads to the
 * same teardown.
 */
#include "deskrun/blackout_run.h"

#include <vector>

#include "desktop/screens.h"
#include "io/output.h"
#include "monitors/monitor_set.h"
#include "padding/covers.h"
#include "padding/layout.h"
#include "placement/fitting.h"
#include "session/hotkey.h"
#include "session/target.h"

namespace {

struct Blackout {
    desktop::Desk* desk = nullptr;
    SessionSettings session;  // with the lit monitor as the one the run keeps to
    FILE* out = nullptr;
    FILE* err = nullptr;
    MonitorSet monitors;
    TargetArea area;
    PlayerBox box;
    int32_t runOn = 0;
    std::vector<PaddingEntry> layout;
};

// Run at the start and again after each display change taken in. The printed line and the layout
// are made from the same monitors, keepRunning and runOn, so they must be changed together.
void Lay(Blackout* b) {
    const SessionSettings& o = b->session;
    PutText(b->out, DescribeBlackout(b->monitors.monitors.size(), o.keepRunning, b->runOn).c_str());
    b->layout = ComputeBlackoutLayout(b->area, b->monitors.monitors, o.keepRunning, b->runOn);
    LayCovers(b->desk, b->layout, nullptr, b->err);  // those there are moved in place
}

// How long until the next look at what may have changed untold, and at the watch's players.
int32_t LookEveryMs(const Blackout* b, const BlackoutWatch* watch) {
    int32_t every = desktop::LookAgainMs(b->desk, b->session.hideTaskbar);
    // A negative time means no timed look, so it must not win as the smaller number: -1 and 500
    // give 500, 2000 and 500 give 500, and -1 with no watch stays -1.
    if (watch != nullptr && watch->lookMs >= 0 && (every < 0 || watch->lookMs < every)) {
        every = watch->lookMs;
    }
    return every;
}

// The hotkey, the run's while it lasts; a warning when another program holds it.
void GrabHotkey(desktop::Desk* desk, const Hotkey& hotkey, FILE* err) {
    if (hotkey.key == 0) return;
    // Only these four modifier bits go to the grab, while the warning gets the hotkey as it was
    // set.
    const uint32_t modifiers = hotkey.modifiers & (desktop::kKeyAlt | desktop::kKeyControl |
                                                   desktop::kKeyShift | desktop::kKeySuper);
    if (!desktop::GrabKey(desk, modifiers, hotkey.key)) WarnHotkeyHeld(err, hotkey);
}

}  // namespace

bool TakeInScreenChanges(desktop::Desk* desk, const char* listPath,
                         const SessionSettings& settings, FILE* out, FILE* err,
                         MonitorSet* monitors, int32_t* runOn, TargetArea* area, PlayerBox* box) {
    if (listPath != nullptr) return false;  // a file's screens do not change
    MonitorSet fresh;
    // On each false return the caller's monitors, runOn, area and box are unchanged, so the black
    // in place still fits them.
    if (!desktop::ReadMonitors(desk, &fresh, nullptr) || fresh.monitors.empty() ||
        SameMonitors(fresh, *monitors)) {
        return false;
    }
    TakeInScreens(fresh, settings, out, err, monitors, runOn, area, box);
    return true;
}


int RunBlackout(desktop::Desk* desk, const BlackoutSettings& settings,
                const BlackoutWatch* watch, FILE* out, FILE* err) {
    Blackout run;
    Blackout* b = &run;
    b->desk = desk;
    b->out = out;
    b->err = err;
    if (!ReadScreens(desk, settings.monitorListPath, &b->monitors, err)) return -1;
    b->runOn = LitMonitor(desk, b->monitors, settings.session.runOn, settings.runOnGiven);
    b->session = settings.session;
    // The monitor settled on replaces the one asked for, so later display changes start from the
    // screen that is really lit.
    b->session.runOn = b->runOn;
    b->session.cursorAutohideMs = kCursorNeverHidden;  // the person works on the lit screens
    if (!ChooseTargetArea(b->monitors, b->runOn, &b->area, err)) return -1;
    b->box = ComputePlayerBox(b->area, b->session.maxWidth, b->session.maxHeight);
    PrintMonitorReport(b->monitors, settings.monitorListPath, out);

    desktop::BeginChanges(desk, err);
    // First: on Windows the window that hears the key comes with it.
    const bool caught = desktop::CatchStops(desk);
    GrabHotkey(desk, b->session.hotkey, err);
    if (!desktop::PrepareCovers(desk)) {
        PutText(err, "error: Register_WndClass() failed\n");
        // This return does not pass the teardown at the end, so the key and the stops taken above
        // are given back here.
        desktop::ReleaseKey(desk);
        desktop::LetStopsGo(desk);
        return -1;
    }
    if (!caught) {
        PutText(err, "warning: Velmora cannot watch for Ctrl+C and the console's close: ended "
                     "that way, it leaves the taskbar as it is\n");
    }
    Lay(b);
    desktop::RaiseCovers(desk);
    const bool panels = b->session.hideTaskbar;
    desktop::WatchTheBlack(desk, true, panels);
    if (watch != nullptr) desktop::WatchNewWindows(desk, true);

    // A look at once (the panels hidden), then at each change told and when the time is up.
    int32_t every = -1;
    uint64_t nextLookMs = 0;
    // Starting with Nothing makes the first pass do a full look before any wait.
    for (desktop::Happened what = desktop::Happened::Nothing;;) {
        // Asked ahead of the other work, so a blackout that is to end does not lay its covers once
        // more.
        if (watch != nullptr && watch->ends != nullptr && watch->ends(what, watch->user)) break;
        if (what == desktop::Happened::ScreensChanged &&
            TakeInScreenChanges(desk, settings.monitorListPath, b->session, out, err,
                                &b->monitors, &b->runOn, &b->area, &b->box)) {
            Lay(b);
        }
        // A display change that was not taken in still comes here, as the covers may need mending
        // all the same. Other events skip the look and leave nextLookMs alone, so a stream of them
        // cannot put it off.
        if (what == desktop::Happened::Nothing || what == desktop::Happened::Changed ||
            what == desktop::Happened::ScreensChanged) {
            MendCovers(desk, b->layout, err);
            if (panels) desktop::HidePanels(desk);
            every = LookEveryMs(b, watch);
            nextLookMs = desktop::NowMs(desk) + uint64_t(every < 0 ? 0 : every);
        }
        int32_t timeout = -1;
        if (every >= 0) {
            const uint64_t now = desktop::NowMs(desk);
            // Compared before subtracting, because the times are unsigned: with the look due at
            // 1500, a now of 1200 waits 300 ms and a now of 1600 waits 0 instead of wrapping
            // round.
            timeout = nextLookMs > now ? int32_t(nextLookMs - now) : 0;
        }
        what = desktop::Wait(desk, 0, timeout);
        // StopCaught is asked after each wait, whatever ended it, so a stop that came along with
        // another event still ends the run.
        if (what == desktop::Happened::Stop || what == desktop::Happened::Hotkey ||
            desktop::StopCaught(desk)) {
            break;
        }
    }

    // Undone under the same conditions as it was set up: new windows were watched only for a
    // watch, and panels hidden only when hideTaskbar asked for it.
    if (watch != nullptr) desktop::WatchNewWindows(desk, false);
    if (panels) desktop::ShowPanels(desk, false);
    desktop::TrimCovers(desk, 0);
    PutText(out, "the screens are lit again\n");
    desktop::EndChanges(desk);
    desktop::WatchTheBlack(desk, false, panels);
    desktop::ReleaseKey(desk);
    desktop::LetStopsGo(desk);
    return 0;
}
