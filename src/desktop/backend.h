// desktop: what a backend fills to join the desktop layer, as GLFW's platforms and SDL's video
// drivers do: one table of entries, and the desk that the layer hands to each of them, with the
// queue of what happened. An entry left null is one the desktop has no use for; the layer then
// does what desktop.h says of a desktop without it (every window answers, nothing is being
// moved, the dots per inch are unknown, padding can always be made, nobody touches it, a
// pause is a sleep). Only backends include this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>
#include <vector>

#include "desktop/desktop.h"

namespace desktop {

struct Backend {
    const char* name;

    // The connection.
    void (*close)(Desk* desk);
    Capabilities (*capabilities)(Desk* desk);
    uint64_t (*nowMs)(Desk* desk);

    // The waits: up to timeoutMs for the next thing the system tells, each posted (Post) as it
    // comes; back once one was posted, on a stop, or at the time (negative: no limit, 0: what
    // came already). betweenSteps: the run's own wait, where no step of it is under way.
    void (*wait)(Desk* desk, int32_t timeoutMs, bool betweenSteps);
    void (*sleep)(Desk* desk, uint32_t milliseconds);
    uint32_t (*watchPlayer)(Desk* desk, WindowId player);
    void (*watchDesk)(Desk* desk, bool watched);
    void (*watchNewWindows)(Desk* desk, bool watched);
    bool (*watchMotion)(Desk* desk, bool watched);
    bool (*catchStops)(Desk* desk);
    void (*letStopsGo)(Desk* desk);
    Stop (*stopped)(Desk* desk);

    // Windows.
    std::vector<WindowFacts> (*clientWindows)(Desk* desk);
    bool (*facts)(Desk* desk, WindowId window, WindowFacts* facts);
    std::string (*title)(Desk* desk, WindowId window);
    WindowId (*findPlayer)(Desk* desk, const PlayerQuery& query, std::string* title);
    // What tells the window from a later one of the same id (its thread on Windows); 0: gone.
    uint32_t (*instance)(Desk* desk, WindowId window);
    bool (*exists)(Desk* desk, WindowId window);
    bool (*minimized)(Desk* desk, WindowId window);
    bool (*visible)(Desk* desk, WindowId window);
    bool (*maximized)(Desk* desk, WindowId window);
    void (*restore)(Desk* desk, WindowId window);
    void (*maximize)(Desk* desk, WindowId window);
    bool (*answers)(Desk* desk, WindowId window);     // optional
    bool (*beingMoved)(Desk* desk, WindowId window);  // optional
    WindowId (*activeWindow)(Desk* desk);
    void (*activate)(Desk* desk, WindowId window);
    bool (*isPanel)(Desk* desk, WindowId window);
    Own (*ownWindow)(Desk* desk, WindowId window);

    // Placing the player, and its frame.
    PlayerMeasure (*measureWindow)(Desk* desk, WindowId window);
    bool (*moveWindow)(Desk* desk, WindowId window, const OuterRect& outer, bool toFront);
    uint32_t (*dotsPerInch)(Desk* desk, WindowId window);  // optional
    bool (*readFrame)(Desk* desk, WindowId window, SavedFrame* saved);
    bool (*takeFrameOff)(Desk* desk, const SavedFrame& saved);
    FrameBack (*putFrameBack)(Desk* desk, const SavedFrame& saved);

    // The monitors and the pointer.
    bool (*readMonitors)(Desk* desk, MonitorSet* set, FILE* err);
    bool (*pointerAt)(Desk* desk, int32_t* x, int32_t* y);

    // The padding windows.
    bool (*preparePadding)(Desk* desk);  // optional
    bool (*setPaddingWindow)(Desk* desk, size_t index, const Box& box);
    void (*trimPadding)(Desk* desk, size_t count);
    PaddingMended (*mendPaddingWindow)(Desk* desk, size_t index, const Box& box);  // optional
    void (*raisePadding)(Desk* desk);
    void (*stepPaddingBehind)(Desk* desk, WindowId window);

    // The panels and the guard.
    void (*hidePanels)(Desk* desk);
    void (*showPanels)(Desk* desk, bool forAWhile);
    bool (*panelsHidden)(Desk* desk);
    int (*showHiddenPanels)(Desk* desk);
    void (*endChanges)(Desk* desk);

    // The cursor and the keys.
    void (*setCursor)(Desk* desk, Cursor cursor);
    bool (*cursorHidden)(Desk* desk);
    bool (*grabKey)(Desk* desk, uint32_t modifiers, uint32_t virtualKey);
    void (*releaseKey)(Desk* desk);

    // The notification icon.
    bool (*showTrayIcon)(Desk* desk, const std::string& tip);
    bool (*trayIconShown)(Desk* desk);
    void (*setTrayTip)(Desk* desk, const std::string& tip);
    void (*openTrayMenu)(Desk* desk, const std::vector<TrayItem>& items, int32_t x, int32_t y,
                         WindowId giveBackTo);
    void (*removeTrayIcon)(Desk* desk);

    // The marks.
    uint32_t (*claimMark)(Desk* desk, const Mark& mark);
    uint32_t (*markHolder)(Desk* desk, const Mark& mark);
    void (*releaseMark)(Desk* desk, const Mark& mark);
};

// The desk every entry gets: the backend's table and its own state, and what happened, in the
// order it came, until the run takes it.
struct Desk {
    const Backend* backend = nullptr;
    void* own = nullptr;  // the backend's state, of its private header
    std::deque<Event> happened;
    bool stopAsked = false;  // RequestStop
};

// A desk for that backend and its state (which Close hands back to the backend's close).
Desk* MakeDesk(const Backend* backend, void* own);
// What a backend's system told, for the next Wait. A change told again before the run took the
// first (a window that moves on, the mouse) is one; each press and each pick counts.
void Post(Desk* desk, const Event& event);
inline void Post(Desk* desk, Happened what, WindowId window = 0) { Post(desk, Event{what, window}); }

// The backends this build holds, each opened by what the system offers (null: not this one,
// or not reachable, after an error line on err when it is the system's).
Desk* OpenWin32(FILE* err);
Desk* OpenX11(FILE* err);

}  // namespace desktop
