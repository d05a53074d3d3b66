// Note encodings: durations, pitches, MIDI spelling, track order, times and ties.
#include <gtest/gtest.h>

#include "notation/EditAction.h"
#include "tests/support/ScoreBuilder.h"

TEST(NoteDuration, ValuesTupletsAndDots) {
    struct Case {
        int value, tuplet, dots, ticks;
    };
    const Case cases[] = {
        {NoteValue::Breve, 0, 0, 3840},
        {NoteValue::Whole, 0, 0, 1920},
        {NoteValue::Quarter, 0, 0, 480},
        {NoteValue::HundredTwentyEighth, 0, 0, 15},
        {NoteValue::Rest(NoteValue::Quarter), 0, 0, 480},
        {NoteValue::Rest(NoteValue::HundredTwentyEighth), 0, 0, 15},
        {NoteValue::Quarter, 2, 0, 720},
        {NoteValue::Eighth, 2, 0, 360},
        {NoteValue::Quarter, 3, 0, 320},
        {NoteValue::Eighth, 3, 0, 160},
        {NoteValue::Sixteenth, 3, 0, 80},
        {NoteValue::ThirtySecond, 3, 0, 40},
        {NoteValue::Quarter, 4, 0, 360},
        {NoteValue::ThirtySecond, 4, 0, 45},
        {NoteValue::Quarter, 5, 0, 384},
        {NoteValue::Sixteenth, 5, 0, 96},
        {NoteValue::Quarter, 6, 0, 320},
        {NoteValue::Quarter, 7, 0, 548},
        {NoteValue::Eighth, 7, 0, 274},
        {NoteValue::Sixteenth, 7, 0, 137},
        {NoteValue::ThirtySecond, 7, 0, 68},
        {NoteValue::SixtyFourth, 4, 0, 22},
        {NoteValue::HundredTwentyEighth, 7, 0, 17},
        {NoteValue::Quarter, 0, 1, 720},
        {NoteValue::Quarter, 0, 2, 840},
        {NoteValue::Quarter, 0, 3, 920},
        {NoteValue::Eighth, 3, 1, 240},
        {NoteValue::Half, 0, 3, 1840},
        // Codes outside the table last nothing instead of shifting by a negative amount.
        {0, 0, 0, 0},
        {10, 0, 0, 0},
        {25, 0, 0, 0},
        {-3, 0, 0, 0},
        {4, 9, 0, 480},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNote::Duration(c.value, c.tuplet, c.dots), c.ticks)
            << "value " << c.value << " tuplet " << c.tuplet << " dots " << c.dots;
}

TEST(NotePitch, NaturalPitchOfPositions) {
    const int expected[15] = {72, 71, 69, 67, 65, 64, 62, 60, 59, 57, 55, 53, 52, 50, 48};
    for (int pos = -7; pos <= 7; ++pos)
        EXPECT_EQ(CNote::NaturalPitch(pos), expected[pos + 7]) << pos;
    EXPECT_EQ(CNote::NaturalPitch(14), 36);
    EXPECT_EQ(CNote::NaturalPitch(-14), 84);
}

TEST(NotePitch, KeySignaturesAndChromaticStatus) {
    struct Case {
        int key, pos, chrom, midi, acc;
    };
    const Case cases[] = {
        {KeySignature::Sharps(2), -3, 0, 66, Accidental::Sharp},  // F in D major
        {KeySignature::Sharps(2), -3, 1, 67,
         Accidental::DoubleSharp},  // and a sharp added by the student
        {KeySignature::Sharps(2), 4, 0, 54,
         Accidental::Sharp},  // F below middle C, same letter an octave down
        {KeySignature::Sharps(2), 0, 0, 61, Accidental::Sharp},    // C sharp in D major
        {KeySignature::Sharps(1), 0, 0, 60, Accidental::Natural},  // G major leaves C alone
        {KeySignature::Flats(3), 1, 0, 58, Accidental::Flat},      // B flat
        {KeySignature::Flats(3), -2, 0, 63, Accidental::Flat},     // E flat
        {KeySignature::Flats(3), 2, 0, 56, Accidental::Flat},      // A flat
        {KeySignature::Flats(3), -1, 0, 62,
         Accidental::Natural},  // D is not flattened with three flats
        {KeySignature::Flats(3), 2, 1, 57, Accidental::Natural},  // A natural in E-flat major
        {KeySignature::Flats(7), -3, 0, 64, Accidental::Flat},    // F flat with seven flats
        {KeySignature::Sharps(7), 1, 0, 60, Accidental::Sharp},   // B sharp with seven sharps
        {10, -3, 0, 65, Accidental::Natural},                     // code 10 is like 0
        {KeySignature::None, 0, -2, 58, Accidental::DoubleFlat},  // double flat
    };
    for (const Case& c : cases) {
        CNote n(nullptr, 0, NoteValue::Quarter, c.pos, 0);
        n.m_nChromStat = static_cast<int16_t>(c.chrom);
        n.RestorePitch(c.key);
        EXPECT_EQ(n.m_nMidiVal, c.midi) << "key " << c.key << " pos " << c.pos;
        EXPECT_EQ(n.m_nAcc, c.acc) << "key " << c.key << " pos " << c.pos;
    }
}

TEST(NotePitch, MidiEntrySpelling) {
    struct Case {
        int midi, key, pos, acc, chrom;
    };
    const Case cases[] = {
        {61, KeySignature::None, 0, Accidental::Sharp, 1},
        {61, KeySignature::Flats(3), -1, Accidental::Flat, -1},
        {47, KeySignature::None, 8, Accidental::Natural, 0},
        {60, KeySignature::None, 0, Accidental::Natural, 0},
        {72, KeySignature::None, -7, Accidental::Natural, 0},
        {66, KeySignature::Sharps(2), -3, Accidental::Sharp, 0},
        {65, KeySignature::Sharps(2), -3, Accidental::Natural, -1},
        {70, KeySignature::Sharps(3), -5, Accidental::Sharp, 1},
        {70, KeySignature::Flats(2), -6, Accidental::Flat, 0},
        {59, KeySignature::Sharps(1), 1, Accidental::Natural, 0},
        {48, KeySignature::Flats(1), 7, Accidental::Natural, 0},
        {127, KeySignature::None, -39, Accidental::Natural, 0},
        {0, KeySignature::None, 35, Accidental::Natural, 0},
    };
    for (const Case& c : cases) {
        CNote n(nullptr, 0, NoteValue::Quarter, 0, 0);
        n.SetFromMidiEntry(c.midi, c.key);
        EXPECT_EQ(n.m_nPos, c.pos) << "midi " << c.midi << " key " << c.key;
        EXPECT_EQ(n.m_nAcc, c.acc) << "midi " << c.midi << " key " << c.key;
        EXPECT_EQ(n.m_nChromStat, c.chrom) << "midi " << c.midi << " key " << c.key;
        EXPECT_EQ(n.m_nMidiVal, c.midi);
    }
}

TEST(NoteTrack, InsertSortedResultsAndChordRhythm) {
    CNoteTrack t(nullptr, 0);
    auto make = [&](int time, int value, int pos) {
        auto* n = new CNote(&t, time, value, pos, 0);
        n->ComputeDuration();
        n->SetNaturalPitch();
        return n;
    };
    EXPECT_EQ(t.InsertSorted(make(0, NoteValue::Half, 0)), kInsertOnly);
    EXPECT_EQ(t.InsertSorted(make(960, NoteValue::Quarter, 0)), kInsertAppend);
    // Joins the half-note chord at 0 and takes its rhythm whatever its own value.
    CNote* joined = make(0, NoteValue::Eighth, -2);
    EXPECT_EQ(t.InsertSorted(joined), kInsertChord);
    EXPECT_EQ(joined->m_nValue, NoteValue::Half);
    EXPECT_EQ(joined->m_nDuration, 960);
    // Before the chord at 960 at a new time.
    EXPECT_EQ(t.InsertSorted(make(480, NoteValue::Quarter, 0)), kInsertBefore);
    // Lowest in the chord at 960 (largest position): goes after the existing note.
    EXPECT_EQ(t.InsertSorted(make(960, NoteValue::Quarter, 3)), kInsertChord);
    std::vector<int> positions;
    for (CNote* n : t.ElementsAs<CNote>()) positions.push_back(n->m_nPos);
    // Within a chord lower notes (larger positions) come first.
    EXPECT_EQ(positions, (std::vector<int>{0, -2, 0, 3, 0}));
}

TEST(NoteTrack, RecalcLayoutMakesTimesGaplessAndSortsChords) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score);
    CNoteTrack* t = m->GetStaff(0)->GetLayer(0);
    AddTestNote(m, 0, 0, NoteValue::Quarter, 0);   // C at 0
    AddTestNote(m, 0, 0, NoteValue::Half, -1);     // D half at 480
    AddTestNote(m, 0, 0, NoteValue::Quarter, -2);  // E at 1440
    // Remove the first chord: later chords move earlier by its duration.
    CNote* first = t->ElementsAs<CNote>()[0];
    t->Remove(first);
    delete first;
    t->RecalcLayout();
    auto notes = t->ElementsAs<CNote>();
    EXPECT_EQ(notes[0]->m_nAbsTime, 0);
    EXPECT_EQ(notes[1]->m_nAbsTime, 960);

    // A chord stored out of pitch order is sorted by MIDI value.
    notes[1]->m_nAbsTime = 0;
    notes[1]->m_nDuration = 960;
    t->RecalcLayout();
    notes = t->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_LT(notes[0]->m_nMidiVal, notes[1]->m_nMidiVal);
    EXPECT_EQ(notes[0]->m_nAbsTime, notes[1]->m_nAbsTime);
}

TEST(NoteTrack, TiesAreNormalisedWithinAndAcrossMeasures) {
    CMusicDoc score;
    CMeasure* m0 = AddTestMeasure(score);
    CMeasure* m1 = AddTestMeasure(score);
    score.RecalcLayout();
    CNote* a = AddTestNote(m0, 0, 0, NoteValue::Half, 0);
    CNote* b = AddTestNote(m0, 0, 0, NoteValue::Half, 0);
    CNote* c = AddTestNote(m1, 0, 0, NoteValue::Whole, 0);
    CNote* d = AddTestNote(m1, 0, 0, NoteValue::Whole, 0);
    a->m_nTie = Tie::Start;
    b->m_nTie = Tie::Start;  // tied from a and into the next measure: becomes Middle
    c->m_nTie = Tie::None;   // tied from b across the barline: becomes End
    d->m_nTie = Tie::End;    // its predecessor c only ends a tie: becomes None
    m0->GetStaff(0)->GetLayer(0)->RecalcLayout();
    m1->GetStaff(0)->GetLayer(0)->RecalcLayout();
    EXPECT_EQ(a->m_nTie, Tie::Start);
    EXPECT_EQ(b->m_nTie, Tie::Middle);
    EXPECT_EQ(c->m_nTie, Tie::End);
    EXPECT_EQ(d->m_nTie, Tie::None);
    EXPECT_EQ(c->FindTiePredecessor(), b);
    EXPECT_EQ(b->FindTiePredecessor(), a);
    EXPECT_EQ(a->FindTiePredecessor(), nullptr);
}

TEST(NoteTrack, RemainingTimeFitsShiftAndFind) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score);
    CNoteTrack* t = m->GetStaff(0)->GetLayer(0);
    EXPECT_EQ(t->RemainingTime(), 1920);
    AddTestNote(m, 0, 0, NoteValue::Half, 0);
    AddTestNote(m, 0, 0, NoteValue::Quarter, 0);
    EXPECT_EQ(t->RemainingTime(), 480);
    CNote quarter(t, 1440, NoteValue::Quarter, 0, 0), half(t, 1440, NoteValue::Half, 0, 0),
        joining(t, 480, NoteValue::Whole, 0, 0);
    quarter.ComputeDuration();
    half.ComputeDuration();
    joining.ComputeDuration();
    EXPECT_TRUE(t->Fits(quarter));
    EXPECT_FALSE(t->Fits(half));
    EXPECT_TRUE(t->Fits(joining));  // joins an existing chord

    t->ShiftFrom(960, 100);
    EXPECT_EQ(t->ElementsAs<CNote>()[1]->m_nAbsTime, 1060);
    t->ShiftFrom(5, 100);  // no note at 5: nothing moves
    EXPECT_EQ(t->ElementsAs<CNote>()[1]->m_nAbsTime, 1060);

    CNoteTrack run(nullptr, 0);
    auto add = [&](int pos, bool locked) {
        auto* n = new CNote(&run, 0, NoteValue::Quarter, pos, 0);
        n->m_bLocked = locked;
        run.AddTail(n);
        return n;
    };
    CNote* l1 = add(0, true);
    CNote* l2 = add(0, true);
    EXPECT_EQ(run.FindNoteAt(0, 0), l2);  // only locked: the last of the run
    CNote* u = add(0, false);
    EXPECT_EQ(run.FindNoteAt(0, 0), u);  // the first unlocked one
    EXPECT_EQ(run.FindNoteAt(0, 3), nullptr);
    (void)l1;
}

namespace {
struct EntryFixture : ::testing::Test {
    CMusicDoc score;
    CScriptedPrompts prompts;
    CPromptsScope scope{&prompts};
    CMeasure* m0 = nullptr;

    void SetUp() override {
        m0 = AddTestMeasure(score);
        AddTestMeasure(score);
        score.RecalcLayout();
    }
    CNoteTrack* Track(int measure) { return score.GetMeasure(measure)->GetStaff(0)->GetLayer(0); }
    int Run(int id, int time, int value, int pos) {
        CEditAction a(id, &score.m_Cursor);
        a.m_nParam[0] = time;
        a.m_nParam[1] = value;
        a.m_nParam[2] = pos;
        a.m_nParam[3] = 0;
        return score.m_Cursor.m_pTrack->DoAction(a);
    }
    int EndTime(int measure) {
        POSITION p;
        CNote* n = Track(measure)->LastChord(p);
        return n ? n->m_nAbsTime + n->m_nDuration : 0;
    }
};
}  // namespace

TEST_F(EntryFixture, FourQuartersFillTheMeasureAndJumpOn) {
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Run(kActAddNote, EndTime(0), 4, -2), 1);
    EXPECT_EQ(Track(0)->GetCount(), 4u);
    EXPECT_EQ(score.m_Cursor.MeasureIndex(), 1);
    EXPECT_EQ(score.m_Cursor.m_nTime, 0);
    // Back in the full measure, a fifth note is refused with the message.
    score.m_Cursor.SetCursor(0, 0, 0);
    EXPECT_EQ(Run(kActAddNote, EndTime(0), 4, -2), 0);
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_EQ(prompts.m_Texts[0], "This note is too long to fit in this measure.");
    // Joining the chord at 960 still works in a full measure.
    EXPECT_EQ(Run(kActAddNoteToChord, 960, 2, 0), 1);
    EXPECT_EQ(Track(0)->GetCount(), 5u);
}

TEST_F(EntryFixture, FullLastMeasureAsksForANewMeasureOnlyWhenAllowed) {
    score.m_Cursor.SetCursor(1, 0, 0);
    score.m_bAutoAddMeasure = 0;
    Run(kActAddNote, 0, 2, 0);
    EXPECT_EQ(score.m_Cursor.m_nFollowUp, -1);
    EXPECT_EQ(score.m_Cursor.MeasureIndex(), 1);
    score.m_bAutoAddMeasure = 1;
    Run(kActAddNote, 0, 2, 0);  // joins the chord: no fullness test
    EXPECT_EQ(score.m_Cursor.m_nFollowUp, -1);
    score.m_Cursor.SetCursor(1, 0, 0);
    Track(1)->DeleteAll();
    Run(kActAddNote, 0, 2, 0);
    EXPECT_EQ(score.m_Cursor.m_nFollowUp, kActAddMeasure);
}

TEST_F(EntryFixture, InsertNoteMovesLaterChordsOrIsRefused) {
    Run(kActAddNote, 0, 3, 0);
    Run(kActAddNote, 960, 4, 0);
    score.m_Cursor.SetCursor(0, 0, 0);
    EXPECT_EQ(Run(kActInsertNote, 960, 4, -1), 1);
    auto notes = Track(0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_EQ(notes[1]->m_nPos, -1);
    EXPECT_EQ(notes[1]->m_nAbsTime, 960);
    EXPECT_EQ(notes[2]->m_nAbsTime, 1440);
    EXPECT_EQ(score.m_Cursor.m_nTime, 960);
    EXPECT_EQ(Run(kActInsertNote, 0, 4, 0), 0);
    EXPECT_EQ(prompts.m_Texts.back(), "The note is too long. It cannot be inserted.");
    EXPECT_EQ(Track(0)->GetCount(), 3u);
}

TEST_F(EntryFixture, MidiChordUsesTheKeyAndOnlyTheFirstNoteIsTested) {
    score.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey = KeySignature::Flats(3);
    CEditAction a(kActAddNote, &score.m_Cursor);
    a.m_nParam[0] = 0;
    a.m_nParam[1] = 2;
    a.m_nParam[2] = 0;
    a.m_MidiValues = {60, 63, 67, 0, 72};
    EXPECT_EQ(score.m_Cursor.m_pTrack->DoAction(a), 1);
    auto notes = Track(0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 3u);      // the 0 ends the list
    EXPECT_EQ(notes[1]->m_nPos, -2);  // E flat from the key
    EXPECT_EQ(notes[1]->m_nAcc, Accidental::Flat);
    EXPECT_EQ(notes[1]->m_nChromStat, 0);
    // The measure is full: a MIDI chord tests fullness even when it joined, and jumps on.
    EXPECT_EQ(score.m_Cursor.MeasureIndex(), 1);
}

TEST_F(EntryFixture, DeleteNoteMovesTheCursorAndClosesTheGap) {
    score.m_Cursor.SetCursor(0, 0, 0);
    Run(kActAddNote, 0, 4, 0);
    Run(kActAddNoteToChord, 0, 4, -2);
    Run(kActAddNoteToChord, 0, 4, -4);
    Run(kActAddNote, 480, 4, 0);
    Run(kActAddNote, 960, 4, 0);
    auto notes = Track(0)->ElementsAs<CNote>();
    // The middle note of the chord: the cursor stays on the chord's time.
    {
        CEditAction a(kActDeleteNote, &score.m_Cursor);
        EXPECT_EQ(notes[1]->DoAction(a), 1);
        EXPECT_EQ(score.m_Cursor.m_nTime, 0);
    }
    // The single quarter at 480: cursor to the previous chord, the last chord moves to 480.
    {
        CEditAction a(kActDeleteNote, &score.m_Cursor);
        CNote* at480 = Track(0)->ElementsAs<CNote>()[2];
        ASSERT_EQ(at480->m_nAbsTime, 480);
        EXPECT_EQ(at480->DoAction(a), 1);
        EXPECT_EQ(score.m_Cursor.m_nTime, 0);
        EXPECT_EQ(Track(0)->ElementsAs<CNote>().back()->m_nAbsTime, 480);
    }
    // A locked note refuses deletion.
    CNote* locked = Track(0)->ElementsAs<CNote>()[0];
    locked->m_bLocked = 1;
    CEditAction a(kActDeleteNote, &score.m_Cursor);
    EXPECT_EQ(locked->DoAction(a), 0);
    EXPECT_EQ(Track(0)->GetCount(), 3u);
}
