// Evaluating a long four-voice exercise with analysis against an answer with errors
// every few notes.
#include <benchmark/benchmark.h>

#include "tests/evaluate/EvalScore.h"

namespace {

constexpr int kMeasures = 500;

struct Fixture {
    CTestScore exercise{kMeasures, {Clef::Treble, Clef::Bass}};
    CTestScore answer{kMeasures, {Clef::Treble, Clef::Bass}};

    Fixture() {
        static const int kBase[4] = {72, 67, 60, 48};  // S, A, T, B
        int k = 0;
        for (int m = 0; m < kMeasures; ++m) {
            for (int voice = 0; voice < 4; ++voice) {
                // Voices 0 and 1 share staff 0 as layers 0 and 1, voices 2 and 3 staff 1: the
                // tenor (2) gets staff 1, layer 0.
                const int staff = voice / 2, layer = voice % 2;
                auto ex = exercise.Layer(m, staff, layer);
                auto st = answer.Layer(m, staff, layer);
                for (int beat = 0; beat < 4; ++beat, ++k) {
                    const int pitch = kBase[voice] + (m + beat) % 5;
                    ex.N(NoteValue::Quarter, pitch);
                    // k runs on through all voices and measures; with 16 notes a measure, the
                    // errors drift across beats and voices. This test comes first, so k = 10 gives
                    // two eighths, not a raised pitch. The eighths together last a quarter, which
                    // keeps later beats aligned.
                    if (k % 7 == 3)
                        st.N(NoteValue::Eighth, pitch)
                            .N(NoteValue::Eighth, pitch);  // rhythm errors
                    else
                        st.N(NoteValue::Quarter, k % 5 == 0 ? pitch + 1 : pitch);  // pitch error
                }
            }
            for (int s = 0; s < 2; ++s) {
                const int root = (m + s) % 2 ? 37 : 33;
                exercise.Symbol(m, s * 960, {root, {6, 4}});
                // m * 2 + s numbers the symbols in sequence, so every third one differs: 36 is
                // neither of the two roots used above.
                answer.Symbol(m, s * 960, {(m * 2 + s) % 3 == 0 ? 36 : root, {6, 4}});
            }
        }
        exercise.Layout();
        answer.Layout();
    }
};

void BM_EvaluateFourVoices(benchmark::State& state) {
    // Static, so the scores are built once, before timing starts, and shared by the runs at all
    // three rhythm levels.
    static Fixture fixture;
    CEvaluator ev;
    ev.m_bVoices[0] = ev.m_bVoices[1] = ev.m_bVoices[2] = ev.m_bVoices[3] = 1;
    ev.m_nRhythmLevel = static_cast<int32_t>(state.range(0));
    ev.m_bCheckKeys = 1;
    for (auto _ : state) {
        ev.Evaluate(fixture.exercise.Doc(), fixture.answer.Doc());
        benchmark::DoNotOptimize(ev.m_dScore);
    }
    state.counters["items"] = ev.m_dItems;
    state.counters["errors"] = ev.TotalErrors();
}
BENCHMARK(BM_EvaluateFourVoices)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
