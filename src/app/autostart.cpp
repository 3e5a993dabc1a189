#include "app/autostart.h"

#include "base/output.h"
#include "platform/platform.h"

std::string QuoteArgument(const std::string& word) {
    // Backslashes are literal unless they come before a quote: then each pair is one, and an
    // odd one escapes the quote. So those before a quote, and those before the closing quote,
    // are doubled.
    std::string quoted = "\"";
    size_t backslashes = 0;
    for (char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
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

int RunAutostart(AutostartAction action, const std::vector<std::string>& words, FILE* out,
                 FILE* err) {
    switch (action) {
    case AutostartAction::On: {
        std::string exe = platform::OwnExePath();
        if (exe.empty()) {
            PutText(err, "error: the path of Velmora.exe cannot be told: nothing recorded\n");
            return -1;
        }
        std::string line = LogonCommandLine(exe, words);
        if (!platform::WriteRunValue(kAutostartValueName, line)) {
            Print(err, "error: the logon start cannot be recorded under %s\n", platform::kRunKeyPath);
            return -1;
        }
        platform::WriteUtf8(out, "Velmora starts at logon: " + line + "\n");
        return 0;
    }
    case AutostartAction::Off:
        switch (platform::DeleteRunValue(kAutostartValueName)) {
        case platform::RegistryResult::Ok:
            PutText(out, "Velmora no longer starts at logon\n");
            return 0;
        case platform::RegistryResult::Missing:
            PutText(out, "Velmora did not start at logon: nothing to remove\n");
            return 0;
        case platform::RegistryResult::Failed: break;
        }
        Print(err, "error: the logon start cannot be removed from %s\n", platform::kRunKeyPath);
        return -1;
    case AutostartAction::Print: {
        std::string line;
        switch (platform::ReadRunValue(kAutostartValueName, &line)) {
        case platform::RegistryResult::Ok:
            platform::WriteUtf8(out, "Velmora starts at logon: " + line + "\n");
            return 0;
        case platform::RegistryResult::Missing:
            PutText(out, "Velmora does not start at logon\n");
            return 0;
        case platform::RegistryResult::Failed: break;
        }
        Print(err, "error: the logon start cannot be read from %s\n", platform::kRunKeyPath);
        return -1;
    }
    }
    return -1;
}
