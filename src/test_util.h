// Helpers shared by the unit tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "monitors/monitor_set.h"

// A monitor as a file would give it: 32 bits, 60 Hz.
MonitorEntry MakeMonitor(const char* name, int32_t x, int32_t y, int32_t width, int32_t height);

// A stream to hand to code that prints, and what was printed to it.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    FILE* file() const { return file_; }
    std::string Text() const;

private:
    FILE* file_;
};

// Writes bytes to a new file in the test temporary folder and gives its path.
std::string WriteTestFile(const std::string& name, const std::string& bytes);

// argv from a list of words, with "Velmora" in front.
class Arguments {
public:
    Arguments(std::initializer_list<const char*> words);
    explicit Arguments(const std::vector<const char*>& words);
    int count() const { return int(pointers_.size()); }
    const char* const* vector() const { return pointers_.data(); }

private:
    std::vector<std::string> words_;
    std::vector<const char*> pointers_;
};

// While it lives, every allocation with operator new of more than limit bytes fails with
// std::bad_alloc, whatever the host would allow: out-of-memory paths are tested the same
// everywhere.
class AllocationLimit {
public:
    explicit AllocationLimit(size_t limit);
    ~AllocationLimit();
    AllocationLimit(const AllocationLimit&) = delete;
    AllocationLimit& operator=(const AllocationLimit&) = delete;
};

// The index of the first call at or after from that is exactly call, or npos.
inline size_t Position(const std::vector<std::string>& calls, const std::string& call,
                       size_t from = 0) {
    for (size_t i = from; i < calls.size(); ++i) {
        if (calls[i] == call) return i;
    }
    return std::string::npos;
}

// How often a text occurs in another.
inline int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}
