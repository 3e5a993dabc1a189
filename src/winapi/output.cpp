// The Windows writer of io/output.h: standard output and error, written on the caller's thread or by a writer thread.
#include "io/output.h"
#include "winapi/winapi.h"
#include "winapi/text.h"

#include <windows.h>
#include <io.h>

#include <algorithm>
#include <deque>
#include <vector>

namespace io {

using winapi::Widen;

namespace {

struct Pending {
    FILE* stream = nullptr;
    std::string text;
    bool unicode = false;  // UTF-8 text, written as Unicode to a console
    std::string copy;      // the log file's path when the text was written
};

// The writer's state is the process's, as its standard streams are.
struct Writer {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE changed = CONDITION_VARIABLE_INIT;
    std::deque<Pending> queue;
    uint64_t queued = 0;
    uint64_t done = 0;              // written, or dropped for a stream that failed
    std::vector<FILE*> failed;      // streams whose reader went: later text to them is dropped
    bool running = false;
    std::string copy;          // the path of the log file that gets every text too
    FILE* warnings = nullptr;  // where a failed copy is said
    bool copyFailing = false;  // since the last failed append,
    DWORD copyFailedAt = 0;    // when no append is tried for a minute
};
Writer g_writer;

bool WriteBytesNow(FILE* stream, const std::string& text) {
    size_t written = std::fwrite(text.data(), 1, text.size(), stream);
    return std::fflush(stream) == 0 && written == text.size();
}

// One append to the file, opened for it alone and shared with every other user of it.
bool AppendToFile(const std::string& path, const std::string& text) {
    HANDLE file = ::CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok = ::WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr) != 0 &&
              written == text.size();
    return ::CloseHandle(file) != 0 && ok;
}

bool WriteNow(const Pending& pending) {
    if (pending.unicode) {
        std::fflush(pending.stream);
        HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(pending.stream)));
        DWORD mode = 0;
        if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode)) {
            std::wstring wide = Widen(pending.text);
            DWORD written = 0;
            return ::WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr) != 0;
        }
    }
    return WriteBytesNow(pending.stream, pending.text);
}

// The copy of a text for the log, unless the last append failed less than a minute ago; with
// the lock released. Gives the warning to write when an append fails where the last did not.
bool Copy(const Pending& pending, Pending* warning) {
    if (pending.copy.empty()) return false;
    ::AcquireSRWLockExclusive(&g_writer.lock);
    bool resting = g_writer.copyFailing && ::GetTickCount() - g_writer.copyFailedAt < kLogRetryMs;
    ::ReleaseSRWLockExclusive(&g_writer.lock);
    if (resting) return false;
    bool appended = AppendToFile(pending.copy, pending.text);
    ::AcquireSRWLockExclusive(&g_writer.lock);
    bool warn = !appended && !g_writer.copyFailing;
    g_writer.copyFailing = !appended;
    if (!appended) g_writer.copyFailedAt = ::GetTickCount();
    if (warn) *warning = Pending{g_writer.warnings, kLogCopyFailed, false, std::string()};
    ::ReleaseSRWLockExclusive(&g_writer.lock);
    return warn;
}

DWORD WINAPI WriterThread(LPVOID) {
    ::AcquireSRWLockExclusive(&g_writer.lock);
    for (;;) {
        while (g_writer.queue.empty()) {
            ::SleepConditionVariableSRW(&g_writer.changed, &g_writer.lock, INFINITE, 0);
        }
        Pending pending = std::move(g_writer.queue.front());
        g_writer.queue.pop_front();
        bool skip = std::find(g_writer.failed.begin(), g_writer.failed.end(), pending.stream) !=
                    g_writer.failed.end();
        ::ReleaseSRWLockExclusive(&g_writer.lock);
        bool ok = skip || WriteNow(pending);  // the calls that may block
        Pending warning;
        bool warn = Copy(pending, &warning);
        ::AcquireSRWLockExclusive(&g_writer.lock);
        if (!ok) g_writer.failed.push_back(pending.stream);
        if (warn && warning.stream != nullptr) {
            // After the text it came with.
            g_writer.queue.push_back(std::move(warning));
            ++g_writer.queued;
        }
        ++g_writer.done;
        ::WakeAllConditionVariable(&g_writer.changed);
    }
}

void Write(FILE* stream, const std::string& text, bool unicode) {
    ::AcquireSRWLockExclusive(&g_writer.lock);
    Pending pending{stream, text, unicode, g_writer.copy};
    if (!g_writer.running) {
        ::ReleaseSRWLockExclusive(&g_writer.lock);
        WriteNow(pending);
        Pending warning;
        if (Copy(pending, &warning) && warning.stream != nullptr) WriteNow(warning);
        return;
    }
    g_writer.queue.push_back(std::move(pending));
    ++g_writer.queued;
    ::WakeAllConditionVariable(&g_writer.changed);
    ::ReleaseSRWLockExclusive(&g_writer.lock);
}

}  // namespace

void WriteUtf8(FILE* stream, const std::string& text) { Write(stream, text, true); }

void WriteBytes(FILE* stream, const std::string& bytes) { Write(stream, bytes, false); }

bool StartOutputWriter() {
    ::AcquireSRWLockExclusive(&g_writer.lock);
    bool running = g_writer.running;
    if (!running) {
        HANDLE thread = ::CreateThread(nullptr, 0, &WriterThread, nullptr, 0, nullptr);
        if (thread != nullptr) {
            ::CloseHandle(thread);  // it serves the process until its end
            g_writer.running = running = true;
        }
    }
    ::ReleaseSRWLockExclusive(&g_writer.lock);
    return running;
}

bool CanAppendTo(const std::string& path) { return AppendToFile(path, std::string()); }

void CopyOutputTo(const std::string& path, FILE* err) {
    ::AcquireSRWLockExclusive(&g_writer.lock);
    g_writer.copy = path;
    g_writer.warnings = err;
    g_writer.copyFailing = false;
    ::ReleaseSRWLockExclusive(&g_writer.lock);
}

bool FlushOutput(uint32_t milliseconds) {
    uint32_t start = ::GetTickCount();
    ::AcquireSRWLockExclusive(&g_writer.lock);
    uint64_t target = g_writer.queued;
    bool out = true;
    while (g_writer.done < target) {
        DWORD wait = INFINITE;
        if (milliseconds != kNoLimit) {
            uint32_t elapsed = ::GetTickCount() - start;
            if (elapsed >= milliseconds) {
                out = false;
                break;
            }
            wait = milliseconds - elapsed;
        }
        ::SleepConditionVariableSRW(&g_writer.changed, &g_writer.lock, wait, 0);
    }
    ::ReleaseSRWLockExclusive(&g_writer.lock);
    return out;
}

}  // namespace io
