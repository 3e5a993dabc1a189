// --autostart: the command line that starts Velmora at logon, recorded under the current
// user's Run key.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

// The name of the value under the Run key.
constexpr const char* kAutostartValueName = "Velmora";

// The word quoted so that the C runtime's split of a command line (and CommandLineToArgvW's)
// gives it back unchanged, whatever spaces, quotes and backslashes it holds.
std::string QuoteArgument(const std::string& word);

// The exe's path in quotes (a path holds no quote), then each word quoted.
std::string LogonCommandLine(const std::string& exePath, const std::vector<std::string>& words);

// What --autostart on records: the other words (UTF-8, as typed), which of them is --log's file
// and which --monitor-list's (-1: none), and whether the run stays (--watch) or does its one job
// at logon (--show-taskbar): any other would end at once.
struct LogonStart {
    std::vector<std::string> words;
    int logPath = -1;
    int monitorListPath = -1;
    bool worthStarting = false;
};

// The documented limit of a Run value's command line, in characters.
constexpr size_t kRunValueLimit = 260;

// Records the logon start, removes it, or prints it: one line on out, or one error line on err;
// gives the exit status. A logon start begins in the system folder: the paths are recorded
// absolute, checked first (the log can be appended to, the list read); a start that would end
// at once, or a command line over the limit, is refused.
int RunAutostart(AutostartAction action, const LogonStart& start, FILE* out, FILE* err);
