// Layout: measure row, rectangles, extent, positions by clef and time, margins,
// seconds, dots, stems, and the exercise's place after an evaluation.
#include <gtest/gtest.h>

#include <cmath>

#include "notation/Tempo.h"
#include "render/FramePainter.h"
#include "render/Glyphs.h"
#include "render/NoteGroup.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

TEST(ScoreLayoutTest, OneEmptyMeasureHasDefaultRectangleAndExtent) {
    auto score = MakeScore(1);
    const CMeasure* m = score->GetMeasure(0);
    EXPECT_EQ(m->m_nLoc[0].x, 24);
    EXPECT_EQ(m->m_nLoc[0].y, 72);
    EXPECT_EQ(layout::MeasureBounds(*m, 0), (CRect{24, 72, 274, 144}));
    const CPoint ext = layout::GetExtent(*score);
    // The measure ends at 24 + 250 = 274, and 74 of room is added to its right.
    EXPECT_EQ(ext.x, 348);
    // The height is the bottom of the measure, 72 + 72, with no room added below.
    EXPECT_EQ(ext.y, 144);
}

TEST(ScoreLayoutTest, MeasuresStandSideBySideByWidth) {
    auto score = MakeScore(3);
    score->GetMeasure(1)->m_nWidth[0] = 300;
    score->GetMeasure(2)->m_nWidth[0] = 200;
    // Positions are stored in the measures, so a changed width takes effect on the neighbours only
    // after this call.
    score->RecalcLayout();
    EXPECT_EQ(score->GetMeasure(0)->m_nLoc[0].x, 24);
    EXPECT_EQ(score->GetMeasure(1)->m_nLoc[0].x, 274);
    // Each measure starts where the one before ends: 274 + 300 = 574. The last ends at 774, and
    // with 74 of room the extent is 848.
    EXPECT_EQ(score->GetMeasure(2)->m_nLoc[0].x, 574);
    EXPECT_EQ(layout::GetExtent(*score).x, 848);
}

TEST(ScoreLayoutTest, EmptyScoreHasOnlyTheRightRoom) {
    CMusicDoc score;
    // With no measure to start from, the left margin of 24 is not counted either.
    EXPECT_EQ(layout::GetExtent(score), (CPoint{74, 0}));
}

TEST(ScoreLayoutTest, ExerciseMovesBelowTheAnswerOnce) {
    auto score = MakeScore(2);
    AddTestMeasure(*score, 0);  // a measure without staffs stays
    score->RecalcLayout();
    layout::PlaceExerciseBelow(*score);
    // The move is 140 down, from 72 to 212.
    EXPECT_EQ(score->GetMeasure(0)->m_nLoc[0].y, 212);
    // The stored rectangle has to move together with the location, since the two are kept
    // separately.
    EXPECT_EQ(score->GetMeasure(1)->m_rcBounds[0].top, 212);
    EXPECT_EQ(score->GetMeasure(2)->m_nLoc[0].y, 72);
}

TEST(ScoreLayoutTest, StaffPositionsByClef) {
    struct Case {
        int clef, pos, y;
    };
    // Middle C: treble one ledger line below, bass one above, alto on the middle line.
    for (const Case& c :
         {Case{Clef::Treble, 0, 40}, Case{Clef::Bass, 0, -8}, Case{Clef::Alto, 0, 16},
          Case{Clef::Tenor, 0, 8}, Case{Clef::Soprano, 0, 32}, Case{Clef::BaritoneC, 0, 0},
          Case{Clef::Treble, -6, 16}, Case{Clef::Bass, 6, 16}}) {
        SCOPED_TRACE(c.clef);
        // One position is 4 high and positions grow downwards. In treble y is 4 * (pos + 10), so
        // -6 gives 16; in bass it is 4 * (pos - 2), so 6 gives 16 too.
        EXPECT_EQ(layout::PosToY(c.pos, CClef::ClefOffset(c.clef)), c.y);
    }
    // This is the inverse question: which position lies at y 16, the middle of a staff whose lines
    // run from 0 to 32. Stem directions are decided against this value.
    EXPECT_EQ(layout::MiddleLinePos(CClef::ClefOffset(Clef::Treble)), -6);
    EXPECT_EQ(layout::MiddleLinePos(CClef::ClefOffset(Clef::Bass)), 6);
}

TEST(ScoreLayoutTest, TimeToXTruncatesAndSurvivesZeroLength) {
    // Time 0 stands 2 after the margin, 12 + 2 = 14.
    EXPECT_EQ(layout::TimeToX(0, 250, 12, 1920), 14);
    // Times are spread over 250 - 12 - 4 = 234, so half of the measure gives 117 + 14 = 131.
    EXPECT_EQ(layout::TimeToX(960, 250, 12, 1920), 131);
    // A length of zero or less cannot be divided by, so the start position comes back whatever the
    // time is.
    EXPECT_EQ(layout::TimeToX(960, 250, 12, 0), 14);
    EXPECT_EQ(layout::TimeToX(960, 250, 12, -5), 14);
    // The last argument replaces the default distance of 2 after the margin; here it is negative
    // and puts the note before the place it would otherwise have.
    EXPECT_EQ(layout::TimeToX(240, 250, 12, 1920, -2), 39);  // trunc(29.25) + 12 - 2
}

TEST(ScoreLayoutTest, MarginsAndChordXInFirstAndLaterMeasures) {
    auto score = MakeScore(2);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 0);
    AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Half, 0);
    // AddTestNote appends after what the layer already holds, so this half note starts at 960, the
    // middle of the measure.
    AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Half, -1);
    CRecordingCanvas dc;
    // Margins and note positions are written by the layout that DrawAll runs; before it there is
    // nothing to compare.
    DrawAll(*score, dc);
    // First measure: margin 4, clef 20 + 4, meter 10, then + 8.
    EXPECT_EQ(score->GetMeasure(0)->GetStaff(0)->m_nLeftMargin, 46);
    // The margin of 46 plus 2, which is the x of 48 that other tests expect for something at time
    // 0 in the first measure.
    EXPECT_EQ(score->GetMeasure(0)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0]->m_Loc.x, 48);
    // Nothing shown in the second: margin 12, chords at 14 and trunc(0.5 * 234) + 14.
    EXPECT_EQ(score->GetMeasure(1)->GetStaff(0)->m_nLeftMargin, 12);
    auto notes = score->GetMeasure(1)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>();
    EXPECT_EQ(notes[0]->m_Loc.x, 14);
    EXPECT_EQ(notes[1]->m_Loc.x, 131);
}

TEST(ScoreLayoutTest, RestsSitOnTheMiddleLineOrAtTheLayerHeights) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    // As a note, position 3 would be at 4 * (3 + 10) = 52. The rest ends up at 16, so its stored
    // position is not used for the height.
    CNote* single = AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Quarter), 3);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    EXPECT_EQ(single->m_Loc.y, 16);

    AddTestNote(m, 0, 1, NoteValue::Rest(NoteValue::Quarter), -20);
    // This note follows the rest in the first layer and has no part in the heights checked below.
    AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    dc.Clear();
    DrawAll(*score, dc);
    auto layer2 = m->GetStaff(0)->GetLayer(1)->ElementsAs<CNote>();
    // Once the second layer has content, the rests part by 16 either way from the middle line at
    // 16: the first layer's goes to 0, the second's to 32.
    EXPECT_EQ(single->m_Loc.y, 0);
    EXPECT_EQ(layer2[0]->m_Loc.y, 32);
    auto rests = dc.Glyphs(206);
    ASSERT_EQ(rests.size(), 2u);
    // Glyphs are drawn kG above the stored location, so the same correction applies to each y read
    // from a glyph record.
    EXPECT_EQ(rests[0]->args[1], 0 - kG);
    EXPECT_EQ(rests[1]->args[1], 32 - kG);
}

TEST(ScoreLayoutTest, SecondsInChordsMoveAsideByStemDirection) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    // C4-D4-E4, stems up: D moves right, E stays.
    CNote* c = AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    // The new note takes the start time of C, which makes it part of the same chord; AddTestNote
    // would put it after the chord instead.
    auto addToChord = [&](int pos) {
        auto* n = new CNote(m->GetStaff(0)->GetLayer(0), c->m_nAbsTime, NoteValue::Quarter, pos, 0);
        n->ComputeDuration();
        n->SetNaturalPitch();
        m->GetStaff(0)->GetLayer(0)->InsertSorted(n);
        return n;
    };
    CNote* d = addToChord(-1);
    CNote* e = addToChord(-2);
    // A5-B5 above the middle line, stems down: walking down from the top, A moves left.
    AddTestNote(m, 0, 0, NoteValue::Quarter, -12);
    auto notes = m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>();
    // A5 is fetched while it is still the last note; once B5 has been inserted at the same time,
    // back() might give the other one.
    CNote* a5 = notes.back();
    auto* b5 = new CNote(m->GetStaff(0)->GetLayer(0), a5->m_nAbsTime, NoteValue::Quarter, -13, 0);
    b5->ComputeDuration();
    b5->SetNaturalPitch();
    m->GetStaff(0)->GetLayer(0)->InsertSorted(b5);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    // The shift is one head width of 8, which puts D on the other side of the stem.
    EXPECT_EQ(d->m_Loc.x, c->m_Loc.x + 8);
    // E is a second above D, but D has already left the column, so E fits there without touching
    // it.
    EXPECT_EQ(e->m_Loc.x, c->m_Loc.x);
    EXPECT_EQ(a5->m_Loc.x, b5->m_Loc.x - 8);
}

TEST(ScoreLayoutTest, DotsGoIntoTheSpaceAndAlignInTheChord) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    CNote* line = AddTestNote(m, 0, 0, NoteValue::Quarter, -4, 1);  // G4 on a line
    auto* space =
        new CNote(m->GetStaff(0)->GetLayer(0), 0, NoteValue::Quarter, -5, 0);  // A4 in a space
    space->m_nDot = 1;
    space->ComputeDuration();
    space->SetNaturalPitch();
    m->GetStaff(0)->GetLayer(0)->InsertSorted(space);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    // G4 lies at y 24, on a line that would hide the dot, so the dot goes up half a space to 20.
    EXPECT_EQ(line->m_ptDot.y, line->m_Loc.y - 4);
    // A4 is already in a space, so its dot keeps the note's own height.
    EXPECT_EQ(space->m_ptDot.y, space->m_Loc.y);
    // A4 is a second above G4 and moved right; both dots align to its dot.
    EXPECT_EQ(space->m_Loc.x, line->m_Loc.x + 8);
    // The dot column starts from the rightmost head: 8 for the shifted A4 and 11 more, which is 19
    // from the unshifted G4.
    EXPECT_EQ(line->m_ptDot.x, space->m_Loc.x + 11);
    EXPECT_EQ(space->m_ptDot.x, space->m_Loc.x + 11);
}

TEST(ScoreLayoutTest, StemDirectionAboutTheMiddleLine) {
    struct Case {
        int pos;
        bool up;
    };
    // Treble: B4 (-6) on the middle line gets a stem down; below it up; above it down.
    for (const Case& c : {Case{-6, false}, Case{-5, true}, Case{0, true}, Case{-7, false}}) {
        SCOPED_TRACE(c.pos);
        // A new score for each case keeps one note in the layer, so there is exactly one group to
        // look at.
        auto score = MakeScore(1);
        AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, c.pos);
        auto groups = BuildNoteGroups(*score->GetMeasure(0)->GetStaff(0)->GetLayer(0),
                                      score->GetMeasure(0)->m_Meter);
        ASSERT_EQ(groups.size(), 1u);
        // The last argument is the middle line's position in treble. Smaller positions are higher,
        // so -5 is below the line and gets a stem up, while -6 and -7 get stems down.
        groups[0].SetStemDirection(false, 0, -6);
        EXPECT_EQ(groups[0].m_bStemUp, c.up);
    }
}

TEST(ScoreLayoutTest, TwoLayersTakeStemsUpAndDown) {
    auto score = MakeScore(1);
    // Alone in the staff, position -12 would get a stem down and position 2 one up. With two
    // layers in use, the layer decides instead.
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, -12);  // high in layer 1: still up
    AddTestNote(score->GetMeasure(0), 0, 1, NoteValue::Quarter, 2);    // low in layer 2: still down
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    const CNote* hi = score->GetMeasure(0)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0];
    const CNote* lo = score->GetMeasure(0)->GetStaff(0)->GetLayer(1)->ElementsAs<CNote>()[0];
    bool upStem = false, downStem = false;
    for (const auto* r : dc.Ops("line")) {
        // Staff lines are recorded as lines too, so the stem is picked out by starting at the
        // head. An up stem stands at the right edge, x + 8, and ends at a smaller y.
        if (r->args[0] == hi->m_Loc.x + 8 && r->args[1] == hi->m_Loc.y && r->args[3] < hi->m_Loc.y)
            upStem = true;
        // A down stem stands at the left edge of the head and ends at a larger y.
        if (r->args[0] == lo->m_Loc.x && r->args[1] == lo->m_Loc.y && r->args[3] > lo->m_Loc.y)
            downStem = true;
    }
    EXPECT_TRUE(upStem);
    EXPECT_TRUE(downStem);
}

TEST(ScoreLayoutTest, StemLengths) {
    struct Case {
        int pos, value, length;
        bool up;
    };
    // Treble; y = 4 * (pos + 10).
    const Case cases[] = {
        {0, NoteValue::Quarter, 28, true},            // middle C: end at 40 - 28
        {4, NoteValue::Quarter, 44 - 16 + 12, true},  // y 56 >= 44: end on the middle line 16
        {-7, NoteValue::Quarter, 28, false},          // C5 y 12: down 28
        {-18, NoteValue::Quarter, 16 + 32, false},    // y -32 <= -12: end on the middle line
        {0, NoteValue::SixtyFourth, 28 + 8, true},    // 64th grows by 8
        {0, NoteValue::HundredTwentyEighth, 28 + 16, true},  // 128th by 16
    };
    for (const Case& c : cases) {
        // Position and value are joined into one number so that a failure names its case: position
        // 4 and a quarter give 400 plus the quarter's value.
        SCOPED_TRACE(c.pos * 100 + c.value);
        auto score = MakeScore(1);
        AddTestNote(score->GetMeasure(0), 0, 0, c.value, c.pos);
        auto groups = BuildNoteGroups(*score->GetMeasure(0)->GetStaff(0)->GetLayer(0),
                                      score->GetMeasure(0)->m_Meter);
        CGroupPlacement place;
        // Layout sets both the direction and the length. The default placement gives the treble
        // heights the cases are worked out with.
        groups[0].Layout(place);
        EXPECT_EQ(groups[0].m_bStemUp, c.up);
        // A note far from the staff gets a stem that reaches the middle line: position 4 is at y
        // 56, so 56 - 16 = 40 instead of the usual 28.
        EXPECT_EQ(groups[0].m_nStemLength, c.length);
    }
}

TEST(ScoreLayoutTest, BeamGroupsEndAtBeatStarts) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    for (int i = 0; i < 4; ++i) AddTestNote(m, 0, 0, NoteValue::Eighth, 0);  // four eighths
    AddTestNote(m, 0, 0, NoteValue::Quarter, 0);                             // a quarter alone
    AddTestNote(m, 0, 0, NoteValue::Rest(NoteValue::Eighth), 0);             // an eighth rest alone
    AddTestNote(m, 0, 0, NoteValue::Eighth, 0);
    auto groups = BuildNoteGroups(*m->GetStaff(0)->GetLayer(0), m->m_Meter);
    // The eighths split into two pairs, one for each beat. The rest and the last eighth share the
    // fourth beat but still form two groups, because a rest is not beamed.
    ASSERT_EQ(groups.size(), 5u);
    EXPECT_EQ(groups[0].m_Chords.size(), 2u);
    EXPECT_EQ(groups[1].m_Chords.size(), 2u);
    EXPECT_EQ(groups[2].m_Chords.size(), 1u);
    EXPECT_EQ(groups[3].m_Chords.size(), 1u);
    EXPECT_EQ(groups[4].m_Chords.size(), 1u);
}

TEST(ScoreLayoutTest, FlatBeamWhenLowestNotesAlternate) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    // One beat is stretched over the whole measure and the others are set to 0, so all four
    // eighths fall into one group. With the default beats they would form two pairs, and no
    // alternation would be seen.
    m->m_Meter.m_nBeatValue[0] = 1920;
    for (int i = 1; i < 4; ++i) m->m_Meter.m_nBeatValue[i] = 0;
    // The beat starts are derived from the values just changed and have to be computed again
    // before the grouping reads them.
    m->m_Meter.ComputeBeatStarts();
    for (int pos : {0, -2, 0, -2}) AddTestNote(m, 0, 0, NoteValue::Eighth, pos);
    auto groups = BuildNoteGroups(*m->GetStaff(0)->GetLayer(0), m->m_Meter);
    ASSERT_EQ(groups.size(), 1u);
    groups[0].Layout(CGroupPlacement{});
    groups[0].ComputeBeam();
    EXPECT_TRUE(groups[0].m_bFlatBeam);
    // The slope is stored as horizontal over vertical distance, so a level beam is infinite rather
    // than 0.
    EXPECT_TRUE(std::isinf(groups[0].m_dSlope));

    // A rising run slopes, limited to one space of rise.
    auto score2 = MakeScore(1);
    CMeasure* m2 = score2->GetMeasure(0);
    // These two eighths fill the first beat and so form one group with the default meter.
    for (int pos : {0, -4}) AddTestNote(m2, 0, 0, NoteValue::Eighth, pos);
    auto g2 = BuildNoteGroups(*m2->GetStaff(0)->GetLayer(0), m2->m_Meter);
    ASSERT_EQ(g2.size(), 1u);
    g2[0].Layout(CGroupPlacement{});
    g2[0].ComputeBeam();
    EXPECT_FALSE(g2[0].m_bFlatBeam);
    // The notes are 4 positions apart, 16 in height, but the rise is cut to 8. It is negative
    // because y gets smaller upwards.
    EXPECT_DOUBLE_EQ(g2[0].m_dSlope, (g2[0].StemX(1) - g2[0].StemX(0)) / -8.0);
}

TEST(ScoreLayoutTest, StoredPositionsAreKeptUntilModified) {
    auto score = MakeScore(1);
    CNote* n = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    CRecordingCanvas dc;
    // Each layer is recalculated first, so that the pass below finds nothing left to redo and the
    // position set by hand has a chance to survive.
    for (CNoteTrack* t : score->GetMeasure(0)->GetStaff(0)->Layers()) t->RecalcLayout();
    n->m_Loc = CPoint{100, 20};
    // With false, the pass leaves a stored position alone; with true, as in the next call, it
    // works out each position again and the note returns to (48, 40).
    CScoreLayoutPass(dc, *score, false).LayOut(0, 0);
    EXPECT_EQ(n->m_Loc, (CPoint{100, 20}));
    CScoreLayoutPass(dc, *score, true).LayOut(0, 0);
    EXPECT_EQ(n->m_Loc, (CPoint{48, 40}));
    // A note without a stored position is laid out even when unmodified.
    n->m_Loc = CPoint{0, 0};
    CScoreLayoutPass(dc, *score, false).LayOut(0, 0);
    EXPECT_EQ(n->m_Loc, (CPoint{48, 40}));
}

// Drawing takes every position from the score as the layout left it and changes none:
// a note, its dot and a tempo mark moved after the layout are drawn where they were moved,
// and a clef the layout hid stays hidden.
TEST(ScoreLayoutTest, DrawingReadsThePositionsTheLayoutWrote) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    CNote* n = AddTestNote(m, 0, 0, 4, 0, 1);
    auto* tempo = new CTempo(m->m_pTempoTrack.get(), {}, 0, 96, 4);
    m->m_pTempoTrack->InsertByTime(tempo);
    for (CNoteTrack* t : m->GetStaff(0)->Layers()) t->RecalcLayout();
    CRecordingCanvas dc;
    CScoreLayoutPass(dc, *score).LayOutAll();
    // The layout may use the canvas for measuring but must not draw on it.
    ASSERT_EQ(dc.m_Records.size(), 0u);
    // The moved places differ from what the layout would give, so a drawer that computed a
    // position itself would show up in the checks below.
    n->m_Loc = CPoint{150, 12};
    n->m_ptDot = CPoint{170, 8};
    tempo->m_Loc = CPoint{90, -30};
    m->GetStaff(0)->m_ClefTrack.FirstClef()->m_bShown = false;
    // The drawer is called directly because DrawAll also runs the layout, which could overwrite
    // the values just set.
    CScoreDrawer(dc, *score).DrawScore(0, 0);
    EXPECT_EQ(n->m_Loc, (CPoint{150, 12}));
    EXPECT_EQ(n->m_ptDot, (CPoint{170, 8}));
    EXPECT_EQ(tempo->m_Loc, (CPoint{90, -30}));
    const auto heads = dc.Glyphs(glyph::ForValue(4, true));
    ASSERT_EQ(heads.size(), 1u);
    EXPECT_EQ(heads[0]->args[0], 150);
    const auto dots = dc.Glyphs(glyph::kDot);
    ASSERT_EQ(dots.size(), 1u);
    // The dot glyph is drawn 2 to the right of its stored place, 170 + 2.
    EXPECT_EQ(dots[0]->args[0], 172);
    const auto tempos = dc.Texts("T: 96");
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0]->args, (std::vector<int>{90, -30}));
    EXPECT_TRUE(dc.Glyphs(glyph::ForClef(0, true)).empty());
}

TEST(ScoreLayoutTest, VisibleMeasureRange) {
    auto score = MakeScore(10);
    int first = 0, last = 0;
    VisibleMeasures(*score, CRect{600, 0, 900, 500}, &first, &last);
    // Measure 2 spans 524 to 774 and measure 3 spans 774 to 1024, so the range from 600 to 900
    // touches just these two.
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 3);
    VisibleMeasures(*score, CRect{5000, 0, 6000, 500}, &first, &last);
    // Ten measures end at 24 + 10 * 250 = 2524, so none meets this clip. The result is then the
    // whole score, not an empty range, and callers cannot take it as a sign that nothing is
    // visible.
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 9);
}
