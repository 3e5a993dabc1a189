// io: what the run says and hears, on top of the platform. Here, lines for standard output
// and standard error. Each is handed to the system as soon as it is written, also when the
// stream is a file or a pipe: a log or a front-end that reads Velmora's output sees each step as
// it happens, and a forced end loses nothing already said. Once the platform's output writer
// runs, that thread does the writing (see winapi::StartOutputWriter).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

void Print(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void PutText(FILE* stream, const char* text);
// UTF-8 text that a console shows as Unicode (on Windows; the bytes themselves elsewhere, and
// to a file or a pipe).
void PutUtf8(FILE* stream, const std::string& text);

namespace io {

// Writes UTF-8 text: as Unicode to a console, as the bytes themselves to a file or pipe.
void WriteUtf8(FILE* stream, const std::string& text);
// Writes the bytes as they are, flushed at once.
void WriteBytes(FILE* stream, const std::string& bytes);
// Windows: from here on the two writes above hand their text to a writer thread of the process's own
// and return at once: a console held by a text selection, or a pipe that its reader leaves
// full, then blocks only that thread, never the one that shares its input with the player.
// The text of each write keeps its order with every other write. False when the writer
// cannot be started: the writes then stay on the caller's thread.
bool StartOutputWriter();
// Whether text can be appended to the file of that UTF-8 path (made when missing): false for a
// folder, a file without rights. The file is not kept open.
bool CanAppendTo(const std::string& path);
// From here on the text of every write above is also appended to the file of that path (as the
// UTF-8 it is), in order. The file is opened for each text, shared for reading, writing and
// deleting, and each text is one append: it can be renamed or removed meanwhile (the next text
// makes it again), and two programs appending do not tear each other's lines. When a text
// cannot be appended (the disk is full, a share went), one warning line (kLogCopyFailed) goes
// to err and the texts of the next minute go to the streams only; the first after it tries the
// file again. An empty path stops the copy.
void CopyOutputTo(const std::string& path, FILE* err);
constexpr const char kLogCopyFailed[] =
    "warning: the log file cannot be written: its lines go to standard output only, and the log "
    "is tried again a minute later\n";
constexpr uint32_t kLogRetryMs = 60000;
// Windows: waits until what was written so far is out (or the writer gave up on a stream that fails);
// false when the time ran out first.
bool FlushOutput(uint32_t milliseconds);
constexpr uint32_t kNoLimit = 0xFFFFFFFF;  // FlushOutput: until all of it is out

}  // namespace io
