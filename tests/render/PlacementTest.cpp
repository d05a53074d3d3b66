// The exercise beneath an evaluated answer: nothing of it may stand on the answer's
// analysis lines, however high its texts reach. The placement reads the scores' layout;
// the tests check it against a recording of what the drawing really touches.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "analysis/HarmonyParser.h"
#include "notation/Note.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"
#include "render/ExercisePlacement.h"
#include "render/FixedTextMeasure.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {
// The rows (score coordinates) that a drawing of the whole laid-out score touches, read
// from a recording of it: texts on both sides of their point by their font's height,
// icons by their size, lines and shapes by their ends.
CRect RecordedExtent(CMusicDoc& score) {
    CFixedTextMeasure metrics;
    CScoreLayoutPass(metrics, score, true).LayOutAll();
    CRecordingCanvas dc;
    CScoreDrawer(dc, score).DrawScore(0, score.GetMeasureCount() - 1);
    long long top = LLONG_MAX, bottom = LLONG_MIN;
    auto grow = [&](long long a, long long b) {
        top = std::min({top, a, b});
        bottom = std::max({bottom, a, b});
    };
    for (const CCanvasRecord& r : dc.m_Records) {
        if (r.args.size() < 2 || r.strOp == "fill") continue;
        const long long oy = r.origin.y, y = oy + r.args[1];
        if (r.strOp == "text") {
            const long long h = std::llabs(static_cast<long long>(r.font.nHeight));
            grow(y - h, y + h);
        } else if (r.strOp == "icon") {
            grow(y, y + 32);
        } else if (r.args.size() >= 4) {
            grow(y, oy + r.args[3]);
        }
    }
    return top > bottom ? CRect{} : CRect{0, static_cast<int>(top), 1, static_cast<int>(bottom)};
}

// A text block standing the given height above the first measure.
void AddTextAbove(CMeasure* m, int height) {
    auto* tb = new CTextBlock();
    tb->m_pOwner = m->m_pTextTrack.get();
    tb->m_Text = "Name the keys and write the pivot chord.";
    tb->m_Loc = CPoint{0, -height};
    tb->m_Rect = CRect{0, 0, 400, 20};
    tb->m_nEncl = 1;
    m->m_pTextTrack->InsertByTime(tb);
}
}  // namespace

TEST(PlacementTest, ExerciseTextsClearTheAnswersAnalysisLines) {
    struct Case {
        const char* name;
        int textHeight;  // how far the exercise's text block stands above its measure
        bool pivot;      // the answer's analysis reaches its second line
    } cases[] = {{"no text, one line", 0, false},
                 {"high text, one line", 90, false},
                 {"high text, two lines", 90, true},
                 {"very high text, two lines", 300, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = MakeScore(2, 2);
        AddSymbol(answer->GetMeasure(0), 0, c.pivot ? "C:viPG:ii" : "C:I");
        AddSymbol(answer->GetMeasure(1), 0, "V");
        auto exercise = MakeScore(2, 2);
        if (c.textHeight) AddTextAbove(exercise->GetMeasure(0), c.textHeight);
        const int before = exercise->GetMeasure(1)->m_nLoc[0].y;

        CFixedTextMeasure metrics;
        PlaceExerciseBelowAnswer(metrics, *exercise, *answer);
        const CRect a = RecordedExtent(*answer);
        const CRect e = RecordedExtent(*exercise);
        EXPECT_GT(e.top, a.bottom)
            << "exercise drawn from " << e.top << ", answer down to " << a.bottom;
        // Never closer than the usual drop below the last staff.
        EXPECT_GE(exercise->GetMeasure(1)->m_nLoc[0].y,
                  before + layout::LastStaffTop(*exercise->GetMeasure(1), 0) + 140);
        // Every measure moves by the same amount, so the exercise keeps its shape.
        EXPECT_EQ(exercise->GetMeasure(0)->m_nLoc[0].y, exercise->GetMeasure(1)->m_nLoc[0].y);
    }
}

TEST(PlacementTest, TheUsualDropAloneLetsAHighTextOverlap) {
    // The situation the placement mends: the drop by the last staff's top + 140 puts a tall
    // text block of the exercise over the answer's lower analysis line.
    auto answer = MakeScore(2, 2);
    AddSymbol(answer->GetMeasure(0), 0, "C:viPG:ii");
    auto exercise = MakeScore(2, 2);
    AddTextAbove(exercise->GetMeasure(0), 90);
    layout::PlaceExerciseBelow(*exercise);
    EXPECT_LE(RecordedExtent(*exercise).top, RecordedExtent(*answer).bottom);
}

TEST(PlacementTest, TheLaidOutReachHoldsEverythingTheDrawingTouches) {
    // Scores that reach far up or down in different ways: the reach read from the layout
    // must hold the recorded drawing, or the exercise could be placed over the answer.
    struct Case {
        const char* name;
        int staffs;
        void (*fill)(CMusicDoc&);
    } cases[] = {
        {"empty staffs", 2, [](CMusicDoc&) {}},
        {"high beamed sixteenths and low flagged eighths", 1,
         [](CMusicDoc& s) {
             CMeasure* m = s.GetMeasure(0);
             for (int k = 0; k < 4; ++k) AddTestNote(m, 0, 0, NoteValue::Sixteenth, -20 - k);
             AddTestNote(m, 0, 0, NoteValue::Eighth, 14);
             AddTestNote(m, 0, 0, NoteValue::Half, 16);
         }},
        {"tempo marks, texts and controllers above two staffs", 2,
         [](CMusicDoc& s) {
             CMeasure* m = s.GetMeasure(1);
             auto* t = new CTempo();
             t->m_pOwner = m->m_pTempoTrack.get();
             t->m_nTempo = 96;
             m->m_pTempoTrack->InsertByTime(t);
             AddTextAbove(s.GetMeasure(0), 60);
         }},
        {"seven sharps, a bass clef, dotted and flagged thirty-seconds far out", 2,
         [](CMusicDoc& s) {
             for (int i = 0; i < 2; ++i)
                 for (int st = 0; st < 2; ++st) s.GetMeasure(i)->GetStaff(st)->m_Key.m_nKey = 17;
             SetClef(s.GetMeasure(0), 1, Clef::Bass);
             SetClef(s.GetMeasure(1), 1, Clef::Bass);
             AddTestNote(s.GetMeasure(0), 0, 0, NoteValue::ThirtySecond, -22, 1);
             AddTestNote(s.GetMeasure(0), 1, 0, NoteValue::ThirtySecond, 20, 2);
             AddTestNote(s.GetMeasure(1), 1, 0, NoteValue::Rest(NoteValue::Whole), 4);
         }},
        {"analysis on two lines below two staffs", 2,
         [](CMusicDoc& s) {
             AddSymbol(s.GetMeasure(0), 0, "C:viPG:ii");
             AddSymbol(s.GetMeasure(1), 0, "V7/V");
             AddTestNote(s.GetMeasure(1), 1, 0, NoteValue::Whole, 18);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = MakeScore(2, c.staffs);
        for (int i = 0; i < 2; ++i)
            for (int st = 0; st < c.staffs; ++st)
                score->GetMeasure(i)->GetStaff(st)->m_nTop[0] = 72 + 90 * st;
        c.fill(*score);
        for (int i = 0; i < 2; ++i) score->GetMeasure(i)->RecalcBounds(0);
        const CRect drawn = RecordedExtent(*score);
        CFixedTextMeasure metrics;
        const CRect reach = LaidOutReach(metrics, *score);
        EXPECT_LE(reach.top, drawn.top);
        EXPECT_GE(reach.bottom, drawn.bottom);
        // And not wildly more: the usual drop below the answer stays enough.
        EXPECT_GE(reach.top, drawn.top - 64);
        EXPECT_LE(reach.bottom, drawn.bottom + 64);
    }
}
