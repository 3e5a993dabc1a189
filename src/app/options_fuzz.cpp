// libFuzzer target: the option parser on arbitrary argument vectors. The input's NUL bytes
// separate the arguments.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FILE* sink = std::fopen("/dev/null", "w");
    std::vector<std::string> words{"Velmora"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(current);
            current.clear();
        } else {
            current.push_back(char(data[i]));
        }
    }
    words.push_back(current);
    std::vector<const char*> argv;
    for (const std::string& word : words) argv.push_back(word.c_str());

    RunOptions options;
    ParseResult result = Parse(int(argv.size()), argv.data(), &options, sink, sink);
    if (result == ParseResult::Run) {
        // What a successful parse promises the rest of the run.
        if (options.align < AlignStart || options.align > AlignEnd) __builtin_trap();
        if (options.playerTitle == nullptr) __builtin_trap();
        if (options.keepRunning.size() > argv.size() / 2) __builtin_trap();
    }
    return 0;
}
