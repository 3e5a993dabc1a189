// --autostart on an X11 desktop: the start at logon as an XDG autostart entry,
// $XDG_CONFIG_HOME/autostart/velmora.desktop (~/.config/autostart without it), which the
// desktop environment's session starts.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

// One argument as the Exec key of a desktop entry holds it: in double quotes, with '"', '`',
// '$' and '\' escaped, then the string's own escapes ('\' doubled) and '%' doubled for the
// field codes. False for an argument that an entry cannot hold (a control character).
bool QuoteExecArgument(const std::string& word, std::string* quoted);

// The entry's file: where, and its text for the program and its words.
std::string AutostartEntryPath();
std::string AutostartEntry(const std::string& execLine);

// What --autostart on records: the other words as typed, which is --monitor-list's file (-1:
// none), and whether the run stays at logon (--watch, --blackout) or does its one job there
// (--show-taskbar).
struct XdgLogonStart {
    std::vector<std::string> words;
    int monitorListPath = -1;
    int logPath = -1;  // --log's file
    bool worthStarting = false;
};

// Records, removes or prints the logon start: one line on out, or one error line on err;
// gives the exit status. The paths are recorded absolute and checked first (the log can be
// appended to, the list read); a start that would end at once is refused.
int RunXdgAutostart(AutostartAction action, const XdgLogonStart& start, const std::string& exe,
                    FILE* out, FILE* err);
