// Pitch and rhythm comparison of layers: the three rhythm levels, ties, rests,
// chords, enharmonic strictness and item counting.
#include <gtest/gtest.h>

#include <climits>

#include "tests/evaluate/EvalScore.h"

namespace {

// Exercise: a half note tied to a quarter; answer: a dotted half, or the reverse.
struct TiedFixture {
    CTestScore exercise{1};
    CTestScore answer{1};
    // These point at notes held by the two scores above, so they can be used as long as the
    // fixture lives.
    CNote* half = nullptr;
    CNote* continuation = nullptr;
    CNote* dottedHalf = nullptr;

    // The flag picks which score gets the tie; the dotted note goes into the other one. Both sides
    // last 1440 ticks, 960 + 480 for the tied pair and 960 with one dot for the half note, so they
    // differ in notation but not in sound.
    explicit TiedFixture(bool tieInExercise) {
        CTestScore& tied = tieInExercise ? exercise : answer;
        CTestScore& dotted = tieInExercise ? answer : exercise;
        auto w = tied.Layer(0, 0, 0);
        half = w.N(NoteValue::Half, 60, Tie::Start).Last();
        continuation = w.N(NoteValue::Quarter, 60, Tie::End).Last();
        dottedHalf = dotted.Layer(0, 0, 0).N(NoteValue::Half, 60, Tie::None, 1).Last();
        exercise.Layout();
        answer.Layout();
    }
};

TEST(RhythmLevels, TieAgainstDottedNoteByLevel) {
    // Level 0 does not compare lengths, level 1 compares tied lengths (1440 on both sides) and
    // level 2 compares the notes as written. A level outside 0 to 2 acts like level 1, which the
    // item counts for 9 and -1 in CountItems show as well.
    struct Case {
        int level;
        int errors;
    } cases[] = {{0, 0}, {1, 0}, {2, 2}, {5, 0}, {-3, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TiedFixture f(true);
        // Makes sure that the tie code survived the layout; without it the expected counts below
        // would mean nothing.
        ASSERT_EQ(f.continuation->m_nTie, Tie::End);
        CEvaluator ev = NotesEvaluator(c.level);
        ev.Evaluate(f.exercise.Doc(), f.answer.Doc());
        EXPECT_EQ(ev.TotalErrors(), c.errors);
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], 0);
        if (c.level == 2) {
            // Both marks on exercise notes: the half (length differs), the continuation (no
            // answer item at its time); the answer's dotted half shares the half's marked time.
            EXPECT_EQ(MarkedObjects(ev, ErrorRhythm),
                      (std::vector<CNoteObject*>{f.half, f.continuation}));
        }
    }
}

TEST(RhythmLevels, DottedNoteAgainstTieMatchesAtLevelOne) {
    // Same music with the roles exchanged: here the answer's tied notes have to be added up to
    // 1440 to equal the exercise's dotted half note.
    for (int level : {0, 1}) {
        TiedFixture f(false);
        CEvaluator ev = NotesEvaluator(level);
        ev.Evaluate(f.exercise.Doc(), f.answer.Doc());
        EXPECT_EQ(ev.TotalErrors(), 0) << level;
    }
    TiedFixture f(false);
    CEvaluator ev = NotesEvaluator(2);
    ev.Evaluate(f.exercise.Doc(), f.answer.Doc());
    // The exercise's dotted half differs in length; the answer's continuation has no
    // exercise item at its time.
    EXPECT_EQ(MarkedObjects(ev, ErrorRhythm),
              (std::vector<CNoteObject*>{f.dottedHalf, f.continuation}));
}

TEST(RhythmLevels, TiedLengthFollowsContinuationsInItsOwnLayer) {
    CTestScore s(1);
    auto w = s.Layer(0, 0, 0);
    CNote* first = w.N(NoteValue::Quarter, 60, Tie::Start).Last();
    // Middle carries the tie on and End closes it, so the sum stops before the quarter note that
    // follows.
    w.N(NoteValue::Eighth, 60, Tie::Middle).N(NoteValue::Eighth, 60, Tie::End);
    CNote* after = w.N(NoteValue::Quarter, 62).Last();
    s.Layout();
    EXPECT_EQ(CEvaluator::TiedLength(s.Track(0, 0, 0), *first), 480 + 240 + 240);
    EXPECT_EQ(CEvaluator::TiedLength(s.Track(0, 0, 0), *after), 480);
    // Without a track there are no continuations to follow, and the note's own 480 ticks are
    // returned.
    EXPECT_EQ(CEvaluator::TiedLength(nullptr, *first), 480);
}

// Exercise: quarter C, quarter rest, half E. Answer: half C, half E.
TEST(RhythmLevels, RestsTakePartFromLevelOne) {
    for (int level : {0, 1, 2}) {
        SCOPED_TRACE(level);
        CTestScore exercise(1), answer(1);
        auto w = exercise.Layer(0, 0, 0);
        CNote* c = w.N(NoteValue::Quarter, 60).Last();
        CNote* rest = w.R(NoteValue::Quarter).Last();
        w.N(NoteValue::Half, 64);
        answer.Layer(0, 0, 0).N(NoteValue::Half, 60).N(NoteValue::Half, 64);
        exercise.Layout();
        answer.Layout();
        CEvaluator ev = NotesEvaluator(level);
        ev.Evaluate(exercise.Doc(), answer.Doc());
        // The rest has no partner at 480 in the answer, yet it gives no pitch error at any of the
        // three levels.
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], 0);
        if (level == 0) {
            // At level 0 the note starts are compared, and both scores have notes at 0 and 960.
            // The shorter C and the rest therefore cost nothing.
            EXPECT_EQ(ev.TotalErrors(), 0);
        } else {
            // The quarter's length differs, the rest finds nothing at its time; the answer's
            // half note sits on the time already marked.
            EXPECT_EQ(MarkedObjects(ev, ErrorRhythm), (std::vector<CNoteObject*>{c, rest}));
        }
    }
}

TEST(RhythmLevels, ExerciseRestMatchedByAnswerRestOfSameLength) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Half, 60).R(NoteValue::Half);
    answer.Layer(0, 0, 0).N(NoteValue::Half, 60).R(NoteValue::Half);
    exercise.Layout();
    answer.Layout();
    // Level 0 passes over the rests; at levels 1 and 2 they must find each other at 960 with equal
    // length.
    for (int level : {0, 1, 2}) {
        CEvaluator ev = NotesEvaluator(level);
        ev.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(ev.TotalErrors(), 0) << level;
    }
}

TEST(NoteComparison, MissingChordGivesOnePitchErrorPerToneAndOneRhythmError) {
    CTestScore exercise(1), answer(1);
    auto w = exercise.Layer(0, 0, 0);
    w.N(NoteValue::Quarter, 60);
    CNote* bottom = w.N(NoteValue::Quarter, 64).Last();
    // Adds two tones to the chord on 64. The whole chord is missing from the answer: its three
    // tones give three pitch errors, but it is a single event in time, so rhythm is charged once,
    // on the note written first.
    w.C(67).C(72);
    answer.Layer(0, 0, 0).N(NoteValue::Quarter, 60);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 3);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 1);
    EXPECT_EQ(MarkedObjects(ev, ErrorRhythm), (std::vector<CNoteObject*>{bottom}));
}

TEST(NoteComparison, ExtraAnswerNoteIsARhythmErrorOnTheAnswerNote) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Half, 60);
    auto w = answer.Layer(0, 0, 0);
    w.N(NoteValue::Quarter, 60);
    // The pointer is taken before the chord tone is added, so it refers to the note 62, where the
    // single mark is expected.
    CNote* extra = w.N(NoteValue::Quarter, 62).Last();
    w.C(65);  // extra chord tones never give pitch errors
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 0);
    EXPECT_EQ(MarkedObjects(ev, ErrorRhythm), (std::vector<CNoteObject*>{extra}));
}

TEST(NoteComparison, EnharmonicStrictness) {
    // Exercise A flat (position of A, flat); answer G sharp: same MIDI value 68.
    CTestScore exercise(1), answer(1);
    // Position -5 is A4, whose natural pitch is 69; the flat brings it to 68.
    CNote* aFlat =
        exercise.Layer(0, 0, 0).N(NoteValue::Whole, 68).Spell(-5, Accidental::Flat, -1).Last();
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 68);
    exercise.Layout();
    answer.Layout();
    // The strict comparison below rests on this: without a call to Spell, 68 is written at the
    // position of G, one step away from the exercise's A.
    ASSERT_EQ(answer.Notes(0, 0, 0)[0]->m_nPos, -4);
    CEvaluator strict = NotesEvaluator(2);
    strict.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(MarkedObjects(strict, ErrorPitch), (std::vector<CNoteObject*>{aFlat}));
    CEvaluator loose = NotesEvaluator(2);
    // With this option equal MIDI values are enough, and the difference in spelling is forgiven.
    loose.m_bIgnoreEnharmonic = 1;
    loose.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(loose.TotalErrors(), 0);
}

TEST(NoteComparison, WrongPitchAndSameSpellingTable) {
    // Ignoring the spelling does not forgive a wrong sound: 61 against 60 is an error with either
    // setting.
    struct Case {
        int answerMidi;
        bool ignoreEnharmonic;
        int pitchErrors;
    } cases[] = {{60, false, 0}, {61, false, 1}, {61, true, 1}, {60, true, 0}};
    for (const Case& c : cases) {
        CTestScore exercise(1), answer(1);
        exercise.Layer(0, 0, 0).N(NoteValue::Whole, 60);
        answer.Layer(0, 0, 0).N(NoteValue::Whole, c.answerMidi);
        exercise.Layout();
        answer.Layout();
        CEvaluator ev = NotesEvaluator(1);
        ev.m_bIgnoreEnharmonic = c.ignoreEnharmonic;
        ev.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], c.pitchErrors) << c.answerMidi;
        EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 0);
    }
}

TEST(NoteComparison, AnswerRestNeverMatchesAPitch) {
    // A rest keeps the position and MIDI value it was entered with; it names no pitch. Nor
    // does it start a note, so even at the level of starting times it misses the rhythm.
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Half, 60);
    answer.Layer(0, 0, 0).R(NoteValue::Half);
    CNote* rest = answer.Notes(0, 0, 0)[0];
    rest->m_nMidiVal = 60;
    rest->m_nPos = 0;
    rest->m_nAcc = Accidental::Natural;
    rest->m_nChromStat = 0;
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 1);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 1);
}

TEST(NoteComparison, TieContinuationIsNotTestedForPitch) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Half, 60, Tie::Start).N(NoteValue::Half, 60, Tie::End);
    // The answer has nothing at 960, where the exercise's continuation stands. A pitch test there
    // would report a missing note; rhythm agrees at level 1 because 960 + 960 equals the whole
    // note's 1920.
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 60);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(1);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.TotalErrors(), 0);
}

TEST(NoteComparison, PitchOnlyAndNothingEvaluated) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Quarter, 60).R(NoteValue::Quarter).N(NoteValue::Half, 64);
    answer.Layer(0, 0, 0).N(NoteValue::Half, 62).N(NoteValue::Quarter, 65);
    // Only the exercise has this symbol. It adds no items to the first run, which leaves the
    // analysis out, and it supplies the two items of the second.
    exercise.Symbol(0, 0, {37});
    exercise.Layout();
    answer.Layout();

    CEvaluator pitchOnly = NotesEvaluator(2);
    pitchOnly.m_bRhythm = 0;
    pitchOnly.Evaluate(exercise.Doc(), answer.Doc());
    // The rest counts as an item for pitch as well, although it cannot give a pitch error: quarter
    // note, rest and half note make 3.
    EXPECT_EQ(pitchOnly.m_dItems, 3);
    EXPECT_EQ(pitchOnly.m_nErrors[ErrorRhythm], 0);
    EXPECT_EQ(pitchOnly.m_nErrors[ErrorPitch], 2);  // C answered as D, E as F

    CEvaluator nothing = NotesEvaluator(2);
    nothing.m_bRhythm = 0;
    nothing.m_bPitch = 0;
    nothing.m_bAnalysis = 1;
    nothing.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(nothing.m_dItems, 2);  // the symbol's root and inversion
    EXPECT_EQ(nothing.m_nErrors[ErrorPitch] + nothing.m_nErrors[ErrorRhythm], 0);
}

TEST(CountItems, LevelsCountNotesRestsAndContinuations) {
    // One layer: a note tied to a continuation, and a rest.
    CTestScore exercise(1);
    exercise.Layer(0, 0, 0)
        .N(NoteValue::Quarter, 60, Tie::Start)
        .N(NoteValue::Quarter, 60, Tie::End)
        .R(NoteValue::Half);
    exercise.Layout();
    // Pitch counts all three entries at any level. Rhythm counts the first note at level 0, adds
    // the rest at level 1 and the continuation at level 2. With both switched on at level 2 the
    // counts add up to 3 + 3 = 6.
    struct Case {
        int pitch, rhythm, level;
        double items;
    } cases[] = {{1, 0, 0, 3}, {0, 1, 0, 1},  {0, 1, 1, 2}, {0, 1, 2, 3},
                 {0, 1, 9, 2}, {0, 1, -1, 2}, {1, 1, 2, 6}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        CEvaluator ev = NotesEvaluator(c.level);
        ev.m_bPitch = c.pitch;
        ev.m_bRhythm = c.rhythm;
        // Items come from the exercise alone, so they can be counted without an answer.
        ev.Evaluate(exercise.Doc(), nullptr);
        EXPECT_EQ(ev.m_dItems, c.items) << c.pitch << c.rhythm << c.level;
    }
}

TEST(NoteComparison, MissingMeasuresStaffsAndLayersCountAsEmpty) {
    // The answer lacks the second staff and the second measure. Of the exercise's three notes, 48
    // and 62 have no place to be looked up in, and each costs one pitch and one rhythm error; the
    // total is 3 notes times 2 kinds, or 6 items.
    CTestScore exercise(2, {Clef::Treble, Clef::Bass}), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Whole, 60);
    exercise.Layer(0, 1, 1).N(NoteValue::Whole, 48);
    exercise.Layer(1, 0, 0).N(NoteValue::Whole, 62);
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 60);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 2);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 2);
    EXPECT_EQ(ev.m_dItems, 6);
}

TEST(NoteComparison, RhythmPositionsRecordEachPlaceOnce) {
    CEvaluator ev;
    // The result tells whether the place was already recorded; a new place is recorded by the same
    // call. This is what keeps a second rhythm mark off a time that already has one.
    EXPECT_FALSE(ev.MarkRhythmPosition(1, 0, 1, 480));
    EXPECT_TRUE(ev.MarkRhythmPosition(1, 0, 1, 480));
    // Each of these four calls changes one argument of the recorded place, so all four must take
    // part in the comparison.
    EXPECT_FALSE(ev.MarkRhythmPosition(1, 0, 0, 480));
    EXPECT_FALSE(ev.MarkRhythmPosition(1, 1, 1, 480));
    EXPECT_FALSE(ev.MarkRhythmPosition(2, 0, 1, 480));
    EXPECT_FALSE(ev.MarkRhythmPosition(1, 0, 1, 0));
    // Reset empties the record; otherwise places from one run would suppress marks in the next.
    ev.Reset();
    EXPECT_FALSE(ev.MarkRhythmPosition(1, 0, 1, 480));
}

TEST(ErrorMarks, LocateNotesAndSymbols) {
    CTestScore exercise(2, {Clef::Treble, Clef::Bass}), answer(2, {Clef::Treble, Clef::Bass});
    // Measure, staff and layer are all 1 and the wrong note is the second one, so a location left
    // at zero cannot pass.
    exercise.Layer(1, 1, 1).N(NoteValue::Half, 48).N(NoteValue::Half, 50);
    answer.Layer(1, 1, 1).N(NoteValue::Half, 48).N(NoteValue::Half, 52);
    CHarmony* symbol = exercise.Symbol(1, 960, {37});
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.m_bAnalysis = 1;
    ev.Evaluate(exercise.Doc(), answer.Doc());
    // Guards the reads of m_Errors[0] to m_Errors[2] below: the pitch error first, then the root
    // and inversion of the unanswered symbol.
    ASSERT_EQ(ev.TotalErrors(), 3);
    ERRORLOCATION pitch = ev.m_Errors[0].Locate();
    EXPECT_EQ(ev.m_Errors[0].m_nKind, ErrorPitch);
    EXPECT_EQ(pitch.nMeasure, 1);
    EXPECT_EQ(pitch.nStaff, 1);
    EXPECT_EQ(pitch.nLayer, 1);
    EXPECT_EQ(pitch.nTime, 960);
    EXPECT_EQ(ev.m_Errors[1].m_pObject, symbol);
    ERRORLOCATION root = ev.m_Errors[1].Locate();
    EXPECT_EQ(root.nMeasure, 1);
    // A symbol belongs to the measure and not to a staff, which the location shows as -1.
    EXPECT_EQ(root.nStaff, -1);
    EXPECT_EQ(root.nTime, 960);
    EXPECT_STREQ(CErrorMark::KindName(ev.m_Errors[2].m_nKind), "inversion");
}

}  // namespace

namespace {
// Sound and silence: the exercise's measure is a half note and a half rest; the answer writes
// the half note and, at the rest's time, a rest or a note of the rest's length.
TEST(NoteComparison, ANoteWhereTheExerciseRestsIsAnErrorAtEveryLevel) {
    struct Case {
        int level;
        bool noteOverRest;
        int rhythmErrors;
        bool onTheAnswer;  // the mark stands on the student's note (else on the exercise's rest)
    };
    const Case cases[] = {
        {0, false, 0, false},
        {1, false, 0, false},
        {2, false, 0, false},
        // At level 0 the rest is no item: the student's note is marked.
        {0, true, 1, true},
        // At levels 1 and 2 the rest is an item the student missed.
        {1, true, 1, false},
        {2, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << (c.noteOverRest ? " note" : ""));
        CTestScore exercise(1), answer(1);
        exercise.Layer(0, 0, 0).N(NoteValue::Half, 67).R(NoteValue::Half);
        if (c.noteOverRest)
            answer.Layer(0, 0, 0).N(NoteValue::Half, 67).N(NoteValue::Half, 69);
        else
            answer.Layer(0, 0, 0).N(NoteValue::Half, 67).R(NoteValue::Half);
        exercise.Layout();
        answer.Layout();
        CEvaluator ev = NotesEvaluator(c.level);
        ev.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], 0);
        ASSERT_EQ(ev.m_nErrors[ErrorRhythm], c.rhythmErrors);
        if (c.rhythmErrors == 0) continue;
        const CNoteObject* marked = ev.m_Errors.front().m_pObject;
        EXPECT_EQ(marked, c.onTheAnswer ? static_cast<CNoteObject*>(answer.Notes(0, 0, 0)[1])
                                        : static_cast<CNoteObject*>(exercise.Notes(0, 0, 0)[1]));
        EXPECT_EQ(ev.m_nExtraNotes, c.onTheAnswer ? 1 : 0);
    }
}
}  // namespace
