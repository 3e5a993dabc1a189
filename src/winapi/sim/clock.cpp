// The simulated clock: what falls due as Sleep and the waits move it on.
#include "winapi/sim/model.h"

#include <algorithm>
#include <iterator>
#include <optional>

namespace sim {

// The earliest moment at which something is due: a scheduled action, a console event, a
// window that vanishes, a held stream that takes the writer's text.
std::optional<int64_t> NextDue() {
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
    if (!g_desktop.pendingOutput.empty()) {
        auto blocked = g_desktop.outputBlockedUntil.find(g_desktop.pendingOutput.front().stream);
        if (blocked != g_desktop.outputBlockedUntil.end() && blocked->second > g_desktop.clockMs) {
            take(blocked->second);
        }
    }
    return next;
}

// A run that is still going after this much simulated time waits for something that never
// comes (a test that forgot to close the player): the model ends it, and the test sees why.
constexpr int64_t kClockLimitMs = 3600 * 1000;

// Moves the clock to target, doing on the way everything that falls due, in time order.
void AdvanceTo(int64_t target) {
    if (target > kClockLimitMs) {
        g_desktop.calls.push_back("the simulated clock passed an hour: the process was ended");
        g_processEnded = true;
        return;
    }
    for (;;) {
        std::optional<int64_t> next = NextDue();
        if (!next || *next > target) break;
        g_desktop.clockMs = std::max(g_desktop.clockMs, *next);
        int64_t now = g_desktop.clockMs;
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
            std::unique_lock<std::mutex> lock(g_lock);
            WaitForQuietHandlers(lock);
        }
        // Actions in the order given; one may schedule more.
        std::vector<ScheduledAction> due;
        auto split = std::stable_partition(g_actions.begin(), g_actions.end(),
                                           [now](const ScheduledAction& a) { return a.atMs > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(g_actions.end()));
        g_actions.erase(split, g_actions.end());
        std::sort(due.begin(), due.end(), [](const ScheduledAction& a, const ScheduledAction& b) {
            return a.atMs != b.atMs ? a.atMs < b.atMs : a.order < b.order;
        });
        for (ScheduledAction& action : due) action.action();
        WriteDueOutput();
    }
    g_desktop.clockMs = std::max(g_desktop.clockMs, target);
}


void At(int64_t atMs, std::function<void()> action) {
    g_actions.push_back(ScheduledAction{atMs, g_actionOrder++, std::move(action)});
}

void ScheduleConsoleEvent(int64_t atMs, uint32_t event) {
    g_scheduledEvents.push_back(ScheduledEvent{atMs, event, false});
}

int32_t JoinConsoleEvents() {
    for (HandlerThread& handler : g_handlers) {
        if (handler.thread.joinable()) handler.thread.join();
    }
    int32_t handled = 0;
    for (const HandlerThread& handler : g_handlers) handled += handler.result;
    return handled;
}

int32_t ConsoleHandlersReturned() {
    std::lock_guard<std::mutex> lock(g_lock);
    int32_t returned = 0;
    for (const HandlerThread& handler : g_handlers) {
        if (handler.state == HandlerThread::kDone) ++returned;
    }
    return returned;
}

}  // namespace sim
