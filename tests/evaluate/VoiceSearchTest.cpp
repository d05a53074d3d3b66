// Finding the student's voices: two-layer staffs first, then solo staffs by clef; a voice that
// is not found is compared with its own place.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <tuple>

#include "tests/evaluate/EvalScore.h"

namespace {

CEvaluator VoicesEvaluator(std::initializer_list<int> voices) {
    CEvaluator ev;
    ev.m_bAnalysis = 0;
    for (int v = 0; v < 4; ++v) ev.m_bVoices[v] = 0;
    for (int v : voices) ev.m_bVoices[v] = 1;
    return ev;
}

std::pair<int, int> Find(const CEvaluator& ev, int voice) {
    int staff = 99, layer = 99;
    ev.FindVoice(voice, staff, layer);
    return {staff, layer};
}

TEST(SoloClefRows, ClefCodesMapToRows) {
    const int expected[] = {0, 1, 2, 3, 4, 5, 5, 6, 3};
    for (int clef = Clef::Treble; clef <= Clef::Percussion; ++clef)
        EXPECT_EQ(CEvaluator::SoloClefRow(clef), expected[clef]);
    EXPECT_EQ(CEvaluator::SoloClefRow(9), -1);
    EXPECT_EQ(CEvaluator::SoloClefRow(-1), -1);
}

TEST(VoiceSearch, SingleTrebleStaffWithDefaults) {
    // Soprano is found by its clef; Bass meets a first measure without staff 1 and ends
    // the comparison; nothing is counted for Bass.
    CTestScore exercise(2), answer(2);
    exercise.Layer(0, 0, 0).N(NoteValue::Whole, 72);
    exercise.Layer(1, 0, 0).N(NoteValue::Whole, 74);
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 72);
    answer.Layer(1, 0, 0).N(NoteValue::Whole, 76);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev;  // defaults: Soprano and Bass, analysis on (no symbols)
    ev.m_pStudent = answer.Doc();
    EXPECT_EQ(Find(ev, 0), std::make_pair(0, 0));
    EXPECT_EQ(Find(ev, 3).first, -1);
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_dItems, 4);  // the soprano's two notes, for pitch and for rhythm
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 1);
}

TEST(VoiceSearch, TrebleAndBassSoloStaffs) {
    // The exercise holds Bass in its usual place (staff 1, layer 1); the student wrote it
    // in whichever layer of the bass staff.
    for (int answerLayer : {0, 1}) {
        SCOPED_TRACE(answerLayer);
        CTestScore exercise(1, {Clef::Treble, Clef::Bass}), answer(1, {Clef::Treble, Clef::Bass});
        exercise.Layer(0, 0, 0).N(NoteValue::Whole, 72);
        CNote* bass = exercise.Layer(0, 1, 1).N(NoteValue::Whole, 48).Last();
        answer.Layer(0, 0, 0).N(NoteValue::Whole, 72);
        answer.Layer(0, 1, answerLayer).N(NoteValue::Whole, 50);
        exercise.Layout();
        answer.Layout();
        CEvaluator ev = VoicesEvaluator({0, 3});
        ev.m_pStudent = answer.Doc();
        EXPECT_EQ(Find(ev, 0), std::make_pair(0, 0));
        EXPECT_EQ(Find(ev, 3), std::make_pair(1, answerLayer));
        ev.Evaluate(exercise.Doc(), answer.Doc());
        EXPECT_EQ(MarkedObjects(ev, ErrorPitch), (std::vector<CNoteObject*>{bass}));
        EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 0);
        EXPECT_EQ(ev.m_dItems, 4);
    }
}

TEST(VoiceSearch, SingleBassStaffWithOnlyBassSelected) {
    CTestScore exercise(1, {Clef::Bass}), answer(1, {Clef::Bass});
    exercise.Layer(0, 0, 0).N(NoteValue::Whole, 48);
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 50);
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = VoicesEvaluator({3});
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_dItems, 0);
    EXPECT_EQ(ev.TotalErrors(), 0);
    EXPECT_EQ(ev.m_dScore, 0);
}

TEST(VoiceSearch, TwoLayerStaffIsFoundFromItsNotesNotFromDrawing) {
    // Staff 0 holds two layers only in the second measure; no drawing has run, and a
    // stale drawing flag elsewhere must not change the result.
    CTestScore answer(2, {Clef::Treble, Clef::Bass});
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 72);
    answer.Layer(1, 0, 0).N(NoteValue::Whole, 72);
    answer.Layer(1, 0, 1).N(NoteValue::Whole, 67);
    answer.Layout();
    answer.Measure(0)->GetStaff(0)->m_bTwoLayers = true;
    answer.Measure(1)->GetStaff(0)->m_bTwoLayers = false;
    answer.Measure(0)->GetStaff(1)->m_bTwoLayers = true;  // staff 1 is empty: no two layers
    EXPECT_FALSE(CEvaluator::StaffHasTwoLayers(answer.Measure(0)->GetStaff(0)));
    EXPECT_TRUE(CEvaluator::StaffHasTwoLayers(answer.Measure(1)->GetStaff(0)));
    CEvaluator ev;
    ev.m_pStudent = answer.Doc();
    EXPECT_EQ(Find(ev, 1), std::make_pair(0, 1));  // Alto by the two-layer staff
    EXPECT_EQ(Find(ev, 0), std::make_pair(0, 0));
    // Staff 1 never has two layers; its bass clef is assigned to Bass; no student note in
    // either layer leaves the layer at 0.
    EXPECT_EQ(Find(ev, 3), std::make_pair(1, 0));
    EXPECT_EQ(Find(ev, 2).first, -1);  // no clef is assigned to Tenor
}

TEST(VoiceSearch, SoloLayerIsTheFirstWithAnUnlockedNote) {
    CTestScore answer(2, {Clef::Treble});
    answer.Layer(0, 0, 0).N(NoteValue::Whole, 72, Tie::None, 0, /*locked=*/true);
    answer.Layer(1, 0, 1).N(NoteValue::Whole, 72);
    answer.Layout();
    EXPECT_FALSE(CEvaluator::HasStudentNote(answer.Track(0, 0, 0)));
    EXPECT_FALSE(CEvaluator::HasStudentNote(nullptr));
    CEvaluator ev;
    ev.m_pStudent = answer.Doc();
    // Only the first measure with staffs is looked at: its layer 0 holds a locked note only,
    // its layer 1 nothing, so the layer stays 0.
    EXPECT_EQ(Find(ev, 0), std::make_pair(0, 0));

    CTestScore other(1, {Clef::Treble});
    other.Layer(0, 0, 1).N(NoteValue::Whole, 72);
    other.Layout();
    ev.m_pStudent = other.Doc();
    EXPECT_EQ(Find(ev, 0), std::make_pair(0, 1));
}

TEST(VoiceSearch, LaterStaffWithTheSameVoiceReplacesEarlier) {
    CTestScore answer(1, {Clef::Treble, Clef::Percussion, Clef::Treble});
    answer.Layer(0, 2, 1).N(NoteValue::Whole, 72);
    answer.Layout();
    CEvaluator ev;
    ev.m_pStudent = answer.Doc();
    EXPECT_EQ(Find(ev, 0), std::make_pair(2, 1));
    // Percussion reads as the alto row.
    ev.m_nSoloVoices[3] = 1;
    EXPECT_EQ(Find(ev, 1), std::make_pair(1, 0));
    // Values outside 0 to 3 match no voice.
    ev.m_nSoloVoices[0] = 42;
    ev.m_nSoloVoices[3] = -7;
    EXPECT_EQ(Find(ev, 0).first, -1);
    EXPECT_EQ(Find(ev, 1).first, -1);
}

TEST(VoiceSearch, EmptyAnswerFindsNothing) {
    CMusicDoc empty;
    CEvaluator ev;
    ev.m_pStudent = &empty;
    EXPECT_EQ(Find(ev, 0), std::make_pair(-1, 0));
    ev.m_pStudent = nullptr;
    EXPECT_EQ(Find(ev, 0), std::make_pair(-1, 0));
}

// Every note of every voice compared counts, written or not: a voice the answer leaves empty
// is all errors, whatever the other layer of its staff holds, and a voice the search cannot
// find is compared with its own place.
TEST(VoiceSearch, EveryVoiceCountsWrittenOrNot) {
    struct Case {
        const char* name;
        std::vector<int> clefs;
        std::vector<int> voices;
        // Exercise voices: (staff, layer, MIDI of two half notes); the answer writes the
        // voices listed in `written` right and leaves the others empty.
        std::vector<std::tuple<int, int, int>> exercise;
        std::vector<std::pair<int, int>> written;
        double items;
        int pitchErrors, rhythmErrors;
    };
    const Case cases[] = {
        // Two voices on one staff, only the upper written: the lower one's notes are missing.
        {"upper layer only", {Clef::Treble}, {0, 1}, {{0, 0, 72}, {0, 1, 65}}, {{0, 0}}, 8, 2, 2},
        // Only the lower written: the upper voice is not looked for in the lower layer.
        {"lower layer only", {Clef::Treble}, {0, 1}, {{0, 0, 72}, {0, 1, 65}}, {{0, 1}}, 8, 2, 2},
        {"both layers",
         {Clef::Treble},
         {0, 1},
         {{0, 0, 72}, {0, 1, 65}},
         {{0, 0}, {0, 1}},
         8,
         0,
         0},
        // Four voices on two staffs, the inner two missing.
        {"outer voices of four",
         {Clef::Treble, Clef::Bass},
         {0, 1, 2, 3},
         {{0, 0, 72}, {0, 1, 67}, {1, 0, 60}, {1, 1, 48}},
         {{0, 0}, {1, 1}},
         16,
         4,
         4},
        // A bass-clef melody graded as the soprano, its clef assigned to no soprano: the voice
        // is not found, and an empty answer is still all errors.
        {"solo staff not found", {Clef::Bass}, {0}, {{0, 0, 48}}, {}, 4, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<CTestScore> exercise, answer;
        if (c.clefs.size() == 1) {
            exercise.emplace(1, std::initializer_list<int>{c.clefs[0]});
            answer.emplace(1, std::initializer_list<int>{c.clefs[0]});
        } else {
            exercise.emplace(1, std::initializer_list<int>{c.clefs[0], c.clefs[1]});
            answer.emplace(1, std::initializer_list<int>{c.clefs[0], c.clefs[1]});
        }
        CTestScore& e = *exercise;
        CTestScore& a = *answer;
        for (const auto& [staff, layer, midi] : c.exercise) {
            e.Layer(0, staff, layer).N(NoteValue::Half, midi).N(NoteValue::Half, midi + 2);
            for (const auto& [ws, wl] : c.written)
                if (ws == staff && wl == layer)
                    a.Layer(0, staff, layer).N(NoteValue::Half, midi).N(NoteValue::Half, midi + 2);
        }
        e.Layout();
        a.Layout();
        std::set<int> voices(c.voices.begin(), c.voices.end());
        CEvaluator ev;
        ev.m_bAnalysis = 0;
        for (int v = 0; v < 4; ++v) ev.m_bVoices[v] = voices.count(v) ? 1 : 0;
        ev.Evaluate(e.Doc(), a.Doc());
        EXPECT_EQ(ev.m_dItems, c.items);
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], c.pitchErrors);
        EXPECT_EQ(ev.m_nErrors[ErrorRhythm], c.rhythmErrors);
        EXPECT_EQ(ev.m_nNotesToWrite - ev.m_nNotesRight, c.pitchErrors);
    }
}

TEST(VoiceSearch, SatbInTwoLayerStaffs) {
    CTestScore exercise(2, {Clef::Treble, Clef::Bass}), answer(2, {Clef::Treble, Clef::Bass});
    for (int m = 0; m < 2; ++m) {
        exercise.Layer(m, 0, 0).N(NoteValue::Half, 72).N(NoteValue::Half, 74);
        exercise.Layer(m, 0, 1).N(NoteValue::Half, 67).N(NoteValue::Half, 67);
        exercise.Layer(m, 1, 0).N(NoteValue::Half, 64).N(NoteValue::Half, 65);
        exercise.Layer(m, 1, 1).N(NoteValue::Half, 48).N(NoteValue::Half, 43);
        answer.Layer(m, 0, 0).N(NoteValue::Half, 72).N(NoteValue::Half, 74);
        answer.Layer(m, 0, 1).N(NoteValue::Half, 67).N(NoteValue::Half, 67);
        answer.Layer(m, 1, 0)
            .N(NoteValue::Half, 64)
            .N(NoteValue::Quarter, 65)
            .N(NoteValue::Quarter, 64);
        answer.Layer(m, 1, 1).N(NoteValue::Half, 48).N(NoteValue::Half, 41);
    }
    exercise.Layout();
    answer.Layout();
    CEvaluator ev = VoicesEvaluator({0, 1, 2, 3});
    ev.m_nRhythmLevel = 1;
    ev.Evaluate(exercise.Doc(), answer.Doc());
    EXPECT_EQ(ev.m_dItems, 32);
    // Per measure: the tenor's half note answered as two quarters (a length error on the
    // exercise note, and one on the extra quarter), the bass's G answered as F.
    EXPECT_EQ(ev.m_nErrors[ErrorPitch], 2);
    EXPECT_EQ(ev.m_nErrors[ErrorRhythm], 4);
    EXPECT_DOUBLE_EQ(ev.m_dScore, 26.0 / 32.0 * 100.0);
}

}  // namespace
