#include "monitors/monitor_list.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "io/output.h"
#include "values/text.h"

namespace {

constexpr unsigned char kEndOfFileByte = 0x1A;

// Refills the buffer; false at the end of the file or after a failed read.
bool Refill(MonitorListStream* stream) {
    if (stream->ended || stream->failed) return false;
    stream->position = 0;
    stream->length = std::fread(stream->buffer, 1, MonitorListStream::kBufferSize, stream->file);
    stream->fetched += stream->length;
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

// The bounding box of all entries, kept while they are read (the list may be large).
struct BoundingBox {
    int64_t left = 0, top = 0, right = 0, bottom = 0;

    void Add(const MonitorEntry& m, bool first) {
        int64_t r = int64_t(m.x) + m.width, b = int64_t(m.y) + m.height;
        if (first) {
            left = m.x, top = m.y, right = r, bottom = b;
            return;
        }
        if (m.x < left) left = m.x;
        if (m.y < top) top = m.y;
        if (r > right) right = r;
        if (b > bottom) bottom = b;
    }
};

// The size of a file that can be measured without reading it, or 0.
uint64_t FileSize(FILE* file) {
    long start = std::ftell(file);
    if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(file);
    if (std::fseek(file, start, SEEK_SET) != 0 || end < start) return 0;
    return uint64_t(end - start);
}

// Once the first buffer is read, gives the list room for as many entries as the whole file is
// likely to hold: a long list then grows without being copied over and over.
void ReserveByEstimate(const MonitorListStream& stream, uint64_t fileSize, MonitorSet* set) {
    uint64_t consumed = stream.fetched - (stream.length - stream.position);
    if (consumed == 0 || fileSize <= consumed) return;
    uint64_t estimate = uint64_t(double(set->monitors.size()) * double(fileSize) / double(consumed) * 1.02);
    if (estimate <= set->monitors.capacity() || estimate > set->monitors.max_size()) return;
    try {
        set->monitors.reserve(size_t(estimate));
    } catch (const std::bad_alloc&) {
        // Growing one entry at a time still works.
    }
}

void BuildVirtualScreen(MonitorSet* set, const BoundingBox& box) {
    set->virtualScreen = set->monitors[0];
    set->virtualScreen.x = int32_t(box.left);
    set->virtualScreen.y = int32_t(box.top);
    // A span beyond 32 bits keeps its value modulo 2^32, like every number of the file.
    set->virtualScreen.width = int32_t(uint32_t(uint64_t(box.right - box.left)));
    set->virtualScreen.height = int32_t(uint32_t(uint64_t(box.bottom - box.top)));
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
    BoundingBox box;
    MonitorEntry entry;  // every field is set anew for each line
    const uint64_t fileSize = FileSize(file);
    bool estimated = false;
    while (ReadContentLine(stream.get(), &line, &lineCount)) {
        // After most of the first buffer, the lines so far tell the file's line length.
        if (!estimated && stream->position >= MonitorListStream::kBufferSize / 2) {
            ReserveByEstimate(*stream, fileSize, set);
            estimated = true;
        }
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
        box.Add(entry, entry.primary);
    }
    if (stream->failed) return MonitorListStatus::ReadFailed;
    if (set->monitors.empty()) return MonitorListStatus::NoMonitors;
    BuildVirtualScreen(set, box);
    return MonitorListStatus::Ok;
}

bool LoadMonitorList(const char* path, MonitorSet* set, FILE* err) {
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        Print(err, "error: failed to open '%s'\n", path);
        return false;
    }
    int32_t badLine = 0;
    MonitorListStatus status = ReadMonitorList(file, set, &badLine);
    std::fclose(file);
    switch (status) {
    case MonitorListStatus::Ok: return true;
    case MonitorListStatus::BadLine:
        Print(err, "error: error reading '%s' (error on line %d)\n", path, badLine);
        break;
    case MonitorListStatus::ReadFailed: Print(err, "error: error reading '%s'\n", path); break;
    case MonitorListStatus::NoMonitors:
        Print(err, "error: file '%s' contains no monitors\n", path);
        break;
    case MonitorListStatus::OutOfMemory: PutText(err, "error: not enough memory\n"); break;
    }
    set->monitors.clear();
    return false;
}

void WriteMonitorList(MonitorSet set, FILE* out) {
    // The file's first line is its primary monitor.
    std::stable_partition(set.monitors.begin(), set.monitors.end(),
                          [](const MonitorEntry& m) { return m.primary; });
    PutText(out, "# Velmora monitor list: name;x;y;width;height, one monitor per line, the first "
                 "is primary.\n");
    for (const MonitorEntry& m : set.monitors) {
        // What a line cannot hold: its separator, its comment sign, a line end.
        std::string name = m.name;
        std::replace_if(name.begin(), name.end(),
                        [](char c) { return c == ';' || c == '#' || c == '\n' || c == '\r'; }, '_');
        Print(out, "%s;%d;%d;%d;%d\n", name.c_str(), m.x, m.y, m.width, m.height);
    }
}
