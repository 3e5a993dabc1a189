// The output writes of a POSIX system (the X11 build): UTF-8 is what a terminal takes, so both
// writes hand over the bytes as they are, each line at once; --log's copy appends each text to
// its file.
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "io/output.h"

namespace io {

namespace {

// The copy's state is the process's own, as the streams are.
struct LogCopy {
    std::string path;
    FILE* warnings = nullptr;
    bool failing = false;  // since the last failed append,
    uint64_t failedAtMs = 0;
};
LogCopy g_copy;

uint64_t NowMs() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
}

void WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a closed pipe: nobody reads it
        done += size_t(written);
    }
}

// One append of the whole text: another program's lines are not torn, and a file renamed or
// removed meanwhile is made again.
bool Append(const std::string& path, const std::string& text) {
    int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    ssize_t written = text.empty() ? 0 : write(fd, text.data(), text.size());
    bool whole = written == ssize_t(text.size());
    return close(fd) == 0 && whole;
}

void CopyToLog(const std::string& text) {
    if (g_copy.path.empty()) return;
    if (g_copy.failing && NowMs() - g_copy.failedAtMs < kLogRetryMs) return;
    bool appended = Append(g_copy.path, text);
    if (!appended && !g_copy.failing && g_copy.warnings != nullptr) {
        std::fflush(g_copy.warnings);
        WriteAll(fileno(g_copy.warnings), kLogCopyFailed);
    }
    if (!appended) g_copy.failedAtMs = NowMs();
    g_copy.failing = !appended;
}

}  // namespace

void WriteBytes(FILE* stream, const std::string& bytes) {
    std::fflush(stream);
    WriteAll(fileno(stream), bytes);
    CopyToLog(bytes);
}

bool CanAppendTo(const std::string& path) { return Append(path, std::string()); }

void CopyOutputTo(const std::string& path, FILE* err) {
    g_copy = LogCopy{};
    g_copy.path = path;
    g_copy.warnings = err;
}

void WriteUtf8(FILE* stream, const std::string& text) { WriteBytes(stream, text); }

}  // namespace io
