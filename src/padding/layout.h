// Which black rectangles cover the screens around the placed movie, in creation order.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "monitors/monitor_set.h"
#include "placement/fitting.h"

struct PaddingEntry {
    // The report line written before this window is created, or null for the second window of
    // a pair. For a monitor's window it is "\twindow on %s\n" and monitorName fills it in.
    const char* line = nullptr;
    const char* monitorName = nullptr;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// The padding around the movie (from pass 3's measurement), the parts of the target area
// outside the player box, and, unless running on all, every other monitor not kept running.
// The entries point into monitors for the names.
std::vector<PaddingEntry> ComputePaddingLayout(const TargetArea& area, const PlayerBox& box,
                                               const PlayerMeasure& measure, int32_t align,
                                               const std::vector<MonitorEntry>& monitors,
                                               const std::vector<int32_t>& keepRunning,
                                               int32_t runOn);

// A blackout, no movie: every monitor black but the target (none when running on all) and the
// kept ones; one that overlaps the lit area only outside it. Entries carry no lines.
std::vector<PaddingEntry> ComputeBlackoutLayout(const TargetArea& area,
                                                const std::vector<MonitorEntry>& monitors,
                                                const std::vector<int32_t>& keepRunning,
                                                int32_t runOn);
// The line that says so: "blacked out: monitors 1, 2; lit: monitor 0\n".
std::string DescribeBlackout(size_t monitorCount, const std::vector<int32_t>& keepRunning,
                             int32_t runOn);

// Writes the entry's report line, if it has one.
void WritePaddingLine(const PaddingEntry& entry, FILE* out);
