// The evaluated page of a four-staff score at 100, 1,000 and 3,000 measures: building the
// page (layout of both scores, systems, headers, error marks), and one frame of the view
// (1,200 by 800 units in the middle of the score) painted into an image, each wrapped into
// systems and on the single line.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "evaluate/Evaluator.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "platform/QtCanvas.h"
#include "render/ExercisePlacement.h"
#include "render/FixedTextMeasure.h"
#include "render/FramePainter.h"
#include "render/PageView.h"
#include "render/RecordingCanvas.h"
#include "tests/support/ScoreBuilder.h"

namespace {

// Four staffs per measure, eighths, quarters and sixteenths with a second layer; the answer
// differs from the exercise in one note of every staff of every measure, so every measure
// carries error marks.
std::unique_ptr<CMusicDoc> MakeScore(int measures, bool answer) {
    auto score = std::make_unique<CMusicDoc>();
    for (int i = 0; i < measures; ++i) {
        CMeasure* m = AddTestMeasure(*score, 4);
        for (int s = 0; s < 4; ++s) {
            CStaff* st = m->GetStaff(s);
            st->m_nTop[0] = 90 * s;
            if (s >= 2)
                static_cast<CClef*>(st->m_ClefTrack.GetAt(st->m_ClefTrack.GetHeadPosition()))
                    ->m_nClef = Clef::Bass;
            const int base = s >= 2 ? 6 : -4;
            for (int k = 0; k < 4; ++k)
                AddTestNote(m, s, 0, NoteValue::Eighth, base - k - (answer && k == 1 ? 2 : 0));
            AddTestNote(m, s, 0, NoteValue::Quarter, base + 1);
            AddTestNote(m, s, 0, NoteValue::Eighth, base);
            AddTestNote(m, s, 0, NoteValue::Eighth, base - 2);
            if (s == 1) AddTestNote(m, s, 1, NoteValue::Whole, base + 4);
        }
    }
    score->RecalcLayout();
    score->RecalcLayoutAll();
    return score;
}

// An evaluated exercise: both scores, the marks, the exercise beneath the answer.
struct CEvaluated {
    std::unique_ptr<CMusicDoc> exercise, answer;
    CEvaluator evaluator;
    CPageContent content;
    explicit CEvaluated(int measures)
        : exercise(MakeScore(measures, false)), answer(MakeScore(measures, true)) {
        evaluator.SetDefaultOptions();
        evaluator.Evaluate(exercise.get(), answer.get());
        CFixedTextMeasure metrics;
        PlaceExerciseBelowAnswer(metrics, *exercise, *answer);
        content.pAnswer = answer.get();
        content.pExercise = exercise.get();
        content.bEvaluated = true;
        for (const CErrorMark& mark : evaluator.m_Errors)
            content.marks.push_back({mark.m_pObject, mark.m_nKind});
    }
};

CPageOptions Options(bool wrapped) {
    CPageOptions o;
    o.bWrap = wrapped;
    o.nWidth = 1200;
    return o;
}

void BM_EvaluatedPageBuild(benchmark::State& state) {
    CEvaluated run(static_cast<int>(state.range(0)));
    const bool wrapped = state.range(1) != 0;
    CPageView page;
    for (auto _ : state) {
        page.Build(run.content, Options(wrapped));
        benchmark::DoNotOptimize(page.Marks().data());
    }
    state.counters["marks"] = static_cast<double>(page.Marks().size());
    state.counters["systems"] = static_cast<double>(page.Layout().Systems().size());
}
BENCHMARK(BM_EvaluatedPageBuild)
    ->ArgsProduct({{100, 1000, 3000}, {1, 0}})
    ->ArgNames({"measures", "wrapped"})
    ->Unit(benchmark::kMillisecond);

// The page built and then drawn whole (every system), the canvas counting its calls.
void BM_EvaluatedWholePage(benchmark::State& state) {
    CEvaluated run(static_cast<int>(state.range(0)));
    const bool wrapped = state.range(1) != 0;
    CPageView page;
    CRecordingCanvas dc;
    dc.m_bRecord = false;
    for (auto _ : state) {
        page.Build(run.content, Options(wrapped));
        CFrameState frame;
        frame.rcClip = CRect{0, 0, page.Extent().x, page.Extent().y};
        PaintFrame(dc, page, frame);
    }
}
BENCHMARK(BM_EvaluatedWholePage)
    ->ArgsProduct({{100, 1000, 3000}, {1, 0}})
    ->ArgNames({"measures", "wrapped"})
    ->Unit(benchmark::kMillisecond);

void BM_EvaluatedFrame(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_page";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears down its own globals at exit first.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    const int measures = static_cast<int>(state.range(0));
    CEvaluated run(measures);
    const bool wrapped = state.range(1) != 0;
    CPageView page;
    page.Build(run.content, Options(wrapped));
    // The middle of the page: the middle system's band, or the middle measure's column.
    CFrameState frame;
    const CPoint extent = page.Extent();
    const int left = wrapped ? 0 : extent.x / 2;
    const int top = wrapped ? extent.y / 2 : 0;
    frame.rcClip = CRect{left, top, left + 1200, top + 800};
    frame.ptOrigin = CPoint{-left, -top};
    QImage image(1200, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        CQtCanvas canvas(painter);
        PaintFrame(canvas, page, frame);
    }
    state.counters["systems"] = static_cast<double>(page.Layout().Systems().size());
}
BENCHMARK(BM_EvaluatedFrame)
    ->ArgsProduct({{100, 1000, 3000}, {1, 0}})
    ->ArgNames({"measures", "wrapped"})
    ->Unit(benchmark::kMillisecond);

// The exercise placed beneath the answer once an evaluation is shown.
void BM_PlaceExerciseBelowAnswer(benchmark::State& state) {
    const int measures = static_cast<int>(state.range(0));
    auto exercise = MakeScore(measures, false);
    auto answer = MakeScore(measures, true);
    CFixedTextMeasure metrics;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < exercise->GetMeasureCount(); ++i) {
            exercise->GetMeasure(i)->m_nLoc[0].y = 0;
            exercise->GetMeasure(i)->RecalcBounds(0);
        }
        state.ResumeTiming();
        PlaceExerciseBelowAnswer(metrics, *exercise, *answer);
    }
}
BENCHMARK(BM_PlaceExerciseBelowAnswer)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(3000)
    ->ArgName("measures")
    ->Unit(benchmark::kMillisecond);

}  // namespace
