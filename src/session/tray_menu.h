// The resident's notification icon: its menu's commands, what the menu offers in each state of
// the resident, and the icon's tips. The same on every desktop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kPauseCommand = 1;
constexpr uint32_t kResumeCommand = 2;
constexpr uint32_t kExitCommand = 3;
constexpr uint32_t kBlackOutCommand = 4;  // while no movie plays; the hotkey's too
constexpr uint32_t kLightCommand = 5;
constexpr uint32_t kAsideCommand = 6;     // during a movie, as the hotkey
constexpr uint32_t kBlackAgainCommand = 7;

// What the resident is doing: waiting for a player, a blackout, a movie's run.
enum class TrayState { Waiting, Blackout, Movie };

struct TrayEntry {
    uint32_t command = 0;
    const char* label = "";
    bool enabled = true;
};

// Pause and Resume (the one that applies enabled), the state's own entry (during a movie Step
// aside, or Black again once aside; during a blackout Light the screens again; else Black out
// other screens, enabled as blackOutEnabled says), and Exit.
std::vector<TrayEntry> ResidentMenu(TrayState state, bool paused, bool aside,
                                    bool blackOutEnabled);

// The icon's tip while no movie plays, and while one plays on that monitor (or kRunOnAll).
std::string WaitingTip(bool paused);
std::string PlayingTip(int32_t runOn);
