// The whole run: percentages, summary values, repeatability and hostile option values.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "evaluate/ReducedOptions.h"
#include "evaluate/SummaryValues.h"
#include "tests/evaluate/EvalScore.h"

namespace {

// Runs the evaluator over small hand-built scores and compares its counts, score and texts with
// values worked out by hand. In a typical run two scores are filled and laid out, options are set
// on a CEvaluator, Evaluate compares the documents, and a CSummaryValues built from the evaluator
// gives the display texts. Options therefore have to be set before Evaluate, and the summary built
// after it. MixedRun is the pair of scores with known mistakes that several tests share. The tests
// at the end follow the sentence about written notes and the label for options the student
// narrowed.
TEST(ComputeScore, Percentages) {
    // The score is (items - errors) / items * 100, so 2 items with 5 errors give (2 - 5) / 2 * 100
    // = -150. Without items there is nothing to divide by, and the score is 0 however many errors
    // there are.
    struct Case {
        double items;
        int errors;
        double score;
    } cases[] = {{8, 2, 75.0}, {10, 3, 70.0}, {4, 0, 100.0}, {2, 5, -150.0}, {0, 3, 0.0}};
    for (const Case& c : cases) {
        CEvaluator ev;
        ev.m_dItems = c.items;
        // The marks point at no object: for the score only their number counts.
        for (int i = 0; i < c.errors; ++i) ev.AddError(nullptr, ErrorRhythm);
        // A leftover value that no case expects, so a ComputeScore that returned early without
        // writing the score, for instance on zero items, would be caught.
        ev.m_dScore = 42;
        ev.ComputeScore();
        EXPECT_DOUBLE_EQ(ev.m_dScore, c.score) << c.items << " " << c.errors;
    }
}

// Exercise: four quarter notes and two symbols; answer: one wrong pitch, one extra note.
struct MixedRun {
    CTestScore exercise{2};
    CTestScore answer{2};
    // The symbols stand at the same four places in both scores, so each one has a counterpart. The
    // exercise's first symbol has a second code list that the answer lacks; in CountsMarksAndScore
    // the other marks already add up to the total of 5, so this difference costs nothing there.
    MixedRun() {
        exercise.Layer(0, 0, 0)
            .N(NoteValue::Quarter, 60)
            .N(NoteValue::Quarter, 62)
            .N(NoteValue::Quarter, 64)
            .N(NoteValue::Quarter, 65);
        exercise.Layer(1, 0, 0).N(NoteValue::Whole, 67);
        answer.Layer(0, 0, 0)
            .N(NoteValue::Quarter, 60)
            .N(NoteValue::Quarter, 62)
            .N(NoteValue::Quarter, 63)
            .N(NoteValue::Quarter, 65);
        // The first half note starts together with the exercise's whole note and has its pitch, so
        // only its length is wrong. The second starts where the exercise has no note, which makes
        // it the extra one.
        answer.Layer(1, 0, 0).N(NoteValue::Half, 67).N(NoteValue::Half, 67);
        exercise.Symbol(0, 0, {33}, {36});
        exercise.Symbol(0, 960, {37, {6, 4}});
        exercise.Symbol(0, 1440, {37});
        exercise.Symbol(1, 0, {33});
        answer.Symbol(0, 0, {33});
        answer.Symbol(0, 960, {33, {6, 4}});
        answer.Symbol(0, 1440, {37});
        answer.Symbol(1, 0, {34, {6}});
        exercise.Layout();
        answer.Layout();
    }
};

TEST(Evaluate, PerfectAnswerScoresOneHundred) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Half, 72).N(NoteValue::Half, 71);
    answer.Layer(0, 0, 0).N(NoteValue::Half, 72).N(NoteValue::Half, 71);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev;
    ev.Evaluate(exercise.Doc(), answer.Doc());
    CSummaryValues summary(ev);
    EXPECT_EQ(summary.m_Total.strText, "0");
    EXPECT_EQ(summary.m_Percent.strText, "100.00");
    // The text lists the graded kinds and then the chosen voices. It comes from the options, not
    // from the music: analysis and bass are named although these scores hold no symbols and a
    // single written voice.
    EXPECT_EQ(ev.m_OptionsText, "pitch, rhythm, analysis, sop, bass");
}

TEST(Evaluate, CountsMarksAndScore) {
    MixedRun r;
    CEvaluator ev;
    ev.m_bAllVoices = 1;
    ev.m_bCheckKeys = 1;
    ev.m_nRhythmLevel = 1;
    ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
    // Items: 5 notes for pitch, 5 for rhythm, 4 symbols twice.
    EXPECT_EQ(ev.m_dItems, 18);
    // Only the 63 in place of 64 counts here. The extra half note costs a rhythm mark but no pitch
    // mark.
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 1);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 2);  // the whole note's length; the extra half note
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 1);    // I against II
    EXPECT_EQ(ev.m_nErrors[ErrorInversion], 1);
    EXPECT_EQ(ev.m_nErrors[ErrorKey], 0);
    EXPECT_EQ(ev.TotalErrors(), 5);
    // The extra note adds an error but no item, because items come from the exercise: 18 items
    // less 5 errors leave 13, and 13 / 18 is 72.22 %.
    EXPECT_DOUBLE_EQ(ev.m_dScore, 13.0 / 18.0 * 100.0);
    CSummaryValues summary(ev);
    EXPECT_EQ(summary.m_Total.strText, "5");
    EXPECT_EQ(summary.m_Percent.strText, "72.22");
    EXPECT_EQ(summary.m_Rhythm.strText, "2");
    // A graded kind without errors shows "0", while a kind that is not graded shows an empty text.
    EXPECT_TRUE(summary.m_Key.bEnabled);
    EXPECT_EQ(summary.m_Key.strText, "0");
}

// Evaluate has to start afresh each time: marks or counts kept from the first run would double the
// numbers of the second.
TEST(Evaluate, RunningTwiceGivesTheSameResults) {
    MixedRun r;
    CEvaluator ev;
    ev.m_bAllVoices = 1;
    ev.m_nRhythmLevel = 2;
    ev.m_bCheckKeys = 1;
    ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
    // Copies are needed, since the second run writes its results into the same evaluator.
    const std::vector<CErrorMark> first = ev.m_Errors;
    const double items = ev.m_dItems, score = ev.m_dScore;
    std::vector<int> counts(ev.m_nErrors, ev.m_nErrors + kErrorKindCount);
    // Guards against an empty comparison: two runs that found nothing would also agree.
    ASSERT_GT(first.size(), 3u);
    ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
    // This has to be fatal, because the loop below indexes the new list by the length of the old
    // one.
    ASSERT_EQ(ev.m_Errors.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(ev.m_Errors[i].m_pObject, first[i].m_pObject);
        EXPECT_EQ(ev.m_Errors[i].m_nKind, first[i].m_nKind);
    }
    EXPECT_EQ(std::vector<int>(ev.m_nErrors, ev.m_nErrors + kErrorKindCount), counts);
    EXPECT_EQ(ev.m_dItems, items);
    EXPECT_EQ(ev.m_dScore, score);
    // The run leaves the drawing state of the scores alone.
    EXPECT_FALSE(r.answer.Measure(0)->GetStaff(0)->m_bTwoLayers);
}

// The exercise's one note gives two items, pitch and rhythm. The first of the eight answer notes
// matches it and the other seven are errors, so the score is (2 - 7) / 2 * 100 = -250; it is not
// cut off at zero.
TEST(Evaluate, ScoreFallsBelowZero) {
    // One exercise note against a bar full of extra answer notes at other times.
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0).N(NoteValue::Eighth, 60);
    auto w = answer.Layer(0, 0, 0);
    for (int i = 0; i < 8; ++i) w.N(NoteValue::Eighth, 60);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = NotesEvaluator(0);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_dItems, 2);
    EXPECT_EQ(ev.TotalErrors(), 7);
    EXPECT_DOUBLE_EQ(ev.m_dScore, -250.0);
    EXPECT_EQ(CSummaryValues(ev).m_Percent.strText, "-250.00");
}

TEST(Summary, DisabledKindsShowNothing) {
    MixedRun r;
    CEvaluator ev;
    ev.m_bAllVoices = 1;
    ev.m_bPitch = 0;
    ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
    CSummaryValues s(ev);
    EXPECT_FALSE(s.m_Pitch.bEnabled);
    EXPECT_EQ(s.m_Pitch.strText, "");
    // The ids are filled in for a disabled kind too; only its text is left empty.
    EXPECT_EQ(s.m_Pitch.nLabelId, 1032);
    EXPECT_EQ(s.m_Pitch.nFieldId, 1040);
    EXPECT_TRUE(s.m_Rhythm.bEnabled);
    EXPECT_TRUE(s.m_Root.bEnabled);
    EXPECT_TRUE(s.m_Inversion.bEnabled);
    EXPECT_FALSE(s.m_Key.bEnabled);  // analysis on, keys not checked
    EXPECT_EQ(s.m_Key.strText, "");
    EXPECT_EQ(s.m_Total.strText, std::to_string(ev.TotalErrors()));

    // Pitch is still off from above, so now nothing is graded. The percentage is then 0.00 and not
    // 100.00, because a run without items scores 0 even when it has no errors.
    ev.m_bAnalysis = 0;
    ev.m_bRhythm = 0;
    ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
    // A new summary is built for the second run; the one above was made from the first.
    CSummaryValues none(ev);
    EXPECT_FALSE(none.m_Rhythm.bEnabled);
    EXPECT_FALSE(none.m_Root.bEnabled);
    EXPECT_FALSE(none.m_Inversion.bEnabled);
    EXPECT_EQ(none.m_Total.strText, "0");
    EXPECT_EQ(none.m_Percent.strText, "0.00");
}

TEST(Evaluate, HostileOptionValuesAreUsedAsStored) {
    MixedRun r;
    // None of the values is 0, so each of them switches a flag on, the negative ones included.
    // That is why the options text below is the same for all five.
    const int32_t values[] = {INT_MIN, -1, 2, 7, INT_MAX};
    for (int32_t v : values) {
        CEvaluator ev;
        // Writing through the slots gives every stored option the same odd value, just as a file
        // could, without naming the fields one by one.
        for (int i = 0; i < CEvaluator::kOptionCount; ++i) *ev.OptionSlot(i) = v;
        ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
        EXPECT_GE(ev.m_dItems, 0) << v;
        EXPECT_EQ(ev.m_OptionsText, "pitch, rhythm, analysis, all");
        CSummaryValues s(ev);
        EXPECT_EQ(s.m_Total.strText, std::to_string(ev.TotalErrors()));
    }
}

// The expectation is deliberately weak: each run has to finish and count some items. No exact
// marks are worked out for such input.
TEST(Evaluate, OddStructuresAndValuesFromFiles) {
    // Staffs as a damaged file may give them: no layers and no clef, or three layers;
    // notes out of time order with huge lengths and tie codes without a tie before them.
    CTestScore exercise(2, {Clef::Treble, Clef::Bass}), answer(2, {Clef::Treble, Clef::Bass});
    auto* bare = new CStaff();
    bare->m_nNum = 2;
    exercise.Measure(0)->InsertChild(bare);
    auto* crowded = new CStaff();
    crowded->m_nNum = 2;
    for (int l = 0; l < 3; ++l) crowded->AddLayer(new CNoteTrack(crowded, l));
    answer.Measure(0)->InsertChild(crowded);
    auto* first = new CStaff();  // the answer's first measure: a staff without clef first
    // The unique_ptr takes hold of the staff before it is detached, so the measure no longer has
    // it and the test frees it at its end.
    std::unique_ptr<CStaff> removed(answer.Measure(0)->GetStaff(0));
    answer.Measure(0)->RemoveChild(removed.get());
    first->m_nNum = 0;
    first->AddLayer(new CNoteTrack(first, 0));
    answer.Measure(0)->InsertChild(first);
    for (CTestScore* score : {&exercise, &answer}) {
        CNoteTrack* t = score->Track(1, 0, 0);
        // The times are out of order, and 960 comes twice, so two notes share a start; -5 lies
        // before the measure begins.
        for (int time : {960, 0, 960, -5}) {
            auto* n = new CNote(t, time, NoteValue::Quarter, 0, 0);
            // An end time computed in 32 bits would overflow for these notes: 960 + INT32_MAX does
            // not fit.
            n->m_nDuration = INT32_MAX;
            n->m_nTie = Tie::Middle;
            t->AddTail(n);
        }
        auto* h = new CHarmony();
        // The symbol is made by hand here, so its owner has to be set by hand as well.
        h->m_pOwner = score->Measure(1)->m_pHarmonyTrack.get();
        // The two ends of the 8-bit range, -128 and 127. Code that used such a root unchecked as a
        // table index would read outside the table.
        h->m_Chord[0].nRoot = INT8_MIN;
        h->m_Chord[1].nRoot = INT8_MAX;
        h->m_nFigures[0][0] = INT8_MIN;
        score->Measure(1)->m_pHarmonyTrack->AddTail(h);
    }
    // Three rhythm levels, each with and without all voices, make six runs over the same two
    // scores.
    for (int level : {0, 1, 2}) {
        for (int all : {0, 1}) {
            CEvaluator ev;
            ev.m_nRhythmLevel = level;
            ev.m_bAllVoices = all;
            // Soprano and bass are on by default, so with these two every voice is selected even
            // when the all-voices flag is off.
            ev.m_bVoices[1] = ev.m_bVoices[2] = 1;
            ev.m_bCheckKeys = 1;
            ev.Evaluate(exercise.Doc(), answer.Doc());
            EXPECT_GT(ev.m_dItems, 0);
        }
    }
}

TEST(Evaluate, MissingScores) {
    MixedRun r;
    CEvaluator ev;
    ev.Evaluate(r.exercise.Doc(), nullptr);
    EXPECT_GT(ev.m_dItems, 0);
    // No answer is an empty one: each of the soprano's five notes is missing.
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 5);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 5);
    EXPECT_EQ(ev.m_nErrors[ErrorRoot], 4);
    // The same evaluator is used again on purpose: the marks of the run before have to be gone.
    // Without an exercise there are no items, and the score is 0.
    ev.Evaluate(nullptr, r.answer.Doc());
    EXPECT_EQ(ev.m_dItems, 0);
    EXPECT_EQ(ev.TotalErrors(), 0);
    EXPECT_EQ(ev.m_dScore, 0);
}

}  // namespace

namespace {
// The summary's count of the notes the student had to write, beside the percentage that counts
// given notes as items too: an exercise of eight quarters, the first two given.
TEST(Summary, CountsTheNotesTheStudentHadToWrite) {
    struct Case {
        const char* name;
        int wrong;   // notes of the answer one step off, from the third on
        bool extra;  // an eighth note more, where the exercise has no note
        int notesGiven;
        const char* line;
    };
    // In "four wrong" the notes with index 2 to 5 are wrong, so of the six to write only the last
    // two are right. An extra note leaves the count of right notes alone and is told separately.
    const Case cases[] = {
        {"all right", 0, false, 2, "6 of 6 notes you had to write are right; 2 were given"},
        {"four wrong", 4, false, 2, "2 of 6 notes you had to write are right; 2 were given"},
        {"an extra note", 0, true, 2,
         "6 of 6 notes you had to write are right; 2 were given; 1 more stands where the "
         "exercise has no note"},
        {"nothing given", 1, false, 0, "7 of 8 notes you had to write are right"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestScore exercise(2), answer(2);
        for (int m = 0; m < 2; ++m)
            for (int i = 0; i < 4; ++i) {
                const int index = m * 4 + i;
                // The flag goes into both scores, so a given note is locked in the answer as in
                // the exercise and is left out of the notes to write.
                const bool given = index < c.notesGiven;
                exercise.Layer(m, 0, 0).N(NoteValue::Quarter, 60 + index, Tie::None, 0, given);
                // Wrong notes start at index 2 even when nothing is given, so a given note is
                // never made wrong.
                const bool wrong = index >= 2 && index < 2 + c.wrong;
                // The last quarter, 67, becomes two eighths. The first keeps its start and pitch
                // and still counts as right; the second, 69, starts where the exercise has no
                // note.
                if (c.extra && index == 7) {
                    answer.Layer(m, 0, 0).N(NoteValue::Eighth, 67).N(NoteValue::Eighth, 69);
                    continue;
                }
                answer.Layer(m, 0, 0).N(NoteValue::Quarter, 60 + index + (wrong ? 1 : 0), Tie::None,
                                        0, given);
            }
        exercise.Layout();
        answer.Layout();
        CEvaluator ev = NotesEvaluator(0);
        ev.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(CSummaryValues(ev).m_WrittenLine, c.line);
        // The percentage is the evaluation's: given notes are items, extra notes are marks.
        EXPECT_DOUBLE_EQ(ev.m_dScore, (16.0 - c.wrong - (c.extra ? 1 : 0)) / 16 * 100);
    }
    // An evaluator that has not run has no notes to speak of, and the line stays empty instead of
    // reading "0 of 0".
    CEvaluator none = NotesEvaluator(0);
    EXPECT_EQ(WrittenNotesText(none), "");
    // The counts are set by hand to reach the singular wording: "1 note", "is right" and "was
    // given".
    none.m_nNotesToWrite = none.m_nNotesRight = none.m_nNotesGiven = none.m_nExtraNotes = 1;
    EXPECT_EQ(WrittenNotesText(none),
              "1 of 1 note you had to write is right; 1 was given; 1 more stands where the "
              "exercise has no note");
}
}  // namespace

namespace {
// Options the student narrows in the sheet grade less than the exercise's own: the grade says
// what was left out, and a record carries it at the end of its options text.
TEST(ReducedOptions, TheGradeSaysWhatTheStudentLeftOut) {
    // The exercise function sets the options the file carries, and the student function changes
    // them afterwards. An empty label means a full grade.
    struct Case {
        const char* name;
        std::function<void(CEvaluator&)> exercise, student;
        const char* label;
    };
    auto none = [](CEvaluator&) {};
    // Only a narrowing is named; a stricter level or more voices than the exercise asks for gives
    // no label. When a kind is dropped the label names the kinds that remain, and several parts
    // are joined with commas.
    const Case cases[] = {
        {"unchanged", none, none, ""},
        {"pitch off", none, [](CEvaluator& e) { e.m_bPitch = 0; }, "rhythm and analysis only"},
        {"pitch and analysis off", none, [](CEvaluator& e) { e.m_bPitch = e.m_bAnalysis = 0; },
         "rhythm only"},
        {"nothing left", none, [](CEvaluator& e) { e.m_bPitch = e.m_bRhythm = e.m_bAnalysis = 0; },
         "nothing graded"},
        {"an easier rhythm level", [](CEvaluator& e) { e.m_nRhythmLevel = 2; },
         [](CEvaluator& e) { e.m_nRhythmLevel = 1; }, "easier rhythm"},
        {"a stricter rhythm level", none, [](CEvaluator& e) { e.m_nRhythmLevel = 2; }, ""},
        {"spelling ignored", none, [](CEvaluator& e) { e.m_bIgnoreEnharmonic = 1; },
         "spelling ignored"},
        {"a voice unticked", none, [](CEvaluator& e) { e.m_bVoices[3] = 0; }, "fewer voices"},
        {"all voices to some", [](CEvaluator& e) { e.m_bAllVoices = 1; },
         [](CEvaluator& e) { e.m_bAllVoices = 0; }, "fewer voices"},
        {"some voices to all", none, [](CEvaluator& e) { e.m_bAllVoices = 1; }, ""},
        {"keys no longer checked", [](CEvaluator& e) { e.m_bCheckKeys = 1; },
         [](CEvaluator& e) { e.m_bCheckKeys = 0; }, "easier analysis"},
        // What the exercise does not grade, the student cannot leave out.
        {"analysis the exercise leaves out", [](CEvaluator& e) { e.m_bAnalysis = 0; },
         [](CEvaluator& e) { e.m_bCheckKeys = 0; }, ""},
        {"several", none,
         [](CEvaluator& e) {
             e.m_bPitch = 0;
             e.m_bVoices[0] = 0;
         },
         "rhythm and analysis only, fewer voices"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEvaluator file;
        c.exercise(file);
        // Read as an exercise file carries them, then changed as the sheet changes them.
        CEvaluator ev;
        int32_t values[CEvaluator::kOptionCount];
        for (int i = 0; i < CEvaluator::kOptionCount; ++i) values[i] = *file.OptionSlot(i);
        // This has to come before the student's changes: it sets the options that the later ones
        // are compared with when the label is made.
        ev.SetExerciseOptions(values);
        c.student(ev);
        MixedRun r;
        ev.Evaluate(r.exercise.Doc(), r.answer.Doc());
        EXPECT_EQ(ev.m_ReducedLabel, c.label);
        const std::string record = RecordOptionsText(ev);
        // The label has to survive the way into the record's text and back, since the text is what
        // ReducedLabelOf reads it from.
        EXPECT_EQ(ReducedLabelOf(record), c.label);
        EXPECT_EQ(CSummaryValues(ev).m_ReducedLine,
                  *c.label ? "Graded with reduced options: " + std::string(c.label) + "." : "");
        if (*c.label)
            EXPECT_EQ(record, ev.m_OptionsText + " (reduced options: " + c.label + ")");
        else
            EXPECT_EQ(record, ev.m_OptionsText);  // as every record was written before
    }
}

// A label is read only from a complete ending. Texts with an empty label, no closing bracket or no
// opening one count as full grades, like records that have no ending at all.
TEST(ReducedOptions, OlderAndOddOptionsTextsAreFullGrades) {
    for (const char* text :
         {"", "pitch, rhythm, analysis, sop, bass", "rhythm, all", "(reduced options: )",
          "rhythm (reduced options: rhythm only", "reduced options: rhythm only)"})
        EXPECT_EQ(ReducedLabelOf(text), "") << text;
    EXPECT_EQ(ReducedLabelOf("rhythm, sop (reduced options: rhythm only)"), "rhythm only");
}
}  // namespace
