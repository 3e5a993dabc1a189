#include "desktop/win32/win32_interruption.h"

#include <atomic>

#include "desktop/win32/win32_messages.h"

namespace {

constexpr uint32_t kInterruptGraceMs = 4000;

std::atomic<bool> g_stopRequested{false};
// Both manual reset, made once per process: a handler may still wait on one when the next
// wait begins.
std::atomic<winapi::Handle> g_stop{nullptr};
std::atomic<winapi::Handle> g_finished{nullptr};
// How many waits are open; only the driver's thread changes it.
int g_depth = 0;
bool g_installed = false;

bool OnConsoleEvent(uint32_t event) {
    g_stopRequested.store(true);
    winapi::SetEvent(g_stop.load());
    // Ctrl+C and Ctrl+Break do not end the process when this returns: the handler's thread
    // goes now, while the run puts the desktop back, not in the moment the process ends.
    if (event == winapi::kCtrlCEvent || event == winapi::kCtrlBreakEvent) return true;
    winapi::WaitForSingleObject(g_finished.load(), kInterruptGraceMs);
    return true;
}

}  // namespace

bool BeginInterruptibleWait() {
    if (g_depth++ > 0) return g_installed;
    if (g_stop.load() == nullptr) g_stop.store(winapi::CreateEventA(true, false));
    if (g_finished.load() == nullptr) g_finished.store(winapi::CreateEventA(true, false));
    winapi::ResetEvent(g_stop.load());
    winapi::ResetEvent(g_finished.load());
    g_stopRequested.store(false);
    bool installed = winapi::SetConsoleCtrlHandler(&OnConsoleEvent, true);
    g_installed = installed && g_stop.load() != nullptr && g_finished.load() != nullptr;
    return g_installed;
}

void EndInterruptibleWait() {
    if (g_depth == 0 || --g_depth > 0) return;
    winapi::SetEvent(g_finished.load());
    winapi::SetConsoleCtrlHandler(&OnConsoleEvent, false);
}

bool StopRequested() { return g_stopRequested.load(); }

void PauseForStopOrMessages(uint32_t milliseconds) {
    winapi::Handle stop = g_stop.load();
    if (winapi::MsgWaitForMultipleObjects(stop != nullptr ? 1 : 0, &stop, milliseconds,
                                            winapi::kQsAllInput) == winapi::kWaitFailed) {
        winapi::Sleep(milliseconds);
    }
    PumpMessages();
}

void RequestStop() {
    g_stopRequested.store(true);
    if (g_stop.load() != nullptr) winapi::SetEvent(g_stop.load());
}

winapi::Handle StopEvent() { return g_stop.load(); }
