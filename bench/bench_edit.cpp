// The clipboard on a 1,000-measure score of quarter notes: a copy of 500 notes (125 measures)
// and their paste into the middle, which pushes every later note on and appends 125 measures.
#include <benchmark/benchmark.h>

#include <memory>

#include "edit/ClipPayload.h"
#include "edit/Clipboard.h"
#include "notation/EditAction.h"
#include "tests/support/ScoreBuilder.h"

namespace {
constexpr int kMeasures = 1000;
constexpr int kCopied = 125;  // measures of four quarters: 500 notes

std::unique_ptr<CMusicDoc> MakeScore() {
    auto score = std::make_unique<CMusicDoc>();
    for (int i = 0; i < kMeasures; ++i) {
        CMeasure* m = AddTestMeasure(*score, 2);
        m->GetStaff(1)->m_nTop[0] = 80;
        for (int k = 0; k < 4; ++k) {
            CNote* n = AddTestNote(m, 0, 0, NoteValue::Quarter, (i + k) % 9 - 4);
            n->m_Loc = {40 + 50 * k, 4 * n->m_nPos + 40};
        }
        AddTestNote(m, 1, 0, NoteValue::Whole, 6);
    }
    score->LinkChildren();
    score->RecalcLayoutAll();
    return score;
}

// Selects staff 0 of the first kCopied measures (each 250 units wide from x 24), down to
// the lowest notehead and above staff 1.
void SelectCopied(CMusicDoc& score) {
    score.m_Cursor.m_rcSelect = CRect{24, 72, 24 + 250 * kCopied, 150};
}
}  // namespace

static void BM_Copy500Notes(benchmark::State& state) {
    CMemoryClipboard board;
    SetClipboard(&board);
    std::unique_ptr<CMusicDoc> score = MakeScore();
    SelectCopied(*score);
    for (auto _ : state) {
        CEditAction copy(kActCopy, &score->m_Cursor);
        DoClipboardAction(*score, copy);
        benchmark::DoNotOptimize(board.m_Bytes.data());
    }
    SetClipboard(nullptr);
}
BENCHMARK(BM_Copy500Notes)->Unit(benchmark::kMicrosecond);

static void BM_Paste500NotesIntoTheMiddleOf1000Measures(benchmark::State& state) {
    CMemoryClipboard board;
    SetClipboard(&board);
    {
        std::unique_ptr<CMusicDoc> source = MakeScore();
        SelectCopied(*source);
        CEditAction copy(kActCopy, &source->m_Cursor);
        DoClipboardAction(*source, copy);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<CMusicDoc> score = MakeScore();
        score->m_nClipFormat = RegisterClipFormat();
        score->m_Cursor.SetCursor(kMeasures / 2, 0, 0);
        auto paste = std::make_unique<CEditAction>(kActPaste, &score->m_Cursor);
        state.ResumeTiming();

        // The paste and the re-layout the command execution runs after it.
        DoClipboardAction(*score, *paste);
        paste->RunRelayout();

        state.PauseTiming();
        if (score->GetMeasureCount() != kMeasures + kCopied) state.SkipWithError("paste failed");
        paste.reset();
        score.reset();
        state.ResumeTiming();
    }
    SetClipboard(nullptr);
}
BENCHMARK(BM_Paste500NotesIntoTheMiddleOf1000Measures)->Unit(benchmark::kMillisecond);
