#include "session/guard.h"

#include "session/frame.h"
#include "session/taskbars.h"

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
    if (order.restoresPlayer) PutFrameBack(order.frame);
    WaitUntilShown(shown, kShownWaitMs);
    return 0;
}
