/*
 * Builds the resident's menu and tips from the state passed in; it keeps nothing between calls, so
 * a caller asks again after a change.
 */
#include "session/tray_menu.h"

#include "monitors/monitor_set.h"

std::vector<TrayEntry> ResidentMenu(TrayState state, bool paused, bool aside,
                                    bool blackOutEnabled) {
    // Exactly one of the two is enabled: with paused true, Pause is grey and Resume can be chosen.
    std::vector<TrayEntry> entries = {{kPauseCommand, "Pause", !paused},
                                      {kResumeCommand, "Resume", paused}};
    if (state == TrayState::Movie) {
        // aside matters only during a movie, and blackOutEnabled only while waiting; the other
        // states ignore them.
        entries.push_back(aside ? TrayEntry{kBlackAgainCommand, "Black again", true}
                                : TrayEntry{kAsideCommand, "Step aside", true});
    } else if (state == TrayState::Blackout) {
        entries.push_back({kLightCommand, "Light the screens again", true});
    } else {
        entries.push_back({kBlackOutCommand, "Black out other screens", blackOutEnabled});
    }
    entries.push_back({kExitCommand, "Exit", true});
    return entries;
}

std::string WaitingTip(bool paused) {
    return paused ? "paused: no new player until Resume" : "waiting for MPlayer";
}

std::string PlayingTip(int32_t runOn) {
    // The monitor id is shown as it is, counted from 0: runOn 1 gives "MPlayer on monitor 1".
    return runOn == kRunOnAll ? std::string("MPlayer on all monitors")
                              : "MPlayer on monitor " + std::to_string(runOn);
}
