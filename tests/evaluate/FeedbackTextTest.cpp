// What an evaluation tells the student beyond the counts: staffs written in the other
// layer, and the tooltips of the error marks (the error and what the exercise has there).
#include <gtest/gtest.h>

#include "evaluate/LayerSwaps.h"
#include "evaluate/MarkDescription.h"
#include "evaluate/SummaryValues.h"
#include "tests/evaluate/EvalScore.h"

namespace {

// Two staffs, one measure; each case writes four quarter notes per named layer.
struct LayerCase {
    const char* name;
    int exercise[2];  // layer of the exercise's notes per staff (-1: none)
    int student[2];   // layer of the student's notes per staff (-1: none, 2: both layers)
    // Expected m_LayerLines in staff order; an empty list means that no swap may be reported.
    std::vector<std::string> lines;
};

// Fills measure 0 of one staff with the quarter notes 60, 62, 64 and 66. A negative layer leaves
// the staff untouched, and layer 2 puts the same four notes into layers 0 and 1. Locked notes
// stand for given ones, which the swap search leaves out.
void Write(CTestScore& score, int staff, int layer, bool locked = false) {
    if (layer < 0) return;
    for (int l : layer == 2 ? std::vector<int>{0, 1} : std::vector<int>{layer}) {
        CLayerWriter w = score.Layer(0, staff, l);
        for (int i = 0; i < 4; ++i) w.N(NoteValue::Quarter, 60 + 2 * i, Tie::None, 0, locked);
    }
}

TEST(LayerSwaps, TheSummaryNamesEveryStaffWrittenInTheOtherLayer) {
    // A swap needs the exercise's notes in one layer and the student's in the other. In the last
    // three cases one side is empty or fills both layers, so there is no single layer to name and
    // no line is expected.
    const LayerCase cases[] = {
        {"upper staff in the lower layer",
         {0, 0},
         {1, 0},
         {"Staff 1: your notes are in Layer 2 (lower); the exercise has them in Layer 1 "
          "(upper)."}},
        {"lower staff in the upper layer",
         {0, 1},
         {0, 0},
         {"Staff 2: your notes are in Layer 1 (upper); the exercise has them in Layer 2 "
          "(lower)."}},
        {"both staffs swapped",
         {0, 1},
         {1, 0},
         {"Staff 1: your notes are in Layer 2 (lower); "
          "the exercise has them in Layer 1 (upper).",
          "Staff 2: your notes are in Layer 1 (upper); "
          "the exercise has them in Layer 2 (lower)."}},
        {"right layers", {0, 1}, {0, 1}, {}},
        {"notes in both layers are no swap", {0, 0}, {2, 0}, {}},
        {"an empty answer is no swap", {0, 0}, {-1, -1}, {}},
        {"an exercise using both layers", {2, 0}, {1, 0}, {}},
    };
    for (const LayerCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTestScore exercise(1, {Clef::Treble, Clef::Bass}), answer(1, {Clef::Treble, Clef::Bass});
        for (int s = 0; s < 2; ++s) {
            Write(exercise, s, c.exercise[s]);
            Write(answer, s, c.student[s]);
        }
        exercise.Layout();
        answer.Layout();
        CEvaluator ev;
        ev.m_bAllVoices = 1;
        ev.Evaluate(exercise.Doc(), answer.Doc());
        // Kept for the second evaluator below, which must reach exactly the same score without a
        // summary being built from it.
        const double graded = ev.m_dScore;
        const CSummaryValues summary(ev);
        EXPECT_EQ(summary.m_LayerLines, c.lines);
        // The grade stays as the options compute it.
        CEvaluator again;
        again.m_bAllVoices = 1;
        again.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(again.m_dScore, graded);
    }
}

// Given notes stand in both scores in the same layer: they neither make nor hide a swap.
TEST(LayerSwaps, GivenNotesDoNotCountAndANewEvaluationForgetsTheSwap) {
    CTestScore exercise(1), answer(1), right(1);
    // If these locked notes counted, the exercise would seem to use both layers, and the whole
    // note's move from layer 0 to layer 1 would go unreported.
    for (CTestScore* score : {&exercise, &answer, &right}) Write(*score, 0, 1, true);
    exercise.Layer(0, 0, 0).N(NoteValue::Whole, 72);
    answer.Layer(0, 0, 1).N(NoteValue::Whole, 72);  // beside the given notes
    right.Layer(0, 0, 0).N(NoteValue::Whole, 72);
    for (CTestScore* score : {&exercise, &answer, &right}) score->Layout();
    const auto swaps = FindLayerSwaps(*exercise.Doc(), *answer.Doc());
    // Stops the test on an empty result, because the next lines read swaps[0].
    ASSERT_EQ(swaps.size(), 1u);
    EXPECT_EQ(swaps[0].nStaff, 0);
    EXPECT_EQ(swaps[0].nStudentLayer, 1);
    EXPECT_EQ(swaps[0].nExerciseLayer, 0);
    EXPECT_TRUE(FindLayerSwaps(*exercise.Doc(), *right.Doc()).empty());
    CEvaluator ev;
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_LayerSwaps.size(), 1u);
    // The evaluator is reused, so the swap stored by the first run has to be cleared by the
    // second.
    ev.Evaluate(exercise.Doc(), right.Doc());
    EXPECT_TRUE(ev.m_LayerSwaps.empty());
}

TEST(MarkText, PitchNames) {
    // The position gives letter and octave: 0 is C4, negative steps go up and positive ones down.
    // The MIDI value then gives the accidental. Position -4 is G4, which is 67, so 66 reads as G
    // flat; position -3 is F4, which is 65, so the same 66 reads as F sharp. Two semitones off
    // still gives a double accidental, but 70 at position 0 is ten away and falls back to the MIDI
    // number.
    struct Case {
        int pos, midi;
        const char* name;
    } cases[] = {{0, 60, "C4"},   {-1, 62, "D4"}, {1, 59, "B3"},    {-4, 66, "G♭4"},
                 {-3, 66, "F♯4"}, {7, 48, "C3"},  {-7, 72, "C5"},   {-6, 70, "B♭4"},
                 {0, 62, "C♯♯4"}, {8, 46, "B♭2"}, {-2, 62, "E♭♭4"}, {0, 70, "MIDI note 70"}};
    for (const Case& c : cases) {
        CNote n;
        n.m_nPos = static_cast<int16_t>(c.pos);
        n.m_nMidiVal = static_cast<uint8_t>(c.midi);
        EXPECT_EQ(PitchName(n), c.name) << c.pos << " " << c.midi;
    }
}

TEST(MarkText, ValueNames) {
    // Besides dots and tuplets the table covers the article, "a quarter" against "an eighth", and
    // the value 0, which must still give a readable text.
    struct Case {
        int value, dots, tuplet;
        const char* name;
    } cases[] = {{NoteValue::Quarter, 0, 0, "a quarter note"},
                 {NoteValue::Eighth, 1, 0, "a dotted eighth note"},
                 {NoteValue::Rest(NoteValue::Eighth), 0, 0, "an eighth rest"},
                 {NoteValue::Half, 2, 0, "a double-dotted half note"},
                 {NoteValue::Eighth, 0, 3, "an eighth note in a group of 3"},
                 {NoteValue::Rest(NoteValue::Whole), 0, 0, "a whole rest"},
                 {0, 0, 0, "a note of unknown value"}};
    for (const Case& c : cases) {
        CNote n;
        n.m_nValue = static_cast<uint8_t>(c.value);
        n.m_nDot = static_cast<uint8_t>(c.dots);
        n.m_nTuplet = static_cast<uint8_t>(c.tuplet);
        EXPECT_EQ(ValueName(n), c.name) << c.value;
    }
}

TEST(MarkText, EachMarkNamesItsErrorAndWhatTheExerciseHasThere) {
    CTestScore exercise(1), answer(1);
    exercise.Layer(0, 0, 0)
        .N(NoteValue::Quarter, 60)
        .N(NoteValue::Quarter, 64)
        .N(NoteValue::Half, 67);
    // Against the exercise, 63 stands where E4 (64) is due at 480, the quarter at 960 is shorter
    // than the half note, and the quarter at 1440 has no partner.
    answer.Layer(0, 0, 0)
        .N(NoteValue::Quarter, 60)
        .N(NoteValue::Quarter, 63)
        .N(NoteValue::Quarter, 67)
        .N(NoteValue::Quarter, 67);
    // The answer gets no symbol, so this one is missed twice, for its root and for its inversion.
    CHarmony* symbol = exercise.Symbol(0, 0, {37, {7}});
    symbol->m_strSymbol = "V7";
    exercise.Layout();
    answer.Layout();
    CEvaluator ev;
    ev.m_nRhythmLevel = 2;
    ev.Evaluate(exercise.Doc(), answer.Doc());
    std::vector<std::string> texts;
    // The exercise is passed for the extra answer note too: its text tells what the exercise has
    // at that time, here nothing.
    for (const CErrorMark& mark : ev.m_Errors) texts.push_back(DescribeMark(mark, *exercise.Doc()));
    const std::vector<std::string> expected = {
        "Pitch: the exercise has E4 here.",
        "Rhythm: the exercise has a half note (G4) here.",
        "Rhythm: the exercise has no note or rest starting here.",  // the quarter at 1440
        "Root: the exercise has V7 here.",
        "Inversion: the exercise has V7 here.",
    };
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(MarkKindTitle(ErrorKey), "Key");
    // A kind without a title gives an empty text.
    EXPECT_EQ(MarkKindTitle(2), "");
}

}  // namespace
