// Generated exercises: the time to make one exercise of each kind at its top level (the
// search for a sound line, writing the source and compiling it into the file's bytes), and
// `lorvane generate --count 1000` as a student's set is made: exercises per second.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"

namespace {

void GenerateTopLevel(benchmark::State& state, EExerciseKind kind) {
    CGenerateSettings s;
    s.kind = kind;
    s.level = MaxLevel(kind);
    uint64_t seed = 1;
    for (auto _ : state) {
        s.seed = seed++;
        CGeneratedExercise ex;
        std::string error;
        if (!GenerateExercise(s, ex, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(ex.bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_GenerateRhythmTop(benchmark::State& state) {
    GenerateTopLevel(state, EExerciseKind::Rhythm);
}
void BM_GenerateMelodyTop(benchmark::State& state) {
    GenerateTopLevel(state, EExerciseKind::Melody);
}
void BM_GenerateTwoPartTop(benchmark::State& state) {
    GenerateTopLevel(state, EExerciseKind::TwoPart);
}

// The whole command, files written: items per second is exercises per second.
void BM_GenerateCount1000(benchmark::State& state, const char* kind) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lorvane-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string lorvane = std::string(LORVANE_BIN_DIR) + "/lorvane";
    int run = 0;
    for (auto _ : state) {
        const std::string out = pattern + "/set" + std::to_string(run++);
        const std::string cmd = "'" + lorvane + "' generate " + kind + " --level 8 --seed " +
                                std::to_string(run * 1000) + " --count 1000 -o '" + out +
                                "' > /dev/null";
        if (std::system(cmd.c_str()) != 0) state.SkipWithError("lorvane generate failed");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    std::error_code ec;
    std::filesystem::remove_all(pattern, ec);
}

}  // namespace

BENCHMARK(BM_GenerateRhythmTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateMelodyTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GenerateTwoPartTop)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GenerateCount1000, rhythm, "rhythm")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GenerateCount1000, melody, "melody")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_GenerateCount1000, two_part, "two-part")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
