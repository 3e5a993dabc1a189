#include "desktop/win32/win32_guard.h"

#include <string>
#include <vector>

#include "desktop/win32/win32_desk.h"
#include "desktop/win32/win32_desktop.h"
#include "desktop/win32/win32_taskbars.h"
#include "desktop/win32/win32_messages.h"
#include "io/output.h"

// How long Velmora waits for an ended guard to be gone.
constexpr uint32_t kGuardEndMs = 1000;

// Ends the guard; at the end of the run waits (briefly) until it is gone, so that nothing of
// Velmora outlives it.
void EndGuard(GuardState* guard, bool waitForItsEnd) {
    if (guard->process == nullptr) return;
    if (winapi::TerminateProcess(guard->process, 0) && waitForItsEnd) {
        winapi::WaitForSingleObject(guard->process, kGuardEndMs);
    }
    winapi::CloseHandle(guard->process);
    guard->process = nullptr;
}

void LeaveGuardRunning(GuardState* guard) {
    winapi::CloseHandle(guard->process);
    guard->process = nullptr;
}

namespace {

// How long a new guard may take to say that it watches.
constexpr uint32_t kGuardReadyMs = 5000;

// How a new guard came up: it watches, it ended (an old one, one a virus scanner stopped, one
// that cannot open Velmora), or it did not say in time.
enum class GuardStart { Watches, Ended, Late };

// Waits for the guard's word or its end, serving the thread's messages meanwhile.
GuardStart WaitForTheGuard(winapi::Handle ready, winapi::Handle guard) {
    winapi::Handle handles[2] = {ready, guard};
    const uint32_t start = winapi::GetTickCount();
    for (;;) {
        uint32_t elapsed = winapi::GetTickCount() - start;
        if (elapsed >= kGuardReadyMs) return GuardStart::Late;
        uint32_t result = winapi::MsgWaitForMultipleObjects(2, handles, kGuardReadyMs - elapsed,
                                                              winapi::kQsAllInput);
        if (result == winapi::kWaitObject0) return GuardStart::Watches;
        if (result == winapi::kWaitObject0 + 1) return GuardStart::Ended;
        if (result == winapi::kWaitFailed) return GuardStart::Late;
        PumpMessages();
    }
}

}  // namespace

GuardOrder OrderForThisProcess(const std::vector<winapi::Window>& taskbars,
                               const desktop::SavedFrame* frame) {
    GuardOrder order;
    order.process = winapi::GetCurrentProcessId();
    winapi::GetProcessCreationTime(winapi::GetCurrentProcess(), &order.processCreated);
    for (winapi::Window taskbar : taskbars) {
        if (taskbar != nullptr) order.taskbars.push_back(reinterpret_cast<uintptr_t>(taskbar));
    }
    order.restoresPlayer = frame != nullptr;
    if (frame != nullptr) order.frame = *frame;
    return order;
}

void StartGuard(GuardState* guard, const GuardOrder& order, FILE* err) {
    winapi::GuardParent parent = winapi::GuardParent::Shell;
    winapi::Handle started = winapi::StartGuardProgram(
        std::string(kGuardOption) + " " + FormatGuardOrder(order), &parent);
    if (started == nullptr) {
        if (!guard->startWarned) {
            guard->startWarned = true;
            PutText(err, "warning: the taskbar guard could not be started: if Velmora is ended "
                         "by force, run Velmora.exe --show-taskbar\n");
        }
        return;
    }
    if (parent == winapi::GuardParent::Refused && !guard->parentWarned) {
        guard->parentWarned = true;
        PutText(err, "warning: the guard could not be started outside Velmora's process tree: "
                     "ending that tree ends the guard too\n");
    }
    // Nothing is hidden before the guard watches: a kill at once after the hide is then
    // covered too. Messages are served meanwhile; the event is made or opened, whichever of
    // the two comes first to it.
    winapi::Handle ready = winapi::CreateNamedEvent(
        GuardReadyEventName(order.process, winapi::ProcessIdOf(started)));
    GuardStart how = ready != nullptr ? WaitForTheGuard(ready, started) : GuardStart::Late;
    if (ready != nullptr) winapi::CloseHandle(ready);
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
    if (how == GuardStart::Late) winapi::TerminateProcess(started, 0);
    winapi::CloseHandle(started);
}

int RunGuard(const GuardOrder& order) {
    winapi::Handle velmora = winapi::OpenProcess(
        winapi::kSynchronize | winapi::kProcessQueryLimitedInformation, order.process);
    uint64_t created = 0;
    // A process that cannot be opened, or another one under a reused id: Velmora has ended.
    if (velmora != nullptr && winapi::GetProcessCreationTime(velmora, &created) &&
        created == order.processCreated) {
        // Velmora hides nothing until it hears this; made or opened, whichever of the two
        // comes first to it.
        winapi::Handle ready = winapi::CreateNamedEvent(
            GuardReadyEventName(order.process, winapi::GetCurrentProcessId()));
        if (ready != nullptr) winapi::SetEvent(ready);
        winapi::WaitForSingleObject(velmora, winapi::kInfinite);
        if (ready != nullptr) winapi::CloseHandle(ready);
    }
    if (velmora != nullptr) winapi::CloseHandle(velmora);

    // Velmora ended without ending us first: it did not put the desktop back.
    std::vector<winapi::Window> shown;
    for (uintptr_t handle : order.taskbars) {
        winapi::Window taskbar = reinterpret_cast<winapi::Window>(handle);
        if (!IsTaskbar(taskbar)) continue;
        winapi::ShowWindowAsync(taskbar, winapi::kSwShow);
        shown.push_back(taskbar);
    }
    if (order.restoresPlayer) {
        desktop::PutWindowFrameBack(order.frame);
    }
    WaitUntilShown(shown, kShownWaitMs);
    return 0;
}

namespace desktop {
namespace win32 {

void GuardTheChanges(Desk* d, const std::vector<winapi::Window>& taskbars) {
    Win32Desk* w = W(d);
    GuardOrder order = OrderForThisProcess(taskbars, w->frameHeld ? &w->frame : nullptr);
    // Starting a process can take long, and the player's input would wait for a thread that
    // shares it.
    SetCursorOn(d, Cursor::GivenBack);
    StartGuard(&w->guard, order, w->err);
}

// Unless the guard still has a frame to give back to a window that is there (a player that
// hangs): then it goes on by itself. Its warnings are the next run's again.
void EndChangesOn(Desk* d) {
    Win32Desk* w = W(d);
    if (w->frameHeld && winapi::IsWindow(WindowOf(w->frame.window))) {
        LeaveGuardRunning(&w->guard);
    } else {
        EndGuard(&w->guard);
    }
    w->frameHeld = false;
    w->guard.startWarned = w->guard.parentWarned = w->guard.readyWarned = false;
}

}  // namespace win32
}  // namespace desktop
