/*
 * Computes the black rectangles around a movie, or over whole monitors for a blackout, and the
 * text that reports them. ComputePaddingLayout works from the inside out: first the gaps between
 * the movie and the player box, then the parts of the target area outside the box, then the other
 * monitors. Both layouts use Lit to choose monitors and AppendMonitor to cut the target area out
 * of them. The order of the entries is significant, because a report line belongs to the first
 * window of its group.
 */
#include "padding/layout.h"

#include <algorithm>

#include "io/output.h"
#include "values/geometry.h"

namespace {

// Leaves monitorName null; AppendMonitor sets it on the entry just added.
void Append(std::vector<PaddingEntry>* entries, const char* line, int32_t x, int32_t y,
            int32_t width, int32_t height) {
    PaddingEntry entry;
    entry.line = line;
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = height;
    entries->push_back(entry);
}

// Another monitor is covered whole, unless it overlaps the target area (a mirrored screen, a
// list with two monitors on one rectangle): then only the parts outside the area are, above,
// below, left and right of it, so that no black window lies over the movie. The monitor's line
// goes with its first window.
void AppendMonitor(std::vector<PaddingEntry>* entries, const MonitorEntry& m,
                   const TargetArea& area) {
    // The edges are 64-bit because x + width can exceed the range of int32_t.
    const int64_t left = m.x, top = m.y, right = left + m.width, bottom = top + m.height;
    const int64_t areaLeft = area.x, areaTop = area.y;
    const int64_t areaRight = areaLeft + area.width, areaBottom = areaTop + area.height;
    // Rectangles that only share an edge do not overlap, and neither does one without width or
    // height; the monitor is then covered whole.
    const bool overlaps = m.width > 0 && m.height > 0 && area.width > 0 && area.height > 0 &&
                          std::max(left, areaLeft) < std::min(right, areaRight) &&
                          std::max(top, areaTop) < std::min(bottom, areaBottom);
    if (!overlaps) {
        Append(entries, "\twindow on %s\n", m.x, m.y, m.width, m.height);
        entries->back().monitorName = m.name;
        return;
    }
    // The pieces above and below take the monitor's full width, and the side pieces only the
    // height shared with the area, so no two overlap. For a monitor of 1000 by 800 at (0, 0) and
    // an area from (200, 100) to (800, 600), the edges are (0, 0, 1000, 100), (0, 600, 1000, 800),
    // (0, 100, 200, 600) and (800, 100, 1000, 600).
    struct Piece {
        int64_t left, top, right, bottom;
    } pieces[] = {
        {left, top, right, areaTop},
        {left, areaBottom, right, bottom},
        {left, std::max(top, areaTop), areaLeft, std::min(bottom, areaBottom)},
        {areaRight, std::max(top, areaTop), right, std::min(bottom, areaBottom)},
    };
    bool first = true;
    for (const Piece& piece : pieces) {
        // Where the area reaches or passes an edge of the monitor, that side's piece is empty or
        // inverted. An area that hides the whole monitor leaves no piece, and so no report line
        // either.
        if (piece.right <= piece.left || piece.bottom <= piece.top) continue;
        // Within the monitor's own rectangle, so its 32-bit values wrap as the monitor's do.
        Append(entries, first ? "\twindow on %s\n" : nullptr,
               int32_t(uint32_t(uint64_t(piece.left))), int32_t(uint32_t(uint64_t(piece.top))),
               int32_t(uint32_t(uint64_t(piece.right - piece.left))),
               int32_t(uint32_t(uint64_t(piece.bottom - piece.top))));
        if (first) entries->back().monitorName = m.name;
        first = false;
    }
}

// A monitor that no black covers whole: the target's, or one kept running.
bool Lit(int64_t id, const std::vector<int32_t>& keepRunning, int32_t runOn) {
    // Kept monitors count as lit whatever runOn is; runOn adds one more only when it names a
    // single monitor.
    bool kept = std::any_of(keepRunning.begin(), keepRunning.end(),
                            [id](int32_t value) { return value == id; });
    return kept || (runOn != kRunOnAll && id == runOn);
}

}  // namespace

std::vector<PaddingEntry> ComputePaddingLayout(const TargetArea& area, const PlayerBox& box,
                                               const PlayerMeasure& measure, int32_t align,
                                               const std::vector<MonitorEntry>& monitors,
                                               const std::vector<int32_t>& keepRunning,
                                               int32_t runOn) {
    std::vector<PaddingEntry> entries;
    const int32_t ax = area.x, ay = area.y, aw = area.width, ah = area.height;
    const int32_t bw = box.width, bh = box.height;
    const int32_t clientLeft = Add32(measure.outerLeft, measure.frame.sideBorder);
    const int32_t clientTop = Add32(measure.outerTop, measure.frame.topFrame);
    const int32_t clientBottom = Add32(clientTop, measure.clientHeight);
    // Derived from the outer width, while clientRight below comes from the client width. With
    // outerLeft 100, outerWidth 816, a border of 8 and a client width of 800, both are 908; they
    // differ when the client is not exactly the outer width less two borders.
    const int32_t frameRight =
        Sub32(Add32(measure.outerLeft, measure.outerWidth), measure.frame.sideBorder);
    const int32_t clientRight = Add32(clientLeft, measure.clientWidth);
    const int32_t boxRight = Add32(ax, bw);
    const int32_t boxBottom = Add32(ay, bh);

    if (measure.clientWidth == bw) {
        // The movie spans the box's width: padding above and below it, and beside it over the
        // whole height of the area.
        const int32_t aboveHeight = Sub32(clientTop, ay);
        // For a box from 0 to 1080 and a client from 140 to 940, 140 remain above and 140 below.
        const int32_t belowHeight = Sub32(boxBottom, clientBottom);
        // A pair shares one report line, so its second entry carries null.
        if (aboveHeight > 0 && belowHeight > 0) {
            Append(&entries, "\twindows above / below\n", ax, ay, measure.clientWidth, aboveHeight);
            Append(&entries, nullptr, ax, clientBottom, measure.clientWidth, belowHeight);
        } else if (aboveHeight > 0) {
            Append(&entries, "\twindow above\n", ax, ay, measure.clientWidth, aboveHeight);
        } else if (belowHeight > 0) {
            Append(&entries, "\twindow below\n", ax, clientBottom, measure.clientWidth,
                   belowHeight);
        }
        const int32_t leftWidth = Sub32(clientLeft, ax);
        if (leftWidth > 0) Append(&entries, "\textra window at left\n", ax, ay, leftWidth, ah);
        // Measured to the right edge of the target area, not of the player box.
        const int32_t rightWidth = Sub32(Add32(ax, aw), frameRight);
        if (rightWidth > 0) {
            Append(&entries, "\textra window at right\n", frameRight, ay, rightWidth, ah);
        }
    } else {
        // The movie is taken to span the box's height: side windows by align alone, whatever
        // their width, then strips above and below over the area's width.
        const int32_t leftWidth = Sub32(clientLeft, ax);
        const int32_t rightWidth = Sub32(boxRight, clientRight);
        // Start leaves the rest at the right, center splits it over both sides, and any other
        // value puts it at the left. These entries are added even when their width is zero or
        // negative, so a reader of the list cannot count on an area.
        if (align == AlignStart) {
            Append(&entries, "\twindow at right\n", clientRight, ay, rightWidth, bh);
        } else if (align == AlignCenter) {
            Append(&entries, "\twindows at left / at right\n", ax, ay, leftWidth, bh);
            Append(&entries, nullptr, clientRight, ay, rightWidth, bh);
        } else {
            Append(&entries, "\twindow at left\n", ax, ay, leftWidth, bh);
        }
        const int32_t aboveHeight = Sub32(clientTop, ay);
        if (aboveHeight > 0) Append(&entries, "\textra window above\n", ax, ay, aw, aboveHeight);
        // Reaches down to the bottom of the target area, whereas the side windows stop at the
        // height of the box.
        const int32_t belowHeight = Sub32(Add32(ay, ah), clientBottom);
        if (belowHeight > 0) {
            Append(&entries, "\textra window below\n", ax, clientBottom, aw, belowHeight);
        }
    }

    // The three windows that follow tile what the box leaves of the area. A box of 1280 by 720 in
    // an area of 1920 by 1080 at (0, 0) gives 640 by 720 at (1280, 0), 1280 by 360 at (0, 720) and
    // 640 by 360 at (1280, 720).
    if (bw < aw) {
        Append(&entries, "\twindow right to player area\n", boxRight, ay, Sub32(aw, bw), bh);
    }
    if (bh < ah) Append(&entries, "\twindow below player area\n", ax, boxBottom, bw, Sub32(ah, bh));
    if (bw < aw && bh < ah) {
        Append(&entries, "\twindow right & below player area\n", boxRight, boxBottom,
               Sub32(aw, bw), Sub32(ah, bh));
    }

    if (runOn != kRunOnAll) {
        for (size_t i = 0; i < monitors.size(); ++i) {
            // A monitor's id is its index in the list, so keepRunning and runOn must refer to this
            // same order.
            if (!Lit(int64_t(i), keepRunning, runOn)) AppendMonitor(&entries, monitors[i], area);
        }
    }
    return entries;
}

std::vector<PaddingEntry> ComputeBlackoutLayout(const TargetArea& area,
                                                const std::vector<MonitorEntry>& monitors,
                                                const std::vector<int32_t>& keepRunning,
                                                int32_t runOn) {
    std::vector<PaddingEntry> entries;
    // When running on all, no monitor is the target, so the real area must not be cut out of any
    // of them.
    const TargetArea lit = runOn == kRunOnAll ? TargetArea{} : area;
    for (size_t i = 0; i < monitors.size(); ++i) {
        if (!Lit(int64_t(i), keepRunning, runOn)) AppendMonitor(&entries, monitors[i], lit);
    }
    // Clearing the name as well leaves no pointer into monitors, so this result does not depend on
    // that list staying alive.
    for (PaddingEntry& entry : entries) entry.line = entry.monitorName = nullptr;
    return entries;
}

std::string DescribeBlackout(size_t monitorCount, const std::vector<int32_t>& keepRunning,
                             int32_t runOn) {
    std::vector<size_t> lists[2];  // black, lit
    for (size_t i = 0; i < monitorCount; ++i) {
        // Uses the same test as the layouts, so the text agrees with their choice of monitors.
        // Three monitors with runOn 0 and monitor 2 kept give "blacked out: monitor 1; lit:
        // monitors 0, 2". A monitor that is covered only in part still counts as black.
        lists[Lit(int64_t(i), keepRunning, runOn) ? 1 : 0].push_back(i);
    }
    std::string text[2];
    for (int k = 0; k < 2; ++k) {
        if (lists[k].empty()) {
            text[k] = "none";
            continue;
        }
        text[k] = lists[k].size() == 1 ? "monitor " : "monitors ";
        for (size_t j = 0; j < lists[k].size(); ++j) {
            text[k] += (j == 0 ? "" : ", ") + std::to_string(lists[k][j]);
        }
    }
    return "blacked out: " + text[0] + "; lit: " + text[1] + "\n";
}

void WritePaddingLine(const PaddingEntry& entry, FILE* out) {
    // Second windows of a group and blackout entries end here without output.
    if (entry.line == nullptr) return;
    // A monitor's name is an argument, never part of the format.
    if (entry.monitorName != nullptr) {
        Print(out, "\twindow on %s\n", entry.monitorName);
    } else {
        PutText(out, entry.line);
    }
}
