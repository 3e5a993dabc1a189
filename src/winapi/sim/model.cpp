// The model's state, the call log and the ids of processes and threads.
#include "winapi/sim/model.h"

#include <cstdio>

namespace sim {

Desktop g_desktop;
std::mutex g_lock;
std::condition_variable g_changed;
std::atomic<bool> g_processEnded{false};
KernelObject g_currentProcess{KernelObject::kProcess, false, false, kOwnProcess, false, "", 1};
std::vector<std::unique_ptr<KernelObject>> g_processHandles;
std::vector<std::unique_ptr<KernelObject>> g_events;
HandlerThreads g_handlers;
thread_local HandlerThread* t_handler = nullptr;
std::vector<ScheduledEvent> g_scheduledEvents;
std::vector<ScheduledAction> g_actions;
uint64_t g_actionOrder = 0;

std::string Hex(uintptr_t value) {
    char text[32];
    std::snprintf(text, sizeof text, "0x%llx", static_cast<unsigned long long>(value));
    return text;
}

void Record(const std::string& call) { g_desktop.calls.push_back(call); }

bool Dead() { return g_processEnded.load(); }

bool Answering(const std::string& call) {
    Record(call);
    return !Dead();
}

winapi::Handle NewProcessHandle(uint32_t process) {
    g_processHandles.push_back(std::make_unique<KernelObject>());
    KernelObject* object = g_processHandles.back().get();
    object->kind = KernelObject::kProcess;
    object->process = process;
    return reinterpret_cast<winapi::Handle>(object);
}

uint32_t NewId() { return g_desktop.nextId++; }

uint32_t NewThread(uint32_t process) {
    SimThread thread;
    thread.id = NewId();
    thread.process = process;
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

}  // namespace sim
