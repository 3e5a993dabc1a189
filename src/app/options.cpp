#include "app/options.h"

#include <cstring>
#include <new>
#include <string>

#include "io/output.h"
#include "winapi/winapi.h"
#include "values/text.h"

const char kUsageText[] =
    "use: Velmora [--help] [--hide-taskbar] [--mplayer-wnd-name <name>]\n"
    "\t[--max-width <nn>] [--max-height <nn>] [--keep-running <nn>] [--run-on all|<nn>]\n"
    "\t[--monitor-list <monitor-list-file>] [--align left|top|center|right|bottom]\n"
    "\n"
    "\twhere <name> is string and <nn> is integer number and <monitor-list-file> is\n"
    "\tCSV file with the following format:\n"
    "\n"
    "\tmon-name;x;y;width;height\n"
    "\n"
    "\texample file may look like:\n"
    "\n"
    "\tViewSonic VP930;0;0;1280;1024\n"
    "\tBenQ FP93G X;1280;0;1280;1024\n"
    "\tthere is one line per monitor, there must be at least one line. first monitor\n"
    "\tspecified is \"primary\". note mon-name field must not contain semicolons.\n";

// Printed right after kUsageText, so the leading line break leaves an empty line between the two.
// The ranges quoted here are typed out again in TakeValue, such as 1 to 3600 for
// --wait-for-player, and a changed limit has to be changed in both places.
const char kMoreUsageText[] =
    "\n"
    "\tmore options:\n"
    "\t--wait-for-player <seconds>      waits that long (1 to 3600) for the player's window\n"
    "\t--player-title-match <pattern>   takes the topmost window whose title matches: * is any\n"
    "\t                                 text, ? one character, case does not matter\n"
    "\t--borderless                     takes the player's caption and frame off while it runs\n"
    "\t--follow                         fits the movie again when the player or the screens\n"
    "\t                                 change\n"
    "\t--list-windows                   prints every visible window: title, class, rectangle\n"
    "\t--list-monitors                  prints the monitors as a monitor list file\n"
    "\t--show-taskbar                   shows every taskbar again, then ends\n"
    "\t--watch                          stays running and serves every player window that\n"
    "\t                                 appears, one at a time, until Ctrl+C or the end of\n"
    "\t                                 the session\n"
    "\t--tray                           with --watch, an icon in the notification area: Pause,\n"
    "\t                                 Resume, the black on demand, Exit; started without a\n"
    "\t                                 console, none stays\n"
    "\t--log <file>                     with --watch, appends its lines to the file (UTF-8)\n"
    "\t--cursor-autohide <ms>|always|no hides the cursor over the movie once the mouse has been\n"
    "\t                                 still that long (1 to 60000 ms, 1000 by default), always,\n"
    "\t                                 or never\n"
    "\t--autostart [on|off]             starts Velmora at logon with the other options given\n"
    "\t                                 (on), no longer (off), or prints what is recorded\n"
    "\t--blackout                       no player: the --run-on monitor (by default the one\n"
    "\t                                 with the cursor) and the kept ones stay lit, the other\n"
    "\t                                 screens go black until Ctrl+C or the hotkey\n"
    "\t--hotkey <keys>                  a key anywhere: during a movie it puts the black aside\n"
    "\t                                 and back, it ends --blackout, and with --watch it\n"
    "\t                                 blacks out the screens while no movie plays; modifiers\n"
    "\t                                 ctrl, alt, shift, win, then a letter, a digit, F1-F24,\n"
    "\t                                 space, pause, home, end, insert, delete, pageup or\n"
    "\t                                 pagedown, joined by + (e.g. ctrl+alt+b)\n"
    "\t--version                        prints Velmora's version\n"
    "\t--player-title-match may be given more than once: a window matching any is taken.\n";

const char kVersionText[] = VELMORA_VERSION;  // the version resource's, from the build

// Takes decimal digits and nothing else: a sign, a space or an empty text fails, while leading
// zeros pass, so "007" reads as 7. Both limits are included, and *value is written on success
// only, which lets callers pass the option's own field.
bool ParseStrictNumber(const char* text, int32_t min, int32_t max, int32_t* value) {
    int64_t result = 0;
    if (*text == '\0') return false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9') return false;
        result = result * 10 + (*p - '0');
        // Checking after each digit keeps the 64-bit sum from overflowing, however long the text:
        // it never grows past ten times max plus 9. With max 3600, "36010" goes 3, 36, 360, 3601
        // and stops there. The lower limit has to wait for the last digit, since "12" starts as 1.
        if (result > max) return false;
    }
    if (result < min) return false;
    *value = int32_t(result);
    return true;
}

// The lenient counterpart of ParseStrictNumber: text that ReadDecimal cannot read gives 0 and no
// error, so a caller cannot tell it from a typed 0.
int32_t ParseNumber(const char* text) {
    int32_t value = 0;
    return ReadDecimal(&text, &value) ? value : 0;
}

namespace {

// Case-insensitive for ASCII letters only, whatever the C locale says.
bool EqualsIgnoringAsciiCase(const char* text, const char* word) {
    for (;; ++text, ++word) {
        unsigned char a = static_cast<unsigned char>(*text);
        unsigned char b = static_cast<unsigned char>(*word);
        // Only the typed text is folded, so the word compared with must be in lower case, as the
        // names in the tables below are.
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
        // This test also catches one text ending before the other, so a zero on the next line
        // means that both ended together.
        if (a != b) return false;
        if (a == 0) return true;
    }
}

bool ParseAlign(const char* word, int32_t* align) {
    static const struct {
        const char* word;
        int32_t align;
    } kWords[] = {
        {"top", AlignStart},   {"left", AlignStart},  {"center", AlignCenter},
        {"bottom", AlignEnd},  {"right", AlignEnd},
    };
    // Horizontal and vertical words share the same values, left with top and right with bottom; an
    // unknown word leaves *align as it was.
    for (const auto& entry : kWords) {
        if (EqualsIgnoringAsciiCase(word, entry.word)) {
            *align = entry.align;
            return true;
        }
    }
    return false;
}

// The key names of --hotkey beside letters, digits and F1-F24, with their virtual keys.
constexpr struct {
    const char* name;
    // The spelling that goes into the hotkey's name, whatever case the user typed.
    const char* shown;
    uint32_t key;
} kNamedKeys[] = {
    {"space", "Space", 0x20},     {"pause", "Pause", 0x13},   {"home", "Home", 0x24},
    {"end", "End", 0x23},         {"insert", "Insert", 0x2D}, {"delete", "Delete", 0x2E},
    {"pageup", "PageUp", 0x21},   {"pagedown", "PageDown", 0x22},
};
constexpr struct {
    const char* name;
    const char* shown;
    uint32_t modifier;
} kModifiers[] = {
    {"ctrl", "Ctrl", winapi::kModControl},
    {"alt", "Alt", winapi::kModAlt},
    {"shift", "Shift", winapi::kModShift},
    {"win", "Win", winapi::kModWin},
};

// One key's virtual key and the name Velmora writes for it; false for none it knows.
bool ParseKeyName(const std::string& word, uint32_t* key, std::string* shown) {
    // A single character is settled here: a letter or digit is its own key, and anything else
    // fails without a look at the tables. So "b" gives 0x42 and the name "B".
    if (word.size() == 1) {
        char c = word[0];
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            *key = uint32_t(c);  // the virtual keys of letters and digits are their ASCII codes
            *shown = std::string(1, c);
            return true;
        }
        return false;
    }
    // At most three characters, F and one or two digits: "f12" gives 0x70 + 11 = 0x7B and the name
    // "F12". The test for '0' refuses "f05", which ParseStrictNumber alone would read as 5. A word
    // such as "end" does not start with F and goes on to the table.
    if ((word[0] == 'f' || word[0] == 'F') && word.size() <= 3) {
        int32_t number = 0;
        if (ParseStrictNumber(word.c_str() + 1, 1, 24, &number) && word[1] != '0') {
            *key = 0x70u + uint32_t(number - 1);  // VK_F1 on
            *shown = "F" + std::to_string(number);
            return true;
        }
    }
    for (const auto& named : kNamedKeys) {
        if (EqualsIgnoringAsciiCase(word.c_str(), named.name)) {
            *key = named.key;
            *shown = named.shown;
            return true;
        }
    }
    return false;
}

// An option that ends the run at once; two of them cannot go together.
bool SetMode(RunOptions* options, RunMode mode, const char* option, FILE* err) {
    // --show-taskbar is what a logon start may do too: recorded by --autostart on.
    bool autostart = options->mode == RunMode::Autostart || mode == RunMode::Autostart;
    bool show = options->mode == RunMode::ShowTaskbar || mode == RunMode::ShowTaskbar;
    // The two may come in either order. The mode ends as Autostart, and the option's name is kept
    // along with it, so that a later conflict is reported against --autostart.
    if (autostart && show) {
        options->showTaskbarToo = true;
        options->mode = RunMode::Autostart;
        if (mode == RunMode::Autostart) options->modeOption = option;
        return true;
    }
    // Play stands for no mode chosen yet, and giving the same mode option twice is no conflict.
    if (options->mode != RunMode::Play && options->mode != mode) {
        Print(err, "error: %s and %s cannot be used together\n", options->modeOption, option);
        return false;
    }
    options->mode = mode;
    options->modeOption = option;
    return true;
}

// The value of an option that takes one, at argv[index]; false after its error line.
bool TakeValue(const char* argument, const char* value, int index, RunOptions* options,
               bool* titleGiven, FILE* err) {
    if (std::strcmp(argument, "--mplayer-wnd-name") == 0) {
        options->playerTitle = value;
        *titleGiven = true;
    } else if (std::strcmp(argument, "--monitor-list") == 0) {
        // The path stays a pointer to the argument itself, as does the one of --log below, so argv
        // must outlive the options.
        options->monitorListPath = value;
    } else if (std::strcmp(argument, "--max-width") == 0) {
        options->maxWidth = ParseNumber(value);
    } else if (std::strcmp(argument, "--max-height") == 0) {
        options->maxHeight = ParseNumber(value);
    } else if (std::strcmp(argument, "--keep-running") == 0) {
        try {
            options->keepRunning.push_back(ParseNumber(value));
        } catch (const std::bad_alloc&) {
            PutText(err, "error: not enough memory\n");
            return false;
        }
    } else if (std::strcmp(argument, "--run-on") == 0) {
        // Only the exact lower-case "all" selects every monitor; other text goes through
        // ParseNumber and may come out as 0.
        options->runOn = std::strcmp(value, "all") == 0 ? kRunOnAll : ParseNumber(value);
        options->runOnGiven = true;
    } else if (std::strcmp(argument, "--align") == 0) {
        if (!ParseAlign(value, &options->align)) {
            Print(err, "error: bad align: %s\n", value);
            return false;
        }
    } else if (std::strcmp(argument, "--wait-for-player") == 0) {
        if (!ParseStrictNumber(value, 1, 3600, &options->waitForPlayerSeconds)) {
            Print(err,
                  "error: bad value for --wait-for-player: %s (whole seconds from 1 to 3600)\n",
                  value);
            return false;
        }
    } else if (std::strcmp(argument, "--player-title-match") == 0) {
        if (*value == '\0') {
            PutText(err, "error: bad value for --player-title-match: the pattern is empty\n");
            return false;
        }
        try {
            // The value's position in argv goes along with its text, so the same word can be found
            // again by index.
            options->playerTitlePatterns.push_back(TitlePattern{value, index});
        } catch (const std::bad_alloc&) {
            PutText(err, "error: not enough memory\n");
            return false;
        }
    } else if (std::strcmp(argument, "--cursor-autohide") == 0) {
        // The two words are tried first because ParseStrictNumber refuses them; its lower limit of
        // 1 also keeps a typed 0 out.
        if (std::strcmp(value, "always") == 0) {
            options->cursorAutohideMs = kCursorAlwaysHidden;
        } else if (std::strcmp(value, "no") == 0) {
            options->cursorAutohideMs = kCursorNeverHidden;
        } else if (!ParseStrictNumber(value, 1, 60000, &options->cursorAutohideMs)) {
            Print(err, "error: bad value for --cursor-autohide: %s (milliseconds from 1 to 60000, "
                       "always or no)\n", value);
            return false;
        }
    } else if (std::strcmp(argument, "--hotkey") == 0) {
        if (!ParseHotkey(value, &options->hotkey, err)) return false;
    } else if (std::strcmp(argument, "--log") == 0) {
        if (*value == '\0') {
            PutText(err, "error: bad value for --log: the file name is empty\n");
            return false;
        }
        options->logPath = value;
        options->logPathIndex = index;
    } else {
        // No name is compared here: this branch relies on Parse passing in names from
        // kValueOptions, of which kGuardOption is the one left. A name added to that list without
        // a branch above would have its value read as a guard order.
        if (!ParseGuardOrder(value, &options->guard)) {
            Print(err, "error: bad value for %s: %s\n", kGuardOption, value);
            return false;
        }
        return SetMode(options, RunMode::Guard, kGuardOption, err);
    }
    return true;
}

}  // namespace

// Splits the text at each + and builds the result in a local, so *hotkey changes only when the
// whole text is good. "ctrl+alt+b" adds the Control bit and "Ctrl+", then the Alt bit and "Alt+",
// then key 0x42 and "B", giving the name "Ctrl+Alt+B". The first fault found ends the loop and is
// the one reported.
bool ParseHotkey(const char* text, Hotkey* hotkey, FILE* err) {
    Hotkey result;
    std::string why;
    std::string rest = text;
    std::string keyName;
    for (;;) {
        size_t plus = rest.find('+');
        std::string word = rest.substr(0, plus);
        bool last = plus == std::string::npos;
        bool isModifier = false;
        for (const auto& modifier : kModifiers) {
            if (!EqualsIgnoringAsciiCase(word.c_str(), modifier.name)) continue;
            isModifier = true;
            // Each modifier is a bit of its own, so a bit already set means a repeat, as in
            // "ctrl+ctrl+b". A key already found means the modifier came after it, as in "b+ctrl".
            if ((result.modifiers & modifier.modifier) != 0) {
                why = word + " is given twice";
            } else if (result.key != 0) {
                why = "the key comes last";
            }
            result.modifiers |= modifier.modifier;
            result.name += std::string(modifier.shown) + "+";
        }
        if (why.empty() && !isModifier) {
            uint32_t key = 0;
            std::string shown;
            // Two plus signs in a row, or one at either end, leave an empty word: "ctrl+" fails
            // here. It must be caught before ParseKeyName, which looks at the word's first
            // character.
            if (word.empty()) {
                why = "an empty name";
            } else if (!ParseKeyName(word, &key, &shown)) {
                why = "unknown key: " + word;
            } else if (result.key != 0) {
                why = "two keys: " + keyName + " and " + word;
            } else {
                result.key = key;
                keyName = word;
                result.name += shown;
            }
        }
        if (!why.empty() || last) break;
        rest = rest.substr(plus + 1);
    }
    // These need the whole text: "ctrl+alt" has no key, and "b" alone has no modifier.
    if (why.empty() && result.key == 0) why = "no key after the modifiers";
    if (why.empty() && result.modifiers == 0)
        why = "no modifier: at least one of ctrl, alt, shift and win";
    if (!why.empty()) {
        Print(err, "error: bad value for --hotkey: %s (%s)\n", text, why.c_str());
        return false;
    }
    *hotkey = result;
    return true;
}

// Resets *options first, so nothing carries over from an earlier call. The first bad word ends the
// walk, and --help or --version ends it with StopOk before any later word is looked at.
ParseResult Parse(int argc, const char* const* argv, RunOptions* options, FILE* out, FILE* err) {
    *options = RunOptions{};
    static const char* const kValueOptions[] = {
        "--mplayer-wnd-name", "--monitor-list", "--max-width", "--max-height",
        "--keep-running",     "--run-on",       "--align",     "--wait-for-player",
        "--player-title-match", "--log", "--cursor-autohide", "--hotkey", kGuardOption,
    };
    // What only a run for a player uses: --blackout refuses it.
    static const char* const kPlayerOptions[] = {
        "--mplayer-wnd-name", "--player-title-match", "--wait-for-player", "--follow",
        "--borderless", "--max-width", "--max-height", "--align", "--cursor-autohide", "--watch",
    };
    static const struct {
        const char* name;
        RunMode mode;
    } kModeOptions[] = {
        {"--show-taskbar", RunMode::ShowTaskbar},
        {"--list-windows", RunMode::ListWindows},
        {"--list-monitors", RunMode::ListMonitors},
    };
    bool titleGiven = false;
    int autostartAt = 0;  // where --autostart is, 0: not given
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // Remembers the first player option typed. The clash with --blackout is judged after the
        // walk, since --blackout may still follow. Values do not pass through here, because the
        // index is moved past them.
        for (const char* name : kPlayerOptions) {
            if (options->playerOption == nullptr && std::strcmp(argument, name) == 0) {
                options->playerOption = name;
            }
        }
        if (std::strcmp(argument, "--blackout") == 0) {
            options->blackout = true;
            continue;
        }
        if (std::strcmp(argument, "--hide-taskbar") == 0) {
            options->hideTaskbar = true;
            continue;
        }
        if (std::strcmp(argument, "--help") == 0) {
            PutText(out, kUsageText);
            PutText(out, kMoreUsageText);
            return ParseResult::StopOk;
        }
        if (std::strcmp(argument, "--borderless") == 0) {
            options->borderless = true;
            continue;
        }
        if (std::strcmp(argument, "--follow") == 0) {
            options->follow = true;
            continue;
        }
        if (std::strcmp(argument, "--watch") == 0) {
            options->watch = true;
            continue;
        }
        if (std::strcmp(argument, "--tray") == 0) {
            options->tray = true;
            continue;
        }
        if (std::strcmp(argument, "--version") == 0) {
            Print(out, "Velmora %s\n", kVersionText);
            return ParseResult::StopOk;
        }
        if (std::strcmp(argument, "--autostart") == 0) {
            if (!SetMode(options, RunMode::Autostart, argument, err)) return ParseResult::StopError;
            autostartAt = i;
            // An optional value: the next word unless it is an option.
            if (i + 1 < argc && std::strncmp(argv[i + 1], "--", 2) != 0) {
                // Moving the index on keeps the value from being read as an option in the next
                // round. A following word that starts with "--" is left for that round, and the
                // action then stays as it was.
                const char* value = argv[++i];
                if (std::strcmp(value, "on") == 0) {
                    options->autostart = AutostartAction::On;
                } else if (std::strcmp(value, "off") == 0) {
                    options->autostart = AutostartAction::Off;
                } else {
                    Print(err, "error: bad value for --autostart: %s (on or off)\n", value);
                    return ParseResult::StopError;
                }
            }
            continue;
        }
        bool isMode = false;
        for (const auto& entry : kModeOptions) {
            if (std::strcmp(argument, entry.name) != 0) continue;
            isMode = true;
            if (!SetMode(options, entry.mode, entry.name, err)) return ParseResult::StopError;
        }
        if (isMode) continue;
        bool takesValue = false;
        for (const char *name : kValueOptions)
            takesValue = takesValue || std::strcmp(argument, name) == 0;
        if (!takesValue) {
            Print(err, "error: argument %s: unknown argument\n", argument);
            return ParseResult::StopError;
        }
        if (i + 1 >= argc) {
            Print(err, "error: argument %s needs value\n", argument);
            return ParseResult::StopError;
        }
        // The next word is taken as the value even if it starts with "--", unlike with
        // --autostart: after --mplayer-wnd-name, "--watch" would be a title.
        if (!TakeValue(argument, argv[i + 1], i + 1, options, &titleGiven, err)) {
            return ParseResult::StopError;
        }
        ++i;
    }
    options->playerTitleGiven = titleGiven;
    if (titleGiven && !options->playerTitlePatterns.empty()) {
        PutText(err,
                "error: --mplayer-wnd-name and --player-title-match cannot be used together\n");
        return ParseResult::StopError;
    }
    if (options->blackout) {
        const char* other = options->playerOption;
        // A player option is named ahead of a listing mode when both clash. Autostart is not among
        // the modes refused, so a logon start can be recorded for --blackout.
        if (other == nullptr && (options->mode == RunMode::ShowTaskbar ||
                                 options->mode == RunMode::ListWindows ||
                                 options->mode == RunMode::ListMonitors)) {
            other = options->modeOption;
        }
        if (other != nullptr) {
            Print(err, "error: --blackout and %s cannot be used together\n", other);
            return ParseResult::StopError;
        }
    }
    if (options->watch) {
        // The smallest value accepted for --wait-for-player is 1, so a number above 0 shows that
        // it was given. As with --blackout, --autostart is let through.
        const char* other = options->waitForPlayerSeconds > 0 ? "--wait-for-player"
                            : options->mode == RunMode::ShowTaskbar ||
                                      options->mode == RunMode::ListWindows ||
                                      options->mode == RunMode::ListMonitors
                                ? options->modeOption
                                : nullptr;
        if (other != nullptr) {
            Print(err, "error: --watch and %s cannot be used together\n", other);
            return ParseResult::StopError;
        }
    } else if (options->logPath != nullptr || options->tray) {
        // With both given, the message names --tray.
        Print(err, "error: %s needs --watch\n", options->tray ? "--tray" : "--log");
        return ParseResult::StopError;
    }
    if (options->mode == RunMode::Autostart) {
        // What the logon start is to run: every other word, as given.
        bool valued = options->autostart != AutostartAction::Print;
        try {
            // Stores positions in argv, not the words. For "Velmora --watch --autostart on --tray"
            // autostartAt is 2, so 2 and the value at 3 are left out, and 1 and 4 are stored. The
            // conflict checks above have passed by now, so a combination they refuse is not
            // recorded.
            for (int i = 1; i < argc; ++i) {
                if (i != autostartAt && !(valued && i == autostartAt + 1)) {
                    options->autostartWords.push_back(i);
                }
            }
        } catch (const std::bad_alloc&) {
            PutText(err, "error: not enough memory\n");
            return ParseResult::StopError;
        }
    }
    return ParseResult::Run;
}

// Copies fields without checking them, so it expects options that Parse has accepted. Of the
// monitor list, only whether one was given goes along, not its path.
SessionSettings SettingsOf(const RunOptions& options) {
    SessionSettings settings;
    settings.hideTaskbar = options.hideTaskbar;
    settings.follow = options.follow;
    settings.screensFromFile = options.monitorListPath != nullptr;
    settings.maxWidth = options.maxWidth;
    settings.maxHeight = options.maxHeight;
    settings.keepRunning = options.keepRunning;
    settings.runOn = options.runOn;
    settings.align = options.align;
    settings.cursorAutohideMs = options.cursorAutohideMs;
    settings.hotkey = options.hotkey;
    return settings;
}

MovieSettings MovieOf(const RunOptions& options, const PlayerQuery& query) {
    MovieSettings movie;
    movie.session = SettingsOf(options);
    movie.query = query;
    movie.waitForPlayerSeconds = options.waitForPlayerSeconds;
    movie.borderless = options.borderless;
    movie.monitorListPath = options.monitorListPath;
    return movie;
}

BlackoutSettings BlackoutOf(const RunOptions& options) {
    BlackoutSettings blackout;
    blackout.session = SettingsOf(options);
    blackout.runOnGiven = options.runOnGiven;
    blackout.monitorListPath = options.monitorListPath;
    return blackout;
}
