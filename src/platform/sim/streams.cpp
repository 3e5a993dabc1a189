// The standard streams, the output writer, and the input that threads share once attached.
#include "platform/sim/model.h"

namespace sim {

bool g_serving = false;

namespace {

int64_t BlockedUntil(FILE* stream) {
    auto found = g_desktop.outputBlockedUntil.find(stream);
    return found == g_desktop.outputBlockedUntil.end() ? -1 : found->second;
}

void WriteNow(const PendingOutput& pending) {
    if (pending.unicode) g_desktop.utf8Written += pending.text;
    std::fwrite(pending.text.data(), 1, pending.text.size(), pending.stream);
    std::fflush(pending.stream);
    if (pending.copy == nullptr) return;
    if (!g_desktop.copyFails) {
        std::fwrite(pending.text.data(), 1, pending.text.size(), pending.copy);
        std::fflush(pending.copy);
        return;
    }
    if (g_desktop.outputCopy != pending.copy) return;  // said once
    g_desktop.outputCopy = nullptr;
    std::fputs(platform::kLogCopyFailed, g_desktop.copyWarnings);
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

namespace platform {

void WriteUtf8(FILE* stream, const std::string& text) { sim::Write(stream, text, true); }

void WriteBytes(FILE* stream, const std::string& bytes) { sim::Write(stream, bytes, false); }

bool StartOutputWriter() {
    if (!sim::Answering("StartOutputWriter()") || sim::g_desktop.outputWriterRefused) return false;
    sim::g_desktop.outputWriterRunning = true;
    return true;
}

FILE* OpenForAppending(const std::string& path) {
    sim::Record("OpenForAppending(" + path + ")");
    return std::fopen(path.c_str(), "ab");  // the same bytes on every host
}

void CopyOutputTo(FILE* log, FILE* err) {
    sim::Record(log != nullptr ? "CopyOutputTo(log)" : "CopyOutputTo(null)");
    sim::g_desktop.outputCopy = log;
    sim::g_desktop.copyWarnings = err;
}

bool FlushOutput(uint32_t milliseconds) {
    sim::Record("FlushOutput(" +
                (milliseconds == kInfinite ? std::string("INFINITE") : std::to_string(milliseconds)) +
                ")");
    const int64_t deadline = milliseconds == kInfinite ? INT64_MAX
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

}  // namespace platform
