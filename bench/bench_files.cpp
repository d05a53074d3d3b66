// The shared file helpers: reading an input file whole, and replacing a file through a
// temporary file, fsync and rename, in an empty folder and in a folder of 2,000 files (a write
// does not read its folder, so the two cost the same); a set of files written one by one into
// a folder and as one set, whole, per file at 250 and 4,000 files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "notation/FileIO.h"
#include "notation/StagedFolder.h"

namespace {

// A folder of its own under the system's temporary folder, removed at the end.
class CBenchFolder {
  public:
    CBenchFolder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Path = pattern;
    }
    ~CBenchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string operator/(const std::string& name) const { return m_Path + "/" + name; }

  private:
    std::string m_Path;
};

void BM_ReadInputFile(benchmark::State& state) {
    CBenchFolder folder;
    const std::string path = folder / "report.lvr";
    const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 7);
    WriteFileAtomic(path, data, nullptr);
    std::vector<uint8_t> bytes;
    for (auto _ : state) {
        if (!ReadInputFile(path, bytes).Ok()) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ReadInputFile)->Arg(64 << 10)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);

// range(0): bytes written; range(1): other files in the folder.
void BM_WriteFileAtomic(benchmark::State& state) {
    CBenchFolder folder;
    for (int i = 0; i < state.range(1); ++i)
        std::ofstream(folder / ("Exercise " + std::to_string(i) + ".lvq")) << "x";
    const std::string path = folder / "report.lvr";
    const std::vector<uint8_t> data(static_cast<size_t>(state.range(0)), 7);
    for (auto _ : state) {
        std::string error;
        if (!WriteFileAtomic(path, data, &error)) state.SkipWithError(error.c_str());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_WriteFileAtomic)
    ->Args({64 << 10, 0})
    ->Args({64 << 10, 2000})
    ->Unit(benchmark::kMicrosecond);

// What a set of generated exercises costs: range(0) files of 2 KB written one after the other
// into one new folder; the time is per file, so a cost that grows with the folder shows.
void BM_WriteFilesIntoOneFolder(benchmark::State& state) {
    const std::vector<uint8_t> data(2048, 7);
    const auto files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<CBenchFolder>();
        state.ResumeTiming();
        for (int i = 0; i < files; ++i) {
            std::string error;
            if (!WriteFileAtomic(*folder / ("Exercise " + std::to_string(i) + ".lvq"), data,
                                 &error))
                state.SkipWithError(error.c_str());
        }
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
}
BENCHMARK(BM_WriteFilesIntoOneFolder)->Arg(250)->Arg(4000)->Unit(benchmark::kMillisecond);

// The same files written as one set, whole: into a hidden folder that takes the set's place
// (as lorvane generate --count and the folder import write them).
void BM_WriteSetWhole(benchmark::State& state) {
    const std::vector<uint8_t> data(2048, 7);
    const auto files = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<CBenchFolder>();
        state.ResumeTiming();
        CStagedFolder set;
        if (!set.Begin(*folder / "Practice.lvq", true)) state.SkipWithError(set.Reason().c_str());
        for (int i = 0; i < files; ++i)
            if (!set.Write("Exercise " + std::to_string(i) + ".lvq", data))
                state.SkipWithError(set.Reason().c_str());
        if (!set.Commit()) state.SkipWithError(set.Reason().c_str());
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
}
BENCHMARK(BM_WriteSetWhole)->Arg(250)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
