// Command-line options: the settings of one run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#include "desktop/win32/win32_guard_order.h"
#include "lookup/lookup.h"
#include "monitors/monitor_set.h"
#include "runs/blackout.h"
#include "runs/movie.h"
#include "session/settings.h"
#include "values/geometry.h"

// What a run does: play (the default), or one of the actions that end at once.
enum class RunMode {
    Play,
    ShowTaskbar,   // --show-taskbar
    ListWindows,   // --list-windows
    ListMonitors,  // --list-monitors
    Guard,         // the taskbar guard's internal mode
    Autostart,     // --autostart: records, removes or prints the logon start
};

// What --autostart does.
enum class AutostartAction { Print, On, Off };

// A --player-title-match pattern: its text and its index in the argument vector.
struct TitlePattern {
    const char* text = nullptr;
    int index = 0;
};

struct RunOptions {
    bool hideTaskbar = false;
    // Both point into the argument vector, which lives for the whole run.
    const char* playerTitle = "MPlayer - The Movie Player";
    bool playerTitleGiven = false;  // --mplayer-wnd-name was given (each desktop has its default)
    const char* monitorListPath = nullptr;
    int32_t maxWidth = -1;  // -1: as large as the target area
    int32_t maxHeight = -1;
    std::vector<int32_t> keepRunning;  // monitor ids left uncovered, in the order given
    int32_t runOn = 0;                 // a monitor id, or kRunOnAll
    int32_t align = AlignCenter;

    // Beyond the usage text's first lines; without them a run is as it always was.
    RunMode mode = RunMode::Play;
    const char* modeOption = nullptr;  // the option that chose the mode
    bool borderless = false;
    bool follow = false;
    int32_t waitForPlayerSeconds = 0;          // 0: no wait
    std::vector<TitlePattern> playerTitlePatterns;  // any of them matches, in the order given
    GuardOrder guard;
    bool watch = false;             // --watch: serves every player that comes, until ended
    bool tray = false;              // --tray: with --watch, an icon in the notification area
    const char* logPath = nullptr;  // --log: with --watch, its lines appended to this file
    int logPathIndex = 0;           // its index in the argument vector
    int32_t cursorAutohideMs = kCursorAutohideDefaultMs;  // --cursor-autohide
    AutostartAction autostart = AutostartAction::Print;
    std::vector<int> autostartWords;  // the argument indices that --autostart on records
    bool showTaskbarToo = false;      // --show-taskbar given with --autostart: recorded
    bool blackout = false;            // --blackout: the black without a player, until ended
    bool runOnGiven = false;          // --run-on was given (a blackout's default is the cursor's)
    Hotkey hotkey;                    // --hotkey; key 0: none
    const char* playerOption = nullptr;  // the first option given that only a player's run uses
};

enum class ParseResult {
    Run,        // the options are filled in
    StopOk,     // --help or --version: its text was written, exit status 0
    StopError,  // an error line was written, exit status -1
};

// What the session needs of the options (on every desktop); what a movie's run takes of them,
// its player known by query; what a blackout takes.
SessionSettings SettingsOf(const RunOptions& options);
MovieSettings MovieOf(const RunOptions& options, const PlayerQuery& query);
BlackoutSettings BlackoutOf(const RunOptions& options);

// Reads the argument vector (the program name in argv[0] is skipped) into *options. Writes the
// usage text to out and error lines to err.
ParseResult Parse(int argc, const char* const* argv, RunOptions* options, FILE* out, FILE* err);

// A decimal integer after optional white space and one sign; trailing text is ignored, no digits
// give 0, and values beyond 32 bits wrap modulo 2^32.
int32_t ParseNumber(const char* text);

// Digits only, nothing else, from min to max; false otherwise.
bool ParseStrictNumber(const char* text, int32_t min, int32_t max, int32_t* value);

// A hotkey as --hotkey takes it: modifiers and one key joined by "+", in any case; false
// after the error line.
bool ParseHotkey(const char* text, Hotkey* hotkey, FILE* err);

// What --version writes after "Velmora ".
extern const char kVersionText[];

// The usage text, unchanged, and the lines on the later options that --help writes after it.
extern const char kUsageText[];
extern const char kMoreUsageText[];
