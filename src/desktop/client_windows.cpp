#include "desktop/client_windows.h"

#include <cstdio>

#include "values/geometry.h"

namespace desktop {

namespace {

bool Takes(const WindowFacts& window, const PlayerQuery& query, WindowId terminal) {
    if (window.dock || window.id == terminal) return false;
    if (window.minimized ? !query.minimizedToo
                         : !window.shown || window.client.width <= 0 || window.client.height <= 0)
        return false;
    for (const PlayerQuery::Passed& passed : query.passedOver) {
        if (passed.window == window.id) return false;
    }
    if (!query.byPattern()) return !query.title.empty() && window.title == query.title;
    return MatchesAPattern(query, window.title);
}

}  // namespace

WindowId FindPlayerAmong(const std::vector<WindowFacts>& windows, const PlayerQuery& query,
                         WindowId terminal, std::string* title) {
    for (const WindowFacts& window : windows) {
        if (!Takes(window, query, terminal)) continue;
        if (query.byPattern()) *title = window.title;
        return window.id;
    }
    return 0;
}

PlayerMeasure MeasureOfClient(const WindowFacts& f) {
    const int32_t side = f.frame.left;
    const int32_t left = Sub32(f.client.x, side);
    const int32_t top = Sub32(f.client.y, f.frame.top);
    return MakePlayerMeasure(left, top, Add32(Add32(f.client.x, f.client.width), side),
                             Add32(Add32(f.client.y, f.client.height), side), f.client.width,
                             f.client.height);
}

Box ClientForOuter(const WindowFacts& facts, const OuterRect& outer) {
    const int32_t side = facts.frame.left;
    const int32_t top = facts.frame.top;
    return Box{Add32(outer.left, side), Add32(outer.top, top), Sub32(outer.width, Twice32(side)),
               Sub32(Sub32(outer.height, top), side)};
}

std::string SelectionMarkName(const Mark& mark) {
    if (mark.kind == MarkKind::Resident) return "VELMORA_WATCHES";
    char name[64];
    std::snprintf(name, sizeof name, "VELMORA_SERVES_0x%llx",
                  static_cast<unsigned long long>(mark.player));
    return name;
}

}  // namespace desktop
