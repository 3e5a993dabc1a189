// Console handlers on threads of their own, and what a wait sees signalled.
#include "winapi/sim/model.h"

#include <algorithm>
#include <thread>

namespace sim {

// The end of the process after a close, logoff or shutdown handler returned: the system ends it
// at once.
bool EndsProcess(uint32_t event) {
    return event == winapi::kCtrlCloseEvent || event == winapi::kCtrlLogoffEvent ||
           event == winapi::kCtrlShutdownEvent;
}

void StartHandler(uint32_t event) {
    winapi::ConsoleHandler handler = g_desktop.consoleHandler;
    std::lock_guard<std::mutex> lock(g_lock);
    g_handlers.emplace_back();
    HandlerThread* entry = &g_handlers.back();
    entry->event = event;
    entry->thread = std::thread([handler, event, entry] {
        t_handler = entry;
        int result = handler != nullptr && handler(event) ? 1 : 0;
        std::lock_guard<std::mutex> done(g_lock);
        entry->result = result;
        entry->state = HandlerThread::kDone;
        if (EndsProcess(event)) g_processEnded = true;
        g_changed.notify_all();
    });
}

// Console handlers run at the same time as the driver. The driver goes on only when each of
// them is done or waits for something: so a test sees what a handler does before it returns,
// whatever the scheduling of the threads.
void WaitForQuietHandlers(std::unique_lock<std::mutex>& lock) {
    g_changed.wait(lock, [] {
        return std::none_of(g_handlers.begin(), g_handlers.end(), [](const HandlerThread& h) {
            return h.state == HandlerThread::kRunning;
        });
    });
}

bool Signalled(const KernelObject* object) {
    if (object->kind == KernelObject::kEvent) return object->set;
    auto process = g_desktop.processes.find(object->process);
    return process == g_desktop.processes.end() || !process->second.running;
}

}  // namespace sim
