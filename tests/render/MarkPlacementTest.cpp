// Error marks on the student's score: never over a notehead, an accidental or a text
// block of either score, never over one another, and found again under the mouse.
#include <gtest/gtest.h>

#include <cstdlib>

#include "notation/TextBlock.h"
#include "render/Glyphs.h"
#include "render/MarkDrawing.h"
#include "render/ScoreLayout.h"
#include "render/SystemLayout.h"
#include "render/TextBlockBox.h"
#include "tests/render/RenderFixture.h"

namespace {

bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The noteheads and accidentals as drawn, in score coordinates: a notehead glyph is about
// 10 wide and a staff step high either side of its line; an accidental stands before it.
std::vector<CRect> DrawnHeads(const CRecordingCanvas& dc) {
    std::vector<CRect> heads;
    for (int code : {glyph::kBlack, glyph::kSharp, glyph::kFlat, glyph::kNatural})
        for (const CCanvasRecord* r : dc.Glyphs(code)) {
            const int x = r->origin.x + r->args[0], y = r->origin.y + r->args[1] + kG;
            heads.push_back(CRect{x, y - 4, x + 10, y + 4});
        }
    return heads;
}

// The answer: a run of sixteenth notes, every third a sharp, in a measure of the default
// width; the exercise, placed beneath, has the same notes.
struct DenseRun {
    std::unique_ptr<CMusicDoc> answer = MakeScore(2);
    std::unique_ptr<CMusicDoc> exercise = MakeScore(2);
    std::vector<CNote*> marked;
    DenseRun() {
        for (int i = 0; i < 16; ++i) {
            const int pos = -2 - (i % 5);
            AddTestNote(answer->GetMeasure(1), 0, 0, NoteValue::Sixteenth, pos, 0, 0,
                        i % 3 == 0 ? 1 : 0);
            marked.push_back(
                AddTestNote(exercise->GetMeasure(1), 0, 0, NoteValue::Sixteenth, pos - 1));
        }
        CRecordingCanvas dc;
        DrawAll(*exercise, dc);
        layout::PlaceExerciseBelow(*exercise);
    }
};

TEST(MarkPlacement, MarksOnDenseNotesCoverNoHeadAndNoAccidental) {
    DenseRun run;
    CRecordingCanvas dc;
    DrawAll(*run.answer, dc);
    const std::vector<CRect> heads = DrawnHeads(dc);
    ASSERT_GE(heads.size(), 16u);
    std::vector<CMarkRef> marks;
    for (CNote* n : run.marked) {
        marks.push_back({n, 0});  // pitch, left of the note
        marks.push_back({n, 1});  // rhythm, right of it
    }
    const auto placed = PlaceErrorMarks(dc, *run.answer, run.exercise.get(), 0, marks);
    ASSERT_EQ(placed.size(), marks.size());
    int moved = 0;
    for (size_t i = 0; i < placed.size(); ++i) {
        SCOPED_TRACE(i);
        for (const CRect& head : heads) EXPECT_FALSE(Meets(placed[i].rcTag, head));
        for (size_t k = 0; k < i; ++k) EXPECT_FALSE(Meets(placed[i].rcTag, placed[k].rcTag));
        // The tag stays in the column of its note, a little aside at most.
        const CRect& tag = placed[i].rcTag;
        const int noteX = run.answer->GetMeasure(1)->m_nLoc[0].x + run.marked[i / 2]->m_Loc.x;
        EXPECT_LT(std::abs((tag.left + tag.right) / 2 - noteX), 40);
        if (placed[i].rcIcon.top != run.marked[i / 2]->m_Loc.y + 72 - 8) ++moved;
    }
    EXPECT_GT(moved, 0);  // the run is dense enough that some marks had to move
}

TEST(MarkPlacement, AMarkLeavesATextBlockFree) {
    auto answer = MakeScore(1);
    auto exercise = MakeScore(1);
    CNote* n = AddTestNote(exercise->GetMeasure(0), 0, 0, NoteValue::Half, -4);
    CRecordingCanvas dc;
    DrawAll(*exercise, dc);
    DrawAll(*answer, dc);
    // Alone, the mark keeps its place beside the note.
    const auto free = PlaceErrorMarks(dc, *answer, nullptr, 0, {{n, 0}});
    ASSERT_EQ(free.size(), 1u);
    EXPECT_EQ(free[0].rcIcon.left, n->m_Loc.x + 24 - 16);
    EXPECT_EQ(free[0].rcIcon.top, n->m_Loc.y + 72 - 8);
    // A text block of the answer exactly there: the mark moves off it.
    CMeasure* m = answer->GetMeasure(0);
    auto* tb = new CTextBlock(m->m_pTextTrack.get(), 0, "cresc. poco a poco");
    tb->m_bAutoSize = 1;
    tb->m_bAutoLoc = 0;  // placed by hand
    tb->m_Loc = CPoint{n->m_Loc.x - 20, n->m_Loc.y};
    m->m_pTextTrack->InsertByTime(tb);
    DrawAll(*answer, dc);
    const CRect box = TextBlockBox(dc, *tb, *m);
    const CRect onPage{box.left + m->m_nLoc[0].x, box.top + m->m_nLoc[0].y,
                       box.right + m->m_nLoc[0].x, box.bottom + m->m_nLoc[0].y};
    ASSERT_TRUE(Meets(free[0].rcTag, onPage));
    const auto placed = PlaceErrorMarks(dc, *answer, nullptr, 0, {{n, 0}});
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_FALSE(Meets(placed[0].rcTag, onPage));
}

TEST(MarkPlacement, MarksOfOneSymbolStandApartAndAreFoundUnderThePointer) {
    auto answer = MakeScore(1);
    auto exercise = MakeScore(1);
    auto* h = new CHarmony();
    h->m_nAbsTime = 0;
    h->m_pOwner = exercise->GetMeasure(0)->m_pHarmonyTrack.get();
    exercise->GetMeasure(0)->m_pHarmonyTrack->InsertByTime(h);
    CRecordingCanvas dc;
    DrawAll(*exercise, dc);
    // Key (left), root (left) and inversion (right) of one symbol.
    const auto placed = PlaceErrorMarks(dc, *answer, nullptr, 0, {{h, 5}, {h, 3}, {h, 4}});
    ASSERT_EQ(placed.size(), 3u);
    EXPECT_FALSE(Meets(placed[0].rcTag, placed[1].rcTag));
    EXPECT_FALSE(Meets(placed[1].rcTag, placed[2].rcTag));
    EXPECT_FALSE(Meets(placed[0].rcTag, placed[2].rcTag));
    for (size_t i = 0; i < placed.size(); ++i) {
        const CRect& tag = placed[i].rcTag;
        EXPECT_EQ(
            MarkAtPoint(placed, CPoint{(tag.left + tag.right) / 2, (tag.top + tag.bottom) / 2}),
            static_cast<int>(i));
        EXPECT_EQ(placed[i].nIndex, i);
    }
    EXPECT_EQ(MarkAtPoint(placed, CPoint{-100, -100}), -1);
}

}  // namespace

TEST(MarkPlacement, OnAWrappedPageOnlyTheMarksOwnSystemCounts) {
    // A rhythm mark right of the last note of measure 1 reaches, on the single line, over
    // the first note of measure 2; wrapped one measure a system, that note stands on the
    // next system and the mark keeps its place.
    auto answer = MakeScore(2);
    CNote* last = nullptr;
    for (int i = 0; i < 4; ++i)
        last = AddTestNote(answer->GetMeasure(0), 0, 0, NoteValue::Quarter, -2);
    CNote* next = AddTestNote(answer->GetMeasure(1), 0, 0, NoteValue::Quarter, -2);
    CRecordingCanvas dc;
    DrawAll(*answer, dc);
    // The last note at the end of its measure, where the mark's tag meets the next note.
    last->m_Loc.x = answer->GetMeasure(0)->m_nWidth[0] - 12;
    const CMeasure& second = *answer->GetMeasure(1);
    const CRect nextHead{
        second.m_nLoc[0].x + next->m_Loc.x - 1, second.m_nLoc[0].y + next->m_Loc.y - 5,
        second.m_nLoc[0].x + next->m_Loc.x + 11, second.m_nLoc[0].y + next->m_Loc.y + 5};
    // Where the mark stands when nothing is in its way: right of its note.
    const CMeasure& first = *answer->GetMeasure(0);
    const CPoint home{first.m_nLoc[0].x + last->m_Loc.x + 1,
                      first.m_nLoc[0].y + first.GetStaff(0)->m_nTop[0] + last->m_Loc.y - 8};
    const CRect tag = ErrorTagBox(icon::kErrorRhythm);
    ASSERT_TRUE(
        Meets(CRect{home.x + tag.left, home.y + tag.top, home.x + tag.right, home.y + tag.bottom},
              nextHead));
    const auto line = PlaceErrorMarks(dc, *answer, nullptr, 0, {{last, 1}});
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NE((CPoint{line[0].rcIcon.left, line[0].rcIcon.top}), home);
    EXPECT_FALSE(Meets(line[0].rcTag, nextHead));
    CSystemLayout systems;
    systems.Wrap(dc, *answer, 24 + first.m_nWidth[0] + 40, 300);
    ASSERT_EQ(systems.Systems().size(), 2u);
    const auto wrapped = PlaceErrorMarks(dc, *answer, nullptr, 0, {{last, 1}}, &systems);
    ASSERT_EQ(wrapped.size(), 1u);
    EXPECT_EQ((CPoint{wrapped[0].rcIcon.left, wrapped[0].rcIcon.top}), home);
}
