#include "lookup/lookup.h"

#include <string>

#include "lookup/title_match.h"

platform::Window FindPlayer(const PlayerQuery& query, std::string* title) {
    if (!query.byPattern) return platform::FindWindowA(nullptr, query.title);
    platform::Window console = platform::GetConsoleWindow();
    uint32_t self = platform::GetCurrentProcessId();
    for (platform::Window window : platform::EnumWindows()) {
        if (window == console || !platform::IsWindowVisible(window)) continue;
        uint32_t process = 0;
        platform::GetWindowThreadProcessId(window, &process);
        if (process == self) continue;
        std::string text = platform::GetWindowTextUtf8(window);
        if (!text.empty() && MatchesTitle(query.pattern, text)) {
            *title = text;
            return window;
        }
    }
    return nullptr;
}
