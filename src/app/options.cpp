#include "app/options.h"

#include <cstring>
#include <new>

#include "monitors/text.h"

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
        if (a >= 'A' && a <= 'Z') a = static_cast<unsigned char>(a - 'A' + 'a');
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
    for (const auto& entry : kWords) {
        if (EqualsIgnoringAsciiCase(word, entry.word)) {
            *align = entry.align;
            return true;
        }
    }
    return false;
}

}  // namespace

ParseResult Parse(int argc, const char* const* argv, RunOptions* options, FILE* out, FILE* err) {
    *options = RunOptions{};
    static const char* const kValueOptions[] = {
        "--mplayer-wnd-name", "--monitor-list", "--max-width", "--max-height",
        "--keep-running",     "--run-on",       "--align",
    };
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--hide-taskbar") == 0) {
            options->hideTaskbar = true;
            continue;
        }
        if (std::strcmp(argument, "--help") == 0) {
            std::fputs(kUsageText, out);
            return ParseResult::StopOk;
        }
        bool takesValue = false;
        for (const char* name : kValueOptions) takesValue = takesValue || std::strcmp(argument, name) == 0;
        if (!takesValue) {
            std::fprintf(err, "error: argument %s: unknown argument\n", argument);
            return ParseResult::StopError;
        }
        if (i + 1 >= argc) {
            std::fprintf(err, "error: argument %s needs value\n", argument);
            return ParseResult::StopError;
        }
        const char* value = argv[++i];
        if (std::strcmp(argument, "--mplayer-wnd-name") == 0) {
            options->playerTitle = value;
        } else if (std::strcmp(argument, "--monitor-list") == 0) {
            options->monitorListPath = value;
        } else if (std::strcmp(argument, "--max-width") == 0) {
            options->maxWidth = ParseNumber(value);
        } else if (std::strcmp(argument, "--max-height") == 0) {
            options->maxHeight = ParseNumber(value);
        } else if (std::strcmp(argument, "--keep-running") == 0) {
            try {
                options->keepRunning.push_back(ParseNumber(value));
            } catch (const std::bad_alloc&) {
                std::fputs("error: not enough memory\n", err);
                return ParseResult::StopError;
            }
        } else if (std::strcmp(argument, "--run-on") == 0) {
            options->runOn = std::strcmp(value, "all") == 0 ? kRunOnAll : ParseNumber(value);
        } else if (!ParseAlign(value, &options->align)) {
            std::fprintf(err, "error: bad align: %s\n", value);
            return ParseResult::StopError;
        }
    }
    return ParseResult::Run;
}
