/*
 * Gives the tests made-up monitors, captured output, files and argument lists, and replaces the
 * global allocation functions so that a test can make large allocations fail. The replacements
 * serve the whole test binary and read one shared limit, which an AllocationLimit sets and its
 * destructor lifts.
 */
#include "test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// At SIZE_MAX no size is greater, so nothing is refused until a test sets a limit.
std::atomic<size_t> g_allocationLimit{SIZE_MAX};

}  // namespace

// The test binary's allocation functions: the library's own, but for the limit above. All of
// them, so that every pair of new and delete agrees (AddressSanitizer checks that).
void* operator new(std::size_t size) {
    // The limit itself still passes: with 1000, a request for 1000 bytes goes on and one for 1001
    // throws.
    if (size > g_allocationLimit.load()) throw std::bad_alloc();
    for (;;) {
        // malloc(0) may give null, which would look like a failure, so an empty request takes one
        // byte.
        if (void* block = std::malloc(size != 0 ? size : 1)) return block;
        std::new_handler handler = std::get_new_handler();
        if (handler == nullptr) throw std::bad_alloc();
        // A new handler may free some memory, so malloc is tried again after it; with no handler
        // installed the request fails.
        handler();
    }
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        // Going through the throwing form keeps the limit in force here too; the failure comes out
        // as null.
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

AllocationLimit::AllocationLimit(size_t limit) { g_allocationLimit = limit; }
AllocationLimit::~AllocationLimit() { g_allocationLimit = SIZE_MAX; }

MonitorEntry MakeMonitor(const char* name, int32_t x, int32_t y, int32_t width, int32_t height) {
    MonitorEntry entry;
    SetMonitorName(&entry, name, std::strlen(name));
    entry.x = x;
    entry.y = y;
    entry.width = width;
    entry.height = height;
    entry.colorBits = 32;
    entry.refreshRate = 60;
    return entry;
}

Capture::Capture() : file_(std::tmpfile()) {
    // The test is marked failed but runs on, so the other members check for a null file_.
    if (file_ == nullptr) ADD_FAILURE() << "no temporary file for the captured output";
}

Capture::~Capture() {
    if (file_ != nullptr) std::fclose(file_);
}

std::string Capture::Text() const {
    if (file_ == nullptr) return {};
    std::fflush(file_);
    // The stream stands behind the last byte printed, so its position is the length to read.
    long end = std::ftell(file_);
    std::rewind(file_);
    std::string text(size_t(end), '\0');
    size_t got = std::fread(text.data(), 1, text.size(), file_);
    text.resize(got);
    // Back to the end, so that later printing appends and the next call gives the whole text
    // again.
    std::fseek(file_, 0, SEEK_END);
    return text;
}

std::string WriteTestFile(const std::string& name, const std::string& bytes) {
    std::string path = ::testing::TempDir() + "velmora_" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    // A failed open fails the test without stopping it, and the path is returned all the same.
    EXPECT_NE(file, nullptr) << path;
    if (file != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

Arguments::Arguments(std::initializer_list<const char*> words) {
    words_.push_back("Velmora");
    for (const char* word : words) words_.push_back(word);
    // The pointers are taken only once words_ is complete: adding a word can move the strings and
    // leave earlier pointers dangling.
    for (const std::string& word : words_) pointers_.push_back(word.c_str());
}

Arguments::Arguments(const std::vector<const char*>& words) {
    words_.push_back("Velmora");
    for (const char* word : words) words_.push_back(word);
    for (const std::string& word : words_) pointers_.push_back(word.c_str());
}
