// The exercise document under load: 10,000 entry actions into scores of different
// lengths, then undo all and redo all (the time per action must not grow with the
// score); opening a library exercise to a ready document.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "app/CommandTable.h"
#include "app/TesmaraDoc.h"
#include "edit/EditCommand.h"
#include "notation/EditAction.h"
#include "notation/Prompts.h"
#include "tests/support/ScoreBuilder.h"

namespace {
constexpr int kActions = 10000;

// A document whose answer has the given number of empty 4/4 measures, the cursor in the middle.
void MakeAnswer(CTesmaraDoc& doc, int measures) {
    CMusicDoc& answer = *doc.m_pAnswer;
    answer.ClearAll();
    for (int i = 0; i < measures; ++i) AddTestMeasure(answer, 1);
    answer.LinkChildren();
    answer.RecalcLayoutAll();
    answer.m_bJumpNextMeasure = 0;
    answer.m_bAutoAddMeasure = 0;
    answer.m_Cursor.SetCursor(measures / 2, 0, 0);
}

// One entry action of a repeating cycle that keeps the measure from filling up: add a
// note, sharpen it, dot it, add a chord note under it, delete both.
void EntryAction(CTesmaraDoc& doc, int k) {
    static const int kCycle[] = {ID_ADD_NOTE,       ID_SHARP,       ID_DOT_UP,    ID_CURSOR_DOWN,
                                 ID_ADD_CHORD_NOTE, ID_DELETE_NOTE, ID_CURSOR_UP, ID_DELETE_NOTE};
    doc.OnCommand(kCycle[k % 8]);
}
}  // namespace

static void BM_EntryUndoRedo(benchmark::State& state) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    for (auto _ : state) {
        state.PauseTiming();
        CTesmaraDoc doc;
        MakeAnswer(doc, static_cast<int>(state.range(0)));
        state.ResumeTiming();
        for (int k = 0; k < kActions; ++k) EntryAction(doc, k);
        CUndoManager& undo = doc.m_pAnswer->m_Cursor.m_Undo;
        state.counters["undo_records"] = static_cast<double>(undo.m_Undo.GetCount());
        while (undo.Undo()) {
        }
        while (undo.Redo()) {
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(doc.m_pAnswer->GetMeasureCount());
        // The document's destruction (tens of thousands of undo records) is not measured.
        doc.m_pAnswer->ClearAll();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kActions);
    state.counters["us_per_entry_action"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kActions),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_EntryUndoRedo)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

static void BM_OpenLibraryExercise(benchmark::State& state) {
    char exe[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    const std::filesystem::path library =
        std::filesystem::path(std::string(exe, n > 0 ? n : 0)).parent_path().parent_path() /
        "exercises/library/4 Chorale Dictation/Four-Part Chorales.lvq/"
        "04 Pivot-Chord Modulation, C to G.lvq";
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CTesmaraDoc doc;
    for (auto _ : state) {
        if (!doc.OnOpenDocument(library.string())) state.SkipWithError("cannot open the exercise");
        benchmark::DoNotOptimize(doc.m_pAnswer->GetMeasureCount());
    }
}
BENCHMARK(BM_OpenLibraryExercise)->Unit(benchmark::kMicrosecond);
