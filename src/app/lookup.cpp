/*
 * Picks the player's window out of the system's top-level windows and prints the window and
 * monitor listings. FindPlayer asks the system for an exact title or, with a pattern, walks the
 * windows itself and stops at the first match. The listings read the system anew on each call and
 * share no state with the search.
 */
#include "app/lookup.h"

#include <algorithm>
#include <string>

#include "app/title_match.h"
#include "monitors/enumeration.h"
#include "monitors/output.h"

platform::Window FindPlayer(const RunOptions& options, const std::string& pattern,
                            std::string* title) {
    if (options.playerTitlePattern == nullptr) {
        // The exact title skips the filters below and leaves *title unwritten.
        return platform::FindWindowA(nullptr, options.playerTitle);
    }
    platform::Window console = platform::GetConsoleWindow();
    uint32_t self = platform::GetCurrentProcessId();
    for (platform::Window window : platform::EnumWindows()) {
        // The console's title can hold the command line, pattern included, and would then match.
        if (window == console || !platform::IsWindowVisible(window)) continue;
        uint32_t process = 0;
        platform::GetWindowThreadProcessId(window, &process);
        if (process == self) continue;
        std::string text = platform::GetWindowTextUtf8(window);
        // Untitled windows are dropped before matching, so a pattern of * cannot take one.
        if (!text.empty() && MatchesTitle(pattern, text)) {
            *title = text;
            return window;
        }
    }
    return nullptr;
}

void ListWindows(FILE* out) {
    for (platform::Window window : platform::EnumWindows()) {
        if (!platform::IsWindowVisible(window)) continue;
        platform::Rect r;
        if (!platform::GetWindowRect(window, &r)) continue;  // gone meanwhile
        // Four numbers of up to 11 characters, 30 of fixed text and the terminator make 75 bytes.
        char geometry[96];
        std::snprintf(geometry, sizeof geometry, "', size: %d x %d, position: (%d, %d))\n",
                      int32_t(uint32_t(r.right) - uint32_t(r.left)),
                      int32_t(uint32_t(r.bottom) - uint32_t(r.top)), r.left, r.top);
        platform::WriteUtf8(out, "window(title: '" + platform::GetWindowTextUtf8(window) +
                                     "', class: '" + platform::GetClassNameUtf8(window) + geometry);
    }
}

int ListMonitors(FILE* out, FILE* err) {
    MonitorSet set = BuildSystemMonitorSet();
    if (set.monitors.empty()) {
        PutText(err, "error: Update_Monitors() failed\n");
        return -1;
    }
    // The file's first line is its primary monitor.
    std::stable_partition(set.monitors.begin(), set.monitors.end(),
                          [](const MonitorEntry& m) { return m.primary; });
    PutText(out, "# Velmora monitor list: name;x;y;width;height, one monitor per line, the first "
                 "is primary.\n");
    for (const MonitorEntry& m : set.monitors) {
        // What a line cannot hold: its separator, its comment sign, a line end.
        std::string name = m.name;
        // A monitor named "a;b" is written as "a_b", which keeps the line at five fields.
        std::replace_if(name.begin(), name.end(),
                        [](char c) { return c == ';' || c == '#' || c == '\n' || c == '\r'; }, '_');
        Print(out, "%s;%d;%d;%d;%d\n", name.c_str(), m.x, m.y, m.width, m.height);
    }
    return 0;
}
