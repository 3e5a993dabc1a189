// desktop/model: the model's own state and what its two files share: the backend's entries
// (model_desktop.cpp) and what a test does to the model and reads of it (model_scenario.cpp).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "desktop/backend.h"
#include "desktop/client_windows.h"
#include "desktop/model/model_desktop.h"

namespace desktop {
namespace model {

// A padding window of the model's: its id, whether it covers anything, and where.
struct PaddingWindow {
    WindowId id = 0;
    bool shown = false;  // false: none (a box of no area)
    Box box;
};

// A wait whose clock does not move for this many calls in a row spins for ever.
constexpr int kStandStillWaits = 100000;

struct State {
    bool windowManager = false;
    Profile profile;
    Extents frame;
    std::vector<MonitorEntry> monitors;
    std::vector<ModelWindow> windows;  // top of the stack first
    WindowId nextId = 0x400001;
    std::vector<PaddingWindow> padding;  // in their order
    WindowId nextPaddingId = 0x7F0001;   // ids of their own, as the server's for each client
    WindowId paddingBehind = 0;          // the window the padding is just below; 0: raised
    bool cursorHidden = false;
    bool motionWatched = false;
    bool newWindowsWatched = false;
    bool deskWatched = false;
    WindowId watched = 0;  // the player the waits watch
    WindowId active = 0;
    WindowId terminal = 0;
    bool keyHeldByOther = false;
    uint32_t keyModifiers = 0, key = 0;
    int32_t pointerX = 0, pointerY = 0;
    std::map<std::string, uint32_t> marks;  // name: the holder, 0 for this process
    bool trayPresent = false;
    bool trayShown = false;
    std::string trayTip;
    std::vector<TrayItem> trayItems;
    std::vector<std::string> picks;  // the labels to pick from the next menus that open
    int stopsCaught = 0;
    bool stopped = false;
    uint64_t now = 0;
    int standingStill = 0;
    std::vector<Change> changes;  // in the order of their times
    std::vector<Change> untold;   // made during a sleep: told by the next wait
    std::vector<std::string> log;
    std::vector<std::string> faults;
    std::vector<SavedPanel> panels;  // hidden by HidePanels
    bool guarded = false;            // a guard holds the run's changes
};

inline State* M(Desk* d) { return static_cast<State*>(d->own); }

inline void Note(State* m, const std::string& what) {
    m->log.push_back(what + "@" + std::to_string(m->now));
}

inline std::string Text(const Box& b) {
    return std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.width) + "," +
           std::to_string(b.height);
}

inline ModelWindow* FindIn(State* m, WindowId window) {
    for (ModelWindow& w : m->windows) {
        if (w.facts.id == window && w.alive) return &w;
    }
    return nullptr;
}

// The backend's table, for OpenModel.
extern const Backend kModel;

}  // namespace model
}  // namespace desktop
