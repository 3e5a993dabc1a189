// The answers to the kernel calls: time, events, waits, console handlers, processes, output.
#include "winapi/winapi.h"

#include <cstdio>
#include <mutex>
#include "winapi/sim/model.h"

namespace winapi {

using sim::Answering;
using sim::Dead;
using sim::g_desktop;
using sim::Hex;
using sim::Live;
using sim::Record;

void Sleep(uint32_t milliseconds) {
    if (!Answering("Sleep(" + std::to_string(milliseconds) + ")")) return;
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
    return object == nullptr || object->closed ? nullptr : object;
}

bool SetEvent(Handle handle) {
    std::lock_guard<std::mutex> lock(sim::g_lock);
    sim::KernelObject* event = ObjectOf(handle);
    if (event == nullptr || event->kind != sim::KernelObject::kEvent) return false;
    event->set = true;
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
    if (--object->handles > 0) return true;  // a named event opened again lives on
    object->closed = true;  // kept: a late user finds it closed rather than freed
    if (object->kind == sim::KernelObject::kMark) g_desktop.namedMarks.erase(object->name);
    // A named event goes with its last handle: the name is free for the next one.
    for (auto it = g_desktop.namedEvents.begin(); it != g_desktop.namedEvents.end(); ++it) {
        if (it->second == handle) {
            g_desktop.namedEvents.erase(it);
            break;
        }
    }
    return true;
}

uint32_t WaitForSingleObject(Handle handle, uint32_t milliseconds) {
    if (sim::t_handler == nullptr) {
        // The driver's thread waits in simulated time, without messages.
        Record("WaitForSingleObject(" + std::to_string(milliseconds) + ")");
        return MsgWaitForMultipleObjects(1, &handle, milliseconds, 0);
    }
    // A console handler's thread waits in real time, as the system's threads do.
    std::unique_lock<std::mutex> lock(sim::g_lock);
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr) return kWaitFailed;
    sim::t_handler->state = sim::HandlerThread::kBlocked;
    sim::g_changed.notify_all();
    bool signalled = sim::g_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                                             [object] { return object->set; });
    sim::t_handler->state = sim::HandlerThread::kRunning;
    if (!signalled) return kWaitTimeout;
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
    const int64_t deadline =
        milliseconds == kInfinite ? INT64_MAX : g_desktop.clockMs + int64_t(milliseconds);
    for (;;) {
        if (Dead()) return kWaitFailed;
        {
            std::unique_lock<std::mutex> lock(sim::g_lock);
            sim::WaitForQuietHandlers(lock);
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
        if ((wakeMask & kQsAllInput) &&
            (!g_desktop.queue.empty() || !g_desktop.pendingSent.empty() ||
             !g_desktop.pendingEvents.empty())) {
            return kWaitObject0 + count;
        }
        std::optional<int64_t> next = sim::NextDue();
        if (!next || *next > deadline) {
            if (deadline == INT64_MAX) {
                // Nothing will ever happen: a test that forgot to end the run.
                Record("MsgWaitForMultipleObjects: nothing left to wait for");
                return kWaitFailed;
            }
            sim::AdvanceServing(deadline, wakeMask != 0);
            return Dead() ? kWaitFailed : kWaitTimeout;
        }
        sim::AdvanceServing(*next, wakeMask != 0);
    }
}

bool SetConsoleCtrlHandler(ConsoleHandler handler, bool add) {
    Record(std::string("SetConsoleCtrlHandler(") + (add ? "add" : "remove") + ")");
    if (g_desktop.consoleHandlerRefused) return false;
    g_desktop.consoleHandler = add ? handler : nullptr;
    return true;
}

Handle OpenProcess(uint32_t access, uint32_t process) {
    if (!Answering("OpenProcess(" + Hex(access) + ", " + std::to_string(process) + ")")) {
        return nullptr;
    }
    auto found = g_desktop.processes.find(process);
    if (found == g_desktop.processes.end() || !found->second.running || found->second.openRefused) {
        return nullptr;
    }
    return sim::NewProcessHandle(process);
}

bool GetProcessCreationTime(Handle handle, uint64_t* time) {
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr || object->kind != sim::KernelObject::kProcess) return false;
    auto found = g_desktop.processes.find(object->process);
    if (found == g_desktop.processes.end()) return false;
    *time = found->second.creationTime;
    return true;
}

Handle GetCurrentProcess() {
    return reinterpret_cast<Handle>(static_cast<intptr_t>(-1));
}

uint32_t ProcessIdOf(Handle handle) {
    sim::KernelObject* object = ObjectOf(handle);
    return object != nullptr && object->kind == sim::KernelObject::kProcess ? object->process : 0;
}

bool TerminateProcess(Handle handle, uint32_t) {
    if (!Answering("TerminateProcess")) return false;
    sim::KernelObject* object = ObjectOf(handle);
    if (object == nullptr || object->kind != sim::KernelObject::kProcess) return false;
    auto found = g_desktop.processes.find(object->process);
    if (found == g_desktop.processes.end() || !found->second.running) return false;
    // The end comes a moment later, as on Windows: TerminateProcess only starts it.
    uint32_t process = object->process;
    sim::At(g_desktop.clockMs + 1, [process] { g_desktop.processes[process].running = false; });
    return true;
}

// Made, or opened again (one more handle to the same object).
static Handle OpenOrMakeEvent(const std::string& name) {
    auto found = g_desktop.namedEvents.find(name);
    if (found != g_desktop.namedEvents.end()) {
        std::lock_guard<std::mutex> lock(sim::g_lock);
        ++reinterpret_cast<sim::KernelObject*>(found->second)->handles;
        return found->second;
    }
    Handle event = CreateEventA(true, false);
    g_desktop.namedEvents[name] = event;
    return event;
}

Handle StartGuardProgram(const std::string& arguments, GuardParent* parent) {
    *parent = g_desktop.guardParent;
    if (!Answering("StartGuardProgram(" + arguments + ")") || g_desktop.guardStartRefused) {
        return nullptr;
    }
    uint32_t process = sim::NewProcess();
    g_desktop.processes[process].arguments = arguments;
    sim::NewThread(process);
    if (g_desktop.onGuardStart) g_desktop.onGuardStart();
    // The guard says it watches as soon as it has opened Velmora's process: its event, named
    // after both processes, made or opened.
    if (g_desktop.guardEndsAtOnce) {
        sim::At(g_desktop.clockMs + 1, [process] { g_desktop.processes[process].running = false; });
    } else if (g_desktop.guardSignalsReady) {
        std::string name = "Local\\VelmoraGuard-" + std::to_string(sim::kOwnProcess) + "-" +
                           std::to_string(process);
        sim::At(g_desktop.clockMs + g_desktop.guardReadyAfterMs, [name] {
            SetEvent(OpenOrMakeEvent(name));  // the guard's own handle, left open
        });
    }
    return sim::NewProcessHandle(process);
}

// A mark of another process that has ended, or one whose handle was closed, is gone.
static bool MarkHeld(const std::string& name, uint32_t* holder) {
    auto found = g_desktop.namedMarks.find(name);
    if (found == g_desktop.namedMarks.end()) return false;
    auto process = g_desktop.processes.find(found->second);
    if (process == g_desktop.processes.end() || !process->second.running) {
        g_desktop.namedMarks.erase(found);
        return false;
    }
    *holder = found->second;
    return true;
}

Handle ClaimName(const std::string& name, uint32_t* holder) {
    *holder = 0;
    if (!Answering("ClaimName(" + name + ")")) return nullptr;
    if (MarkHeld(name, holder)) return nullptr;
    sim::g_events.push_back(std::make_unique<sim::KernelObject>());
    sim::KernelObject* mark = sim::g_events.back().get();
    mark->kind = sim::KernelObject::kMark;
    mark->name = name;
    g_desktop.namedMarks[name] = sim::kOwnProcess;
    return reinterpret_cast<Handle>(mark);
}

uint32_t NameHolder(const std::string& name) {
    uint32_t holder = 0;
    return !Dead() && MarkHeld(name, &holder) ? holder : 0;
}

Handle CreateNamedEvent(const std::string& name) {
    if (!Answering("CreateNamedEvent(" + name + ")") || g_desktop.eventCreationRefused) {
        return nullptr;
    }
    return OpenOrMakeEvent(name);
}

bool SetNamedEvent(const std::string& name) {
    auto found = g_desktop.namedEvents.find(name);
    return found != g_desktop.namedEvents.end() && SetEvent(found->second);
}

std::vector<std::string> CommandLineArgumentsUtf8() { return g_desktop.commandLine; }

std::string AnsiToUtf8(const char* text) {
    // The model's ANSI code page is Windows-1251's letters: 0xC0 to 0xFF are U+0410 to U+044F
    // (the other bytes from 0x80 up are taken as their own code points). A byte taken as
    // Latin-1 then reads as another letter.
    std::string utf8;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
        uint32_t code = *p >= 0xC0 ? 0x410u + (*p - 0xC0u) : *p;
        if (code < 0x80) {
            utf8 += char(code);
        } else {
            utf8 += char(0xC0 | (code >> 6));
            utf8 += char(0x80 | (code & 0x3F));
        }
    }
    return utf8;
}

}  // namespace winapi
