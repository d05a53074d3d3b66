// Generating chorale dictations: one chorale of eight measures at the top level, with the
// voicing search and the compilation of its source, and the search alone.
#include <benchmark/benchmark.h>

#include "generate/ChoraleLevels.h"
#include "generate/ChoraleProgression.h"
#include "generate/ChoraleVoicing.h"
#include "generate/ExerciseGenerator.h"
#include "generate/ExerciseKinds.h"
#include "notation/Key.h"

namespace {

void BM_ChoraleTopLevelEightMeasures(benchmark::State& state) {
    CGenerateSettings settings;
    settings.kind = EExerciseKind::Chorale;
    settings.level = MaxLevel(EExerciseKind::Chorale);
    settings.measures = 8;
    uint64_t seed = 1;
    for (auto _ : state) {
        settings.seed = seed++;
        CGeneratedExercise out;
        std::string error;
        if (!GenerateExercise(settings, out, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(out.bytes.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ChoraleTopLevelEightMeasures)->Unit(benchmark::kMillisecond);

// The progression and its voicing, without writing and compiling the source.
void BM_ChoraleVoicingSearch(benchmark::State& state) {
    const ChoraleLevel& level = ChoraleLevelPlan(ChoraleLevelCount());
    ChoraleFrame frame;
    frame.keys = {KeyFromSignature(KeySignature::Sharps(1), KeyMode::Major),
                  KeyFromSignature(KeySignature::Sharps(2), KeyMode::Major)};
    frame.measures = 8;
    CGenerateRandom random(1);
    const ChoraleRanges ranges;
    for (auto _ : state) {
        std::vector<ChoraleChord> chords;
        std::vector<ChoraleVoicing> voicings;
        std::string error;
        if (BuildChoraleProgression(level, frame, random, chords, error))
            VoiceChorale(chords, ranges, random, voicings, error);
        benchmark::DoNotOptimize(voicings.data());
    }
}
BENCHMARK(BM_ChoraleVoicingSearch)->Unit(benchmark::kMillisecond);

}  // namespace
