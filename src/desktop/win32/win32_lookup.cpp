// The player's lookup on the Windows desktop: by the exact title, the system's own search of
// the top-level windows; by a pattern, a walk over them all.
#include <string>

#include "desktop/win32/win32_desk.h"

namespace desktop {
namespace win32 {

namespace {

// What the movie can be in: a shown window with a client area, or a minimized one (the run
// restores it before measuring it). A hidden window of the same title, or one without a client
// area, would be measured as nothing and the padding would cover every screen.
bool CanShowTheMovie(winapi::Window window, bool minimizedToo) {
    // A cloaked window (on another virtual desktop) is shown by its style only.
    if (!winapi::IsWindowVisible(window) || winapi::IsWindowCloaked(window)) return false;
    if (winapi::IsIconic(window)) return minimizedToo;
    winapi::Rect client;
    return winapi::GetClientRect(window, &client) && client.right > client.left &&
           client.bottom > client.top;
}

bool PassedOver(const PlayerQuery& query, winapi::Window window) {
    for (const PlayerQuery::Passed& passed : query.passedOver) {
        uint32_t process = 0;
        if (WindowOf(passed.window) == window &&
            winapi::GetWindowThreadProcessId(window, &process) == passed.instance) {
            return true;
        }
    }
    return false;
}

// Velmora's own terminal: its console window and the window that owns that (a terminal such
// as Windows Terminal shows the console in a window of its own); for a pattern also any window
// with the console's title, which holds Velmora's command line, the pattern included.
struct OwnTerminal {
    explicit OwnTerminal(bool byTitleToo)
        : title(byTitleToo ? winapi::GetConsoleTitleUtf8() : std::string()) {}
    winapi::Window console = winapi::GetConsoleWindow();
    winapi::Window owner = console != nullptr ? winapi::GetRootOwner(console) : nullptr;
    std::string title;
    bool Is(winapi::Window window, const std::string& text) const {
        return (console != nullptr && (window == console || window == owner)) ||
               (!title.empty() && text == title);
    }
};

}  // namespace

WindowId FindPlayerOn(Desk*, const PlayerQuery& query, std::string* title) {
    if (!query.byPattern()) {
        // Untitled windows are many (the taskbar is one): none of them is told apart as the
        // player.
        if (query.title.empty()) return 0;
        // Top-level windows of that title, topmost first.
        const OwnTerminal terminal(false);
        winapi::Window window = nullptr;
        while ((window = winapi::FindWindowExA(nullptr, window, nullptr,
                                                 query.title.c_str())) != nullptr) {
            if (!PassedOver(query, window) && CanShowTheMovie(window, query.minimizedToo) &&
                !terminal.Is(window, std::string())) {
                return IdOf(window);
            }
        }
        return 0;
    }
    const OwnTerminal terminal(true);
    uint32_t self = winapi::GetCurrentProcessId();
    for (winapi::Window window : winapi::EnumWindows()) {
        if (PassedOver(query, window) || !CanShowTheMovie(window, query.minimizedToo)) continue;
        uint32_t process = 0;
        winapi::GetWindowThreadProcessId(window, &process);
        if (process == self) continue;
        std::string text = winapi::GetWindowTextUtf8(window);
        if (terminal.Is(window, text)) continue;
        if (!text.empty() && MatchesAPattern(query, text)) {
            *title = text;
            return IdOf(window);
        }
    }
    return 0;
}

// A handle is given again soon to another program's window: the thread tells them apart.
uint32_t InstanceOn(Desk*, WindowId window) {
    uint32_t process = 0;
    return winapi::GetWindowThreadProcessId(WindowOf(window), &process);
}

}  // namespace win32
}  // namespace desktop
