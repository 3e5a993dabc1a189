#include "monitors/monitor_list.h"

#include <cstring>
#include <memory>
#include <new>

#include "monitors/text.h"

namespace {

constexpr unsigned char kEndOfFileByte = 0x1A;

// Refills the buffer; false at the end of the file or after a failed read.
bool Refill(MonitorListStream* stream) {
    if (stream->ended || stream->failed) return false;
    stream->position = 0;
    stream->length = std::fread(stream->buffer, 1, MonitorListStream::kBufferSize, stream->file);
    if (stream->length > 0) return true;
    if (std::ferror(stream->file)) {
        stream->failed = true;
    } else {
        stream->ended = true;
    }
    return false;
}

// The next byte as the file's rules read it, or -1 at the end or after a failed read.
int PeekByte(MonitorListStream* stream) {
    if (stream->position == stream->length && !Refill(stream)) return -1;
    unsigned char c = stream->buffer[stream->position];
    if (c == kEndOfFileByte) {
        // It and everything after it are never read.
        stream->ended = true;
        stream->position = stream->length = 0;
        return -1;
    }
    return c;
}

bool IsLineBreakOrSpecial(unsigned char c) {
    return c == '\n' || c == '\r' || c == kEndOfFileByte;
}

// Appends the rest of one physical line to *line. Gives false when memory ran out.
bool CollectPhysicalLine(MonitorListStream* stream, std::string* line) {
    for (;;) {
        if (stream->position == stream->length && !Refill(stream)) return true;
        // Fast path: append the run of ordinary bytes in the buffer at once.
        const unsigned char* start = stream->buffer + stream->position;
        const unsigned char* end = stream->buffer + stream->length;
        const unsigned char* at = start;
        while (at < end && !IsLineBreakOrSpecial(*at)) ++at;
        try {
            line->append(reinterpret_cast<const char*>(start), size_t(at - start));
        } catch (const std::bad_alloc&) {
            return false;
        }
        stream->position = size_t(at - stream->buffer);
        if (at == end) continue;
        unsigned char c = *at;
        if (c == kEndOfFileByte) {
            PeekByte(stream);  // marks the end
            return true;
        }
        ++stream->position;
        if (c == '\n') return true;
        // A CR followed by LF is one LF; a lone CR is an ordinary byte.
        if (PeekByte(stream) == '\n') {
            ++stream->position;
            return true;
        }
        try {
            line->push_back('\r');
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
}

// The four numbers after the name: "x;y;width;height", each with optional leading white space
// and sign, each ";" directly after the digits; anything after the last number is ignored.
bool ParseRectangle(const char* text, MonitorEntry* entry) {
    int32_t* fields[] = {&entry->x, &entry->y, &entry->width, &entry->height};
    const char* at = text;
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            if (*at != ';') return false;
            ++at;
        }
        if (!ReadDecimal(&at, fields[i])) return false;
    }
    return true;
}

bool ParseContentLine(const std::string& line, MonitorEntry* entry) {
    size_t separator = line.find(';');
    if (separator == std::string::npos) return false;
    // A NUL byte ends the name early, and the numbers' text at the first NUL after the ";".
    size_t nameLength = strnlen(line.data(), separator);
    SetMonitorName(entry, line.data(), nameLength);
    return ParseRectangle(line.c_str() + separator + 1, entry);
}

void BuildVirtualScreen(MonitorSet* set) {
    const auto& monitors = set->monitors;
    int64_t left = monitors[0].x, top = monitors[0].y;
    int64_t right = int64_t(monitors[0].x) + monitors[0].width;
    int64_t bottom = int64_t(monitors[0].y) + monitors[0].height;
    for (const MonitorEntry& m : monitors) {
        if (m.x < left) left = m.x;
        if (m.y < top) top = m.y;
        if (int64_t(m.x) + m.width > right) right = int64_t(m.x) + m.width;
        if (int64_t(m.y) + m.height > bottom) bottom = int64_t(m.y) + m.height;
    }
    set->virtualScreen = monitors[0];
    set->virtualScreen.x = int32_t(left);
    set->virtualScreen.y = int32_t(top);
    // A span beyond 32 bits keeps its value modulo 2^32, like every number of the file.
    set->virtualScreen.width = int32_t(uint32_t(uint64_t(right - left)));
    set->virtualScreen.height = int32_t(uint32_t(uint64_t(bottom - top)));
}

}  // namespace

void TrimWhitespace(std::string* line) {
    size_t last = line->size();
    while (last > 0 && IsWhiteSpace(static_cast<unsigned char>((*line)[last - 1]))) --last;
    if (last == 0) {
        line->clear();
        return;
    }
    size_t first = 0;
    while (IsWhiteSpace(static_cast<unsigned char>((*line)[first]))) ++first;
    line->erase(last);
    line->erase(0, first);
}

bool ReadContentLine(MonitorListStream* stream, std::string* line, int32_t* lineCount) {
    for (;;) {
        if (stream->failed || (stream->ended && stream->position == stream->length)) return false;
        line->clear();
        if (!CollectPhysicalLine(stream, line)) return false;
        *lineCount = int32_t(uint32_t(*lineCount) + 1u);
        size_t comment = line->find('#');
        if (comment != std::string::npos) line->erase(comment);
        TrimWhitespace(line);
        if (!line->empty()) return true;
    }
}

MonitorListStatus ReadMonitorList(FILE* file, MonitorSet* set, int32_t* badLine) {
    // The buffer is large: keep it off the stack.
    std::unique_ptr<MonitorListStream> stream(new (std::nothrow) MonitorListStream);
    if (!stream) return MonitorListStatus::OutOfMemory;
    stream->file = file;
    set->monitors.clear();
    std::string line;
    int32_t lineCount = 0;
    while (ReadContentLine(stream.get(), &line, &lineCount)) {
        MonitorEntry entry;
        entry.primary = set->monitors.empty();
        entry.colorBits = 32;
        entry.refreshRate = 60;
        if (!ParseContentLine(line, &entry)) {
            *badLine = lineCount;
            return MonitorListStatus::BadLine;
        }
        try {
            set->monitors.push_back(entry);
        } catch (const std::bad_alloc&) {
            return MonitorListStatus::OutOfMemory;
        }
    }
    if (stream->failed) return MonitorListStatus::ReadFailed;
    if (set->monitors.empty()) return MonitorListStatus::NoMonitors;
    BuildVirtualScreen(set);
    return MonitorListStatus::Ok;
}

bool LoadMonitorList(const char* path, MonitorSet* set, FILE* err) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        std::fprintf(err, "error: failed to open '%s'\n", path);
        return false;
    }
    int32_t badLine = 0;
    MonitorListStatus status = ReadMonitorList(file, set, &badLine);
    std::fclose(file);
    switch (status) {
    case MonitorListStatus::Ok: return true;
    case MonitorListStatus::BadLine:
        std::fprintf(err, "error: error reading '%s' (error on line %d)\n", path, badLine);
        break;
    case MonitorListStatus::ReadFailed: std::fprintf(err, "error: error reading '%s'\n", path); break;
    case MonitorListStatus::NoMonitors:
        std::fprintf(err, "error: file '%s' contains no monitors\n", path);
        break;
    case MonitorListStatus::OutOfMemory: std::fputs("error: not enough memory\n", err); break;
    }
    set->monitors.clear();
    return false;
}
