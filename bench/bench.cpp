// Speed of the monitor list reader, the padding layout, the teardown and the title matcher.
// Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "lookup/title_match.h"
#include "values/geometry.h"
#include "monitors/monitor_list.h"
#include "padding/layout.h"
#include "desktop/win32/win32_padding.h"
#include "winapi/sim/desktop.h"

namespace {

constexpr int kListLines = 1000000;

// A generated monitor list of a million lines, comments and CR LF ends among them.
const std::string& ListPath() {
    static const std::string path = [] {
        std::string p = "/tmp/velmora_bench_monitors.txt";
        FILE* file = std::fopen(p.c_str(), "wb");
        for (int i = 0; i < kListLines; ++i) {
            if (i % 10 == 9) {
                std::fprintf(file, "# comment line %d\r\n", i);
            } else {
                std::fprintf(file, "Monitor number %d;%d;%d;1920;1080\r\n", i, (i % 100) * 1920,
                             (i / 100) * 1080);
            }
        }
        std::fclose(file);
        return p;
    }();
    return path;
}

long FileSize(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    return size;
}

void BM_LoadMonitorList(benchmark::State& state) {
    const std::string& path = ListPath();
    for (auto _ : state) {
        MonitorSet set;
        bool ok = LoadMonitorList(path.c_str(), &set, stderr);
        if (!ok) state.SkipWithError("the list did not load");
        benchmark::DoNotOptimize(set.monitors.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize(path));
}
BENCHMARK(BM_LoadMonitorList)->Unit(benchmark::kMillisecond);

void BM_FreadSameFile(benchmark::State& state) {
    const std::string& path = ListPath();
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        size_t total = 0, n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) total += n;
        std::fclose(file);
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * FileSize(path));
}
BENCHMARK(BM_FreadSameFile)->Unit(benchmark::kMillisecond);

void BM_ComputePaddingLayout(benchmark::State& state) {
    const int monitors = int(state.range(0));
    const int keep = int(state.range(1));
    std::vector<MonitorEntry> list(static_cast<size_t>(monitors));
    for (int i = 0; i < monitors; ++i) {
        std::snprintf(list[size_t(i)].name, sizeof list[0].name, "monitor %d", i);
        list[size_t(i)].x = i * 1920;
        list[size_t(i)].width = 1920;
        list[size_t(i)].height = 1080;
    }
    std::vector<int32_t> keepRunning;
    for (int i = 0; i < keep; ++i) keepRunning.push_back(i * 7 + 1);
    PlayerMeasure measure = MakePlayerMeasure(236, -23, 236 + 1448, 1084, 1440, 1080);
    for (auto _ : state) {
        auto entries = ComputePaddingLayout({0, 0, 1920, 1080}, {1920, 1080}, measure, AlignCenter,
                                            list, keepRunning, 0);
        benchmark::DoNotOptimize(entries.data());
    }
    state.SetComplexityN(int64_t(monitors) * keep);
}
BENCHMARK(BM_ComputePaddingLayout)
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({100000, 100})
    ->Unit(benchmark::kMicrosecond);

// The teardown's own work on the simulated desktop (on Wine without a window manager each
// destroyed window costs about 2 s of Wine's waiting, which says nothing about Velmora).
void BM_Teardown(benchmark::State& state) {
    const int windows = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        sim::Reset();
        Register_WndClass();
        PaddingList list;
        for (int i = 0; i < windows; ++i) AddPaddingWindow(&list, i * 10, 0, 10, 10);
        sim::desktop().calls.clear();
        state.ResumeTiming();
        DestroyPaddingWindows(list);
        PumpMessages();
    }
}
BENCHMARK(BM_Teardown)->Arg(3)->Arg(10)->Unit(benchmark::kMicrosecond);

}  // namespace

// A title as mpv writes it against the pattern a user gives for it.
void BM_MatchTitle(benchmark::State& state) {
    const std::string title = "Am\xC3\xA9lie (2001) 1080p.mkv - mpv";
    for (auto _ : state) benchmark::DoNotOptimize(MatchesTitle("* - MPV", title));
}
BENCHMARK(BM_MatchTitle)->Unit(benchmark::kNanosecond);

// The worst kind: many stars, a tail that never matches, a long title. Arg: title length;
// the pattern has a tenth as many stars.
void BM_MatchManyStars(benchmark::State& state) {
    const std::string title(size_t(state.range(0)), 'a');
    const std::string pattern = std::string(size_t(state.range(0) / 10), '*') + "ab";
    for (auto _ : state) benchmark::DoNotOptimize(MatchesTitle(pattern, title));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MatchManyStars)->RangeMultiplier(10)->Range(100, 100000)->Complexity()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
