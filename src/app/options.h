// Command-line options: the settings of one run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// runOn value that selects the whole virtual screen.
constexpr int32_t kRunOnAll = 1000;

// One value governs both axes: start is left and top, end is right and bottom.
enum Align : int32_t {
    AlignStart = -1,
    AlignCenter = 0,
    AlignEnd = 1,
};

struct RunOptions {
    bool hideTaskbar = false;
    // Both point into the argument vector, which lives for the whole run.
    const char* playerTitle = "MPlayer - The Movie Player";
    const char* monitorListPath = nullptr;
    int32_t maxWidth = -1;  // -1: as large as the target area
    int32_t maxHeight = -1;
    std::vector<int32_t> keepRunning;  // monitor ids left uncovered, in the order given
    int32_t runOn = 0;                 // a monitor id, or kRunOnAll
    int32_t align = AlignCenter;
};

enum class ParseResult {
    Run,        // the options are filled in
    StopOk,     // --help: the usage text was written, exit status 0
    StopError,  // an error line was written, exit status -1
};

// Reads the argument vector (the program name in argv[0] is skipped) into *options. Writes the
// usage text to out and error lines to err.
ParseResult Parse(int argc, const char* const* argv, RunOptions* options, FILE* out, FILE* err);

// A decimal integer after optional white space and one sign; trailing text is ignored, no digits
// give 0, and values beyond 32 bits wrap modulo 2^32.
int32_t ParseNumber(const char* text);

// The usage text, unchanged.
extern const char kUsageText[];
