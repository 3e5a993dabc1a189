// The standard streams, the output writer, and the input that threads share once attached.
#include "io/output.h"
#include "winapi/sim/model.h"

namespace sim {

bool g_serving = false;

// One append to the file, opened for it alone (the same bytes on every host).
bool AppendToFile(const std::string& path, const std::string& text) {
    if (g_desktop.copyFails) return false;
    FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    return std::fclose(file) == 0 && ok;
}

namespace {

int64_t BlockedUntil(FILE* stream) {
    auto found = g_desktop.outputBlockedUntil.find(stream);
    return found == g_desktop.outputBlockedUntil.end() ? -1 : found->second;
}

void WriteNow(const PendingOutput& pending) {
    if (pending.unicode) g_desktop.utf8Written += pending.text;
    std::fwrite(pending.text.data(), 1, pending.text.size(), pending.stream);
    std::fflush(pending.stream);
    if (pending.copy.empty()) return;
    // Not tried again within a minute of a failed append.
    if (g_desktop.copyFailing && g_desktop.clockMs - g_desktop.copyFailedAtMs < io::kLogRetryMs) {
        return;
    }
    bool appended = AppendToFile(pending.copy, pending.text);
    bool warn = !appended && !g_desktop.copyFailing;
    g_desktop.copyFailing = !appended;
    if (!appended) g_desktop.copyFailedAtMs = g_desktop.clockMs;
    if (!warn) return;
    std::fputs(io::kLogCopyFailed, g_desktop.copyWarnings);
    std::fflush(g_desktop.copyWarnings);
}

// A write on the calling thread: it waits until the stream takes it, serving nothing meanwhile.
void WriteOnThisThread(const PendingOutput& pending) {
    int64_t until = BlockedUntil(pending.stream);
    if (until > g_desktop.clockMs) {
        AdvanceServing(until, false);
        if (Dead()) return;
    }
    WriteNow(pending);
}

// Writes are not refused after the process's end as calls are: code that the tests run without
// a desktop (the option parser) writes as well.
void Write(FILE* stream, const std::string& text, bool unicode) {
    PendingOutput pending{stream, text, unicode, g_desktop.outputCopy};
    if (!g_desktop.outputWriterRunning) {
        WriteOnThisThread(pending);
        return;
    }
    g_desktop.pendingOutput.push_back(std::move(pending));
    WriteDueOutput();
}

// Whether the thread's input state is served at this moment.
bool Served(const SimInput& input) {
    auto owner = g_desktop.threads.find(input.thread);
    if (owner == g_desktop.threads.end()) return true;  // its thread is gone: nothing waits
    const SimThread& thread = owner->second;
    if (thread.hungUntilMs >= 0 && g_desktop.clockMs < thread.hungUntilMs) return false;
    auto own = g_desktop.threads.find(kOwnThread);
    bool shared = own != g_desktop.threads.end() && own->second.input == thread.input;
    return !shared || g_serving;
}

}  // namespace

void AdvanceServing(int64_t target, bool serving) {
    bool was = g_serving;
    g_serving = serving;
    if (serving) DeliverDueInput();
    AdvanceTo(target);
    g_serving = was;
}

int64_t WriteDueOutput() {
    std::deque<PendingOutput>& pending = g_desktop.pendingOutput;
    while (!pending.empty()) {
        int64_t until = BlockedUntil(pending.front().stream);
        if (until > g_desktop.clockMs) return until;
        PendingOutput front = std::move(pending.front());
        pending.pop_front();
        WriteNow(front);
    }
    return -1;
}

void DeliverDueInput() {
    for (SimInput& input : g_desktop.inputs) {
        if (input.deliveredMs < 0 && input.atMs <= g_desktop.clockMs && Served(input)) {
            input.deliveredMs = g_desktop.clockMs;
        }
    }
}

void SendInput(uint32_t thread, int64_t atMs) {
    g_desktop.inputs.push_back(SimInput{thread, atMs, -1});
    At(atMs, [] { DeliverDueInput(); });
}

}  // namespace sim

namespace io {

void WriteUtf8(FILE* stream, const std::string& text) { sim::Write(stream, text, true); }

void WriteBytes(FILE* stream, const std::string& bytes) { sim::Write(stream, bytes, false); }

bool StartOutputWriter() {
    if (!sim::Answering("StartOutputWriter()") || sim::g_desktop.outputWriterRefused) return false;
    sim::g_desktop.outputWriterRunning = true;
    return true;
}

bool CanAppendTo(const std::string& path) {
    sim::Record("CanAppendTo(" + path + ")");
    return sim::AppendToFile(path, std::string());
}

void CopyOutputTo(const std::string& path, FILE* err) {
    sim::Record(!path.empty() ? "CopyOutputTo(log)" : "CopyOutputTo(none)");
    sim::g_desktop.outputCopy = path;
    sim::g_desktop.copyWarnings = err;
    sim::g_desktop.copyFailing = false;
}

bool FlushOutput(uint32_t milliseconds) {
    sim::Record("FlushOutput(" +
                (milliseconds == kNoLimit ? std::string("INFINITE") : std::to_string(milliseconds)) +
                ")");
    const int64_t deadline = milliseconds == kNoLimit ? INT64_MAX
                                                       : sim::g_desktop.clockMs + int64_t(milliseconds);
    // The thread waits for the writer, taking no messages.
    bool out = true;
    for (;;) {
        int64_t until = sim::WriteDueOutput();
        if (until < 0 || sim::Dead()) break;
        if (until > deadline) {
            sim::AdvanceServing(deadline, false);
            out = false;
            break;
        }
        sim::AdvanceServing(until, false);
    }
    return out && sim::g_desktop.pendingOutput.empty();
}

}  // namespace io
