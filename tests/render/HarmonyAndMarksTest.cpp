// Harmony symbols on two lines, pivot marks, placeholders, error marks and the frame.
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "render/FramePainter.h"
#include "render/Glyphs.h"
#include "render/HarmonyDrawer.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {

// Top of a numeral text record; the symbol font is 18 high with leading 2 on the recording canvas.
int TopOf(const CRecordingCanvas& dc, const std::string& text, int measureX) {
    // The same numeral may stand in several measures, so the measure's page x picks the one meant
    // (24 for measure 0, 274 for measure 1). The typeface leaves out texts in other fonts, such as
    // figures. The first match in drawing order wins.
    for (const auto* r : dc.Texts(text))
        if (r->origin.x == measureX && r->font.strFace == kTimesFace) return r->args[1];
    // A value no real top takes, so a numeral that was not drawn fails the comparison instead of
    // passing as 0 or -2.
    return INT32_MIN;
}

}  // namespace

TEST(HarmonyDrawingTest, NumeralCentredWithFigureBottomAligned) {
    auto score = MakeScore(1);
    AddSymbol(score->GetMeasure(0), 0, "V7");
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto v = dc.Texts("V");
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->nAlign, kAlignCenter);
    EXPECT_EQ(v[0]->args, (std::vector<int>{48, -2}));
    // Arguments are relative to the origin, here the measure's x and the harmony line at 72 + 64.
    // On the page the numeral is thus centred on 24 + 48 = 72, with its top at 136 - 2 = 134.
    EXPECT_EQ(v[0]->origin, (CPoint{24, 72 + 64}));
    auto seven = dc.Texts("7");
    ASSERT_EQ(seven.size(), 1u);
    // Figure font 9 high; half the numeral width is 4; bottom-aligned: 0 + 18 - 2 - 9.
    EXPECT_EQ(seven[0]->args, (std::vector<int>{48 + 4 + 2, 7}));
    EXPECT_EQ(seven[0]->font.strFace, kArialFace);
}

// The prefix is laid out from right to left: each piece ends where the one after it begins. The
// colon ends at 32, the flat at 32 - 9 = 23 and the letter at 23 - 4 = 19, so a changed width
// moves everything to its left.
TEST(HarmonyDrawingTest, KeyLetterAccidentalAndColonEndLeftOfTheNumeral) {
    auto score = MakeScore(1);
    AddSymbol(score->GetMeasure(0), 0, "Bb:V7/V");
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto colon = dc.Texts(":");
    ASSERT_EQ(colon.size(), 1u);
    EXPECT_EQ(colon[0]->nAlign, kAlignRight);
    EXPECT_EQ(colon[0]->args[0], 48 - 16);
    auto flat = dc.Glyphs('b');
    ASSERT_EQ(flat.size(), 1u);
    EXPECT_EQ(flat[0]->args[0], 48 - 16 - 9);  // colon 9 wide
    auto letter = dc.Texts("B");
    ASSERT_EQ(letter.size(), 1u);
    EXPECT_EQ(letter[0]->args[0], 48 - 16 - 9 - 4);  // flat 4 wide at 12 points
    auto slash = dc.Texts("/");
    ASSERT_EQ(slash.size(), 1u);
    EXPECT_EQ(slash[0]->args[0], 48 + 4 + 6);  // right after the figure (4 wide + 2)
}

TEST(HarmonyDrawingTest, FiguresStackByCount) {
    auto score = MakeScore(1);
    AddSymbol(score->GetMeasure(0), 0, "I64");
    AddSymbol(score->GetMeasure(0), 960, "V642");
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    // Collects figure tops in drawing order, so the first entry belongs to I64 and the next to
    // V642. The Arial filter keeps numeral text out.
    auto tops = [&](const std::string& text) {
        std::vector<int> v;
        for (const auto* r : dc.Texts(text))
            if (r->font.strFace == kArialFace) v.push_back(r->args[1]);
        return v;
    };
    // Two figures: top and bottom of the numeral; three: j * (9 - 3) - 4 - 2.
    EXPECT_EQ(tops("6"), (std::vector<int>{-2, -6}));
    // The 4 is the lower of two figures in I64, at 18 - 2 - 9 = 7, and the middle of three in
    // V642, where j = 1 gives 6 - 4 - 2 = 0.
    EXPECT_EQ(tops("4"), (std::vector<int>{7, 0}));
    EXPECT_EQ(tops("2"), (std::vector<int>{6}));
}

// Each pivot, with P or p, writes its first half on the current line and its second half on the
// other. Later symbols stay on that line, across barlines too, until the next pivot.
TEST(HarmonyDrawingTest, PivotSwitchesToTheSecondLineAcrossMeasures) {
    auto score = MakeScore(3);
    AddSymbol(score->GetMeasure(0), 0, "C:viPG:ii");
    AddSymbol(score->GetMeasure(0), 960, "V");
    AddSymbol(score->GetMeasure(1), 0, "I");
    AddSymbol(score->GetMeasure(2), 0, "G:IVpC:IV");
    AddSymbol(score->GetMeasure(2), 960, "iii");
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    EXPECT_EQ(TopOf(dc, "vi", 24), -2);
    // The second line lies one symbol font height, 18, below the first, so its tops are 16 instead
    // of -2.
    EXPECT_EQ(TopOf(dc, "ii", 24), 18 - 2);
    EXPECT_EQ(TopOf(dc, "V", 24), 16);
    EXPECT_EQ(TopOf(dc, "I", 274), 16);
    // The next pivot starts on the lower line and returns to the upper one.
    const auto fours = dc.Texts("IV");
    // Both halves of this pivot read IV at the same origin, so TopOf would find only the first.
    // The list keeps them in drawing order.
    ASSERT_EQ(fours.size(), 2u);
    EXPECT_EQ(fours[0]->args[1], 16);
    EXPECT_EQ(fours[1]->args[1], -2);
    EXPECT_EQ(TopOf(dc, "iii", 524), -2);

    // Drawing only the second measure still finds the line it starts on.
    dc.Clear();
    // The pivot in measure 0 is not drawn in this pass, and the drawer is new, so the line has to
    // be worked out from the symbols before the range.
    CScoreDrawer(dc, *score).DrawScore(1, 1);
    EXPECT_EQ(TopOf(dc, "I", 274), 16);
}

TEST(HarmonyDrawingTest, KeyLetters) {
    unsigned char acc = 0;
    EXPECT_EQ(CHarmonyDrawer::KeyLetter(32 + 2, &acc), 'B');
    EXPECT_EQ(acc, 'b');
    EXPECT_EQ(CHarmonyDrawer::KeyLetter(32 + 1, &acc), 'F');
    // The accidental still held 'b' from the call before, so this shows that a key without one
    // clears it.
    EXPECT_EQ(acc, 0);
    // Without the added 32 the letter comes out in lower case.
    EXPECT_EQ(CHarmonyDrawer::KeyLetter(13, &acc), 'f');
    EXPECT_EQ(acc, '#');
    EXPECT_EQ(CHarmonyDrawer::KeyLetter(32 + 16, &acc), 'F');
    EXPECT_EQ(acc, '#');
    EXPECT_EQ(CHarmonyDrawer::KeyLetter(99, &acc), 0);
    EXPECT_EQ(CHarmonyDrawer::NumeralText(32 + 7), "VII");
    EXPECT_EQ(CHarmonyDrawer::NumeralText(0), "");
}

TEST(MarksTest, ErrorMarksAtTheirKindsOffsets) {
    auto answer = MakeScore(2);
    auto exercise = MakeScore(2);
    CNote* n = AddTestNote(exercise->GetMeasure(1), 0, 0, NoteValue::Quarter, 0);
    CHarmony* h = AddSymbol(exercise->GetMeasure(1), 0, "V");
    layout::PlaceExerciseBelow(*exercise);
    CRecordingCanvas dc;
    DrawAll(*exercise, dc);
    dc.Clear();
    // One mark at a time: marks at one place move apart (see MarkPlacementTest).
    for (const CMarkRef& mark : std::vector<CMarkRef>{
             {n, 0}, {n, 1}, {h, 2}, {h, 3}, {h, 4}, {h, 5}, {nullptr, 0}, {h, 9}})
        DrawErrorMarks(dc, *answer, 0, {mark});
    auto icons = dc.Ops("icon");
    // Eight marks give six icons: the one without an object and the one of unknown kind 9 draw
    // nothing.
    ASSERT_EQ(icons.size(), 6u);
    const int mx = 274;
    // The note stands 40 down in a measure whose top is 72, and the icon starts 8 higher, at 104.
    // Kind 0 goes 16 to the left of the note, kind 1 goes 1 to the right.
    EXPECT_EQ(icons[0]->args, (std::vector<int>{n->m_Loc.x + mx - 16, 40 + 72 - 8, 153}));
    EXPECT_EQ(icons[1]->args, (std::vector<int>{n->m_Loc.x + mx + 1, 40 + 72 - 8, 179}));
    const int hy = 72 + 64 - 8;
    // Icon numbers do not follow the order of the kinds: 2, 3, 4 and 5 map to 183, 180, 181 and
    // 182.
    EXPECT_EQ(icons[2]->args, (std::vector<int>{h->m_Loc.x + mx, hy, 183}));
    EXPECT_EQ(icons[3]->args, (std::vector<int>{h->m_Loc.x + mx - 16, hy, 180}));
    EXPECT_EQ(icons[4]->args, (std::vector<int>{h->m_Loc.x + mx + 1, hy, 181}));
    EXPECT_EQ(icons[5]->args, (std::vector<int>{h->m_Loc.x + mx - 24, hy, 182}));
}

TEST(MarksTest, HarmonyMarkOnAMeasureWithoutStaffsStopsTheMarks) {
    auto answer = MakeScore(1);
    AddTestMeasure(*answer, 0);
    answer->RecalcLayout();
    auto exercise = MakeScore(2);
    CNote* n = AddTestNote(exercise->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    CHarmony* h = AddSymbol(exercise->GetMeasure(1), 0, "V");
    CRecordingCanvas dc;
    // The order matters: the note's mark comes second and its measure has a staff, so an empty
    // result shows that the harmony mark ends the whole pass and does not just skip itself.
    DrawErrorMarks(dc, *answer, 0, {{h, 3}, {n, 0}});
    EXPECT_TRUE(dc.Ops("icon").empty());
}

TEST(MarksTest, PivotMarksOnlyForLowerCaseP) {
    auto exercise = MakeScore(1);
    auto answer = MakeScore(1);
    CHarmony* pivot = AddSymbol(exercise->GetMeasure(0), 0, "C:vipG:ii");
    AddSymbol(exercise->GetMeasure(0), 960, "C:viPG:ii");
    CRecordingCanvas dc;
    DrawAll(*answer, dc);
    dc.Clear();
    DrawPivotMarks(dc, *exercise, *answer, 0, 0);
    auto icons = dc.Ops("icon");
    ASSERT_EQ(icons.size(), 1u);
    // Never drawn: the symbol's x comes from the layout with the answer's margin.
    EXPECT_EQ(pivot->m_Loc.x, 0);
    EXPECT_EQ(icons[0]->args, (std::vector<int>{48 + 24 - 8, 72 + 40, icon::kPivot}));
    dc.Clear();
    DrawPlaceholders(dc, *exercise, *answer);
    auto ph = dc.Ops("icon");
    // Unlike the pivot mark, a placeholder appears for both symbols, whatever the case of the p.
    ASSERT_EQ(ph.size(), 2u);
    EXPECT_EQ(ph[0]->args, (std::vector<int>{24 + 48 + 2, 72 + 48, icon::kPlaceholder}));
}

TEST(FrameTest, EvaluatedFrameDrawsBandExerciseAndMarks) {
    auto answer = MakeScore(3);
    auto exercise = MakeScore(3);
    CNote* n = AddTestNote(exercise->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    layout::PlaceExerciseBelow(*exercise);
    CFrameState state;
    state.rcClip = CRect{0, 0, 400, 300};
    state.crSourceBackground = RGB(255, 255, 200);
    CPageView page;
    BuildTestPage(page, *answer, exercise.get(), true, {{n, 0}});
    CRecordingCanvas dc;
    PaintFrame(dc, page, state);
    auto fills = dc.Ops("fill");
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[0]->args,
              (std::vector<int>{0, 0, 400, 300, static_cast<int>(RGB(255, 255, 255))}));
    EXPECT_EQ(fills[1]->args[1], 72 + 100);
    // All three measures of both scores: six treble clefs... only measure 0 shows its clef.
    int exerciseHeads = 0;
    // The answer has no notes, and 212 is the band's top, 172, plus the 40 at which this note
    // stands in its measure.
    for (const auto* r : dc.Glyphs(glyph::kBlack))
        if (r->origin.y == 212) ++exerciseHeads;
    EXPECT_EQ(exerciseHeads, 1);
    ASSERT_EQ(dc.Ops("icon").size(), 1u);
    EXPECT_EQ(dc.Ops("icon")[0]->args[2], 153);

    // Same backgrounds: no band; not evaluated: no exercise.
    state.crSourceBackground = state.crBackground;
    dc.Clear();
    PaintFrame(dc, page, state);
    EXPECT_EQ(dc.Ops("fill").size(), 1u);
    BuildTestPage(page, *answer, exercise.get(), false, {{n, 0}});
    dc.Clear();
    PaintFrame(dc, page, state);
    EXPECT_TRUE(dc.Glyphs(glyph::kBlack).empty());
}

TEST(FrameTest, ScrolledFrameDrawsOnlyVisibleMeasuresAtTheScrollOrigin) {
    auto answer = MakeScore(20);
    CFrameState state;
    // Measure i starts at 24 + 250 * i. Measure 2 ends at 774, before the clip, measure 3 spans
    // 774 to 1024 and measure 6 starts at 1524, beyond it.
    state.rcClip = CRect{1000, 0, 1400, 300};
    state.ptOrigin = CPoint{-1000, 0};
    CPageView page;
    BuildTestPage(page, *answer);
    CRecordingCanvas dc;
    PaintFrame(dc, page, state);
    int staffs = 0;
    for (const auto* r : dc.Ops("line"))
        if (r->args[0] == 0 && r->args[2] == 250 && r->args[1] == 0) {
            ++staffs;
            EXPECT_GE(r->origin.x, -1000 + 774);
        }
    EXPECT_EQ(staffs, 3);  // measures 3, 4 and 5
    // Painting must put the viewport origin back, or the scroll offset would carry over into later
    // drawing on the same canvas.
    EXPECT_EQ(dc.GetViewportOrg(), (CPoint{0, 0}));
}
