/*
 * Hides the main and secondary taskbars and shows them again, telling them by window class.
 * HiddenTaskbars carries the state between the calls: HideTaskbars adds to it the secondaries it
 * hid, NewVisibleSecondaries compares a later search with it, and ShowTaskbarsAgain works from it.
 * ShowEveryTaskbar needs no such record and goes by the windows that exist when it is called.
 */
#include "session/taskbars.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/text.h"

bool IsTaskbar(platform::Window window) {
    std::string name = platform::GetClassNameUtf8(window);
    return SameAsciiText(name, kMainTaskbarClass) || SameAsciiText(name, kSecondaryTaskbarClass);
}

std::vector<platform::Window> SecondaryTaskbars() {
    std::vector<platform::Window> found;
    platform::Window after = nullptr;
    // Each search starts behind the last window found, and null ends it; without passing after on,
    // the first taskbar would be found forever.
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
    platform::ShowWindow(main, platform::kSwHide);
    for (platform::Window taskbar : found) {
        // A taskbar already in the record is hidden again if it has reappeared, but is not entered
        // twice.
        bool known = std::find(hidden->secondaries.begin(), hidden->secondaries.end(), taskbar) !=
                     hidden->secondaries.end();
        // One that was hidden before Velmora saw it is none of its business.
        if (!known && !platform::IsWindowVisible(taskbar)) continue;
        platform::ShowWindow(taskbar, platform::kSwHide);
        if (!known) hidden->secondaries.push_back(taskbar);
    }
}

void ShowTaskbarsAgain(platform::Window main, const HiddenTaskbars& hidden) {
    platform::ShowWindow(main, platform::kSwShow);
    for (platform::Window taskbar : hidden.secondaries) {
        // Gone, or its handle now another window's: left alone.
        if (IsTaskbar(taskbar)) platform::ShowWindow(taskbar, platform::kSwShow);
    }
}

void ShowEveryTaskbar() {
    platform::ShowWindow(platform::FindWindowA(kMainTaskbarClass, nullptr), platform::kSwShow);
    for (platform::Window taskbar : SecondaryTaskbars()) {
        platform::ShowWindow(taskbar, platform::kSwShow);
    }
}
