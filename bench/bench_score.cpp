// Reading and writing a score of 100,000 notes (2,500 measures x 2 staffs x 2 layers x 10 notes).
#include <benchmark/benchmark.h>

#include "notation/Archive.h"
#include "tests/support/ScoreBuilder.h"

namespace {
// Measures reading and writing the score section of a large document in memory, with no file
// involved. The score is built and serialized once, on the first call, and both benchmarks start
// from those shared bytes: one parses them in each iteration, the other parses them once and then
// writes the score out repeatedly.
const std::vector<uint8_t>& LargeScoreBytes() {
    static const std::vector<uint8_t> bytes = [] {
        CMusicDoc score;
        for (int i = 0; i < 2500; ++i) {
            CMeasure* m = AddTestMeasure(score, 2);
            for (int s = 0; s < 2; ++s)
                for (int layer = 0; layer < 2; ++layer)
                    for (int k = 0; k < 10; ++k)
                        AddTestNote(m, s, layer, k < 8 ? 6 : 4, (i + k) % 9 - 4 + 6 * s);
        }
        score.LinkChildren();
        score.RecalcLayout();
        std::vector<uint8_t> out;
        CArchive ar(out);
        score.WriteScoreSection(ar);
        return out;
    }();
    return bytes;
}
}  // namespace

static void BM_ReadScore100kNotes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeScoreBytes();
    for (auto _ : state) {
        CMusicDoc score;
        // The archive and the score are new in each iteration, so reading starts at the first byte
        // and into an empty document; creating and destroying the score is part of the time.
        CArchive ar(bytes.data(), bytes.size());
        if (!score.ReadScoreSection(ar)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(score.GetMeasureCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadScore100kNotes)->Unit(benchmark::kMillisecond);

static void BM_WriteScore100kNotes(benchmark::State& state) {
    const std::vector<uint8_t>& bytes = LargeScoreBytes();
    CMusicDoc score;
    CArchive in(bytes.data(), bytes.size());
    score.ReadScoreSection(in);
    for (auto _ : state) {
        std::vector<uint8_t> out;
        // The size is known from the first serialization, so reserving it keeps the vector from
        // growing and copying while the writing is timed.
        out.reserve(bytes.size());
        CArchive ar(out);
        score.WriteScoreSection(ar);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_WriteScore100kNotes)->Unit(benchmark::kMillisecond);
