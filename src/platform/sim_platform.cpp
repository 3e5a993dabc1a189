// The platform operations answered by the simulated desktop of sim_desktop.h.
#include "platform/platform.h"
#include "platform/sim_desktop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

namespace {

// The one desktop that the platform functions below read and change. Reset assigns a fresh Desktop
// to it, so references to its windows or threads taken before a reset must not be used afterwards.
Desktop g_desktop;

// What console handler threads touch is guarded by one lock: kernel events and the handlers'
// own states. Everything else belongs to the driver's thread.
std::mutex g_lock;
// Stands for two kinds of news: an event was set, or a handler thread changed state. Waiters with
// different conditions share it, so it is signalled with notify_all and waited on with a
// predicate, both under g_lock.
std::condition_variable g_changed;
// Atomic because a handler thread sets it while the driver's thread reads it through Dead()
// without taking g_lock.
std::atomic<bool> g_processEnded{false};

// What a platform::Handle points to. An event carries its own state in `set`; a process object
// only names a process, and Signalled looks up in g_desktop.processes whether that process still
// runs.
struct KernelObject {
    enum Kind { kEvent, kProcess } kind = kEvent;
    bool manualReset = false;
    bool set = false;
    uint32_t process = 0;
    bool closed = false;
};
// ObjectOf answers with this object for the pseudo handle of GetCurrentProcess, which is no
// pointer and must not be dereferenced.
KernelObject g_currentProcess{KernelObject::kProcess, false, false, kOwnProcess, false};
// Process handles belong to one desktop and go with it; events live for the process.
std::vector<std::unique_ptr<KernelObject>> g_processHandles;
// Held by unique_ptr so that the objects keep their addresses while the vector grows: the handles
// given out are those addresses. Reset leaves this list alone.
std::vector<std::unique_ptr<KernelObject>> g_events;

// Makes a new object per call, so two handles to the same process can be closed independently.
// Reset frees these objects, and a process handle must not be used past it.
platform::Handle NewProcessHandle(uint32_t process) {
    g_processHandles.push_back(std::make_unique<KernelObject>());
    KernelObject* object = g_processHandles.back().get();
    object->kind = KernelObject::kProcess;
    object->process = process;
    return reinterpret_cast<platform::Handle>(object);
}

// One console handler call and its thread. The driver reads `state` under g_lock: kBlocked is set
// only while the handler waits in WaitForSingleObject, and kDone only after `result` has been
// stored.
struct HandlerThread {
    enum State { kRunning, kBlocked, kDone } state = kRunning;
    uint32_t event = 0;
    int result = 0;
    std::thread thread;
};
// A deque keeps each entry in place while more are added; the threads are joined at the latest
// when the process ends, as a std::thread must be.
struct HandlerThreads : std::deque<HandlerThread> {
    ~HandlerThreads() {
        for (HandlerThread& handler : *this) {
            if (handler.thread.joinable()) handler.thread.join();
        }
    }
};
HandlerThreads g_handlers;
// Null on the driver's thread and set at the start of a handler's thread. WaitForSingleObject uses
// it to choose between simulated and real time.
thread_local HandlerThread* t_handler = nullptr;

// An entry stays in the list after it has fired; `started` is what keeps AdvanceTo from firing it
// again and NextDue from reporting it for ever.
struct ScheduledEvent {
    int64_t atMs;
    uint32_t event;
    bool started;
};
std::vector<ScheduledEvent> g_scheduledEvents;

// `order` is the place in the sequence of At calls. It decides between two actions due at the same
// millisecond, so they run in the order in which they were scheduled.
struct ScheduledAction {
    int64_t atMs;
    uint64_t order;
    std::function<void()> action;
};
std::vector<ScheduledAction> g_actions;
// Grows across resets too; only the comparison between two actions in the list matters, not the
// value.
uint64_t g_actionOrder = 0;

// The position in this table is part of the fake function address (kProcBase + slot). The Call...
// functions test for fixed slots: 0 for GetSystemMetrics, 4 for EnumDisplayMonitors, 5 for
// GetMonitorInfoA. Reordering the names breaks them.
const char* const kUser32Functions[] = {
    "GetSystemMetrics", "MonitorFromWindow",   "MonitorFromRect",    "MonitorFromPoint",
    "EnumDisplayMonitors", "GetMonitorInfoA", "EnumDisplayDevicesA",
};

// Module and object handles of the simulation; windows count from 1, these from far above.
constexpr uintptr_t kUser32Module = 0x7000;
constexpr uintptr_t kOwnModule = 0x7001;
constexpr uintptr_t kApplicationIcon = 0x7100;
constexpr uintptr_t kArrowCursor = 0x7101;
constexpr uintptr_t kStockObjectBase = 0x7200;
constexpr uintptr_t kDefWindowProc = 0x7300;
constexpr uintptr_t kProcBase = 0x7400;  // + slot index of kUser32Functions
// A monitor handle is this plus the monitor's index in g_desktop.monitors: the second monitor is
// 0x9001.
constexpr uintptr_t kMonitorBase = 0x9000;
// The creation time of the driver's own process. NewProcess adds the process id to it, so that
// processes with different ids also differ in creation time.
constexpr uint64_t kOwnCreationTime = 133000000000000000ull;

const char kSessionWindowClass[] = "VelmoraSessionWndClass";

// The buffer holds the longest result with room to spare: "0x", 16 digits and the terminating null
// take 19 characters.
std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

// Takes no lock, so it belongs to the driver's thread; the functions that handler threads use
// leave the list alone on those threads.
void Record(const std::string& call) { g_desktop.calls.push_back(call); }

// Most platform functions ask this after recording the call. A call made after the end of the
// process thus still shows up in `calls` but changes nothing and reports failure.
bool Dead() { return g_processEnded.load(); }

// Class names and titles compare without regard to case, as the window manager does.
bool SameText(const std::string& a, const char* b) {
    // The length is compared first, so the loop can index both texts up to it. Only A to Z are
    // folded; bytes of a UTF-8 sequence have to match exactly.
    size_t length = std::strlen(b);
    if (a.size() != length) return false;
    for (size_t i = 0; i < length; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The frame Wine draws for a style (its non-client metrics: border 1, caption 18, edge 2).
void FrameForStyle(SimWindow* window) {
    // Worked example: an overlapped window with caption and sizing border starts at 2, gets 1 for
    // the thick frame and 1 for the border, which makes 4 at the sides and bottom; the caption
    // adds 19 and makes 23 at the top. A plain popup without border bits gets no frame at all.
    uint32_t style = window->style;
    uint32_t exStyle = window->exStyle;
    int32_t adjust = 0;
    if ((exStyle & (platform::kWsExStaticEdge | platform::kWsExDlgModalFrame)) ==
        platform::kWsExStaticEdge) {
        adjust = 1;
    } else if ((exStyle & platform::kWsExDlgModalFrame) ||
               (style & (platform::kWsThickFrame | platform::kWsDlgFrame))) {
        adjust = 2;
    }
    if (style & platform::kWsThickFrame) adjust += 1;
    if ((style & (platform::kWsBorder | platform::kWsDlgFrame)) ||
        (exStyle & platform::kWsExDlgModalFrame)) {
        adjust += 1;
    }
    int32_t top = adjust;
    // The caption style is the border and dialog frame bits together, so both must be set. Testing
    // for a nonzero result would give a title bar to a window with only a border.
    if ((style & platform::kWsCaption) == platform::kWsCaption) top += 19;
    if (exStyle & platform::kWsExClientEdge) {
        // `top` was split off from `adjust` above, so the client edge has to be added to both.
        adjust += 2;
        top += 2;
    }
    window->frameLeft = window->frameRight = window->frameBottom = adjust;
    window->frameTop = top;
}

// The virtual screen, the bounding box of the monitors, in 64 bits.
void VirtualScreen(int64_t* left, int64_t* top, int64_t* right, int64_t* bottom) {
    *left = *top = *right = *bottom = 0;
    // The box starts from the first monitor, not from the zeros above. Otherwise a single monitor
    // from 1920 to 3840 would give a width of 3840 instead of 1920. Without monitors the zeros
    // remain.
    bool first = true;
    for (const SimMonitor& monitor : g_desktop.monitors) {
        const platform::Rect& r = monitor.rect;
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

// Keeps the low 32 bits, as an overflowing 32-bit addition on the machine would: 2147483648
// becomes -2147483648. Callers compute in 64 bits and come here last, which avoids undefined
// signed overflow.
int32_t Wrap(int64_t value) { return int32_t(uint32_t(uint64_t(value))); }

// The largest size a window may be dragged to: the extent of the virtual screen plus the padding.
// With no monitors it is the padding alone.
int32_t MaxTrack(bool horizontal) {
    int64_t left, top, right, bottom;
    VirtualScreen(&left, &top, &right, &bottom);
    return Wrap((horizontal ? right - left : bottom - top) + kMaxTrackPadding);
}

// Does nothing when the id is not in the list, so it also serves for a window that is being placed
// for the first time.
void RemoveFromZOrder(uintptr_t id) {
    auto& z = g_desktop.zOrder;
    z.erase(std::remove(z.begin(), z.end(), id), z.end());
}

// Puts a window at the top of its band: topmost windows stay above all others.
void BringToTop(const SimWindow& window) {
    // Taken out first so that the id is in the list once, and so that the search below does not
    // stop at the window's own old place.
    RemoveFromZOrder(window.id);
    auto& z = g_desktop.zOrder;
    auto at = z.begin();
    // A topmost window goes to the front; another goes before the first one that is not topmost.
    // With 5 topmost and the order 5, 2, 3, raising 3 gives 5, 3, 2. The band is read from the
    // window's style, so a caller that changes the topmost bit must do so before calling.
    if (!window.topmost()) {
        at = std::find_if(z.begin(), z.end(),
                          [](uintptr_t id) { return !g_desktop.windows[id - 1].topmost(); });
    }
    z.insert(at, window.id);
}

// An out-of-context window event, queued for the driver's hooks that take it.
void Notify(uint32_t event, const SimWindow& window) {
    // With delivery switched off the event is dropped, not kept for later.
    if (!g_desktop.winEventsDelivered) return;
    // Each matching hook gets an entry of its own, so one event may be queued several times. The
    // callbacks do not run here but in PeekMessageA, and a hook removed in between is checked for
    // again there.
    for (size_t i = 0; i < g_desktop.hooks.size(); ++i) {
        const SimHook& hook = g_desktop.hooks[i];
        // Both ends of the event range are included.
        if (hook.removed || event < hook.eventMin || event > hook.eventMax) continue;
        // A process or thread of 0 in the hook means no restriction; if both are given, both must
        // match.
        if (hook.process != 0 && hook.process != window.process) continue;
        if (hook.thread != 0 && hook.thread != window.thread) continue;
        if ((hook.flags & platform::kWinEventSkipOwnProcess) && window.process == kOwnProcess) {
            continue;
        }
        g_desktop.pendingEvents.push_back(WinEvent{i + 1, event, window.id});
    }
}

void SetVisible(SimWindow& window, bool visible) {
    bool was = window.visible;
    window.visible = visible;
    // Only the change from hidden to shown makes an event: showing a visible window again queues
    // nothing, and neither does hiding one.
    if (visible && !was) Notify(platform::kEventObjectShow, window);
}

void Destroy(SimWindow& window) {
    // A second call has no effect, so a window yields at most one destroy event.
    if (!window.exists) return;
    // The entry itself stays in g_desktop.windows. Ids are positions in that vector, and erasing
    // one would shift the windows behind it to wrong handles.
    window.exists = false;
    window.visible = false;
    RemoveFromZOrder(window.id);
    if (g_desktop.foreground == window.id) g_desktop.foreground = 0;
    auto& queue = g_desktop.queue;
    // Posted messages for the window go with it. Entries in pendingSent stay; PeekMessageA passes
    // over those whose target no longer exists.
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [&](const platform::Message& message) {
                                   return reinterpret_cast<uintptr_t>(message.hwnd) == window.id;
                               }),
                queue.end());
    // Comes last, but can still match hooks by process and thread, since the entry keeps both
    // after the window is gone.
    Notify(platform::kEventObjectDestroy, window);
}

// The window goes by itself (its program closed it); with it its process, for a player that
// quits with its window.
void Vanish(SimWindow& window) {
    // Must come before the search below, which would otherwise find this window and keep the
    // process running.
    Destroy(window);
    if (!window.processEndsWithWindow || window.process == kOwnProcess) return;
    // The process ends only with its last window: a player with two windows survives the loss of
    // one.
    for (const SimWindow& other : g_desktop.windows) {
        if (other.exists && other.process == window.process) return;
    }
    auto process = g_desktop.processes.find(window.process);
    // This is also what makes a handle to the process signalled, so a driver waiting on it wakes
    // up.
    if (process != g_desktop.processes.end()) process->second.running = false;
}

// The window behind a handle while it exists, else null. Counts an operation on it, which may
// make a vanishing window go.
SimWindow* Live(platform::Window handle, bool countOperation = true) {
    uintptr_t id = reinterpret_cast<uintptr_t>(handle);
    // An id is the position plus one, so 0 is the null handle and anything beyond the vector was
    // never given out.
    if (id == 0 || id > g_desktop.windows.size()) return nullptr;
    SimWindow& window = g_desktop.windows[id - 1];
    if (!window.exists) return nullptr;
    // The limit is checked before counting. With vanishAfterOperations at 2, two operations
    // succeed and the third finds 2 >= 2, removes the window and gets null; with 0 the first one
    // already does. Callers that only look pass countOperation as false and cannot trigger this.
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
    // False means that the window stays as it is; width and height are left untouched and the
    // caller must not apply them.
    if (window.response == PlayerResponse::Ignores) return false;
    int32_t frameWidth = window.frameLeft + window.frameRight;
    int32_t frameHeight = window.frameTop + window.frameBottom;
    // The player decides about its client area, so the frame comes off first and goes back on at
    // the end. A request smaller than the frame counts as an empty client instead of a negative
    // one.
    int64_t clientWidth = std::max<int64_t>(0, int64_t(*width) - frameWidth);
    int64_t clientHeight = std::max<int64_t>(0, int64_t(*height) - frameHeight);
    // Both aspect values must be positive, since each is a divisor below. If one is zero the
    // player takes the size asked for.
    if (window.response == PlayerResponse::KeepsAspect && window.aspectWidth > 0 &&
        window.aspectHeight > 0) {
        // Fit the player's own ratio into the client asked for, like a player that letterboxes
        // by resizing its window.
        int64_t byWidth = clientWidth * window.aspectHeight / window.aspectWidth;
        // For a 320x240 player and a client of 1920x1080, the full width would need a height of
        // 1440, which is too tall, so the height decides and the client becomes 1440x1080. With
        // frames of 4 and 23 the outer size is then 1448x1107.
        if (byWidth <= clientHeight) {
            clientHeight = byWidth;
        } else {
            clientWidth = clientHeight * window.aspectWidth / window.aspectHeight;
        }
    } else if (window.response == PlayerResponse::Clamps) {
        // std::clamp requires the minimum not to exceed the maximum, so a test that sets these
        // limits has to keep them in order.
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
void ApplyPosition(SimWindow& window, platform::Window insertAfter, int32_t x, int32_t y,
                   int32_t width, int32_t height, uint32_t flags) {
    using namespace platform;
    // A copy, not a reference: window.outer changes below, and the location event at the end
    // depends on the comparison with the old rectangle.
    platform::Rect before = window.outer;
    // Done first because PlayerAnswer works with the frame widths. It derives them from the style
    // alone and so replaces widths that AddPlayer was given explicitly.
    if (flags & kSwpFrameChanged) FrameForStyle(&window);
    // Skipped only when both flags are set. With one of them, the missing half is filled in from
    // the current rectangle.
    if ((flags & (kSwpNoMove | kSwpNoSize)) != (kSwpNoMove | kSwpNoSize)) {
        int32_t left = (flags & kSwpNoMove) ? before.left : x;
        int32_t top = (flags & kSwpNoMove) ? before.top : y;
        int32_t newWidth = (flags & kSwpNoSize) ? Wrap(int64_t(before.right) - before.left) : width;
        int32_t newHeight = (flags & kSwpNoSize) ? Wrap(int64_t(before.bottom) - before.top) : height;
        bool moves = true;
        if (window.isPlayer && !(flags & kSwpNoSize)) moves = PlayerAnswer(window, &newWidth, &newHeight);
        // A pure move does not go through PlayerAnswer, so the player that ignores requests has to
        // be caught here as well.
        if (window.isPlayer && (flags & kSwpNoSize) && window.response == PlayerResponse::Ignores) {
            moves = false;
        }
        // DefWindowProc keeps a sizable or overlapped window within the tracking size.
        bool tracked = (window.style & kWsThickFrame) || !(window.style & (kWsPopup | kWsChild));
        // Comes after the player's answer, so the limits have the last word over the size that the
        // player chose. A pure move is not limited.
        if (moves && !(flags & kSwpNoSize) && tracked && !window.allowsAnySize) {
            // The inner std::max keeps the upper bound from falling below the lower one, which
            // std::clamp requires.
            newWidth = std::clamp(newWidth, kMinTrackWidth, std::max(kMinTrackWidth, MaxTrack(true)));
            newHeight =
                std::clamp(newHeight, kMinTrackHeight, std::max(kMinTrackHeight, MaxTrack(false)));
        }
        if (moves) {
            window.outer = platform::Rect{left, top, Wrap(int64_t(left) + newWidth),
                                          Wrap(int64_t(top) + newHeight)};
        }
    }
    if (!(flags & kSwpNoZOrder)) {
        // The bit is set before BringToTop, which reads it to choose the band; the other way round
        // the window would land below the topmost ones.
        if (insertAfter == TopmostInsertAfter()) window.exStyle |= kWsExTopmost;
        BringToTop(window);
    }
    if (!(flags & kSwpNoActivate)) g_desktop.foreground = window.id;
    const platform::Rect& after = window.outer;
    if (after.left != before.left || after.top != before.top || after.right != before.right ||
        after.bottom != before.bottom) {
        Notify(kEventObjectLocationChange, window);
    }
}

// Processes and threads draw from the same counter, so an id made here does not stand for both a
// process and a thread.
uint32_t NewId() { return g_desktop.nextId++; }

uint32_t NewThread(uint32_t process) {
    SimThread thread;
    thread.id = NewId();
    thread.process = process;
    // A thread starts with an input state of its own, named by its own id. AttachThreadInput
    // replaces the value and puts the id back on detaching.
    thread.input = thread.id;
    g_desktop.threads[thread.id] = thread;
    return thread.id;
}

uint32_t NewProcess() {
    SimProcess process;
    process.id = NewId();
    process.creationTime = kOwnCreationTime + process.id;
    g_desktop.processes[process.id] = process;
    return process.id;
}

int32_t InputCount(uint32_t input) {
    // Threads that share an input state share the cursor, and their levels add up. A driver thread
    // at -1 attached to a player thread at 0 gives -1, which hides the cursor over the player too.
    int32_t count = 0;
    for (const auto& [id, thread] : g_desktop.threads) {
        if (thread.input == input) count += thread.cursorLevel;
    }
    return count;
}

uintptr_t NewWindow(SimWindow window) {
    // The id is the position the window is about to take, plus one, so it has to be computed
    // before the push.
    window.id = g_desktop.windows.size() + 1;
    // The vector may move its elements here, so a SimWindow reference or pointer taken before a
    // window is added is no longer valid. Callers get the id back and look the window up again.
    g_desktop.windows.push_back(window);
    BringToTop(g_desktop.windows.back());
    return window.id;
}

// The end of the process after a close, logoff or shutdown handler returned: the system ends it
// at once.
bool EndsProcess(uint32_t event) {
    return event == platform::kCtrlCloseEvent || event == platform::kCtrlLogoffEvent ||
           event == platform::kCtrlShutdownEvent;
}

void StartHandler(uint32_t event) {
    // Read on the driver's thread, before the new one starts: a later SetConsoleCtrlHandler does
    // not change what an event already started will call.
    platform::ConsoleHandler handler = g_desktop.consoleHandler;
    // Held until the thread object has been stored in its entry. The new thread needs the same
    // lock to report that it is done, so the driver does not see a finished entry that is still
    // being filled in.
    std::lock_guard<std::mutex> lock(g_lock);
    g_handlers.emplace_back();
    HandlerThread* entry = &g_handlers.back();
    entry->event = event;
    entry->thread = std::thread([handler, event, entry] {
        t_handler = entry;
        // Called without the lock, because a handler may use SetEvent or WaitForSingleObject,
        // which take it themselves. A missing handler counts as result 0.
        int result = handler != nullptr && handler(event) ? 1 : 0;
        std::lock_guard<std::mutex> done(g_lock);
        entry->result = result;
        entry->state = HandlerThread::kDone;
        // For close, logoff and shutdown the process ends whatever the handler returned. Set under
        // the lock and before the notification, so the driver finds it set once it sees the
        // handler done.
        if (EndsProcess(event)) g_processEnded = true;
        g_changed.notify_all();
    });
}

// Console handlers run at the same time as the driver. The driver goes on only when each of
// them is done or waits for something: so a test sees what a handler does before it returns,
// whatever the scheduling of the threads.
void WaitForQuietHandlers(std::unique_lock<std::mutex>& lock) {
    // The wait releases g_lock while it sleeps, which lets handlers finish or report that they are
    // blocked. It has no timeout, so a handler that neither returns nor waits through
    // WaitForSingleObject holds up the driver.
    g_changed.wait(lock, [] {
        return std::none_of(g_handlers.begin(), g_handlers.end(), [](const HandlerThread& h) {
            return h.state == HandlerThread::kRunning;
        });
    });
}

// The earliest moment at which something is due: a scheduled action, a console event, a
// window that vanishes.
std::optional<int64_t> NextDue() {
    // Stays empty when nothing is scheduled, which callers must tell apart from a moment at 0. The
    // result may lie before the current clock, for something scheduled in the past.
    std::optional<int64_t> next;
    auto take = [&](int64_t at) {
        if (!next || at < *next) next = at;
    };
    for (const ScheduledAction& action : g_actions) take(action.atMs);
    for (const ScheduledEvent& event : g_scheduledEvents) {
        if (!event.started) take(event.atMs);
    }
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.vanishAtMs >= 0) take(window.vanishAtMs);
    }
    return next;
}

// A run that is still going after this much simulated time waits for something that never
// comes (a test that forgot to close the player): the model ends it, and the test sees why.
constexpr int64_t kClockLimitMs = 3600 * 1000;

// Moves the clock to target, doing on the way everything that falls due, in time order.
void AdvanceTo(int64_t target) {
    // The clock stays where it was. A target of exactly 3600000 is still accepted.
    if (target > kClockLimitMs) {
        g_desktop.calls.push_back("the simulated clock passed an hour: the process was ended");
        g_processEnded = true;
        return;
    }
    for (;;) {
        // Asked again on each turn, because an action that has just run may have scheduled another
        // one that falls due before the target.
        std::optional<int64_t> next = NextDue();
        if (!next || *next > target) break;
        // The clock does not run backwards: something scheduled for a time already past happens at
        // the present time.
        g_desktop.clockMs = std::max(g_desktop.clockMs, *next);
        int64_t now = g_desktop.clockMs;
        // Within one moment windows vanish first, then console handlers start, then actions run.
        // An action scheduled for the same millisecond as a vanishing finds the window gone.
        for (SimWindow& window : g_desktop.windows) {
            if (window.exists && window.vanishAtMs >= 0 && window.vanishAtMs <= now) Vanish(window);
        }
        bool started = false;
        for (ScheduledEvent& event : g_scheduledEvents) {
            if (event.started || event.atMs > now) continue;
            event.started = true;
            StartHandler(event.event);
            started = true;
        }
        if (started) {
            // Lets the handlers return or block before the actions run, so that an action sees
            // their effects in each run of a test alike.
            std::unique_lock<std::mutex> lock(g_lock);
            WaitForQuietHandlers(lock);
        }
        // Actions in the order given; one may schedule more.
        std::vector<ScheduledAction> due;
        // Keeps the actions that are not yet due at the front and gathers the due ones at the end.
        // They are moved out of g_actions before any of them runs, since an action that calls At
        // would otherwise change the vector being walked.
        auto split = std::stable_partition(g_actions.begin(), g_actions.end(),
                                           [now](const ScheduledAction& a) { return a.atMs > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(g_actions.end()));
        g_actions.erase(split, g_actions.end());
        // Time first, then order of scheduling: actions given as (200, order 0), (100, order 1),
        // (100, order 2) run as 1, 2, 0 when all are overdue together.
        std::sort(due.begin(), due.end(), [](const ScheduledAction& a, const ScheduledAction& b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : a.order < b.order;
        });
        for (ScheduledAction& action : due) action.action();
    }
    // The time after the last due item passes here. std::max matters when an action has itself
    // moved the clock beyond the target, for example by sleeping.
    g_desktop.clockMs = std::max(g_desktop.clockMs, target);
}

bool Signalled(const KernelObject* object) {
    if (object->kind == KernelObject::kEvent) return object->set;
    auto process = g_desktop.processes.find(object->process);
    // A process that the desktop does not know counts as ended, so a wait for it returns at once
    // instead of hanging.
    return process == g_desktop.processes.end() || !process->second.running;
}

}  // namespace

Desktop& desktop() { return g_desktop; }

bool ProcessEnded() { return g_processEnded.load(); }

void Reset() {
    // First of all, because a handler still running could set g_processEnded after it is cleared
    // below or use the desktop while it is being replaced.
    JoinConsoleEvents();
    g_processEnded = false;
    g_desktop = Desktop{};
    for (const char* name : kUser32Functions) g_desktop.user32Functions.insert(name);
    SimProcess own;
    own.id = kOwnProcess;
    own.creationTime = kOwnCreationTime;
    // The driver's process and thread must be there from the start: ShowCursor looks the thread up
    // with at(), which throws for an unknown id.
    g_desktop.processes[kOwnProcess] = own;
    SimThread thread;
    thread.id = kOwnThread;
    thread.process = kOwnProcess;
    thread.input = kOwnThread;
    g_desktop.threads[kOwnThread] = thread;
    g_scheduledEvents.clear();
    g_actions.clear();
    g_processHandles.clear();
    std::lock_guard<std::mutex> lock(g_lock);
    // The threads were joined at the top. Destroying a std::thread that is still joinable would
    // end the whole test program.
    g_handlers.clear();
}

void AddMonitor(platform::Rect rect, bool primary, const std::string& device, uint32_t bitsPerPel,
                uint32_t frequency) {
    SimMonitor monitor;
    monitor.rect = rect;
    monitor.work = platform::Rect{rect.left, rect.top, rect.right, Wrap(int64_t(rect.bottom) - 40)};
    monitor.primary = primary;
    monitor.device = device;
    monitor.bitsPerPel = bitsPerPel;
    monitor.frequency = frequency;
    // The position in this vector becomes the handle, so the order of the calls is the order in
    // which monitors are enumerated.
    g_desktop.monitors.push_back(monitor);
}

uint32_t AddProcessWithThread(uint32_t* process) {
    uint32_t id = NewProcess();
    if (process != nullptr) *process = id;
    return NewThread(id);
}

uintptr_t AddWindow(const std::string& className, const std::string& title, platform::Rect outer,
                    uint32_t style, bool visible, uint32_t thread) {
    SimWindow window;
    window.className = className;
    window.title = title;
    window.outer = outer;
    window.style = style;
    window.visible = visible;
    // Thread 0 asks for a window of a foreign program: a new process with one thread is made for
    // it. Another id must belong to an existing thread, or the lookup on the next lines throws.
    if (thread == 0) thread = AddProcessWithThread();
    window.thread = thread;
    window.process = g_desktop.threads.at(thread).process;
    FrameForStyle(&window);
    return NewWindow(window);
}

uintptr_t AddPlayer(const std::string& title, int32_t left, int32_t top, int32_t clientWidth,
                    int32_t clientHeight, int32_t frameSide, int32_t frameTop) {
    // Made with an empty rectangle and the frame of its style; the frame widths asked for and the
    // rectangle that follows from them replace both below.
    uintptr_t id = AddWindow("MPlayer - Video Window", title, platform::Rect{},
                             platform::kWsOverlappedWindow, true);
    SimWindow& window = WindowOf(id);
    window.frameLeft = window.frameRight = window.frameBottom = frameSide;
    window.frameTop = frameTop;
    // The outer rectangle is built around the client area. A 640x480 client at (100, 50) with
    // frames 4 and 23 reaches from 100 to 748 and from 50 to 557.
    window.outer = platform::Rect{left, top, left + clientWidth + 2 * frameSide,
                                  top + clientHeight + frameSide + frameTop};
    window.isPlayer = true;
    // The initial client size doubles as the player's own aspect ratio, used if a test sets the
    // response to KeepsAspect.
    window.aspectWidth = clientWidth;
    window.aspectHeight = clientHeight;
    return id;
}

static uintptr_t AddShellWindow(const char* className, bool visible) {
    // Shell windows share one process and thread, made when the first of them is added.
    if (g_desktop.shellThread == 0) g_desktop.shellThread = AddProcessWithThread();
    uintptr_t id = AddWindow(className, "", platform::Rect{}, platform::kWsPopup, visible,
                             g_desktop.shellThread);
    WindowOf(id).exStyle = platform::kWsExTopmost;
    // AddWindow placed the window while it was not yet topmost. Now that the bit is set, it has to
    // be placed again to move into the upper band.
    BringToTop(WindowOf(id));
    return id;
}

uintptr_t AddTaskbar(bool visible) { return AddShellWindow("Shell_TrayWnd", visible); }
uintptr_t AddSecondaryTaskbar(bool visible) {
    return AddShellWindow("Shell_SecondaryTrayWnd", visible);
}

uintptr_t AddConsoleWindow(const std::string& title) {
    // The console window belongs to the console host, not to Velmora.
    uintptr_t id = AddWindow("ConsoleWindowClass", title, platform::Rect{0, 0, 800, 600},
                             platform::kWsOverlappedWindow, true);
    g_desktop.consoleWindow = id;
    return id;
}

platform::DeviceContext AddDeviceContext(const SimDeviceContext& dc) {
    g_desktop.deviceContexts.push_back(dc);
    // The size after the push is the index plus one, which leaves 0 as the null handle.
    return reinterpret_cast<platform::DeviceContext>(g_desktop.deviceContexts.size());
}

platform::Window HandleOf(uintptr_t id) { return reinterpret_cast<platform::Window>(id); }
uintptr_t IdOf(platform::Window window) { return reinterpret_cast<uintptr_t>(window); }
// Unlike Live, this also gives destroyed windows, so a test can look at their last state, and it
// counts no operation. A wrong id throws, 0 included. The reference holds until the next window is
// added.
SimWindow& WindowOf(uintptr_t id) { return g_desktop.windows.at(id - 1); }
SimThread& ThreadOf(uint32_t id) { return g_desktop.threads.at(id); }

std::vector<const SimWindow*> WindowsOfClass(const std::string& className) {
    std::vector<const SimWindow*> result;
    for (const SimWindow& window : g_desktop.windows) {
        // The class name must match exactly here, while FindWindowA ignores case. The pointers
        // returned hold until the next window is added.
        if (window.exists && window.className == className) result.push_back(&window);
    }
    return result;
}

int32_t ZIndex(uintptr_t id) {
    const auto& z = g_desktop.zOrder;
    auto at = std::find(z.begin(), z.end(), id);
    return at == z.end() ? -1 : int32_t(at - z.begin());
}

int32_t CountCalls(const std::string& prefix) {
    // rfind with position 0 matches only at the start of the text. A prefix that ends inside a
    // number matches longer ones as well: "SetWindowPos(0x1" also counts calls for window 0x10,
    // "SetWindowPos(0x1," does not.
    return int32_t(std::count_if(g_desktop.calls.begin(), g_desktop.calls.end(),
                                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; }));
}

bool CursorShownOver(uintptr_t window) {
    const SimWindow& w = WindowOf(window);
    // The cursor shows while the joint count of the input state that the window's thread uses is 0
    // or more.
    return InputCount(ThreadOf(w.thread).input) >= 0;
}

void At(int64_t atMs, std::function<void()> action) {
    // Nothing runs here. An action for a time already past is carried out the next time the clock
    // is moved, even by Sleep(0).
    g_actions.push_back(ScheduledAction{atMs, g_actionOrder++, std::move(action)});
}

void MoveWindowAsUser(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) {
    SimWindow& w = WindowOf(window);
    if (!w.exists) return;
    // The user's and the player's own moves are not the player's answer to a request.
    bool wasPlayer = w.isPlayer;
    w.isPlayer = false;
    // The tracking limits in ApplyPosition still apply, and the hooks hear of the change as they
    // would of another move. The call itself is not recorded, since the driver did not make it.
    ApplyPosition(w, nullptr, x, y, width, height,
                  platform::kSwpNoZOrder | platform::kSwpNoActivate);
    w.isPlayer = wasPlayer;
}

void ShowWindowAsShell(uintptr_t window, bool show) {
    SimWindow& w = WindowOf(window);
    if (w.exists) SetVisible(w, show);
}

// Goes through Vanish rather than Destroy, so the owning process may end along with the window.
void DestroyWindowAsOwner(uintptr_t window) { Vanish(WindowOf(window)); }

void BroadcastDisplayChange() {
    int64_t left, top, right, bottom;
    VirtualScreen(&left, &top, &right, &bottom);
    // The new size as WM_DISPLAYCHANGE carries it, height in the upper 16 bits and width in the
    // lower: 1920x1080 gives 0x04380780. Masking the width keeps it out of the height's half.
    intptr_t size = intptr_t((uint32_t(Wrap(bottom - top)) << 16) | (uint32_t(Wrap(right - left)) & 0xFFFF));
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.sessionHandler != nullptr) {
            g_desktop.pendingSent.push_back(SentMessage{window.id, platform::kWmDisplayChange, 32, size});
        }
    }
}

void EndSession() {
    for (const SimWindow& window : g_desktop.windows) {
        if (window.exists && window.sessionHandler != nullptr) {
            // PeekMessageA serves pendingSent from the front, so a handler hears the question
            // before the end. The 1 in the second message says that the session really ends, and
            // it makes PeekMessageA mark the process as ended.
            g_desktop.pendingSent.push_back(SentMessage{window.id, platform::kWmQueryEndSession, 0, 0});
            g_desktop.pendingSent.push_back(SentMessage{window.id, platform::kWmEndSession, 1, 0});
        }
    }
}

void ScheduleConsoleEvent(int64_t atMs, uint32_t event) {
    g_scheduledEvents.push_back(ScheduledEvent{atMs, event, false});
}

int32_t JoinConsoleEvents() {
    for (HandlerThread& handler : g_handlers) {
        // Joined without holding g_lock, because a handler needs that lock to finish. A handler
        // that is blocked in a wait delays this until its wait ends in real time.
        if (handler.thread.joinable()) handler.thread.join();
    }
    int32_t handled = 0;
    // Results stay in the list until Reset, so calling this twice counts the same handlers again,
    // not just the new ones.
    for (const HandlerThread& handler : g_handlers) handled += handler.result;
    return handled;
}

}  // namespace sim

namespace platform {

using sim::Dead;
using sim::g_desktop;
using sim::Hex;
using sim::Live;
using sim::Record;

Window FindWindowA(const char* className, const char* title) {
    Record(std::string("FindWindowA(") + (className ? className : "null") + ", " +
           (title ? title : "null") + ")");
    if (Dead()) return nullptr;
    // Searched from the top of the z-order, so of several matching windows the uppermost is found.
    // Hidden windows are found too; destroyed ones are no longer in the list. A null name matches
    // everything.
    for (uintptr_t id : g_desktop.zOrder) {
        const sim::SimWindow& window = g_desktop.windows[id - 1];
        if (className != nullptr && !sim::SameText(window.className, className)) continue;
        if (title != nullptr && !sim::SameText(window.title, title)) continue;
        return sim::HandleOf(id);
    }
    return nullptr;
}

Window FindWindowExA(Window parent, Window after, const char* className, const char* title) {
    Record(std::string("FindWindowExA(") + Hex(sim::IdOf(after)) + ", " +
           (className ? className : "null") + ")");
    // Child windows are not modelled: a search below a parent finds nothing.
    if (Dead() || parent != nullptr) return nullptr;
    const auto& z = g_desktop.zOrder;
    auto at = z.begin();
    // The search goes on below `after`, so passing in each result in turn walks through the
    // matching windows from top to bottom. If `after` has left the z-order in the meantime, the
    // walk ends with null.
    if (after != nullptr) {
        at = std::find(z.begin(), z.end(), sim::IdOf(after));
        if (at == z.end()) return nullptr;
        ++at;
    }
    for (; at != z.end(); ++at) {
        const sim::SimWindow& window = g_desktop.windows[*at - 1];
        if (className != nullptr && !sim::SameText(window.className, className)) continue;
        if (title != nullptr && !sim::SameText(window.title, title)) continue;
        return sim::HandleOf(*at);
    }
    return nullptr;
}

bool IsWindowVisible(Window handle) {
    Record("IsWindowVisible(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle, false);
    return window != nullptr && window->visible;
}

int32_t GetWindowLongA(Window handle, int32_t index) {
    Record("GetWindowLongA(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(index) + ")");
    if (Dead()) return 0;
    // Counts as an operation, so this may be the call during which the window vanishes. The caller
    // gets 0, the same value as for a style without bits.
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    if (index == kGwlStyle) return int32_t(window->style);
    if (index == kGwlExStyle) return int32_t(window->exStyle);
    return 0;
}

int32_t SetWindowLongA(Window handle, int32_t index, int32_t value) {
    Record("SetWindowLongA(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(index) + ", " +
           Hex(uint32_t(value)) + ")");
    if (Dead()) return 0;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    // Models a foreign window that the driver may not change, such as one of a program with higher
    // rights. The driver's own windows are not affected by the flag.
    if (window->refusesChanges && window->process != sim::kOwnProcess) return 0;
    int32_t previous = 0;
    if (index == kGwlStyle) {
        previous = int32_t(window->style);
        // Stores the bits only. The frame widths follow when SetWindowPos is called with
        // kSwpFrameChanged, and changing the topmost bit this way does not move the window in the
        // z-order.
        window->style = uint32_t(value);
    } else if (index == kGwlExStyle) {
        previous = int32_t(window->exStyle);
        window->exStyle = uint32_t(value);
    }
    return previous;
}

uint32_t GetWindowThreadProcessId(Window handle, uint32_t* process) {
    Record("GetWindowThreadProcessId(" + Hex(sim::IdOf(handle)) + ")");
    // Cleared before the checks, so the caller finds 0 and no leftover value when the call fails.
    if (process != nullptr) *process = 0;
    if (Dead()) return 0;
    sim::SimWindow* window = Live(handle, false);
    if (window == nullptr) return 0;
    if (process != nullptr) *process = window->process;
    return window->thread;
}

std::vector<Window> EnumWindows() {
    Record("EnumWindows");
    std::vector<Window> windows;
    if (Dead()) return windows;
    // A copy of the z-order from top to bottom, hidden windows included. The caller may change or
    // destroy windows while going through it.
    for (uintptr_t id : g_desktop.zOrder) windows.push_back(sim::HandleOf(id));
    return windows;
}

std::string GetWindowTextUtf8(Window handle) {
    if (Dead()) return std::string();
    sim::SimWindow* window = Live(handle, false);
    return window == nullptr ? std::string() : window->title;
}

std::string GetClassNameUtf8(Window handle) {
    if (Dead()) return std::string();
    sim::SimWindow* window = Live(handle, false);
    return window == nullptr ? std::string() : window->className;
}

Window GetConsoleWindow() { return sim::HandleOf(g_desktop.consoleWindow); }

bool GetWindowRect(Window handle, Rect* rect) {
    Record("GetWindowRect(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = window->outer;
    return true;
}

bool GetClientRect(Window handle, Rect* rect) {
    Record("GetClientRect(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    // A window whose rectangle is smaller than its frame would have a negative client size; it is
    // reported as 0. On failure the caller's rectangle is left as it was.
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    *rect = Rect{0, 0, std::max(0, window->clientWidth()), std::max(0, window->clientHeight())};
    return true;
}

bool SetWindowPos(Window handle, Window insertAfter, int32_t x, int32_t y, int32_t width,
                  int32_t height, uint32_t flags) {
    // Recorded before the checks, so refused requests appear in the list too. insertAfter is
    // written as a signed number, which keeps special handles with negative values readable.
    Record("SetWindowPos(" + Hex(sim::IdOf(handle)) + ", " +
           std::to_string(reinterpret_cast<intptr_t>(insertAfter)) + ", " + std::to_string(x) +
           ", " + std::to_string(y) + ", " + std::to_string(width) + ", " +
           std::to_string(height) + ", " + Hex(flags) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    if (window->refusesChanges && window->process != sim::kOwnProcess) return false;
    sim::ApplyPosition(*window, insertAfter, x, y, width, height, flags);
    return true;
}

bool ShowWindow(Window handle, int32_t command) {
    Record("ShowWindow(" + Hex(sim::IdOf(handle)) + ", " + std::to_string(command) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    // The return value tells whether the window was visible before the call, not whether the call
    // succeeded. Commands other than hide and show change nothing here.
    bool wasVisible = window->visible;
    if (command == kSwHide) sim::SetVisible(*window, false);
    if (command == kSwShow) sim::SetVisible(*window, true);
    return wasVisible;
}

bool UpdateWindow(Window handle) {
    Record("UpdateWindow(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    return Live(handle) != nullptr;
}

bool IsWindow(Window handle) {
    Record("IsWindow(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    // Even this question counts as an operation: a window at its limit vanishes now and the answer
    // is false.
    return Live(handle) != nullptr;
}

bool SetForegroundWindow(Window handle) {
    Record("SetForegroundWindow(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return false;
    g_desktop.foreground = window->id;
    sim::BringToTop(*window);
    return true;
}

bool DestroyWindow(Window handle) {
    Record("DestroyWindow(" + Hex(sim::IdOf(handle)) + ")");
    if (Dead()) return false;
    sim::SimWindow* window = Live(handle);
    // Only the thread that made a window may destroy it.
    if (window == nullptr || window->thread != sim::kOwnThread) return false;
    sim::Destroy(*window);
    return true;
}

intptr_t SendMessageA(Window handle, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    Record("SendMessageA(" + Hex(sim::IdOf(handle)) + ", " + Hex(message) + ", " + Hex(wParam) +
           ", " + std::to_string(lParam) + ")");
    if (Dead()) return 0;
    sim::SimWindow* window = Live(handle);
    if (window == nullptr) return 0;
    // The same list receives the messages that PeekMessageA serves from pendingSent, so it shows
    // both directions in the order in which they happened.
    g_desktop.sent.push_back(sim::SentMessage{window->id, message, wParam, lParam});
    // The default window procedure closes a window on WM_CLOSE; the rest needs no model.
    if (message == kWmClose) sim::Destroy(*window);
    return 0;
}

Window CreateWindowExA(uint32_t exStyle, const char* className, const char* title, uint32_t style,
                       int32_t x, int32_t y, int32_t width, int32_t height, Window parent,
                       Object menu, Module instance, void* param) {
    // className and title are joined to the text as they are, so neither may be null.
    Record("CreateWindowExA(" + Hex(exStyle) + ", " + className + ", '" + title + "', " +
           Hex(style) + ", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
           std::to_string(width) + ", " + std::to_string(height) + ", " +
           Hex(reinterpret_cast<uintptr_t>(parent)) + ", " + Hex(reinterpret_cast<uintptr_t>(menu)) +
           ", " + Hex(reinterpret_cast<uintptr_t>(instance)) + ", " +
           Hex(reinterpret_cast<uintptr_t>(param)) + ")");
    if (Dead()) return nullptr;
    // Counted before the refusal is checked, and attempts with an unknown class count as well.
    // With refuseCreation at 2 the first attempt passes, the second fails and the third passes
    // again.
    ++g_desktop.creations;
    if (g_desktop.creations == g_desktop.refuseCreation) return nullptr;
    auto& names = g_desktop.registeredNames;
    // The class must have been registered under exactly this spelling.
    if (std::find(names.begin(), names.end(), className) == names.end()) return nullptr;
    sim::SimWindow window;
    window.className = className;
    window.title = title;
    window.style = style;
    window.exStyle = exStyle;
    window.outer = Rect{x, y, sim::Wrap(int64_t(x) + width), sim::Wrap(int64_t(y) + height)};
    window.process = sim::kOwnProcess;
    window.thread = sim::kOwnThread;
    sim::FrameForStyle(&window);
    window.visible = false;  // created hidden: no WS_VISIBLE
    return sim::HandleOf(sim::NewWindow(window));
}

uint16_t RegisterClassExA(const WindowClass* windowClass) {
    Record(std::string("RegisterClassExA(") + windowClass->lpszClassName + ")");
    if (Dead()) return 0;
    // Windows refuses a record whose size is not its own.
    if (g_desktop.registrationRefused || windowClass->cbSize != sizeof(WindowClass)) return 0;
    auto& names = g_desktop.registeredNames;
    if (std::find(names.begin(), names.end(), windowClass->lpszClassName) != names.end()) return 0;
    g_desktop.registered.push_back(*windowClass);
    // The name is copied as text, because the stored record only holds the caller's pointer, which
    // may not outlive the call.
    names.push_back(windowClass->lpszClassName);
    // The first class gets 0xC001, the next 0xC002. Being nonzero, the value cannot be mistaken
    // for the failure result.
    return uint16_t(0xC000 + names.size());
}

// A number to compare with, not an address that can be called.
Proc DefaultWindowProcedure() { return reinterpret_cast<Proc>(sim::kDefWindowProc); }

Object LoadIconA(Module module, uintptr_t resource) {
    Record("LoadIconA(" + Hex(reinterpret_cast<uintptr_t>(module)) + ", " +
           std::to_string(resource) + ")");
    return resource == kIdiApplication ? reinterpret_cast<Object>(sim::kApplicationIcon) : nullptr;
}

Object LoadCursorA(Module module, uintptr_t resource) {
    Record("LoadCursorA(" + Hex(reinterpret_cast<uintptr_t>(module)) + ", " +
           std::to_string(resource) + ")");
    return resource == kIdcArrow ? reinterpret_cast<Object>(sim::kArrowCursor) : nullptr;
}

Object GetStockObject(int32_t object) {
    Record("GetStockObject(" + std::to_string(object) + ")");
    return reinterpret_cast<Object>(sim::kStockObjectBase + uintptr_t(object));
}

bool PeekMessageA(Message* message, Window window, uint32_t first, uint32_t last, uint32_t remove) {
    Record("PeekMessageA(" + Hex(sim::IdOf(window)) + ", " + std::to_string(first) + ", " +
           std::to_string(last) + ", " + std::to_string(remove) + ")");
    if (Dead()) return false;
    // Messages sent from other threads and window events are served inside the call.
    while (!g_desktop.pendingSent.empty()) {
        // Copied and taken off the list before the handler runs, because the handler may queue
        // more or call PeekMessageA again and must not meet the same entry.
        sim::SentMessage sent = g_desktop.pendingSent.front();
        g_desktop.pendingSent.erase(g_desktop.pendingSent.begin());
        g_desktop.sent.push_back(sent);
        // The target may have been destroyed since the message was queued; the message is then
        // logged as sent but reaches no handler.
        sim::SimWindow* target = Live(sim::HandleOf(sent.window), false);
        if (target == nullptr || target->sessionHandler == nullptr) continue;
        intptr_t result = 0;
        target->sessionHandler(sent.message, sent.wParam, sent.lParam, &result);
        // The session may end as soon as every program has answered WM_ENDSESSION.
        if (sent.message == kWmEndSession && sent.wParam != 0) {
            sim::g_processEnded = true;
            return false;
        }
    }
    while (!g_desktop.pendingEvents.empty()) {
        sim::WinEvent event = g_desktop.pendingEvents.front();
        g_desktop.pendingEvents.erase(g_desktop.pendingEvents.begin());
        const sim::SimHook& hook = g_desktop.hooks[event.hook - 1];
        // An event can outlive its hook in the queue. Once unhooked, the callback must not be
        // called any more.
        if (hook.removed) continue;
        hook.callback(reinterpret_cast<Hook>(event.hook), event.event, sim::HandleOf(event.window),
                      kObjIdWindow, kChildIdSelf);
        // The callback is driver code and may have let the process end; nothing further may be
        // delivered then.
        if (Dead()) return false;
    }
    auto& queue = g_desktop.queue;
    // Posted messages come last, after sent messages and window events. The oldest one is
    // returned; window, first and last are recorded but do not filter.
    if (queue.empty()) return false;
    *message = queue.front();
    // Without kPmRemove the message stays in front, and the next call returns the same one.
    if (remove & kPmRemove) queue.erase(queue.begin());
    return true;
}

bool TranslateMessage(const Message*) {
    Record("TranslateMessage");
    return false;
}

intptr_t DispatchMessageA(const Message* message) {
    Record("DispatchMessageA(" + Hex(message->message) + ")");
    if (Dead()) return 0;
    g_desktop.dispatched.push_back(*message);
    sim::SimWindow* window = Live(message->hwnd, false);
    if (window == nullptr) return 0;
    intptr_t result = 0;
    // A handler that returns true has settled the message and its result is passed on. Otherwise
    // the default treatment below applies, in which WM_CLOSE destroys the window.
    if (window->sessionHandler != nullptr &&
        window->sessionHandler(message->message, message->wParam, message->lParam, &result)) {
        return result;
    }
    if (message->message == kWmClose) sim::Destroy(*window);
    return 0;
}

int32_t ShowCursor(bool show) {
    Record(std::string("ShowCursor(") + (show ? "TRUE" : "FALSE") + ")");
    if (Dead()) return 0;
    sim::SimThread& thread = sim::ThreadOf(sim::kOwnThread);
    // A level, not a switch: after two calls with false it takes two with true to get back. What
    // is returned is the sum over the threads that share the input state, which may differ from
    // this thread's own level.
    thread.cursorLevel += show ? 1 : -1;
    return sim::InputCount(thread.input);
}

bool AttachThreadInput(uint32_t from, uint32_t to, bool attach) {
    Record("AttachThreadInput(" + std::to_string(from) + ", " + std::to_string(to) + ", " +
           (attach ? "TRUE" : "FALSE") + ")");
    if (Dead() || g_desktop.attachRefused || from == to) return false;
    auto source = g_desktop.threads.find(from);
    auto target = g_desktop.threads.find(to);
    if (source == g_desktop.threads.end() || target == g_desktop.threads.end()) return false;
    if (attach) {
        // The thread takes the other's input state; its own cursor level goes with it.
        source->second.input = target->second.input;
        return true;
    }
    // An input state equal to the thread's own id means that it shares nobody's, so there is
    // nothing to undo.
    if (source->second.input == from) return false;  // not attached
    source->second.input = from;
    return true;
}

uint32_t GetCurrentThreadId() { return sim::kOwnThread; }
uint32_t GetCurrentProcessId() { return sim::kOwnProcess; }

bool GetGuiThreadFlags(uint32_t thread, uint32_t* flags) {
    auto found = g_desktop.threads.find(thread);
    if (Dead() || found == g_desktop.threads.end()) return false;
    *flags = found->second.inMoveSize ? kGuiInMoveSize : 0;
    return true;
}

Module GetModuleHandleA(const char* name) {
    Record(std::string("GetModuleHandleA(") + (name ? name : "null") + ")");
    if (name == nullptr) return reinterpret_cast<Module>(sim::kOwnModule);
    ++g_desktop.moduleLookups;
    if (std::strcmp(name, "USER32") == 0 && g_desktop.user32Loaded) {
        return reinterpret_cast<Module>(sim::kUser32Module);
    }
    return nullptr;
}

Proc GetProcAddress(Module module, const char* name) {
    Record(std::string("GetProcAddress(") + name + ")");
    ++g_desktop.functionLookups;
    if (reinterpret_cast<uintptr_t>(module) != sim::kUser32Module) return nullptr;
    // A test removes a name from the set to act as a system without that function. A name that is
    // in the set but not in the table below gives null as well.
    if (g_desktop.user32Functions.count(name) == 0) return nullptr;
    for (uintptr_t slot = 0; slot < std::size(sim::kUser32Functions); ++slot) {
        if (std::strcmp(sim::kUser32Functions[slot], name) == 0) {
            // The address encodes the slot and cannot be called directly; the Call... functions
            // recognise it and run the model.
            return reinterpret_cast<Proc>(sim::kProcBase + slot);
        }
    }
    return nullptr;
}

int32_t GetSystemMetrics(int32_t index) {
    Record("GetSystemMetrics(" + std::to_string(index) + ")");
    Rect primary;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        if (monitor.primary) primary = monitor.rect;
    }
    int64_t left, top, right, bottom;
    sim::VirtualScreen(&left, &top, &right, &bottom);
    switch (index) {
    case kSmCxScreen: return sim::Wrap(int64_t(primary.right) - primary.left);
    case kSmCyScreen: return sim::Wrap(int64_t(primary.bottom) - primary.top);
    case kSmXVirtualScreen: return sim::Wrap(left);
    case kSmYVirtualScreen: return sim::Wrap(top);
    case kSmCxVirtualScreen: return sim::Wrap(right - left);
    case kSmCyVirtualScreen: return sim::Wrap(bottom - top);
    case kSmCMonitors:
        return g_desktop.reportedMonitorCount.value_or(int32_t(g_desktop.monitors.size()));
    case kSmSameDisplayFormat: return 1;
    case kSmCxMaxTrack: return sim::MaxTrack(true);
    case kSmCyMaxTrack: return sim::MaxTrack(false);
    case kSmCxMinTrack: return sim::kMinTrackWidth;
    case kSmCyMinTrack: return sim::kMinTrackHeight;
    default: return 1000 + index;  // any other metric: a value of its own, to see it pass through
    }
}

int32_t CallGetSystemMetrics(Proc function, int32_t index) {
    // Only the address handed out for slot 0 of kUser32Functions is accepted, which shows up a
    // caller that mixes up its function pointers.
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 0) return 0;
    return GetSystemMetrics(index);
}

bool CallGetMonitorInfoA(Proc function, Monitor monitor, MonitorInfo* info) {
    Record("GetMonitorInfoA(" + Hex(reinterpret_cast<uintptr_t>(monitor)) + ")");
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 5) return false;
    // The subtraction is unsigned, so a handle below kMonitorBase turns into a huge index and
    // fails the range check with the rest.
    uintptr_t index = reinterpret_cast<uintptr_t>(monitor) - sim::kMonitorBase;
    if (index >= g_desktop.monitors.size() || info == nullptr) return false;
    const sim::SimMonitor& source = g_desktop.monitors[index];
    if (source.infoFails) return false;
    // The caller must set cbSize before the call. It decides whether the device name is written,
    // and a value that is neither of the two sizes is refused.
    if (info->cbSize != kMonitorInfoSize && info->cbSize != kMonitorInfoExSize) return false;
    info->rcMonitor = source.rect;
    info->rcWork = source.work;
    info->dwFlags = source.primary ? kMonitorInfoPrimary : 0;
    if (info->cbSize == kMonitorInfoExSize) {
        std::memset(info->szDevice, 0, sizeof info->szDevice);
        // One byte less than the buffer is copied into zeroed memory, so a name that is too long
        // is cut off but still ends with a null.
        std::strncpy(info->szDevice, source.device.c_str(), sizeof info->szDevice - 1);
    }
    return true;
}

int32_t CallEnumDisplayMonitors(Proc function, DeviceContext dc, const Rect* clip,
                                MonitorEnumCallback callback, intptr_t user) {
    Record("EnumDisplayMonitors");
    if (reinterpret_cast<uintptr_t>(function) != sim::kProcBase + 4 || callback == nullptr) return 0;
    for (size_t i = 0; i < g_desktop.monitors.size(); ++i) {
        Rect rect = g_desktop.monitors[i].rect;
        // The callback gets the part of the monitor inside the clip rectangle, not the whole
        // monitor. One that lies outside is passed over without stopping the enumeration.
        if (clip != nullptr && !IntersectRect(&rect, &rect, clip)) continue;
        Monitor monitor = reinterpret_cast<Monitor>(sim::kMonitorBase + i);
        // A callback that stops the enumeration makes it fail, on Windows as on Wine.
        if (!callback(monitor, dc, &rect, user)) return 0;
    }
    // The injected failure comes after the callbacks have run, so the caller must not rely on what
    // they collected without looking at the result.
    return g_desktop.enumerationFails ? 0 : 1;
}

bool EnumDisplaySettingsA(const char* device, uint32_t mode, DisplayMode* displayMode) {
    Record(std::string("EnumDisplaySettingsA(") + (device ? device : "null") + ", " + Hex(mode) +
           ")");
    if (device == nullptr || mode != kEnumCurrentSettings) return false;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        // "DISPLAY" names the primary screen, as on a system without multi-monitor support.
        bool named = monitor.device == device ||
                     (std::strcmp(device, "DISPLAY") == 0 && monitor.primary);
        if (!named) continue;
        // Stops at the first monitor that matches, even when its mode cannot be read; no other
        // monitor is tried.
        if (monitor.modeFails) return false;
        displayMode->dmBitsPerPel = monitor.bitsPerPel;
        displayMode->dmDisplayFrequency = monitor.frequency;
        return true;
    }
    return false;
}

bool SystemParametersInfoA(uint32_t action, uint32_t, void* value, uint32_t) {
    Record("SystemParametersInfoA(" + std::to_string(action) + ")");
    if (action != kSpiGetWorkArea || value == nullptr || g_desktop.workAreaFails) return false;
    for (const sim::SimMonitor& monitor : g_desktop.monitors) {
        if (monitor.primary) {
            *static_cast<Rect*>(value) = monitor.work;
            return true;
        }
    }
    // Without a primary monitor there is no work area to report, and the caller's rectangle is
    // left untouched.
    return false;
}

int32_t GetClipBox(DeviceContext dc, Rect* rect) {
    Record("GetClipBox");
    uintptr_t index = reinterpret_cast<uintptr_t>(dc);
    if (index == 0 || index > g_desktop.deviceContexts.size()) return kClipError;
    const sim::SimDeviceContext& context = g_desktop.deviceContexts[index - 1];
    *rect = context.clipBox;
    return context.clipResult;
}

bool GetDCOrgEx(DeviceContext dc, Point* origin) {
    Record("GetDCOrgEx");
    uintptr_t index = reinterpret_cast<uintptr_t>(dc);
    if (index == 0 || index > g_desktop.deviceContexts.size()) return false;
    const sim::SimDeviceContext& context = g_desktop.deviceContexts[index - 1];
    if (context.originFails) return false;
    *origin = context.origin;
    return true;
}

// Plain rectangle arithmetic, as the system does it (wrapping on overflow).
bool OffsetRect(Rect* rect, int32_t dx, int32_t dy) {
    if (rect == nullptr) return false;
    // Computed as unsigned because overflow of signed integers is undefined in C++, while unsigned
    // arithmetic wraps.
    rect->left = int32_t(uint32_t(rect->left) + uint32_t(dx));
    rect->right = int32_t(uint32_t(rect->right) + uint32_t(dx));
    rect->top = int32_t(uint32_t(rect->top) + uint32_t(dy));
    rect->bottom = int32_t(uint32_t(rect->bottom) + uint32_t(dy));
    return true;
}

bool IntersectRect(Rect* destination, const Rect* first, const Rect* second) {
    // Built in a local first, because the destination may be one of the sources:
    // CallEnumDisplayMonitors passes the same rectangle as both.
    Rect result{std::max(first->left, second->left), std::max(first->top, second->top),
                std::min(first->right, second->right), std::min(first->bottom, second->bottom)};
    // Rectangles that only touch do not intersect. 0 to 100 and 100 to 200 give left = right =
    // 100, so the result is empty and false.
    if (result.left >= result.right || result.top >= result.bottom) {
        *destination = Rect{};
        return false;
    }
    *destination = result;
    return true;
}

char* lstrcpyA(char* destination, const char* source) {
    Record(std::string("lstrcpyA(") + source + ")");
    return std::strcpy(destination, source);
}

void Sleep(uint32_t milliseconds) {
    Record("Sleep(" + std::to_string(milliseconds) + ")");
    if (Dead()) return;
    // Things that fall due during the sleep happen inside this call, in time order, but no
    // messages are served. Sleep(0) still carries out what is already due.
    sim::AdvanceTo(g_desktop.clockMs + milliseconds);
}

uint32_t GetTickCount() { return uint32_t(uint64_t(g_desktop.clockMs)); }

// Kernel events are real objects that console handler threads use too. They are not recorded:
// the call list belongs to the driver's thread. They live for the process, as events made
// once per process do.
Handle CreateEventA(bool manualReset, bool initialState) {
    if (g_desktop.eventCreationRefused) return nullptr;
    sim::g_events.push_back(std::make_unique<sim::KernelObject>());
    sim::KernelObject* event = sim::g_events.back().get();
    event->kind = sim::KernelObject::kEvent;
    event->manualReset = manualReset;
    event->set = initialState;
    return reinterpret_cast<Handle>(event);
}

static sim::KernelObject* ObjectOf(Handle handle) {
    if (handle == GetCurrentProcess()) return &sim::g_currentProcess;
    auto* object = reinterpret_cast<sim::KernelObject*>(handle);
    // A closed object is treated like a null handle. Other values are taken as pointers to a
    // KernelObject, so the handle has to come from this model.
    return object == nullptr || object->closed ? nullptr : object;
}

bool SetEvent(Handle handle) {
    std::lock_guard<std::mutex> lock(sim::g_lock);
    sim::KernelObject* event = ObjectOf(handle);
    if (event == nullptr || event->kind != sim::KernelObject::kEvent) return false;
    event->set = true;
    // Wakes the handler threads blocked in WaitForSingleObject. The driver does not sleep on
    // events: it looks at them again each time it has moved the clock.
    sim::g_changed.notify_all();
    return true;
}

bool ResetEvent(Handle handle) {
    std::lock_guard<std::mutex> lock(sim::g_lock);
    sim::KernelObject* event = ObjectOf(handle);
    if (event == nullptr || event->kind != sim::KernelObject::kEvent) return false;
    event->set = false;
    return true;
}

bool CloseHandle(Handle handle) {
    if (handle == GetCurrentProcess()) return true;
    std::lock_guard<std::mutex> lock(sim::g_lock);
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr) return false;
    object->closed = true;  // kept: a late user finds it closed rather than freed
    return true;
}

uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
    if (sim::t_handler == nullptr) {
        // The driver's thread waits in simulated time, without messages.
        Record("WaitForSingleObject(" + std::to_string(milliseconds) + ")");
        // With a wake mask of 0 messages cannot end the wait, and the function called does not
        // record the wait a second time.
        return MsgWaitForMultipleObjects(1, &handle, milliseconds, 0);
    }
    // A console handler's thread waits in real time, as the system's threads do.
    std::unique_lock<std::mutex> lock(sim::g_lock);
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr) return kWaitFailed;
    // Tells the driver that this handler is quiet. Without it the driver would wait for the
    // handler in WaitForQuietHandlers while the handler waits for an event that the driver is to
    // set.
    sim::t_handler->state = sim::HandlerThread::kBlocked;
    sim::g_changed.notify_all();
    bool signalled = sim::g_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                             [object] { return object->set; });
    // Done while the lock is held again, so the driver cannot take the handler for blocked once it
    // has started to move.
    sim::t_handler->state = sim::HandlerThread::kRunning;
    if (!signalled) return kWaitTimeout;
    // An auto-reset event lets one waiter through: the one that sees it set clears it before
    // releasing the lock.
    if (!object->manualReset) object->set = false;
    return kWaitObject0;
}

uint32_t MsgWaitForMultipleObjects(uint32_t count, const Handle* handles, uint32_t milliseconds,
                                   uint32_t wakeMask) {
    if (wakeMask != 0) {
        Record("MsgWaitForMultipleObjects(" + std::to_string(count) + ", " +
               (milliseconds == kInfinite ? std::string("INFINITE") : std::to_string(milliseconds)) +
               ")");
    }
    // INT64_MAX stands for no deadline. The sum is made in 64 bits, so a long timeout does not
    // wrap.
    const int64_t deadline =
        milliseconds == kInfinite ? INT64_MAX : g_desktop.clockMs + int64_t(milliseconds);
    for (;;) {
        // Checked on each turn, since whatever fell due during the last advance may have ended the
        // process.
        if (Dead()) return kWaitFailed;
        {
            std::unique_lock<std::mutex> lock(sim::g_lock);
            // A handler started by the last advance may be about to set one of these events.
            // Waiting until it is quiet makes the check below independent of thread scheduling.
            sim::WaitForQuietHandlers(lock);
            // The lowest index wins. If handles 0 and 1 are both signalled, the result is
            // kWaitObject0 and an auto-reset event at 1 stays set for the next wait.
            for (uint32_t i = 0; i < count; ++i) {
                sim::KernelObject* object = ObjectOf(handles[i]);
                if (object == nullptr) return kWaitFailed;
                if (!sim::Signalled(object)) continue;
                if (object->kind == sim::KernelObject::kEvent && !object->manualReset) {
                    object->set = false;
                }
                return kWaitObject0 + i;
            }
        }
        // Looked at only after the objects, so a signalled handle is reported before waiting
        // messages. The index one past the handles means that there is input to fetch with
        // PeekMessageA.
        if ((wakeMask & kQsAllInput) &&
            (!g_desktop.queue.empty() || !g_desktop.pendingSent.empty() ||
             !g_desktop.pendingEvents.empty())) {
            return kWaitObject0 + count;
        }
        // Goes from one due moment to the next. At clock 1000 with a timeout of 500 and an action
        // due at 1200, the clock first moves to 1200 and the handles are checked again; if the
        // next item is due at 1700, it moves to 1500 and the wait times out.
        std::optional<int64_t> next = sim::NextDue();
        if (!next || *next > deadline) {
            if (deadline == INT64_MAX) {
                // Nothing will ever happen: a test that forgot to end the run.
                Record("MsgWaitForMultipleObjects: nothing left to wait for");
                return kWaitFailed;
            }
            sim::AdvanceTo(deadline);
            return Dead() ? kWaitFailed : kWaitTimeout;
        }
        sim::AdvanceTo(*next);
    }
}

bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add) {
    Record(std::string("SetConsoleCtrlHandler(") + (add ? "add" : "remove") + ")");
    if (g_desktop.consoleHandlerRefused) return false;
    // One handler is kept at a time: adding replaces the previous one, and removing clears it
    // whichever handler is named.
    g_desktop.consoleHandler = add ? handler : nullptr;
    return true;
}

Handle OpenProcess(uint32_t access, uint32_t process) {
    Record("OpenProcess(" + Hex(access) + ", " + std::to_string(process) + ")");
    if (Dead()) return nullptr;
    auto found = g_desktop.processes.find(process);
    // An ended process cannot be opened any more, but a handle opened earlier stays usable and
    // reads as signalled.
    if (found == g_desktop.processes.end() || !found->second.running || found->second.openRefused) {
        return nullptr;
    }
    return sim::NewProcessHandle(process);
}

bool GetProcessCreationTime(Handle handle, uint64_t* time) {
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr || object->kind != sim::KernelObject::kProcess) return false;
    // Works for an ended process too, because ending one only clears `running` and leaves its
    // entry in the map.
    auto found = g_desktop.processes.find(object->process);
    if (found == g_desktop.processes.end()) return false;
    *time = found->second.creationTime;
    return true;
}

Handle GetCurrentProcess() {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(-1));
}

bool TerminateProcess(Handle handle, uint32_t) {
    Record("TerminateProcess");
    if (Dead()) return false;
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr || object->kind != sim::KernelObject::kProcess) return false;
    auto found = g_desktop.processes.find(object->process);
    if (found == g_desktop.processes.end() || !found->second.running) return false;
    // Makes handles to the process signalled. A second call fails at the check above, as the
    // process no longer runs.
    found->second.running = false;
    return true;
}

Handle StartSelf(const std::string& arguments) {
    Record("StartSelf(" + arguments + ")");
    if (Dead() || g_desktop.startSelfRefused) return nullptr;
    uint32_t process = sim::NewProcess();
    // No program is started; the arguments are kept so that a test can read them and act as the
    // new process.
    g_desktop.processes[process].arguments = arguments;
    sim::NewThread(process);
    return sim::NewProcessHandle(process);
}

std::vector<std::string> CommandLineArgumentsUtf8() { return g_desktop.commandLine; }

void WriteUtf8(FILE* stream, const std::string& text) {
    // Kept for tests to compare and also written to the real stream, so the output of a test run
    // shows it as well.
    g_desktop.utf8Written += text;
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

Hook SetWinEventHook(uint32_t eventMin, uint32_t eventMax, WinEventCallback callback,
                     uint32_t process, uint32_t thread, uint32_t flags) {
    Record("SetWinEventHook(" + Hex(eventMin) + ", " + Hex(eventMax) + ", " +
           std::to_string(process) + ", " + std::to_string(thread) + ")");
    if (Dead() || g_desktop.winEventHookRefused || callback == nullptr) return nullptr;
    sim::SimHook hook;
    hook.eventMin = eventMin;
    hook.eventMax = eventMax;
    hook.callback = callback;
    hook.process = process;
    hook.thread = thread;
    hook.flags = flags;
    g_desktop.hooks.push_back(hook);
    // The position plus one, so 0 stays free for failure. Notify queues the same number with each
    // event.
    return reinterpret_cast<Hook>(g_desktop.hooks.size());
}

bool UnhookWinEvent(Hook hook) {
    Record("UnhookWinEvent");
    uintptr_t index = reinterpret_cast<uintptr_t>(hook);
    if (Dead() || index == 0 || index > g_desktop.hooks.size() || g_desktop.hooks[index - 1].removed) {
        return false;
    }
    // Marked rather than erased: erasing would shift the later hooks to wrong handles, and
    // PeekMessageA still looks this one up for events already queued.
    g_desktop.hooks[index - 1].removed = true;
    return true;
}

Window CreateSessionWindow(SessionMessageHandler handler) {
    Record("CreateSessionWindow");
    if (Dead() || g_desktop.sessionWindowRefused) return nullptr;
    uintptr_t id = sim::AddWindow(sim::kSessionWindowClass, "", Rect{}, kWsPopup, false,
                                  sim::kOwnThread);
    // Having a handler is what marks a window as the target of BroadcastDisplayChange and
    // EndSession. It is set through a fresh lookup, since AddWindow only gives back the id.
    sim::WindowOf(id).sessionHandler = handler;
    return sim::HandleOf(id);
}

}  // namespace platform
