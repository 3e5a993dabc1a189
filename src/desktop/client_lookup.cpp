/*
 * Picks the player's window from a list: one filter is tried in the list's order, and the first
 * window to pass wins.
 */
#include "desktop/client_lookup.h"

namespace desktop {

namespace {

bool Takes(const WindowFacts& window, const PlayerQuery& query, WindowId terminal) {
    if (window.dock || window.id == terminal) return false;
    // A minimized window is judged by minimizedToo alone; its shown flag and client size do not
    // count.
    if (window.minimized ? !query.minimizedToo
                         : !window.shown || window.client.width <= 0 || window.client.height <= 0)
        return false;
    for (const PlayerQuery::Passed& passed : query.passedOver) {
        if (passed.window == window.id) return false;
    }
    // Without the empty check, an empty title would match an untitled window.
    if (!query.byPattern()) return !query.title.empty() && window.title == query.title;
    return MatchesAPattern(query, window.title);
}

}  // namespace

WindowId FindPlayerAmong(const std::vector<WindowFacts>& windows, const PlayerQuery& query,
                         WindowId terminal, std::string* title) {
    for (const WindowFacts& window : windows) {
        if (!Takes(window, query, terminal)) continue;
        // For an exact title, or when none matches, *title stays untouched.
        if (query.byPattern()) *title = window.title;
        return window.id;
    }
    return 0;
}

}  // namespace desktop
