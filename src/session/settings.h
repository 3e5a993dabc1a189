// session: what a movie's session, a blackout and the resident need to know of the run's
// options; each front builds it from its command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/desktop.h"
#include "lookup/lookup.h"
#include "values/geometry.h"

// The cursor over the movie and the black: hidden once the mouse has been still this many
// milliseconds (1 to 60000), or always, or never.
constexpr int32_t kCursorAlwaysHidden = 0;
constexpr int32_t kCursorNeverHidden = -1;
constexpr int32_t kCursorAutohideDefaultMs = 1000;

// A global hotkey: modifiers (desktop::kKeyAlt and the others) and a virtual key; key 0: none.
// Its name as Velmora writes it ("Ctrl+Alt+B").
struct Hotkey {
    uint32_t modifiers = 0;
    uint32_t key = 0;
    std::string name;
};

struct ToTheResident {
    void (*take)(const desktop::Event& event, intptr_t user) = nullptr;
    intptr_t user = 0;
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
    // What the player is known by. Found by a pattern, it has ended its movie once its title
    // has not matched for a while (a player that stays open after its film); with --follow, a
    // player that replaces its window (mplayer makes a new one for each file and each loop)
    // goes on being served in the new one, a window of its process that the query takes. Null:
    // only the window's end counts.
    const PlayerQuery* query = nullptr;
    // --hotkey: during a movie it steps the black aside and back; in a blackout it ends it.
    Hotkey hotkey = {};
    // A display change reads the monitors again and places the movie again also without
    // --follow (X11).
    bool placeOnScreenChange = false;
    // A run that the resident made hands it what is the resident's own (the icon's menu asked
    // for, an entry picked) as the run takes it in, after the step it came in.
    ToTheResident resident = {};
};
