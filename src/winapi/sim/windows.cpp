// The window model: frames, the z-order and its bands, visibility, existence, the player's answer
// to a move, and the events that go with them.
#include "winapi/sim/model.h"

#include <algorithm>

namespace sim {

// The frame Wine draws for a style (its non-client metrics: border 1, caption 18, edge 2).
void FrameForStyle(SimWindow* window) {
    uint32_t style = window->style;
    uint32_t exStyle = window->exStyle;
    int32_t adjust = 0;
    if ((exStyle & (winapi::kWsExStaticEdge | winapi::kWsExDlgModalFrame)) ==
        winapi::kWsExStaticEdge) {
        adjust = 1;
    } else if ((exStyle & winapi::kWsExDlgModalFrame) ||
               (style & (winapi::kWsThickFrame | winapi::kWsDlgFrame))) {
        adjust = 2;
    }
    if (style & winapi::kWsThickFrame) adjust += 1;
    if ((style & (winapi::kWsBorder | winapi::kWsDlgFrame)) ||
        (exStyle & winapi::kWsExDlgModalFrame)) {
        adjust += 1;
    }
    int32_t top = adjust;
    if ((style & winapi::kWsCaption) == winapi::kWsCaption) top += 19;
    if (exStyle & winapi::kWsExClientEdge) {
        adjust += 2;
        top += 2;
    }
    window->frameLeft = window->frameRight = window->frameBottom = adjust;
    window->frameTop = top;
}

// The virtual screen, the bounding box of the monitors, in 64 bits.
void VirtualScreen(int64_t* left, int64_t* top, int64_t* right, int64_t* bottom) {
    *left = *top = *right = *bottom = 0;
    bool first = true;
    for (const SimMonitor& monitor : g_desktop.monitors) {
        const winapi::Rect& r = monitor.rect;
        if (first) {
            *left = r.left, *top = r.top, *right = r.right, *bottom = r.bottom;
            first = false;
        } else {
            *left = std::min<int64_t>(*left, r.left);
            *top = std::min<int64_t>(*top, r.top);
            *right = std::max<int64_t>(*right, r.right);
            *bottom = std::max<int64_t>(*bottom, r.bottom);
        }
    }
}

int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

int32_t MaxTrack(bool horizontal) {
    int64_t left, top, right, bottom;
    VirtualScreen(&left, &top, &right, &bottom);
    return Wrap((horizontal ? right - left : bottom - top) + kMaxTrackPadding);
}

void RemoveFromZOrder(uintptr_t id) {
    auto& z = g_desktop.zOrder;
    z.erase(std::remove(z.begin(), z.end(), id), z.end());
}

// Puts a window at the top of its band: topmost windows stay above all others.
void BringToTop(const SimWindow& window) {
    RemoveFromZOrder(window.id);
    auto& z = g_desktop.zOrder;
    auto at = z.begin();
    if (!window.topmost()) {
        at = std::find_if(z.begin(), z.end(),
                          [](uintptr_t id) { return !g_desktop.windows[id - 1].topmost(); });
    }
    z.insert(at, window.id);
}

// Places a window just below another, in the band the place is in: below a window that is not
// topmost it is not topmost either; between two topmost windows it is topmost (as Wine's
// server links it).
static void PlaceAfter(SimWindow& window, uintptr_t previous) {
    RemoveFromZOrder(window.id);
    auto& z = g_desktop.zOrder;
    auto at = std::find(z.begin(), z.end(), previous);
    if (at == z.end()) {
        BringToTop(window);
        return;
    }
    at = z.insert(at + 1, window.id);
    if (!g_desktop.windows[previous - 1].topmost()) {
        window.exStyle &= ~winapi::kWsExTopmost;
    } else if (at + 1 != z.end() && g_desktop.windows[*(at + 1) - 1].topmost()) {
        window.exStyle |= winapi::kWsExTopmost;
    }
}

// An out-of-context window event, queued for the driver's hooks that take it.
void Notify(uint32_t event, const SimWindow& window) {
    if (!g_desktop.winEventsDelivered) return;
    if (g_desktop.wineEvents && event != winapi::kEventObjectCreate) return;
    for (size_t i = 0; i < g_desktop.hooks.size(); ++i) {
        const SimHook& hook = g_desktop.hooks[i];
        if (hook.removed || event < hook.eventMin || event > hook.eventMax) continue;
        if (hook.process != 0 && hook.process != window.process) continue;
        if (hook.thread != 0 && hook.thread != window.thread) continue;
        if ((hook.flags & winapi::kWinEventSkipOwnProcess) && window.process == kOwnProcess) {
            continue;
        }
        g_desktop.pendingEvents.push_back(WinEvent{i + 1, event, window.id, winapi::kObjIdWindow});
    }
}

void SetVisible(SimWindow& window, bool visible) {
    bool was = window.visible;
    window.visible = visible;
    if (visible && !was) Notify(winapi::kEventObjectShow, window);
    if (!visible && was) Notify(winapi::kEventObjectHide, window);
}

// The size of Wine's iconic window, at the position every minimized window takes.
constexpr int32_t kIconicWidth = 160;
constexpr int32_t kIconicHeight = 24;

bool ShowState(SimWindow& window, int32_t command) {
    using namespace winapi;
    bool wasVisible = window.visible;
    winapi::Rect before = window.outer;
    switch (command) {
    case kSwHide:
        SetVisible(window, false);
        if (g_desktop.foreground == window.id) ActivateAnother(window);
        return wasVisible;
    case kSwShow:
    case kSwShowNa: SetVisible(window, true); return wasVisible;
    case kSwShowMinimized:
    case kSwMinimize:
    case kSwShowMinNoActive:
        if (!window.minimized) {
            if (!window.maximized) window.normal = window.outer;
            window.minimized = true;
            window.outer = Rect{-32000, -32000, -32000 + kIconicWidth, -32000 + kIconicHeight};
            Notify(kEventSystemMinimizeStart, window);
        }
        // SW_MINIMIZE passes the activation on (Wine keeps a minimized window active);
        // SW_SHOWMINIMIZED keeps it, and SW_SHOWMINNOACTIVE leaves it alone.
        if (command == kSwMinimize && g_desktop.foreground == window.id &&
            !g_desktop.wineActivation) {
            ActivateAnother(window);
        }
        break;
    case kSwShowMaximized:
        if (!window.maximized || window.minimized) {
            if (!window.maximized && !window.minimized) window.normal = window.outer;
            window.minimized = false;
            window.maximized = true;
            window.outer = MaximizedRect(window);
        }
        break;
    case kSwShowNormal:
    case kSwRestore:
        if (window.minimized) {
            window.minimized = false;
            Notify(kEventSystemMinimizeEnd, window);
            window.outer = window.maximized ? MaximizedRect(window) : window.normal;
        } else if (window.maximized) {
            window.maximized = false;
            window.outer = window.normal;
        }
        break;
    default: break;
    }
    window.style = (window.style & ~(kWsMinimize | kWsMaximize)) |
                   (window.minimized ? kWsMinimize : 0u) | (window.maximized ? kWsMaximize : 0u);
    SetVisible(window, true);
    const winapi::Rect& after = window.outer;
    if (after.left != before.left || after.top != before.top || after.right != before.right ||
        after.bottom != before.bottom) {
        Notify(kEventObjectLocationChange, window);
    }
    return wasVisible;
}

// The work area of the first monitor, or of the one that holds the window's normal rectangle's
// centre, with the frame outside it.
winapi::Rect MaximizedRect(const SimWindow& window) {
    winapi::Rect work{0, 0, 0, 0};
    int64_t cx = (int64_t(window.normal.left) + window.normal.right) / 2;
    int64_t cy = (int64_t(window.normal.top) + window.normal.bottom) / 2;
    for (const SimMonitor& monitor : g_desktop.monitors) {
        const winapi::Rect& r = monitor.rect;
        bool holds = cx >= r.left && cx < r.right && cy >= r.top && cy < r.bottom;
        if (holds || (work.right == work.left && monitor.primary)) work = monitor.work;
        if (holds) break;
    }
    return winapi::Rect{Wrap(int64_t(work.left) - window.frameLeft),
                          Wrap(int64_t(work.top) - window.frameBottom),
                          Wrap(int64_t(work.right) + window.frameRight),
                          Wrap(int64_t(work.bottom) + window.frameBottom)};
}

void Destroy(SimWindow& window) {
    if (!window.exists) return;
    window.exists = false;
    window.visible = false;
    if (g_desktop.foreground == window.id) ActivateAnother(window);
    RemoveFromZOrder(window.id);
    auto& hotkeys = g_desktop.hotkeys;
    hotkeys.erase(std::remove_if(hotkeys.begin(), hotkeys.end(),
                                 [&](const SimHotkey& h) { return h.window == window.id; }),
                  hotkeys.end());
    auto& queue = g_desktop.queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const winapi::Message& message) {
                                   return reinterpret_cast<uintptr_t>(message.hwnd) == window.id;
                               }),
                queue.end());
    Notify(winapi::kEventObjectDestroy, window);
}

// The window goes by itself (its program closed it); with it its process, for a player that
// quits with its window.
void Vanish(SimWindow& window) {
    Destroy(window);
    if (!window.processEndsWithWindow || window.process == kOwnProcess) return;
    for (const SimWindow& other : g_desktop.windows) {
        if (other.exists && other.process == window.process) return;
    }
    auto process = g_desktop.processes.find(window.process);
    if (process != g_desktop.processes.end()) process->second.running = false;
}

// The window behind a handle while it exists, else null. Counts an operation on it, which may
// make a vanishing window go.
SimWindow* Live(winapi::Window handle, bool countOperation) {
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    if (id == 0 || id > g_desktop.windows.size()) return nullptr;
    SimWindow& window = g_desktop.windows[id - 1];
    if (!window.exists) return nullptr;
    if (countOperation && window.vanishAfterOperations >= 0) {
        if (window.operations >= window.vanishAfterOperations) {
            Vanish(window);
            return nullptr;
        }
        ++window.operations;
    }
    return &window;
}

// What the player does when asked for the outer rectangle (x, y, width, height), before the
// default window procedure's tracking limits.
bool PlayerAnswer(SimWindow& window, int32_t* width, int32_t* height) {
    if (window.response == PlayerResponse::Ignores) return false;
    int32_t frameWidth = window.frameLeft + window.frameRight;
    int32_t frameHeight = window.frameTop + window.frameBottom;
    int64_t clientWidth = std::max<int64_t>(0, int64_t(*width) - frameWidth);
    int64_t clientHeight = std::max<int64_t>(0, int64_t(*height) - frameHeight);
    if (window.response == PlayerResponse::KeepsAspect && window.aspectWidth > 0 &&
        window.aspectHeight > 0) {
        // Fit the player's own ratio into the client asked for, like a player that letterboxes
        // by resizing its window.
        int64_t byWidth = clientWidth * window.aspectHeight / window.aspectWidth;
        if (byWidth <= clientHeight) {
            clientHeight = byWidth;
        } else {
            clientWidth = clientHeight * window.aspectWidth / window.aspectHeight;
        }
    } else if (window.response == PlayerResponse::Clamps) {
        clientWidth = std::clamp<int64_t>(clientWidth, window.minClientWidth, window.maxClientWidth);
        clientHeight =
            std::clamp<int64_t>(clientHeight, window.minClientHeight, window.maxClientHeight);
    }
    *width = Wrap(clientWidth + frameWidth);
    *height = Wrap(clientHeight + frameHeight);
    return true;
}

// SetWindowPos's model: the window's answer, the tracking limits, the frame, the z-order, the
// activation and the events that go with them.
// The monitor that holds the most of the rectangle, as MonitorFromRect finds it; null for none.
static const SimMonitor* MonitorHoldingMostOf(const winapi::Rect& r) {
    const SimMonitor* best = nullptr;
    int64_t most = 0;
    for (const SimMonitor& m : g_desktop.monitors) {
        int64_t width = int64_t(std::min(r.right, m.rect.right)) - std::max(r.left, m.rect.left);
        int64_t height = int64_t(std::min(r.bottom, m.rect.bottom)) - std::max(r.top, m.rect.top);
        if (width > 0 && height > 0 && width * height > most) {
            most = width * height;
            best = &m;
        }
    }
    return best;
}

// Moved onto a monitor of another scale, a window aware of it takes the size that
// WM_DPICHANGED suggests, and the system draws its frame at the new scale.
static void TakeMonitorDpi(SimWindow& window) {
    const SimMonitor* monitor = MonitorHoldingMostOf(window.outer);
    if (monitor == nullptr || monitor->dpi == window.dpi || window.dpi == 0) return;
    const int64_t from = window.dpi, to = monitor->dpi;
    auto scale = [from, to](int64_t length) { return Wrap((length * to + from / 2) / from); };
    winapi::Rect& outer = window.outer;
    outer.right = Wrap(int64_t(outer.left) + scale(int64_t(outer.right) - outer.left));
    outer.bottom = Wrap(int64_t(outer.top) + scale(int64_t(outer.bottom) - outer.top));
    window.frameLeft = scale(window.frameLeft);
    window.frameTop = scale(window.frameTop);
    window.frameRight = scale(window.frameRight);
    window.frameBottom = scale(window.frameBottom);
    window.dpi = uint32_t(to);
}

void ApplyPosition(SimWindow& window, winapi::Window insertAfter, int32_t x, int32_t y,
                   int32_t width, int32_t height, uint32_t flags) {
    using namespace winapi;
    winapi::Rect before = window.outer;
    if (flags & kSwpFrameChanged) FrameForStyle(&window);
    if ((flags & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) {
        int32_t left = (flags & kSwpNoMove) ? before.left : x;
        int32_t top = (flags & kSwpNoMove) ? before.top : y;
        int32_t newWidth = (flags & kSwpNoSize) ? Wrap(int64_t(before.right) - before.left) : width;
        int32_t newHeight = (flags & kSwpNoSize) ? Wrap(int64_t(before.bottom) - before.top) : height;
        bool moves = true;
        if (window.isPlayer && !(flags & kSwpNoSize)) moves = PlayerAnswer(window, &newWidth, &newHeight);
        if (window.isPlayer && (flags & kSwpNoSize) && window.response == PlayerResponse::Ignores) {
            moves = false;
        }
        // DefWindowProc keeps a sizable or overlapped window within the tracking size.
        bool tracked = (window.style & kWsThickFrame) || !(window.style & (kWsPopup | kWsChild));
        if (moves && !(flags & kSwpNoSize) && tracked && !window.allowsAnySize) {
            newWidth = std::clamp(newWidth, kMinTrackWidth, std::max(kMinTrackWidth, MaxTrack(true)));
            newHeight =
                std::clamp(newHeight, kMinTrackHeight, std::max(kMinTrackHeight, MaxTrack(false)));
        }
        if (moves) {
            window.outer = winapi::Rect{left, top, Wrap(int64_t(left) + newWidth),
                                          Wrap(int64_t(top) + newHeight)};
            if (window.perMonitorDpi) TakeMonitorDpi(window);
        }
    }
    if (!(flags & kSwpNoZOrder)) {
        uintptr_t previous = reinterpret_cast<uintptr_t>(insertAfter);
        if (insertAfter == TopmostInsertAfter()) {
            window.exStyle |= kWsExTopmost;
            BringToTop(window);
        } else if (insertAfter == NotTopmostInsertAfter()) {
            // No effect on a window that is not topmost.
            if (window.topmost()) {
                window.exStyle &= ~kWsExTopmost;
                BringToTop(window);
            }
        } else if (previous != 0 && previous <= g_desktop.windows.size() &&
                   g_desktop.windows[previous - 1].exists && previous != window.id) {
            PlaceAfter(window, previous);
        } else {
            BringToTop(window);
        }
    }
    if (!(flags & kSwpNoActivate)) SetForeground(window.id);
    const winapi::Rect& after = window.outer;
    if (after.left != before.left || after.top != before.top || after.right != before.right ||
        after.bottom != before.bottom) {
        Notify(kEventObjectLocationChange, window);
    }
}

void SetForeground(uintptr_t id) {
    uintptr_t was = g_desktop.foreground;
    if (was == id) return;
    g_desktop.foreground = id;
    // Our windows hear of it (WM_ACTIVATE) when our thread takes its messages.
    auto tell = [](uintptr_t window, uintptr_t state) {
        if (window == 0 || !g_desktop.windows[window - 1].exists) return;
        if (g_desktop.windows[window - 1].process != kOwnProcess) return;
        g_desktop.pendingSent.push_back(
            SentMessage{window, winapi::kWmActivate, state, 0, nullptr});
    };
    tell(was, winapi::kWaInactive);
    tell(id, 1);  // WA_ACTIVE
    if (id != 0) Notify(winapi::kEventSystemForeground, g_desktop.windows[id - 1]);
    MenusLoseForeground(was);
}

bool CanActivate(const SimWindow& window) {
    using namespace winapi;
    if (!window.exists || !window.visible || window.minimized || (window.style & kWsDisabled)) {
        return false;
    }
    if ((window.style & (kWsPopup | kWsChild)) == kWsChild) return false;
    return g_desktop.wineActivation || !(window.exStyle & kWsExNoActivate);
}

void ActivateAnother(const SimWindow& leaving) {
    const auto& z = g_desktop.zOrder;
    auto at = std::find(z.begin(), z.end(), leaving.id);
    if (at != z.end()) {
        for (auto below = at + 1; below != z.end(); ++below) {
            if (CanActivate(g_desktop.windows[*below - 1])) return SetForeground(*below);
        }
    }
    for (uintptr_t id : z) {
        if (id != leaving.id && CanActivate(g_desktop.windows[id - 1])) return SetForeground(id);
    }
    SetForeground(0);
}

intptr_t AnswerMessage(SimWindow& window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    using namespace winapi;
    intptr_t result = 0;
    const MessageTarget* target = window.target != nullptr ? window.target : &window.ownTarget;
    if (target != nullptr && target->handler != nullptr &&
        target->handler(message, wParam, lParam, &result, target->user)) {
        return result;
    }
    // The default window procedure.
    switch (message) {
    case kWmClose: Destroy(window); return 0;
    case kWmSysCommand:
        if ((wParam & 0xFFF0) == kScClose) return AnswerMessage(window, kWmClose, 0, 0);
        return 0;
    case kWmMouseActivate: return kMaActivate;
    default: return 0;
    }
}

void ShareInputs() {
    for (auto& [id, thread] : g_desktop.threads) thread.input = id;
    // Joined until nothing changes: each pair gives both the lesser of their states.
    for (bool changed = true; changed;) {
        changed = false;
        for (const auto& [from, to] : g_desktop.attachments) {
            uint32_t& a = g_desktop.threads[from].input;
            uint32_t& b = g_desktop.threads[to].input;
            if (a == b) continue;
            a = b = a < b ? a : b;
            changed = true;
        }
    }
}

int32_t InputCount(uint32_t input) {
    int32_t count = 0;
    for (const auto& [id, thread] : g_desktop.threads) {
        if (thread.input == input) count += thread.cursorLevel;
    }
    return count;
}

bool Hung(const SimWindow& window) {
    auto thread = g_desktop.threads.find(window.thread);
    return window.thread != kOwnThread && thread != g_desktop.threads.end() &&
           g_desktop.clockMs < thread->second.hungUntilMs;
}

void WaitForAnswer(const SimWindow& window) {
    if (Hung(window)) AdvanceTo(g_desktop.threads.at(window.thread).hungUntilMs);
}

uintptr_t NewWindow(SimWindow window) {
    window.id = g_desktop.windows.size() + 1;
    g_desktop.windows.push_back(window);
    BringToTop(g_desktop.windows.back());
    Notify(winapi::kEventObjectCreate, g_desktop.windows.back());
    if (window.visible) Notify(winapi::kEventObjectShow, g_desktop.windows.back());
    return window.id;
}

}  // namespace sim
