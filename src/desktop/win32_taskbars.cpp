/*
 * Finds, hides and shows the shell's taskbars by window class, with posted requests that return
 * before the shell has acted. The HiddenTaskbars list ties the calls together: HideTaskbars adds
 * the secondaries it hides, NewVisibleSecondaries leaves out those already listed, and
 * ShowTaskbarsAgain shows what is listed. The main taskbar is never on the list, so the caller
 * passes it in.
 */
#include "desktop/win32_taskbars.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "values/text.h"

bool IsTaskbarClass(const std::string& className) {
    // Windows reports "Shell_TrayWnd", which differs in case from the constant: an exact
    // comparison would miss the main taskbar.
    return SameAsciiText(className, kMainTaskbarClass) ||
           SameAsciiText(className, kSecondaryTaskbarClass);
}

bool IsTaskbar(platform::Window window) {
    return IsTaskbarClass(platform::GetClassNameUtf8(window));
}

std::vector<platform::Window> SecondaryTaskbars() {
    std::vector<platform::Window> found;
    platform::Window after = nullptr;
    // Each search starts behind the last match; from null again it would find the first one
    // forever.
    while ((after = platform::FindWindowExA(nullptr, after, kSecondaryTaskbarClass, nullptr)) !=
           nullptr) {
        found.push_back(after);
    }
    return found;
}

std::vector<platform::Window> NewVisibleSecondaries(const HiddenTaskbars& hidden,
                                                    const std::vector<platform::Window>& found) {
    std::vector<platform::Window> fresh;
    for (platform::Window taskbar : found) {
        bool known = std::find(hidden.secondaries.begin(), hidden.secondaries.end(), taskbar) !=
                     hidden.secondaries.end();
        if (!known && platform::IsWindowVisible(taskbar)) fresh.push_back(taskbar);
    }
    return fresh;
}

void HideTaskbars(platform::Window main, const std::vector<platform::Window>& found,
                  HiddenTaskbars* hidden) {
    platform::ShowWindowAsync(main, platform::kSwHide);
    for (platform::Window taskbar : found) {
        bool known = std::find(hidden->secondaries.begin(), hidden->secondaries.end(), taskbar) !=
                     hidden->secondaries.end();
        // One that was hidden before Velmora saw it is none of its business.
        if (!known && !platform::IsWindowVisible(taskbar)) continue;
        // A listed one is hidden again whatever its visibility, but not listed twice.
        platform::ShowWindowAsync(taskbar, platform::kSwHide);
        if (!known) hidden->secondaries.push_back(taskbar);
    }
}

void ShowTaskbarsAgain(platform::Window main, const HiddenTaskbars& hidden) {
    platform::ShowWindowAsync(main, platform::kSwShow);
    for (platform::Window taskbar : hidden.secondaries) {
        // Gone, or its handle now another window's: left alone.
        if (IsTaskbar(taskbar)) platform::ShowWindowAsync(taskbar, platform::kSwShow);
    }
}

int ShowEveryTaskbar() {
    std::vector<platform::Window> all = SecondaryTaskbars();
    all.push_back(platform::FindWindowA(kMainTaskbarClass, nullptr));
    for (platform::Window taskbar : all) platform::ShowWindowAsync(taskbar, platform::kSwShow);
    WaitUntilShown(all, kShownWaitMs);
    // A main taskbar that was not found is a null entry: with two secondaries the result is 2.
    return int(std::count_if(all.begin(), all.end(),
                             [](platform::Window taskbar) { return taskbar != nullptr; }));
}

void WaitUntilShown(const std::vector<platform::Window>& taskbars, uint32_t milliseconds) {
    constexpr uint32_t kLookMs = 10;
    uint32_t start = platform::GetTickCount();
    for (;;) {
        // A null or a handle that is no longer a taskbar's counts as shown, or it would use up the
        // whole wait.
        bool all = std::all_of(taskbars.begin(), taskbars.end(), [](platform::Window taskbar) {
            return taskbar == nullptr || !IsTaskbar(taskbar) || platform::IsWindowVisible(taskbar);
        });
        // The unsigned difference survives the tick counter's wrap: from 0xFFFFFFF0 to 0x10 is 32
        // ms.
        if (all || platform::GetTickCount() - start >= milliseconds) return;
        platform::Sleep(kLookMs);
    }
}
