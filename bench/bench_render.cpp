// Layout and drawing of a long score: 1,000 measures of four staffs.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <memory>

#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "platform/QtCanvas.h"
#include "render/FramePainter.h"
#include "render/NoteGroup.h"
#include "render/PageView.h"
#include "render/RecordingCanvas.h"
#include "render/ScoreDrawer.h"
#include "render/ScoreLayout.h"
#include "render/ScoreLayoutPass.h"
#include "tests/support/ScoreBuilder.h"

namespace {

// Four staffs per measure: eighths with a dotted rhythm, chords, a second layer and ties.
std::unique_ptr<CMusicDoc> MakeLongScore(int measures) {
    auto score = std::make_unique<CMusicDoc>();
    for (int i = 0; i < measures; ++i) {
        CMeasure* m = AddTestMeasure(*score, 4);
        for (int s = 0; s < 4; ++s) {
            CStaff* st = m->GetStaff(s);
            st->m_nTop[0] = 90 * s;
            // The key value switches between 0 and 12 every eight measures, so a long score has
            // many changes of key.
            st->m_Key.m_nKey = (i / 8) % 2 ? 12 : 0;
            // The two lower staffs get a bass clef by changing the clef already at the head of the
            // track; this relies on AddTestMeasure having put one there.
            if (s >= 2)
                static_cast<CClef*>(st->m_ClefTrack.GetAt(st->m_ClefTrack.GetHeadPosition()))
                    ->m_nClef = Clef::Bass;
            const int base = s >= 2 ? 6 : -4;
            for (int k = 0; k < 4; ++k)
                AddTestNote(m, s, 0, NoteValue::Eighth, base - k, 0, 0, k == 2 ? 1 : 0);
            AddTestNote(m, s, 0, NoteValue::Quarter, base + 1, 1);
            AddTestNote(m, s, 0, NoteValue::Sixteenth, base);
            CNote* tied = AddTestNote(m, s, 0, NoteValue::Sixteenth, base - 2);
            tied->m_nTie = Tie::Start;
            // Only the second staff has a second layer, two halves against the busier first layer.
            if (s == 1) {
                AddTestNote(m, s, 1, NoteValue::Half, base + 4);
                AddTestNote(m, s, 1, NoteValue::Half, base + 3);
            }
        }
        auto* h = new CHarmony();
        h->m_Chord[0].nRoot = 32 + 5;
        h->m_nFigures[0][0] = 7;
        h->m_strSymbol = "V7";
        m->m_pHarmonyTrack->InsertByTime(h);
    }
    // Done once, after all measures are filled, so the measures have their places before a
    // benchmark uses the score.
    score->RecalcLayout();
    return score;
}

// Lays out each layer of each staff again. The drawing benchmarks call this once before their
// loop, because they do not change the score; the layout benchmark calls it inside the loop as
// part of what it measures.
void RelayoutTracks(CMusicDoc& score) {
    for (int i = 0; i < score.GetMeasureCount(); ++i)
        for (int s = 0; s < score.GetMeasure(i)->GetSize(); ++s)
            for (CNoteTrack* t : score.GetMeasure(i)->GetStaff(s)->Layers()) t->RecalcLayout();
}

// Measure row, rectangles, track re-layout and the geometry of every note group.
void BM_Layout1000x4(benchmark::State& state) {
    auto score = MakeLongScore(1000);
    for (auto _ : state) {
        score->RecalcLayout();
        RelayoutTracks(*score);
        size_t groups = 0;
        for (int i = 0; i < score->GetMeasureCount(); ++i) {
            CMeasure* m = score->GetMeasure(i);
            for (int s = 0; s < m->GetSize(); ++s)
                for (CNoteTrack* t : m->GetStaff(s)->Layers()) {
                    // Groups are built anew from the track and the measure's meter and dropped at
                    // the end of the pass, so no iteration profits from the one before.
                    auto g = BuildNoteGroups(*t, m->m_Meter);
                    for (CNoteGroup& group : g) {
                        group.Layout(CGroupPlacement{});
                        // A group of one chord has no beam. For the others the beam is computed
                        // after the group's own layout.
                        if (!group.IsSingleChord()) group.ComputeBeam();
                    }
                    groups += g.size();
                }
        }
        benchmark::DoNotOptimize(groups);
        benchmark::DoNotOptimize(layout::GetExtent(*score));
    }
}
BENCHMARK(BM_Layout1000x4)->Unit(benchmark::kMillisecond);

// The page of the score on one line, as the view builds it once before it paints.
void BuildLinePage(CPageView& page, CMusicDoc& score) {
    CPageContent content;
    content.pAnswer = &score;
    CPageOptions options;
    options.bWrap = false;
    page.Build(content, options);
}

// One frame of the view: about six measures in the middle of the score, every call recorded.
void BM_DrawVisibleRecording(benchmark::State& state) {
    auto score = MakeLongScore(1000);
    RelayoutTracks(*score);
    CPageView page;
    BuildLinePage(page, *score);
    CFrameState frame;
    frame.rcClip = CRect{250 * 500, 0, 250 * 506, 500};
    frame.ptOrigin = CPoint{-250 * 500, 0};
    CRecordingCanvas dc;
    for (auto _ : state) {
        dc.Clear();
        PaintFrame(dc, page, frame);
        benchmark::DoNotOptimize(dc.m_Records.data());
    }
    state.counters["calls"] = static_cast<double>(dc.m_Records.size());
}
BENCHMARK(BM_DrawVisibleRecording)->Unit(benchmark::kMicrosecond);

// The whole score, the canvas counting calls without storing them.
void BM_DrawWholeScore(benchmark::State& state) {
    auto score = MakeLongScore(1000);
    RelayoutTracks(*score);
    CRecordingCanvas dc;
    dc.m_bRecord = false;
    for (auto _ : state) {
        // The layout pass runs before the drawing in each iteration, so the time covers both.
        CScoreLayoutPass(dc, *score, true).LayOutAll();
        CScoreDrawer(dc, *score).DrawScore(0, score->GetMeasureCount() - 1);
    }
    // m_nCalls adds up over the whole run, as nothing resets it in the loop, so it is divided by
    // the iterations to give the calls of one pass.
    state.counters["calls"] =
        static_cast<double>(dc.m_nCalls) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DrawWholeScore)->Unit(benchmark::kMillisecond);

// The same visible part painted into an image through the QPainter canvas.
void BM_DrawVisibleQImage(benchmark::State& state) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "bench_render";
    static char* argv[] = {name, nullptr};
    // Never destroyed: Qt tears down its own globals at exit first.
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
    auto score = MakeLongScore(1000);
    RelayoutTracks(*score);
    CPageView page;
    BuildLinePage(page, *score);
    CFrameState frame;
    frame.rcClip = CRect{250 * 500, 0, 250 * 506, 500};
    frame.ptOrigin = CPoint{-250 * 500, 0};
    QImage image(1500, 500, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        CQtCanvas canvas(painter);
        PaintFrame(canvas, page, frame);
    }
}
BENCHMARK(BM_DrawVisibleQImage)->Unit(benchmark::kMillisecond);

}  // namespace
