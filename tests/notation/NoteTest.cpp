// Note encodings: durations, pitches, MIDI spelling, track order, times and ties.
#include <gtest/gtest.h>

#include "notation/EditAction.h"
#include "tests/support/ScoreBuilder.h"

TEST(NoteDuration, ValuesTupletsAndDots) {
    struct Case {
        int value, tuplet, dots, ticks;
    };
    const Case cases[] = {
        {1, 0, 0, 3840},
        {2, 0, 0, 1920},
        {4, 0, 0, 480},
        {9, 0, 0, 15},
        {14, 0, 0, 480},
        {19, 0, 0, 15},
        {4, 2, 0, 720},
        {5, 2, 0, 360},
        {4, 3, 0, 320},
        {5, 3, 0, 160},
        {6, 3, 0, 80},
        {7, 3, 0, 40},
        {4, 4, 0, 360},
        {7, 4, 0, 45},
        {4, 5, 0, 384},
        {6, 5, 0, 96},
        {4, 6, 0, 320},
        {4, 7, 0, 548},
        {5, 7, 0, 274},
        {6, 7, 0, 137},
        {7, 7, 0, 68},
        {8, 4, 0, 22},
        {9, 7, 0, 17},
        {4, 0, 1, 720},
        {4, 0, 2, 840},
        {4, 0, 3, 920},
        {5, 3, 1, 240},
        {3, 0, 3, 1840},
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
        {12, -3, 0, 66, 4},  // F in D major
        {12, -3, 1, 67, 5},  // and a sharp added by the student
        {12, 4, 0, 54, 4},   // F below middle C, same letter an octave down
        {12, 0, 0, 61, 4},   // C sharp in D major
        {11, 0, 0, 60, 3},   // G major leaves C alone
        {3, 1, 0, 58, 2},    // B flat
        {3, -2, 0, 63, 2},   // E flat
        {3, 2, 0, 56, 2},    // A flat
        {3, -1, 0, 62, 3},   // D is not flattened with three flats
        {3, 2, 1, 57, 3},    // A natural in E-flat major
        {7, -3, 0, 64, 2},   // F flat with seven flats
        {17, 1, 0, 60, 4},   // B sharp with seven sharps
        {10, -3, 0, 65, 3},  // code 10 is like 0
        {0, 0, -2, 58, 1},   // double flat
    };
    for (const Case& c : cases) {
        CNote n(nullptr, 0, 4, c.pos, 0);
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
        {61, 0, 0, 4, 1},  {61, 3, -1, 2, -1}, {47, 0, 8, 3, 0},    {60, 0, 0, 3, 0},
        {72, 0, -7, 3, 0}, {66, 12, -3, 4, 0}, {65, 12, -3, 3, -1}, {70, 13, -5, 4, 1},
        {70, 2, -6, 2, 0}, {59, 11, 1, 3, 0},  {48, 1, 7, 3, 0},    {127, 0, -39, 3, 0},
        {0, 0, 35, 3, 0},
    };
    for (const Case& c : cases) {
        CNote n(nullptr, 0, 4, 0, 0);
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
    EXPECT_EQ(t.InsertSorted(make(0, 3, 0)), kInsertOnly);
    EXPECT_EQ(t.InsertSorted(make(960, 4, 0)), kInsertAppend);
    // Joins the half-note chord at 0 and takes its rhythm whatever its own value.
    CNote* joined = make(0, 5, -2);
    EXPECT_EQ(t.InsertSorted(joined), kInsertChord);
    EXPECT_EQ(joined->m_nValue, 3);
    EXPECT_EQ(joined->m_nDuration, 960);
    // Before the chord at 960 at a new time.
    EXPECT_EQ(t.InsertSorted(make(480, 4, 0)), kInsertBefore);
    // Lowest in the chord at 960 (largest position): goes after the existing note.
    EXPECT_EQ(t.InsertSorted(make(960, 4, 3)), kInsertChord);
    std::vector<int> positions;
    for (CNote* n : t.ElementsAs<CNote>()) positions.push_back(n->m_nPos);
    // Within a chord lower notes (larger positions) come first.
    EXPECT_EQ(positions, (std::vector<int>{0, -2, 0, 3, 0}));
}

TEST(NoteTrack, RecalcLayoutMakesTimesGaplessAndSortsChords) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score);
    CNoteTrack* t = m->GetStaff(0)->GetLayer(0);
    AddTestNote(m, 0, 0, 4, 0);   // C at 0
    AddTestNote(m, 0, 0, 3, -1);  // D half at 480
    AddTestNote(m, 0, 0, 4, -2);  // E at 1440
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
    CNote* a = AddTestNote(m0, 0, 0, 3, 0);
    CNote* b = AddTestNote(m0, 0, 0, 3, 0);
    CNote* c = AddTestNote(m1, 0, 0, 2, 0);
    CNote* d = AddTestNote(m1, 0, 0, 2, 0);
    a->m_nTie = 1;
    b->m_nTie = 1;  // tied from a and into the next measure: becomes 2
    c->m_nTie = 0;  // tied from b across the barline: becomes 3
    d->m_nTie = 3;  // its predecessor c only ends a tie: becomes 0
    m0->GetStaff(0)->GetLayer(0)->RecalcLayout();
    m1->GetStaff(0)->GetLayer(0)->RecalcLayout();
    EXPECT_EQ(a->m_nTie, 1);
    EXPECT_EQ(b->m_nTie, 2);
    EXPECT_EQ(c->m_nTie, 3);
    EXPECT_EQ(d->m_nTie, 0);
    EXPECT_EQ(c->FindTiePredecessor(), b);
    EXPECT_EQ(b->FindTiePredecessor(), a);
    EXPECT_EQ(a->FindTiePredecessor(), nullptr);
}

TEST(NoteTrack, RemainingTimeFitsShiftAndFind) {
    CMusicDoc score;
    CMeasure* m = AddTestMeasure(score);
    CNoteTrack* t = m->GetStaff(0)->GetLayer(0);
    EXPECT_EQ(t->RemainingTime(), 1920);
    AddTestNote(m, 0, 0, 3, 0);
    AddTestNote(m, 0, 0, 4, 0);
    EXPECT_EQ(t->RemainingTime(), 480);
    CNote quarter(t, 1440, 4, 0, 0), half(t, 1440, 3, 0, 0), joining(t, 480, 2, 0, 0);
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
        auto* n = new CNote(&run, 0, 4, pos, 0);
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
    score.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey = 3;
    CEditAction a(kActAddNote, &score.m_Cursor);
    a.m_nParam[0] = 0;
    a.m_nParam[1] = 2;
    a.m_nParam[2] = 0;
    a.m_MidiValues = {60, 63, 67, 0, 72};
    EXPECT_EQ(score.m_Cursor.m_pTrack->DoAction(a), 1);
    auto notes = Track(0)->ElementsAs<CNote>();
    ASSERT_EQ(notes.size(), 3u);      // the 0 ends the list
    EXPECT_EQ(notes[1]->m_nPos, -2);  // E flat from the key
    EXPECT_EQ(notes[1]->m_nAcc, 2);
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
