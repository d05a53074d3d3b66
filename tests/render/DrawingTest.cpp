// Drawing onto the recording canvas: glyphs, flags, beams, ties, key and time
// signatures, barlines, colours, ledger segments, marks above the staff.
#include <gtest/gtest.h>

#include "render/Glyphs.h"
#include "render/ScoreLayout.h"
#include "tests/render/RenderFixture.h"

namespace {

// Draws small hand-built scores onto a recording canvas and compares the recorded calls with exact
// numbers. MakeScore and AddTestNote build a score, DrawAll lays it out and draws it, and Glyphs,
// Texts and Ops pick out records; positions such as m_Loc are read after that layout. Coordinates
// are relative to each record's origin, here the measure's left edge, by which InMeasureOnly
// selects. Staff lines lie at y 0, 8, 16, 24 and 32, a step is 4, and glyph heights are written as
// the staff height minus kG.
std::vector<const CCanvasRecord*> InMeasureOnly(const std::vector<const CCanvasRecord*>& v,
                                                const CMeasure* m) {
    std::vector<const CCanvasRecord*> out;
    for (const auto* r : v)
        if (r->origin.x == m->m_nLoc[0].x) out.push_back(r);
    return out;
}

}  // namespace

// Position 0 is middle C under either clef, and the clef decides its height: one ledger below the
// treble staff at 40, one above the bass staff at -8.
TEST(DrawingTest, MiddleCNoteheadAndLedgersInTrebleAndBass) {
    auto score = MakeScore(2);
    SetClef(score->GetMeasure(1), 0, Clef::Bass);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Quarter, 0);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto heads = dc.Glyphs(glyph::kBlack);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0]->args[1], 40 - kG);
    EXPECT_EQ(heads[1]->args[1], -8 - kG);
    // Ledger segments from the note to the middle line, 16 wide around the head.
    std::vector<int> treble, bass;
    for (const auto* r : dc.Ops("line")) {
        // The width of 16 leaves out the staff lines; origin x 24 is the first measure.
        if (r->args[2] - r->args[0] != 16) continue;
        (r->origin.x == 24 ? treble : bass).push_back(r->args[1]);
    }
    // The segments run from the note inwards in steps of 8 and stop at the middle line, so some of
    // them lie on staff lines: 32, 24 and 16 here.
    EXPECT_EQ(treble, (std::vector<int>{40, 32, 24, 16}));
    EXPECT_EQ(bass, (std::vector<int>{-8, 0, 8, 16}));
}

TEST(DrawingTest, ClefsSitOnTheirLines) {
    struct Case {
        // k is the height of the line the clef names: 24 for the treble clef's G line, 8 for the
        // bass clef's F line. The C clefs share one glyph and differ in k alone.
        int clef, glyph, k;
    };
    for (const Case& c :
         {Case{Clef::Treble, '&', 24}, Case{Clef::Bass, '?', 8}, Case{Clef::Alto, 'B', 16},
          Case{Clef::Tenor, 'B', 8}, Case{Clef::Soprano, 'B', 32}, Case{Clef::BaritoneC, 'B', 0},
          Case{Clef::BaritoneF, '?', 16}, Case{Clef::Percussion, 214, 16}}) {
        SCOPED_TRACE(c.clef);
        auto score = MakeScore(1);
        SetClef(score->GetMeasure(0), 0, c.clef);
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        auto clefs = dc.Glyphs(c.glyph);
        ASSERT_EQ(clefs.size(), 1u);
        EXPECT_EQ(clefs[0]->args[0], 4);
        EXPECT_EQ(clefs[0]->args[1], c.k - kG);
    }
}

TEST(DrawingTest, RepeatedClefIsNotDrawnAgain) {
    auto score = MakeScore(3);
    SetClef(score->GetMeasure(2), 0, Clef::Bass);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    // The first measure draws the treble clef, the second has the same clef and draws none, and
    // the third draws its bass clef.
    EXPECT_EQ(dc.Glyphs('&').size(), 1u);
    EXPECT_EQ(dc.Glyphs('?').size(), 1u);
}

TEST(DrawingTest, ThirtySecondWithStemUpGetsThreeFlags) {
    auto score = MakeScore(1);
    CNote* n = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::ThirtySecond, 0);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto first = dc.Glyphs(glyph::kFirstFlagUp);
    auto more = dc.Glyphs(glyph::kFlagUp);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(more.size(), 2u);
    // The stem stands at the right edge of the 8 wide head. The first flag starts one pixel to its
    // left, and the others follow 8 apart from the stem's end towards the head.
    const int x = n->m_Loc.x + 8;
    const int y = n->m_Loc.y - 28 - kG;  // stem end of middle C
    EXPECT_EQ(first[0]->args, (std::vector<int>{x - 1, y}));
    EXPECT_EQ(more[0]->args, (std::vector<int>{x, y + 8}));
    EXPECT_EQ(more[1]->args, (std::vector<int>{x, y + 16}));
}

TEST(DrawingTest, FlagsByValueAndDirection) {
    struct Case {
        // Position 0 gives a stem up, position -10, on the top line in treble, a stem down. The
        // four counts are the expected glyphs of each kind.
        int value, pos;
        int firstUp, up, firstDown, down;
    };
    // A single flag uses the plain flag glyph. The first-flag glyph comes in from two flags on, so
    // a sixteenth draws one of each and an eighth no first flag.
    for (const Case& c :
         {Case{NoteValue::Eighth, 0, 0, 1, 0, 0}, Case{NoteValue::Sixteenth, 0, 1, 1, 0, 0},
          Case{NoteValue::Eighth, -10, 0, 0, 0, 1}, Case{NoteValue::Sixteenth, -10, 0, 0, 1, 1},
          Case{NoteValue::Quarter, 0, 0, 0, 0, 0}}) {
        SCOPED_TRACE(c.value * 100 + c.pos);
        auto score = MakeScore(1);
        AddTestNote(score->GetMeasure(0), 0, 0, c.value, c.pos);
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        EXPECT_EQ(static_cast<int>(dc.Glyphs(glyph::kFirstFlagUp).size()), c.firstUp);
        EXPECT_EQ(static_cast<int>(dc.Glyphs(glyph::kFlagUp).size()), c.up);
        EXPECT_EQ(static_cast<int>(dc.Glyphs(glyph::kFirstFlagDown).size()), c.firstDown);
        EXPECT_EQ(static_cast<int>(dc.Glyphs(glyph::kFlagDown).size()), c.down);
    }
}

TEST(DrawingTest, NoteheadAndRestGlyphsByValue) {
    struct Case {
        int value, glyph;
    };
    // Codes 4 and 9 share one head, and whole and half rests share one glyph, so the glyph alone
    // does not identify the value.
    for (const Case& c :
         {Case{1, 221}, Case{2, 'w'}, Case{3, 250}, Case{4, 207}, Case{9, 207},
          Case{NoteValue::Rest(NoteValue::Breve), 227},
          Case{NoteValue::Rest(NoteValue::Whole), 238}, Case{NoteValue::Rest(NoteValue::Half), 238},
          Case{NoteValue::Rest(NoteValue::Quarter), 206},
          Case{NoteValue::Rest(NoteValue::Eighth), 228},
          Case{NoteValue::Rest(NoteValue::Sixteenth), 197},
          Case{NoteValue::Rest(NoteValue::ThirtySecond), 168},
          Case{NoteValue::Rest(NoteValue::SixtyFourth), 244},
          Case{NoteValue::Rest(NoteValue::HundredTwentyEighth), 229}}) {
        SCOPED_TRACE(c.value);
        auto score = MakeScore(1);
        score->GetMeasure(0)->m_Meter.m_nBeatValue[4] = 1920;  // room for a breve
        score->GetMeasure(0)->m_Meter.m_nBeatValue[5] = 1920;
        AddTestNote(score->GetMeasure(0), 0, 0, c.value, 0);
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        EXPECT_EQ(dc.Glyphs(c.glyph).size(), 1u);
    }
}

TEST(DrawingTest, WholeRestHangsAStepAboveTheHalfRest) {
    auto score = MakeScore(2);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Rest(NoteValue::Whole), 0);
    AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Rest(NoteValue::Half), 0);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto rests = dc.Glyphs(238);
    ASSERT_EQ(rests.size(), 2u);
    // Glyph 238 serves both rests, so the 4 pixels between 12 and 16, one step, are all that tells
    // them apart.
    EXPECT_EQ(rests[0]->args[1], 12 - kG);
    EXPECT_EQ(rests[1]->args[1], 16 - kG);
}

TEST(DrawingTest, KeyChangeToNoneDrawsNaturalsAtThePreviousPlaces) {
    auto score = MakeScore(3);
    score->GetMeasure(0)->GetStaff(0)->m_Key.m_nKey = KeySignature::Sharps(3);  // three sharps
    // Cancelling a key needs the key before it: this measure has no accidentals of its own, and
    // the places of its naturals come from the three sharps of the first measure.
    score->GetMeasure(1)->GetStaff(0)->m_Key.m_nKey = KeySignature::None;
    score->GetMeasure(2)->GetStaff(0)->m_Key.m_nKey = KeySignature::Flats(2);  // two flats
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto sharps = dc.Glyphs('#');
    ASSERT_EQ(sharps.size(), 3u);
    auto naturals = dc.Glyphs('n');
    ASSERT_EQ(naturals.size(), 3u);
    // Steps count down from the top line: F on it at y 0, C three steps lower at 12, G one step
    // above at -4.
    const int steps[] = {0, 3, -1};
    for (int i = 0; i < 3; ++i) {
        // The origin shows that the naturals stand in the measure where the key ends, not in the
        // one that had the sharps.
        EXPECT_EQ(naturals[i]->origin.x, score->GetMeasure(1)->m_nLoc[0].x);
        EXPECT_EQ(naturals[i]->args[1], 4 * steps[i] - kG);
        EXPECT_EQ(naturals[i]->args[1], sharps[i]->args[1]);
    }
    // Naturals start at margin 4 + 2 and advance by width 8 + 2; the margin ends after them.
    EXPECT_EQ(naturals[0]->args[0], 6);
    // Two advances of 10 after the first natural at 6 give 26.
    EXPECT_EQ(naturals[2]->args[0], 26);
    // The sum is 52, against 12 for a measure that draws no signature. A natural more or less, or
    // a change in their spacing, moves the notes of the measure.
    EXPECT_EQ(score->GetMeasure(1)->GetStaff(0)->m_nLeftMargin, 26 + 8 + 8 + 2 + 8);
    // A change from none to two flats draws the flats only.
    auto flats = dc.Glyphs('b');
    ASSERT_EQ(flats.size(), 2u);
    // B lies on the middle line at 16, and E three steps higher at 16 - 12 = 4.
    EXPECT_EQ(flats[0]->args[1], 16 - kG);
    EXPECT_EQ(flats[1]->args[1], 4 - kG);
}

TEST(DrawingTest, KeySignatureRowsFollowTheClef) {
    auto score = MakeScore(1);
    SetClef(score->GetMeasure(0), 0, Clef::Bass);
    score->GetMeasure(0)->GetStaff(0)->m_Key.m_nKey = KeySignature::Flats(3);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto flats = dc.Glyphs('b');
    ASSERT_EQ(flats.size(), 3u);
    // B, E and A lie two steps lower under the bass clef than under the treble clef, so each
    // height is 8 more: B is at 24 here, and at 16 in treble.
    EXPECT_EQ(flats[0]->args[1], 24 - kG);
    EXPECT_EQ(flats[1]->args[1], 12 - kG);
    EXPECT_EQ(flats[2]->args[1], 28 - kG);
}

TEST(DrawingTest, MeterIsDrawnOnlyWhereItChanges) {
    auto score = MakeScore(3);
    CMeter& m3 = score->GetMeasure(2)->m_Meter;
    m3.m_nUpper = 3;
    // A beat of length 0 drops out, which leaves three beats to match the upper number. The beat
    // starts have to be recomputed after that.
    m3.m_nBeatValue[3] = 0;
    m3.ComputeBeatStarts();
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto fours = dc.Texts("4");
    ASSERT_EQ(fours.size(), 3u);  // 4/4 in the first measure, the lower 4 of 3/4
    // The middle measure repeats 4/4 and must contribute none of the fours.
    EXPECT_TRUE(InMeasureOnly(fours, score->GetMeasure(1)).empty());
    EXPECT_EQ(dc.Texts("3").size(), 1u);
    // Centred on the column after the margin, on the second and fourth lines.
    EXPECT_EQ(fours[0]->nAlign, kAlignCenter);
    EXPECT_EQ(fours[0]->args, (std::vector<int>{28 + 5, 8 - kG}));
    EXPECT_EQ(fours[1]->args, (std::vector<int>{28 + 5, 24 - kG}));
    // The unchanged meter adds no margin.
    EXPECT_EQ(score->GetMeasure(1)->GetStaff(0)->m_nLeftMargin, 12);
    // The meter's column adds 10 to the plain margin of 12, which fits the digits being centred 5
    // after the margin.
    EXPECT_EQ(score->GetMeasure(2)->GetStaff(0)->m_nLeftMargin, 22);
}

TEST(DrawingTest, LockedNotesAreRedInEveryLayerState) {
    auto score = MakeScore(1);
    CNote* locked = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    locked->m_bLocked = 1;
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    // Both notes are in the first layer, so making the second one current turns both inactive, and
    // red has to win over the grey for the locked one.
    score->m_nCurrentLayer = 1;  // layer 1 inactive
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto heads = dc.Glyphs(glyph::kBlack);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0]->crText, RGB(255, 0, 0));
    EXPECT_EQ(heads[1]->crText, RGB(147, 147, 147));  // the inactive grey, made readable
    score->m_nCurrentLayer = 0;
    // The canvas goes on collecting, so without clearing it the indexes 0 and 1 below would still
    // find the heads of the first drawing.
    dc.Clear();
    DrawAll(*score, dc);
    EXPECT_EQ(dc.Glyphs(glyph::kBlack)[0]->crText, RGB(255, 0, 0));
    EXPECT_EQ(dc.Glyphs(glyph::kBlack)[1]->crText, RGB(0, 0, 0));
}

TEST(DrawingTest, StaffColoursForTheCurrentStaff) {
    auto score = MakeScore(1, 2);
    score->m_Colors[CColorSet::kActiveStaff] = RGB(0, 0, 200);
    score->m_Colors[CColorSet::kLines] = RGB(10, 10, 10);
    AddTestNote(score->GetMeasure(0), 1, 0, NoteValue::Quarter, 0);
    score->RecalcLayout();
    // The cursor goes to the second of the two staffs, which makes that one the current staff.
    score->m_Cursor.SetCursor(0, 1, 0);
    CRecordingCanvas dc;
    LayOutAndDraw(*score, dc, 0, 0);
    int active = 0, normal = 0;
    // Lines from 0 to 250 span the whole measure, so ledger segments and stems are not counted.
    // Each staff adds five.
    for (const auto* r : dc.Ops("line"))
        if (r->args[0] == 0 && r->args[2] == 250)
            (r->pen.crColor == RGB(0, 0, 200) ? active : normal)++;
    EXPECT_EQ(active, 5);
    EXPECT_EQ(normal, 5);
    // Clefs stay in the lines colour on the current staff too.
    for (const auto* r : dc.Glyphs('&')) EXPECT_EQ(r->crText, RGB(10, 10, 10));
}

TEST(DrawingTest, HiddenLinesStillGetLedgerSegments) {
    auto score = MakeScore(1);
    CStaff* st = score->GetMeasure(0)->GetStaff(0);
    // Just the middle line stays visible.
    for (int i = 0; i < 5; ++i) st->m_bLines[i] = i == 2;
    CNote* n =
        AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, -12);  // A5, one ledger above
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    std::vector<int> staffLines, ledgers;
    for (const auto* r : dc.Ops("line")) {
        if (r->args[0] == 0 && r->args[2] == 250) staffLines.push_back(r->args[1]);
        // A segment reaches 4 pixels past the 8 wide head on both sides, from x - 4 to x + 12.
        if (r->args[0] == n->m_Loc.x - 4 && r->args[2] == n->m_Loc.x + 12)
            ledgers.push_back(r->args[1]);
    }
    EXPECT_EQ(staffLines, (std::vector<int>{16}));
    // Besides the ledger above the staff at -8, segments stand in for the hidden lines at 0 and 8,
    // so the height of the note can still be read.
    EXPECT_EQ(ledgers, (std::vector<int>{-8, 0, 8, 16}));
}

TEST(DrawingTest, AccidentalsShowOnChangeAndShiftInChords) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    CNote* sharp = AddTestNote(m, 0, 0, NoteValue::Eighth, -3, 0, 0, 1);    // F#4
    AddTestNote(m, 0, 0, NoteValue::Eighth, -3, 0, 0, 1);                   // F#4 again: no sign
    CNote* natural = AddTestNote(m, 0, 0, NoteValue::Eighth, -3, 0, 0, 0);  // F4: natural
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto sharps = dc.Glyphs('#');
    // Whether a sign is drawn depends on the notes before it in the measure: the first F sharp
    // shows one, its repetition does not, and the F after them needs a natural to cancel it.
    ASSERT_EQ(sharps.size(), 1u);
    // The sign starts 9 to the left of its head.
    EXPECT_EQ(sharps[0]->args[0], sharp->m_Loc.x - 9);
    auto naturals = dc.Glyphs('n');
    ASSERT_EQ(naturals.size(), 1u);
    EXPECT_EQ(naturals[0]->args[0], natural->m_Loc.x - 9);
}

TEST(DrawingTest, BeamsWithLevelsAndPartialBeams) {
    auto score = MakeScore(1);
    CMeasure* m = score->GetMeasure(0);
    AddTestNote(m, 0, 0, NoteValue::Eighth, 0);     // eighth
    AddTestNote(m, 0, 0, NoteValue::Sixteenth, 0);  // 16th
    AddTestNote(m, 0, 0, NoteValue::Sixteenth, 0);  // 16th: together one beat
    AddTestNote(m, 0, 0, NoteValue::Eighth, 0, 1);  // dotted eighth
    AddTestNote(m, 0, 0, NoteValue::Sixteenth, 0);  // 16th
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    std::vector<const CCanvasRecord*> beams;
    for (const auto* r : dc.Ops("line"))
        if (r->pen.nWidth == 4) beams.push_back(r);
    // Beat 1: level 5 over all three, level 6 over the two 16ths; beat 2: level 5, a left stub.
    ASSERT_EQ(beams.size(), 4u);
    EXPECT_EQ(beams[0]->args[1], beams[0]->args[3]);  // flat (equal notes)
    // The second level lies 6 below the first, towards the heads, because the stems go up.
    EXPECT_EQ(beams[1]->args[1], beams[0]->args[1] + 6);
    // Square caps lengthen a line by half the pen width at each end. The stub is therefore drawn 6
    // - 4 = 2 long and shows as 6.
    EXPECT_EQ(beams[3]->args[2] - beams[3]->args[0], 6 - 4);
    EXPECT_EQ(beams[0]->pen.nCap, EPenCap::Square);
    // Notes joined by a beam must not get flags as well.
    EXPECT_TRUE(dc.Glyphs(glyph::kFlagUp).empty());
}

TEST(DrawingTest, TiesGoAwayFromStemsAndToTheNextChord) {
    auto score = MakeScore(2);
    CNote* a = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 0);
    a->m_nTie = Tie::Start;
    CNote* b = AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Half, 0);
    b->m_nTie = Tie::Start;  // into the next measure: ends at the measure's edge
    CNote* c =
        AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Quarter, -10);  // stems down, above
    c->m_nTie = Tie::Start;
    AddTestNote(score->GetMeasure(1), 0, 0, NoteValue::Quarter, -10);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto arcs = dc.Ops("arc");
    ASSERT_EQ(arcs.size(), 3u);
    // An arc's first four numbers are its box, 8 high, and the last four its two end points at
    // half that height. For a tie below, y is the top of the box.
    const int y = a->m_Loc.y;
    // Stems up: below, from x + 9 to the next chord.
    EXPECT_EQ(arcs[0]->args, (std::vector<int>{a->m_Loc.x + 9, y, b->m_Loc.x, y + 8, a->m_Loc.x + 9,
                                               y + 4, b->m_Loc.x, y + 4}));
    // The measure is 250 wide, so 249 is its last column.
    EXPECT_EQ(arcs[1]->args[2], 249);
    // Stems down: above, starting 8 further right.
    const int cy = c->m_Loc.y;
    EXPECT_EQ(arcs[2]->args[0], c->m_Loc.x + 9);
    // Above the head the box lies on the other side of the note's position, from cy - 8 on.
    EXPECT_EQ(arcs[2]->args[1], cy - 8);
    EXPECT_EQ(arcs[2]->args[4], arcs[2]->args[2]);  // runs from the end back to the start
}

TEST(DrawingTest, TupletBracketAndNumber) {
    auto score = MakeScore(1);
    for (int i = 0; i < 3; ++i) AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Eighth, 0, 0, 3);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto threes = dc.Texts("3");
    // The number appears once for the whole group, not once for each of its three notes.
    ASSERT_EQ(threes.size(), 1u);
    EXPECT_EQ(threes[0]->font.strFace, kSansSerifFace);
    EXPECT_EQ(threes[0]->nAlign, kAlignCenter);
    int bracket = 0;
    for (const auto* r : dc.Ops("line"))
        if (r->pen.nCap == EPenCap::Flat) ++bracket;
    EXPECT_EQ(bracket, 4);  // hook and half on each side of the number
}

TEST(DrawingTest, BarlinesAndRepeatDots) {
    struct Case {
        int code, thin, thick, dots;
    };
    for (const Case& c :
         {Case{0, 0, 0, 0}, Case{1, 1, 0, 0}, Case{2, 2, 0, 0}, Case{3, 1, 1, 0}, Case{4, 1, 0, 0},
          Case{5, 1, 1, 2}, Case{6, 1, 1, 2}, Case{7, 2, 2, 4}, Case{42, 0, 0, 0}}) {
        SCOPED_TRACE(c.code);
        auto score = MakeScore(1);
        score->GetMeasure(0)->m_Barline.m_nBarline = c.code;
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        int thin = 0, thick = 0;
        for (const auto* r : dc.Ops("line")) {
            // Barlines are the vertical lines here: the score has no notes, so there are no stems
            // to confuse with them.
            if (r->args[0] != r->args[2]) continue;
            (r->pen.nWidth == 3 ? thick : thin)++;
        }
        EXPECT_EQ(thin, c.thin);
        EXPECT_EQ(thick, c.thick);
        EXPECT_EQ(static_cast<int>(dc.Ops("ellipse").size()), c.dots);
    }
}

TEST(DrawingTest, OtherMusicFontDrawsCharacterZeroAndNoClefs) {
    auto score = MakeScore(1);
    score->m_strMusicFont = "Something Else";
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Quarter, 0);
    AddTestNote(score->GetMeasure(0), 0, 0, NoteValue::Rest(NoteValue::Quarter), 0);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    EXPECT_TRUE(dc.Glyphs('&').empty());
    int zeros = 0;
    for (const auto& r : dc.m_Records)
        if (r.strOp == "text" && r.strText == std::string(1, '\0')) ++zeros;
    // One comes from the notehead and one from the rest.
    EXPECT_EQ(zeros, 2);
}

TEST(DrawingTest, ALongTextBlockWrapsWithinTheSystemsRoom) {
    const std::string words =
        "Soprano and alto on one staff in A minor. The alto enters in "
        "measure 2. The first two soprano notes are given.";
    // The same block is drawn without a limit first and then with one, so a difference in line
    // count comes from the limit alone.
    for (const bool limited : {false, true}) {
        auto score = MakeScore(1);
        CMeasure* m = score->GetMeasure(0);
        auto* tb = new CTextBlock(m->m_pTextTrack.get(), 0, words);
        tb->m_bAutoLoc = 1;
        tb->m_bAutoSize = 1;
        tb->m_nEncl = 1;
        m->m_pTextTrack->InsertByTime(tb);
        CRecordingCanvas dc;
        // Layout and drawing are run separately here because the limit is set on the drawer in
        // between.
        CScoreLayoutPass(dc, *score, true).LayOut(0, 0);
        // The limit is an absolute position 200 right of the measure's left edge. Record
        // coordinates are relative to the origin, which is why the check below adds m_nLoc[0].x
        // back.
        const int right = m->m_nLoc[0].x + 200;
        CScoreDrawer drawer(dc, *score);
        if (limited) drawer.SetTextRight(right);
        drawer.DrawScore(0, 0);
        std::string drawn;
        int lines = 0;
        for (const auto& r : dc.m_Records)
            if (r.strOp == "text" && r.strText.find("o") != std::string::npos &&
                r.font.strFace == kArialFace && r.font.nHeight == FontHeight(10, 96)) {
                ++lines;
                // Joining the lines with single spaces gives back the original text only if the
                // breaks fall at spaces and no word is lost or repeated.
                drawn += (drawn.empty() ? "" : " ") + r.strText;
                if (limited) {
                    EXPECT_LE(m->m_nLoc[0].x + r.args[0] + dc.GetTextExtent(r.strText).cx, right)
                        << r.strText;
                }
            }
        // Every word is drawn, on one line without a limit, on several within it.
        EXPECT_EQ(drawn, words);
        if (limited) {
            EXPECT_GT(lines, 2);
        } else {
            EXPECT_EQ(lines, 1);
        }
        // The frame goes round all the lines.
        auto frames = dc.Ops("rect");
        ASSERT_FALSE(frames.empty());
        if (limited) {
            // The last rectangle is taken as the frame; it must be higher than three lines of 10.
            EXPECT_GT(frames.back()->args[3] - frames.back()->args[1], 3 * 10);
        }
    }
}

TEST(DrawingTest, TempoTextAndMidiMarks) {
    auto score = MakeScore(2);
    CMeasure* m = score->GetMeasure(1);
    // The mark stands at time 960, the same time as the "rit." block, so the two compete for one
    // place.
    m->m_pTempoTrack->InsertByTime(new CTempo(m->m_pTempoTrack.get(), {}, 960, 96, 4));
    auto* tb = new CTextBlock(m->m_pTextTrack.get(), 0, "Allegro");
    tb->m_bAutoLoc = 1;
    tb->m_bAutoSize = 1;
    tb->m_nEncl = 3;
    m->m_pTextTrack->InsertByTime(tb);
    // A second text block where the tempo mark stands.
    auto* rit = new CTextBlock(m->m_pTextTrack.get(), 960, "rit.");
    m->m_pTextTrack->InsertByTime(rit);
    // Both events are control changes at time 0, for controllers 64 and 99, so their order rests
    // on insertion alone.
    m->m_pMidiTrack->InsertByTime(new CMidiEvent(m->m_pMidiTrack.get(), {}, 0, 0xB0, 64, 127, 0));
    m->m_pMidiTrack->InsertByTime(new CMidiEvent(m->m_pMidiTrack.get(), {}, 0, 0xB0, 99, 1, 0));
    score->m_Colors[CColorSet::kTempo] = RGB(1, 2, 3);
    CRecordingCanvas dc;
    DrawAll(*score, dc);
    auto tempo = dc.Texts("T: 96");
    ASSERT_EQ(tempo.size(), 1u);
    // Time 960 falls at x 131, and the "rit." block must get the same x below.
    EXPECT_EQ(tempo[0]->args, (std::vector<int>{131, -36}));
    EXPECT_EQ(tempo[0]->crText, RGB(1, 2, 3));
    EXPECT_EQ(tempo[0]->font, (CFontSpec{kArialFace, -10}));
    auto text = dc.Texts("Allegro");
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->args, (std::vector<int>{14, -36}));
    // The text at the tempo mark's time stands above it, clear of its line.
    auto over = dc.Texts("rit.");
    ASSERT_EQ(over.size(), 1u);
    EXPECT_EQ(over[0]->args[0], 131);
    // The bottom of "rit." may reach -36 but not pass it, since the tempo text begins there.
    EXPECT_LE(over[0]->args[1] + dc.GetTextExtent("rit.").cy, -36);
    auto fills = dc.Ops("fill");
    // Enclosure 3 is set on the "Allegro" block alone, and it brings the one filled area, whose
    // colour is the fifth argument.
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->args[4], static_cast<int>(RGB(176, 176, 176)));
    auto icons = dc.Ops("icon");
    ASSERT_EQ(icons.size(), 2u);
    // The later insertion at the same time stands first: controller 99 gets the volume icon.
    EXPECT_EQ(icons[0]->args, (std::vector<int>{10, -24, 172}));
    // Controller 64 went in first and therefore comes second.
    EXPECT_EQ(icons[1]->args[2], 175);
}

TEST(DrawingTest, TheInactiveLayerStaysReadableOnItsBackground) {
    struct Case {
        const char* name;
        // By the usual luminance formula for contrast, pale grey 192 on white has about 1.8 to 1
        // and the drawn 147 about 3.1. Grey 40 on black has about 1.4, and the drawn 91 about 3.1.
        // The blue is far above that and stays as it is.
        COLORREF inactive, background, drawn;
    };
    const Case cases[] = {
        {"the default pale grey on white is darkened", RGB(192, 192, 192), RGB(255, 255, 255),
         RGB(147, 147, 147)},
        {"a colour that stands out is kept", RGB(0, 0, 200), RGB(255, 255, 255), RGB(0, 0, 200)},
        {"a dark grey on black is lightened", RGB(40, 40, 40), RGB(0, 0, 0), RGB(91, 91, 91)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto score = MakeScore(1);
        AddTestNote(score->GetMeasure(0), 0, 1, NoteValue::Quarter, 0);  // layer 2
        score->m_Colors[CColorSet::kInactiveNotes2] = c.inactive;
        score->m_Colors[CColorSet::kBackground] = c.background;
        // With the first layer current, the note in the second one takes its colour from
        // kInactiveNotes2.
        score->m_nCurrentLayer = 0;
        CRecordingCanvas dc;
        DrawAll(*score, dc);
        auto heads = dc.Glyphs(glyph::kBlack);
        ASSERT_EQ(heads.size(), 1u);
        EXPECT_EQ(heads[0]->crText, c.drawn);
    }
}
