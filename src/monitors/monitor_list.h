// The monitor list file: one "mon-name;x;y;width;height" line per monitor, "#" comments; its
// reader, and its writer for --list-monitors.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "monitors/monitor_set.h"

// An open monitor list read front to back through a fixed buffer, with the file's byte rules:
// CR LF is one LF, 0x1A ends the file.
struct MonitorListStream {
    static constexpr size_t kBufferSize = 64 * 1024;
    FILE* file = nullptr;
    size_t position = 0;
    size_t length = 0;
    uint64_t fetched = 0;  // bytes read from the file so far
    bool ended = false;   // the end of the file, or a 0x1A byte, was reached
    bool failed = false;  // a read on the file failed
    unsigned char buffer[kBufferSize];
};

// Removes white space at both ends of line; inner white space stays.
void TrimWhitespace(std::string* line);

// Gives true with the next content line (comment removed, trimmed, never empty) in *line, or
// false when there is none: the end of the file, a failed read, or no memory for the line.
// *lineCount is raised by one for every physical line consumed.
bool ReadContentLine(MonitorListStream* stream, std::string* line, int32_t* lineCount);

// Reads the monitor list at path into *set. On failure its one error line has been written to
// err, after the file was closed, and false is given.
bool LoadMonitorList(const char* path, MonitorSet* set, FILE* err);

// The same, on a file that is already open; the caller closes it. Used by LoadMonitorList and by
// tests that need a stream whose reads fail.
enum class MonitorListStatus { Ok, BadLine, ReadFailed, NoMonitors, OutOfMemory };
MonitorListStatus ReadMonitorList(FILE* file, MonitorSet* set, int32_t* badLine);

// Writes the set in the file's format, its primary monitor first: what --list-monitors prints.
void WriteMonitorList(MonitorSet set, FILE* out);
