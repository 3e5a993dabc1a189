#include "app/autostart.h"

#include "io/output.h"
#include "monitors/monitor_list.h"
#include "winapi/winapi.h"

std::string QuoteArgument(const std::string& word) {
    // Backslashes are literal unless they come before a quote: then each pair is one, and an
    // odd one escapes the quote. So those before a quote, and those before the closing quote,
    // are doubled.
    std::string quoted = "\"";
    // Backslashes are held back as a count, since only the character after the run tells how many
    // to write.
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            // One held backslash before a quote becomes three: a pair that reads as one, and one
            // that escapes the quote.
            quoted.append(backslashes * 2 + 1, '\\');
        } else {
            quoted.append(backslashes, '\\');
        }
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    quoted += '"';
    return quoted;
}

std::string LogonCommandLine(const std::string& exePath, const std::vector<std::string>& words) {
    std::string line = "\"";
    line.append(exePath).append("\"");
    for (const std::string& word : words) line.append(" ").append(QuoteArgument(word));
    return line;
}

namespace {

// The paths made absolute and checked, as a run at logon will use them; false after the error.
bool AbsolutePaths(const LogonStart& start, std::vector<std::string>* words, FILE* err) {
    if (start.logPath >= 0) {
        std::string& path = (*words)[size_t(start.logPath)];
        path = winapi::AbsolutePath(path);
        if (!io::CanAppendTo(path)) {
            io::WriteUtf8(err, "error: the log file cannot be opened for writing: " + path + "\n");
            return false;
        }
    }
    if (start.monitorListPath >= 0) {
        std::string& path = (*words)[size_t(start.monitorListPath)];
        path = winapi::AbsolutePath(path);
        MonitorSet monitors;
        if (!LoadMonitorList(path.c_str(), &monitors, err)) return false;
    }
    return true;
}

// In UTF-16 code units, as the Run value holds it.
size_t Utf16Length(const std::string& utf8) {
    size_t units = 0;
    for (unsigned char c : utf8) {
        // The two tests add up: a two-byte letter such as CE A9 counts once, a four-byte one
        // starting with F0 counts twice, by both lines.
        if ((c & 0xC0) != 0x80) ++units;  // a lead byte or a byte alone
        if ((c & 0xF8) == 0xF0) ++units;  // beyond the basic plane: a surrogate pair
    }
    return units;
}

}  // namespace

int RunAutostart(AutostartAction action, const LogonStart& start, FILE* out, FILE* err) {
    switch (action) {
    case AutostartAction::On: {
        if (!start.worthStarting) {
            PutText(err, "error: --autostart on needs --watch or --blackout (a run without either "
                         "would end at once at logon)\n");
            return -1;
        }
        std::string exe = winapi::OwnExePath();
        if (exe.empty()) {
            PutText(err, "error: the path of Velmora.exe cannot be told: nothing recorded\n");
            return -1;
        }
        std::vector<std::string> words = start.words;
        if (!AbsolutePaths(start, &words, err)) return -1;
        std::string line = LogonCommandLine(exe, words);
        if (Utf16Length(line) > kRunValueLimit) {
            Print(err, "error: the logon start would be %u characters long, more than the %u a "
                       "Run value may hold: nothing recorded\n",
                  unsigned(Utf16Length(line)), unsigned(kRunValueLimit));
            return -1;
        }
        if (!winapi::WriteRunValue(kAutostartValueName, line)) {
            Print(err, "error: the logon start cannot be recorded under %s\n", winapi::kRunKeyPath);
            return -1;
        }
        io::WriteUtf8(out, "Velmora starts at logon: " + line + "\n");
        return 0;
    }
    case AutostartAction::Off:
        switch (winapi::DeleteRunValue(kAutostartValueName)) {
        case winapi::RegistryResult::Ok:
            PutText(out, "Velmora no longer starts at logon\n");
            return 0;
        case winapi::RegistryResult::Missing:
            PutText(out, "Velmora did not start at logon: nothing to remove\n");
            return 0;
        case winapi::RegistryResult::Failed: break;
        }
        Print(err, "error: the logon start cannot be removed from %s\n", winapi::kRunKeyPath);
        return -1;
    case AutostartAction::Print: {
        std::string line;
        switch (winapi::ReadRunValue(kAutostartValueName, &line)) {
        case winapi::RegistryResult::Ok:
            io::WriteUtf8(out, "Velmora starts at logon: " + line + "\n");
            return 0;
        case winapi::RegistryResult::Missing:
            PutText(out, "Velmora does not start at logon\n");
            return 0;
        case winapi::RegistryResult::Failed: break;
        }
        Print(err, "error: the logon start cannot be read from %s\n", winapi::kRunKeyPath);
        return -1;
    }
    }
    return -1;
}
