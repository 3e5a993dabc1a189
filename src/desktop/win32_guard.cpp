#include "desktop/win32_guard.h"

#include <string>
#include <vector>

#include "desktop/win32_desktop.h"
#include "desktop/win32_taskbars.h"
#include "io/messages.h"
#include "io/output.h"

// How long Velmora waits for an ended guard to be gone.
constexpr uint32_t kGuardEndMs = 1000;

// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
void EndGuard(GuardState* guard, bool waitForItsEnd) {
    if (guard->process == nullptr) return;
    if (platform::TerminateProcess(guard->process, 0) && waitForItsEnd) {
        platform::WaitForSingleObject(guard->process, kGuardEndMs);
    }
    platform::CloseHandle(guard->process);
    guard->process = nullptr;
}

void LeaveGuardRunning(GuardState* guard) {
    platform::CloseHandle(guard->process);
    guard->process = nullptr;
}

namespace {

// How long a new guard may take to say that it watches.
constexpr uint32_t kGuardReadyMs = 5000;

// How a new guard came up: it watches, it ended (an old one, one a virus scanner stopped, one
// that cannot open Velmora), or it did not say in time.
enum class GuardStart { Watches, Ended, Late };

// Waits for the guard's word or its end, serving the thread's messages meanwhile.
GuardStart WaitForTheGuard(platform::Handle ready, platform::Handle guard) {
    platform::Handle handles[2] = {ready, guard};
    const uint32_t start = platform::GetTickCount();
    for (;;) {
        uint32_t elapsed = platform::GetTickCount() - start;
        if (elapsed >= kGuardReadyMs) return GuardStart::Late;
        uint32_t result = platform::MsgWaitForMultipleObjects(2, handles, kGuardReadyMs - elapsed,
                                                              platform::kQsAllInput);
        if (result == platform::kWaitObject0) return GuardStart::Watches;
        if (result == platform::kWaitObject0 + 1) return GuardStart::Ended;
        if (result == platform::kWaitFailed) return GuardStart::Late;
        PumpMessages();
    }
}

}  // namespace

GuardOrder OrderForThisProcess(const std::vector<platform::Window>& taskbars,
                               const desktop::SavedFrame* frame) {
    GuardOrder order;
    order.process = platform::GetCurrentProcessId();
    platform::GetProcessCreationTime(platform::GetCurrentProcess(), &order.processCreated);
    for (platform::Window taskbar : taskbars) {
        if (taskbar != nullptr) order.taskbars.push_back(reinterpret_cast<uintptr_t>(taskbar));
    }
    order.restoresPlayer = frame != nullptr;
    if (frame != nullptr) order.frame = *frame;
    return order;
}

void StartGuard(GuardState* guard, const GuardOrder& order, FILE* err) {
    platform::GuardParent parent = platform::GuardParent::Shell;
    platform::Handle started = platform::StartGuardProgram(
        std::string(kGuardOption) + " " + FormatGuardOrder(order), &parent);
    if (started == nullptr) {
        if (!guard->startWarned) {
            guard->startWarned = true;
            PutText(err, "warning: the taskbar guard could not be started: if Velmora is ended "
                         "by force, run Velmora.exe --show-taskbar\n");
        }
        return;
    }
    if (parent == platform::GuardParent::Refused && !guard->parentWarned) {
        guard->parentWarned = true;
        PutText(err, "warning: the guard could not be started outside Velmora's process tree: "
                     "ending that tree ends the guard too\n");
    }
    // Nothing is hidden before the guard watches: a kill at once after the hide is then
    // covered too. Messages are served meanwhile; the event is made or opened, whichever of
    // the two comes first to it.
    platform::Handle ready = platform::CreateNamedEvent(
        GuardReadyEventName(order.process, platform::ProcessIdOf(started)));
    GuardStart how = ready != nullptr ? WaitForTheGuard(ready, started) : GuardStart::Late;
    if (ready != nullptr) platform::CloseHandle(ready);
    if (how != GuardStart::Watches && !guard->readyWarned) {
        guard->readyWarned = true;
        PutText(err, how == GuardStart::Ended
                         ? "warning: the taskbar guard ended as it started: if Velmora is ended "
                           "by force, run Velmora.exe --show-taskbar\n"
                         : "warning: the taskbar guard did not start in time: if Velmora is "
                           "ended by force, run Velmora.exe --show-taskbar\n");
    }
    // The new guard knows all that the old one knew: only once it watches does the old one go.
    // One that ended is gone; one that is late is kept only where there is no old one.
    if (how == GuardStart::Watches || (how == GuardStart::Late && guard->process == nullptr)) {
        EndGuard(guard, false);
        guard->process = started;
        return;
    }
    if (how == GuardStart::Late) platform::TerminateProcess(started, 0);
    platform::CloseHandle(started);
}

int RunGuard(const GuardOrder& order) {
    platform::Handle velmora = platform::OpenProcess(
        platform::kSynchronize | platform::kProcessQueryLimitedInformation, order.process);
    uint64_t created = 0;
    // A process that cannot be opened, or another one under a reused id: Velmora has ended.
    if (velmora != nullptr && platform::GetProcessCreationTime(velmora, &created) &&
        created == order.processCreated) {
        // Velmora hides nothing until it hears this; made or opened, whichever of the two
        // comes first to it.
        platform::Handle ready = platform::CreateNamedEvent(
            GuardReadyEventName(order.process, platform::GetCurrentProcessId()));
        if (ready != nullptr) platform::SetEvent(ready);
        platform::WaitForSingleObject(velmora, platform::kInfinite);
        if (ready != nullptr) platform::CloseHandle(ready);
    }
    if (velmora != nullptr) platform::CloseHandle(velmora);

    // Velmora ended without ending us first: it did not put the desktop back.
    std::vector<platform::Window> shown;
    for (uintptr_t handle : order.taskbars) {
        platform::Window taskbar = reinterpret_cast<platform::Window>(handle);
        if (!IsTaskbar(taskbar)) continue;
        platform::ShowWindowAsync(taskbar, platform::kSwShow);
        shown.push_back(taskbar);
    }
    if (order.restoresPlayer) {
        desktop::PutWindowFrameBack(order.frame);
    }
    WaitUntilShown(shown, kShownWaitMs);
    return 0;
}
