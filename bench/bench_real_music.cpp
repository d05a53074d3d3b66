// Building the real-music library from the corpus, as the build does: every score imported
// and cut into excerpts of four sets, each compiled, placed at its level and written with its
// source. Reports the time of a whole build and the process's peak memory after it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "analysis/HarmonyParser.h"
#include "repertoire/RealMusicLibrary.h"

namespace {
const std::string kCorpus = std::string(LORVANE_SOURCE_DIR) + "/exercises/corpus";

void BM_BuildRealMusicLibrary(benchmark::State& state) {
    InstallHarmonyParser();
    const std::filesystem::path out = std::filesystem::temp_directory_path() /
                                      ("lorvane-bench-real-music-" + std::to_string(::getpid()));
    int excerpts = 0;
    for (auto _ : state) {
        RealMusicReport report;
        std::string error;
        if (!CRealMusicLibrary::Build(kCorpus, out.string(), report, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        excerpts = report.excerpts;
    }
    std::filesystem::remove_all(out);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["excerpts"] = excerpts;
    state.counters["peak_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_BuildRealMusicLibrary)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(3);
}  // namespace
