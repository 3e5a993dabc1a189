// session: Velmora's run while the movie plays, from the placement to the put-back. Here, what
// the session needs to know of the run's options; the front builds it from the command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "values/geometry.h"

// The cursor over the movie and the black: hidden once the mouse has been still this many
// milliseconds (1 to 60000), or always, or never.
constexpr int32_t kCursorAlwaysHidden = 0;
constexpr int32_t kCursorNeverHidden = -1;
constexpr int32_t kCursorAutohideDefaultMs = 1000;

// Whether the window is still the player by its title (a pattern's player names its window
// after its film), with the user value it was given.
using StillThePlayer = bool (*)(desktop::WindowId window, intptr_t user);

// A global hotkey: modifiers (platform::kModAlt and the others) and a virtual key; key 0: none.
// Its name as Velmora writes it ("Ctrl+Alt+B").
struct Hotkey {
    uint32_t modifiers = 0;
    uint32_t key = 0;
    std::string name;
};

struct SessionSettings {
    bool hideTaskbar = false;
    bool follow = false;
    bool screensFromFile = false; // a monitor list file's screens do not change
    int32_t maxWidth = -1;        // -1: as large as the target area
    int32_t maxHeight = -1;
    std::vector<int32_t> keepRunning = {};  // monitor ids left uncovered
    int32_t runOn = 0;                // a monitor id, or kRunOnAll
    int32_t align = AlignCenter;
    int32_t cursorAutohideMs = kCursorAutohideDefaultMs;  // or kCursorAlwaysHidden, kCursorNeverHidden
    // Found by a pattern, the player has ended its movie once its title has not matched for
    // a while (a player that stays open after its film); null: only its window's end counts.
    StillThePlayer stillThePlayer = nullptr;
    intptr_t stillThePlayerUser = 0;
    // With --follow, a player that replaces its window (mplayer makes a new one for each file
    // and each loop) goes on being served: a new window of the same process that is the player,
    // 0 for none yet.
    desktop::WindowId (*findNewWindow)(uint32_t process, intptr_t user) = nullptr;
    intptr_t findNewWindowUser = 0;
    // --hotkey: during a movie it steps the black aside and back; in a blackout it ends it.
    Hotkey hotkey = {};
    // A display change reads the monitors again and places the movie again also without
    // --follow (X11).
    bool placeOnScreenChange = false;
};
