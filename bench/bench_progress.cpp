// Progress report speed: writing and reading the bytes of a report of 100,000
// records, and saving and loading it as a file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "progress/ProgressReport.h"

namespace {
// Measures how fast a progress report turns into bytes and back, first in memory and then through
// a file. Fill() gives each benchmark the same 100,000 records before its timed loop starts. The
// file benchmarks work in a folder from MakeFolder(), which they delete at the end.
constexpr int kRecords = 100000;

void Fill(CProgressReport& report) {
    // The third argument's minute steps stay within int: the last value is 1100000000 + 99999 * 60
    // = 1105999940. The second runs from 0 to 99.75 in quarters and repeats every 400 records.
    for (int i = 0; i < kRecords; ++i)
        report.AppendRecord(std::make_unique<CProgressNode>(
            "/home/student/Lorvane Exercises/Melodic Dictation/Level " + std::to_string(i % 12) +
                "/Exercise " + std::to_string(i) + ".lvq",
            (i % 400) / 4.0, 1100000000 + i * 60, "pitch, rhythm, analysis, sop, bass"));
}

// A folder of its own under the system's temporary folder.
std::string MakeFolder() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and the
    // string then holds the real name. On failure the result is an empty string.
    std::string pattern = (std::filesystem::temp_directory_path() / "lvr-bench-XXXXXX").string();
    return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

void BM_WriteBytes(benchmark::State& state) {
    CProgressReport report;
    Fill(report);
    size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> bytes = report.WriteBytes();
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_WriteBytes)->Unit(benchmark::kMillisecond);

void BM_ReadBytes(benchmark::State& state) {
    CProgressReport report;
    Fill(report);
    const std::vector<uint8_t> bytes = report.WriteBytes();
    for (auto _ : state) {
        // A new container for each iteration, so reading never starts from records already there.
        CProgressReport::Records records;
        if (!CProgressReport::ReadBytes(bytes.data(), bytes.size(), records))
            state.SkipWithError("report bytes did not read back");
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);

void BM_SaveFile(benchmark::State& state) {
    const std::string folder = MakeFolder();
    CProgressReport report;
    Fill(report);
    report.m_FilePath = folder + "/bench.lvr";
    for (auto _ : state) {
        if (!report.Save()) state.SkipWithError("saving failed");
    }
    // The report outlives the folder, so its path is cleared before the folder is deleted.
    report.m_FilePath.clear();
    std::filesystem::remove_all(folder);
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);

void BM_LoadFile(benchmark::State& state) {
    const std::string folder = MakeFolder();
    {
        CProgressReport source;
        Fill(source);
        source.m_FilePath = folder + "/bench.lvr";
        source.Save();
        source.m_FilePath.clear();
    }
    CProgressReport report;
    report.m_FilePath = folder + "/bench.lvr";
    for (auto _ : state) {
        // The same report is loaded again and again. The exact count also shows that Load replaces
        // the old records: if it added to them, the second iteration would find 200,000.
        if (!report.Load() || report.m_Records.size() != kRecords)
            state.SkipWithError("loading failed");
    }
    report.m_FilePath.clear();
    std::filesystem::remove_all(folder);
    state.counters["records"] = kRecords;
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);
}  // namespace
