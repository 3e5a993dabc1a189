// libFuzzer target: the monitor list reader on arbitrary bytes, through a stream in memory.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "monitors/monitor_list.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;  // fmemopen wants a buffer of at least one byte
    FILE* file = fmemopen(const_cast<uint8_t*>(data), size, "rb");
    if (file == nullptr) return 0;
    MonitorSet set;
    int32_t badLine = 0;
    MonitorListStatus status = ReadMonitorList(file, &set, &badLine);
    std::fclose(file);
    if (status == MonitorListStatus::BadLine && badLine < 1) __builtin_trap();
    if (status != MonitorListStatus::Ok) return 0;
    // What a loaded list promises: at least one monitor, terminated names padded with zeros,
    // the first one primary, and a virtual screen whose corner is the least of all corners.
    if (set.monitors.empty() || !set.monitors[0].primary) __builtin_trap();
    for (size_t i = 0; i < set.monitors.size(); ++i) {
        const MonitorEntry& m = set.monitors[i];
        size_t length = strnlen(m.name, sizeof m.name);
        if (length >= sizeof m.name) __builtin_trap();
        for (size_t k = length; k < sizeof m.name; ++k) {
            if (m.name[k] != 0) __builtin_trap();
        }
        if (i > 0 && m.primary) __builtin_trap();
        if (m.x < set.virtualScreen.x || m.y < set.virtualScreen.y) __builtin_trap();
        if (m.colorBits != 32 || m.refreshRate != 60) __builtin_trap();
    }
    return 0;
}
