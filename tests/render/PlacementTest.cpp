// The exercise beneath an evaluated answer: nothing of it may stand on the answer's
// analysis lines, however high its texts reach.
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "notation/TextBlock.h"
#include "render/DrawnExtent.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {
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

        PlaceExerciseBelowAnswer(*exercise, *answer);
        const CRect a = DrawnExtent(*answer);
        const CRect e = DrawnExtent(*exercise);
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
    EXPECT_LE(DrawnExtent(*exercise).top, DrawnExtent(*answer).bottom);
}
