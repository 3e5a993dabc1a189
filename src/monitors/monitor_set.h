// monitors: the screens as Velmora sees them. Here, monitor entries, the monitor set of a run, and
// the choice of the area the movie is fitted into.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

constexpr int kMonitorNameCapacity = 128;  // a name holds at most 127 characters

struct MonitorEntry {
    bool primary = false;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t colorBits = 0;
    int32_t refreshRate = 0;
    char name[kMonitorNameCapacity] = {};
};

struct MonitorSet {
    std::vector<MonitorEntry> monitors;  // index = monitor id
    MonitorEntry virtualScreen;          // only its rectangle is used
};

// The --run-on value that selects the whole virtual screen.
constexpr int32_t kRunOnAll = 1000;

struct TargetArea {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
};

// Copies text into name, cut to 127 characters and terminated; the rest of name is zero.
void SetMonitorName(MonitorEntry* entry, const char* text, size_t length);

// The virtual screen as the rectangle around every monitor of the set (which has one at least).
void SurroundMonitors(MonitorSet* set);

// The virtual screen for kRunOnAll, else the monitor runOn names. An id outside the set writes
// its error line to err and gives false.
bool ChooseTargetArea(const MonitorSet& set, int32_t runOn, TargetArea* area, FILE* err);

// The id of the first monitor that holds the point; 0 when none does.
int32_t MonitorHolding(const MonitorSet& set, int32_t x, int32_t y);

// The report that every run begins with; monitorListPath may be null.
void PrintMonitorReport(const MonitorSet& set, const char* monitorListPath, FILE* out);
