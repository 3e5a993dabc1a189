#include "app/xdg_autostart.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "io/output.h"
#include "monitors/monitor_list.h"
#include "winapi/winapi.h"

// Builds the result in a local string, so *quoted is untouched when a word is refused. Bytes are
// compared as unsigned: with a signed char, the bytes of UTF-8 letters would be negative and be
// taken for control characters. An empty word gives a pair of quotes, which keeps its place among
// the arguments.
bool QuoteExecArgument(const std::string& word, std::string* quoted) {
    std::string text = "\"";
    for (char c : word) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
        // The quoting's escape, and then the string's: a backslash is written four times.
        if (c == '\\') {
            text += "\\\\\\\\";
        } else if (c == '"' || c == '`' || c == '$') {
            // Two backslashes in the file: reading the string makes them one, and that one escapes
            // the character inside the quotes. So a"b is stored as a\\"b.
            text += "\\\\";
            text += c;
        } else if (c == '%') {
            text += "%%";
        } else {
            text += c;
        }
    }
    *quoted = text + "\"";
    return true;
}

// A relative or empty XDG_CONFIG_HOME counts as unset, as the XDG base directory rules have it,
// and the folder under HOME is used.
std::string AutostartEntryPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        const char* home = std::getenv("HOME");
        base = std::string(home != nullptr ? home : "") + "/.config";
    }
    return base + "/autostart/velmora.desktop";
}

// execLine goes in as it is, so it must already be quoted by QuoteExecArgument; a raw newline in
// it would start a new key in the entry.
std::string AutostartEntry(const std::string& execLine) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velmora\n"
           "Comment=Fits the movie player's window and blacks out the rest of the screens\n"
           "Exec=" + execLine + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

namespace {

// Joins without resolving dots: in /home/u, ../m.txt becomes /home/u/../m.txt, which still names
// the same file.
std::string Absolute(const std::string& path) {
    if (!path.empty() && path[0] == '/') return path;
    char here[4096];
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

// Each folder of the entry's path made where missing.
bool MakeFolders(const std::string& file) {
    // The search starts at 1 to skip the root's slash, and the name after the last slash is never
    // made: for /a/b/velmora.desktop the folders are /a and /a/b. One that exists already gives
    // EEXIST and is passed over.
    for (size_t at = file.find('/', 1); at != std::string::npos; at = file.find('/', at + 1)) {
        std::string folder = file.substr(0, at);
        if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// The Exec line of an entry, or empty when it has none.
std::string ExecOf(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Matches only at the start of a line, so TryExec= would not be taken. The text keeps its
        // quoting, which is why Print shows the same line that On printed.
        if (line.rfind("Exec=", 0) == 0) return line.substr(5);
    }
    return std::string();
}

}  // namespace

int RunXdgAutostart(AutostartAction action, const XdgLogonStart& start, const std::string& exe,
                    FILE* out, FILE* err) {
    const std::string path = AutostartEntryPath();
    switch (action) {
    case AutostartAction::On: {
        if (!start.worthStarting) {
            PutText(err, "error: --autostart on needs --watch or --blackout (a run without either "
                         "would end at once at logon)\n");
            return -1;
        }
        if (exe.empty()) {
            PutText(err, "error: the path of velmora cannot be told: nothing recorded\n");
            return -1;
        }
        std::vector<std::string> words = start.words;
        if (start.logPath >= 0) {
            std::string& log = words[size_t(start.logPath)];
            log = Absolute(log);
            if (!io::CanAppendTo(log)) {
                Print(err, "error: the log file cannot be opened for writing: %s\n", log.c_str());
                return -1;
            }
        }
        if (start.monitorListPath >= 0) {
            // A logon start begins in the home folder, not here.
            std::string& list = words[size_t(start.monitorListPath)];
            list = Absolute(list);
            MonitorSet monitors;
            if (!LoadMonitorList(list.c_str(), &monitors, err)) return -1;
        }
        std::string line;
        std::string quoted;
        if (!QuoteExecArgument(exe, &quoted)) {
            PutText(err, "error: the path of velmora holds a control character: nothing recorded\n");
            return -1;
        }
        line = quoted;
        for (const std::string& word : words) {
            if (!QuoteExecArgument(word, &quoted)) {
                PutText(err, "error: an argument holds a control character, which a desktop "
                             "entry cannot hold: nothing recorded\n");
                return -1;
            }
            line += " " + quoted;
        }
        std::ofstream file;
        if (MakeFolders(path)) file.open(path, std::ios::binary | std::ios::trunc);
        if (file.is_open()) file << AutostartEntry(line);
        if (!file.is_open() || !file.flush()) {
            Print(err, "error: the logon start cannot be recorded in %s\n", path.c_str());
            return -1;
        }
        Print(out, "Velmora starts at logon: %s\n", line.c_str());
        return 0;
    }
    case AutostartAction::Off:
        if (unlink(path.c_str()) == 0) {
            PutText(out, "Velmora no longer starts at logon\n");
            return 0;
        }
        if (errno == ENOENT) {
            PutText(out, "Velmora did not start at logon: nothing to remove\n");
            return 0;
        }
        Print(err, "error: the logon start cannot be removed from %s\n", path.c_str());
        return -1;
    case AutostartAction::Print: {
        struct stat info;
        if (stat(path.c_str(), &info) != 0 && errno == ENOENT) {
            PutText(out, "Velmora does not start at logon\n");
            return 0;
        }
        std::ifstream file(path, std::ios::binary);
        if (!file.is_open()) {
            Print(err, "error: the logon start cannot be read from %s\n", path.c_str());
            return -1;
        }
        std::ostringstream text;
        text << file.rdbuf();
        Print(out, "Velmora starts at logon: %s\n", ExecOf(text.str()).c_str());
        return 0;
    }
    }
    return -1;
}
