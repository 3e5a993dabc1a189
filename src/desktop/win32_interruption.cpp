#include "desktop/win32_interruption.h"

#include <atomic>

#include "io/messages.h"

namespace {

constexpr uint32_t kInterruptGraceMs = 4000;

std::atomic<bool> g_stopRequested{false};
// Both manual reset, made once per process: a handler may still wait on one when the next
// wait begins.
std::atomic<platform::Handle> g_stop{nullptr};
std::atomic<platform::Handle> g_finished{nullptr};
// How many waits are open; only the driver's thread changes it.
int g_depth = 0;
bool g_installed = false;

bool OnConsoleEvent(uint32_t event) {
    g_stopRequested.store(true);
    platform::SetEvent(g_stop.load());
    // Ctrl+C and Ctrl+Break do not end the process when this returns: the handler's thread
    // goes now, while the run puts the desktop back, not in the moment the process ends.
    if (event == platform::kCtrlCEvent || event == platform::kCtrlBreakEvent) return true;
    platform::WaitForSingleObject(g_finished.load(), kInterruptGraceMs);
    return true;
}

}  // namespace

bool BeginInterruptibleWait() {
    if (g_depth++ > 0) return g_installed;
    if (g_stop.load() == nullptr) g_stop.store(platform::CreateEventA(true, false));
    if (g_finished.load() == nullptr) g_finished.store(platform::CreateEventA(true, false));
    platform::ResetEvent(g_stop.load());
    platform::ResetEvent(g_finished.load());
    g_stopRequested.store(false);
    bool installed = platform::SetConsoleCtrlHandler(&OnConsoleEvent, true);
    g_installed = installed && g_stop.load() != nullptr && g_finished.load() != nullptr;
    return g_installed;
}

void EndInterruptibleWait() {
    if (g_depth == 0 || --g_depth > 0) return;
    platform::SetEvent(g_finished.load());
    platform::SetConsoleCtrlHandler(&OnConsoleEvent, false);
}

bool StopRequested() { return g_stopRequested.load(); }

void PauseForStopOrMessages(uint32_t milliseconds) {
    platform::Handle stop = g_stop.load();
    if (platform::MsgWaitForMultipleObjects(stop != nullptr ? 1 : 0, &stop, milliseconds,
                                            platform::kQsAllInput) == platform::kWaitFailed) {
        platform::Sleep(milliseconds);
    }
    PumpMessages();
}

void RequestStop() {
    g_stopRequested.store(true);
    if (g_stop.load() != nullptr) platform::SetEvent(g_stop.load());
}

platform::Handle StopEvent() { return g_stop.load(); }
