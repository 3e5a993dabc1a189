#include "desktop/win32/win32_taskbars.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "desktop/win32/win32_desk.h"
#include "values/text.h"

bool IsTaskbarClass(const std::string& className) {
    return SameAsciiText(className, kMainTaskbarClass) ||
           SameAsciiText(className, kSecondaryTaskbarClass);
}

bool IsTaskbar(winapi::Window window) {
    return IsTaskbarClass(winapi::GetClassNameUtf8(window));
}

std::vector<winapi::Window> SecondaryTaskbars() {
    std::vector<winapi::Window> found;
    winapi::Window after = nullptr;
    while ((after = winapi::FindWindowExA(nullptr, after, kSecondaryTaskbarClass, nullptr)) !=
           nullptr) {
        found.push_back(after);
    }
    return found;
}

std::vector<winapi::Window> NewVisibleSecondaries(const HiddenTaskbars& hidden,
                                                    const std::vector<winapi::Window>& found) {
    std::vector<winapi::Window> fresh;
    for (winapi::Window taskbar : found) {
        bool known = std::find(hidden.secondaries.begin(), hidden.secondaries.end(), taskbar) !=
                     hidden.secondaries.end();
        if (!known && winapi::IsWindowVisible(taskbar)) fresh.push_back(taskbar);
    }
    return fresh;
}

void HideTaskbars(winapi::Window main, const std::vector<winapi::Window>& found,
                  HiddenTaskbars* hidden) {
    winapi::ShowWindowAsync(main, winapi::kSwHide);
    for (winapi::Window taskbar : found) {
        bool known = std::find(hidden->secondaries.begin(), hidden->secondaries.end(), taskbar) !=
                     hidden->secondaries.end();
        // One that was hidden before Velmora saw it is none of its business.
        if (!known && !winapi::IsWindowVisible(taskbar)) continue;
        winapi::ShowWindowAsync(taskbar, winapi::kSwHide);
        if (!known) hidden->secondaries.push_back(taskbar);
    }
}

void ShowTaskbarsAgain(winapi::Window main, const HiddenTaskbars& hidden) {
    winapi::ShowWindowAsync(main, winapi::kSwShow);
    for (winapi::Window taskbar : hidden.secondaries) {
        // Gone, or its handle now another window's: left alone.
        if (IsTaskbar(taskbar)) winapi::ShowWindowAsync(taskbar, winapi::kSwShow);
    }
}

int ShowEveryTaskbar() {
    std::vector<winapi::Window> all = SecondaryTaskbars();
    all.push_back(winapi::FindWindowA(kMainTaskbarClass, nullptr));
    for (winapi::Window taskbar : all) winapi::ShowWindowAsync(taskbar, winapi::kSwShow);
    WaitUntilShown(all, kShownWaitMs);
    return int(std::count_if(all.begin(), all.end(),
                             [](winapi::Window taskbar) { return taskbar != nullptr; }));
}

void WaitUntilShown(const std::vector<winapi::Window>& taskbars, uint32_t milliseconds) {
    constexpr uint32_t kLookMs = 10;
    uint32_t start = winapi::GetTickCount();
    for (;;) {
        bool all = std::all_of(taskbars.begin(), taskbars.end(), [](winapi::Window taskbar) {
            return taskbar == nullptr || !IsTaskbar(taskbar) || winapi::IsWindowVisible(taskbar);
        });
        if (all || winapi::GetTickCount() - start >= milliseconds) return;
        winapi::Sleep(kLookMs);
    }
}

namespace desktop {
namespace win32 {

namespace {

// The taskbars hidden now, the main one last.
std::vector<winapi::Window> HiddenNow(const Win32Desk* w) {
    std::vector<winapi::Window> all = w->taskbars.list.secondaries;
    all.push_back(w->taskbars.main);
    return all;
}

// The shell that owns the main taskbar as last looked up: a taskbar it shows again is told.
void WatchTheShell(Desk* d) {
    Win32Desk* w = W(d);
    Unhook(&w->shellHook);
    w->shellWatched = true;  // or refused: tried once for each shell
    uint32_t shell = 0;
    if (winapi::GetWindowThreadProcessId(w->taskbars.main, &shell) != 0) {
        w->shellHook = Hook(d, winapi::kEventObjectShow, winapi::kEventObjectShow, shell,
                            winapi::kWinEventOutOfContext);
    }
}

}  // namespace

void LookUpMainTaskbar(Win32Desk* w) {
    w->taskbars.main = winapi::FindWindowA(kMainTaskbarClass, nullptr);
}

// Again on each call: the shell shows its taskbars by itself, and one that restarted (it
// crashed, or the user restarted it) has a new main taskbar. The guard is started anew, and
// waited for until it watches, only for taskbars it does not know yet.
void HidePanelsOn(Desk* d) {
    Win32Desk* w = W(d);
    winapi::Window main = winapi::FindWindowA(kMainTaskbarClass, nullptr);
    const bool newMain = main != nullptr && main != w->taskbars.main;
    if (newMain) w->taskbars.main = main;
    if (newMain || !w->shellWatched) WatchTheShell(d);
    std::vector<winapi::Window> secondaries = SecondaryTaskbars();
    std::vector<winapi::Window> fresh = NewVisibleSecondaries(w->taskbars.list, secondaries);
    if (!w->taskbars.hidden || !fresh.empty() || newMain) {
        std::vector<winapi::Window> all{w->taskbars.main};
        all.insert(all.end(), w->taskbars.list.secondaries.begin(),
                   w->taskbars.list.secondaries.end());
        all.insert(all.end(), fresh.begin(), fresh.end());
        GuardTheChanges(d, all);
        // The guard's start serves messages: a logoff told meanwhile ends the run, and nothing
        // is hidden after it.
        if (Stopped(d) != Stop::NotAsked) return;
        w->taskbars.hidden = true;
    }
    HideTaskbars(w->taskbars.main, secondaries, &w->taskbars.list);
}

// forAWhile: they stay the guard's, and the next HidePanels hides the same ones again with no
// new guard to wait for (the hotkey's aside). The main taskbar is shown whether hidden or not.
void ShowPanelsOn(Desk* d, bool forAWhile) {
    Win32Desk* w = W(d);
    ShowTaskbarsAgain(w->taskbars.main, w->taskbars.list);
    w->lastShown = HiddenNow(w);
    if (forAWhile) return;
    w->taskbars.list = HiddenTaskbars{};
    w->taskbars.hidden = false;
    Unhook(&w->shellHook);
    w->shellWatched = false;
}

bool PanelsHiddenOn(Desk* d) { return W(d)->taskbars.hidden; }

// Every taskbar shown; how many there are.
int ShowHiddenPanelsOn(Desk*) { return ShowEveryTaskbar(); }

}  // namespace win32
}  // namespace desktop
