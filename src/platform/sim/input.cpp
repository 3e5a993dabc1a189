// The person at the desk: the mouse, its clicks and the keys, and what the system makes of them
// (raw input, activation on a click, the keyboard's focus, Alt+F4), with the answers to the
// calls that read them.
#include "platform/platform.h"

#include "platform/sim/model.h"

namespace sim {

namespace {

// The top-level window that the foreground belongs to: ours are all top-level.
uintptr_t ForegroundWindow() {
    uintptr_t id = g_desktop.foreground;
    return id != 0 && g_desktop.windows[id - 1].exists ? id : 0;
}

void NoteInput() {
    g_desktop.lastInputMs = g_desktop.clockMs;
    if (g_desktop.rawMouseWindow == 0) return;
    const SimWindow& sink = g_desktop.windows[g_desktop.rawMouseWindow - 1];
    if (!sink.exists) return;
    platform::Message input;
    input.hwnd = HandleOf(sink.id);
    input.message = platform::kWmInput;
    g_desktop.queue.push_back(input);
}

}  // namespace

uintptr_t WindowAt(int32_t x, int32_t y) {
    for (uintptr_t id : g_desktop.zOrder) {
        const SimWindow& w = g_desktop.windows[id - 1];
        if (!w.exists || !w.visible || w.minimized) continue;
        if (x >= w.outer.left && x < w.outer.right && y >= w.outer.top && y < w.outer.bottom) return id;
    }
    return 0;
}

void MoveMouse(int32_t x, int32_t y) {
    g_desktop.cursor = platform::Point{x, y};
    NoteInput();
}

void Click(int32_t x, int32_t y) {
    g_desktop.cursor = platform::Point{x, y};
    NoteInput();
    uintptr_t id = WindowAt(x, y);
    if (id == 0 || id == ForegroundWindow()) return;
    SimWindow& window = g_desktop.windows[id - 1];
    // A window with WS_EX_NOACTIVATE is not made the foreground window by a click.
    auto activate = [id](intptr_t answer) {
        SimWindow& w = g_desktop.windows[id - 1];
        bool noActivate = (w.exStyle & platform::kWsExNoActivate) != 0;
        if ((answer == platform::kMaActivate || answer == 2 /* MA_ACTIVATEANDEAT */) && !noActivate && w.exists) {
            BringToTop(w);
            SetForeground(id);
        }
    };
    if (window.process != kOwnProcess) {
        activate(platform::kMaActivate);  // its default window procedure's answer
        return;
    }
    // Ours answer when our thread takes its messages.
    g_desktop.pendingSent.push_back(SentMessage{id, platform::kWmMouseActivate, 0,
                                                intptr_t(platform::kWmLButtonDown) << 16,
                                                activate});
}

void TypeKey() {
    NoteInput();
    g_desktop.keysTo.push_back(ForegroundWindow());
}

void PressAltF4() {
    NoteInput();
    uintptr_t id = ForegroundWindow();
    if (id == 0) return;
    SimWindow& window = g_desktop.windows[id - 1];
    if (window.process != kOwnProcess) {
        Vanish(window);  // its default window procedure closes it
        return;
    }
    g_desktop.pendingSent.push_back(
        SentMessage{id, platform::kWmSysCommand, platform::kScClose, 0, nullptr});
}

void BringToFrontAsOwner(uintptr_t window) {
    SimWindow& w = WindowOf(window);
    if (!w.exists) return;
    BringToTop(w);
    SetForeground(window);
}

}  // namespace sim

namespace platform {

bool GetCursorPos(Point* point) {
    if (!sim::Answering("GetCursorPos()")) return false;
    *point = sim::g_desktop.cursor;
    return true;
}

bool WatchMouse(Window window, bool watch) {
    if (!sim::Answering(std::string("WatchMouse(") + (watch ? "on" : "off") + ")")) return false;
    if (!watch) {
        sim::g_desktop.rawMouseWindow = 0;
        return true;
    }
    sim::SimWindow* sink = sim::Live(window, false);
    if (sink == nullptr || sink->process != sim::kOwnProcess) return false;
    sim::g_desktop.rawMouseWindow = sink->id;
    return true;
}

}  // namespace platform
