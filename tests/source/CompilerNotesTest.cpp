// The compiler's notes against hand-computed fields: pitch from spelling and key,
// durations, ties, chords, rests, locked notes and measure attributes.
#include <gtest/gtest.h>

#include <vector>

#include "evaluate/ExerciseFile.h"
#include "tests/source/CompilerTestUtil.h"

namespace {
// One spelled note in one key, with the fields it must produce. The position counts scale steps
// downward from C4 at 0, so B3 is 1 and A5 is -12; accidentals do not move it. The chromatic
// status is the distance in semitones from the key's own form of that letter: in D major F#4 gives
// 0, F4 gives -1 and Fx4 gives 1.
struct PitchCase {
    const char* key;
    const char* note;
    int pos, midi, acc, chrom;
};

// Spelled pitches as the student reads them, in keys with sharps, flats and none.
const PitchCase kPitches[] = {
    {"C major", "C4", 0, 60, Accidental::Natural, 0},
    {"C major", "C#4", 0, 61, Accidental::Sharp, 1},
    {"C major", "Bb3", 1, 58, Accidental::Flat, -1},
    {"C major", "B3", 1, 59, Accidental::Natural, 0},
    {"C major", "Dbb5", -8, 72, Accidental::DoubleFlat, -2},
    {"C major", "Cx4", 0, 62, Accidental::DoubleSharp, 2},
    {"C major", "G2", 10, 43, Accidental::Natural, 0},
    {"C major", "A5", -12, 81, Accidental::Natural, 0},
    {"D major", "F#4", -3, 66, Accidental::Sharp, 0},
    {"D major", "F4", -3, 65, Accidental::Natural, -1},
    {"D major", "Fx4", -3, 67, Accidental::DoubleSharp, 1},
    {"D major", "Fn4", -3, 65, Accidental::Natural, -1},
    {"D major", "C#5", -7, 73, Accidental::Sharp, 0},
    {"D major", "Cb5", -7, 71, Accidental::Flat, -2},
    {"Eb major", "Eb4", -2, 63, Accidental::Flat, 0},
    {"Eb major", "E4", -2, 64, Accidental::Natural, 1},
    {"Eb major", "Ebb4", -2, 62, Accidental::DoubleFlat, -1},
    {"Eb major", "E#4", -2, 65, Accidental::Sharp, 2},
    {"Eb major", "D4", -1, 62, Accidental::Natural, 0},
    {"c# minor", "B#3", 1, 60, Accidental::Sharp, 1},
    {"c# minor", "G#3", 3, 56, Accidental::Sharp, 0},
    {"Cb major", "Fb4", -3, 64, Accidental::Flat, 0},
};

TEST(CompilerNotes, SpelledPitchGivesPositionAccidentalChromaticStatusAndMidi) {
    for (const PitchCase& c : kPitches) {
        // Each case compiles as a score of its own, one whole note in 4/4, so no earlier note or
        // accidental can influence the result.
        const std::string src = std::string("meter 4/4\nkey ") + c.key +
                                "\nstaff 1 clef treble\nsoprano: " + c.note + ":1 |\n";
        CompileResult r = CompileSource(src);
        ASSERT_TRUE(r.ok) << c.key << " " << c.note << "\n" << ErrorList(r);
        const CNote* n = NoteAt(*r.score, 0, 0, 0, 0);
        // Stops before the field checks below, which read through the pointer.
        ASSERT_NE(n, nullptr);
        SCOPED_TRACE(std::string(c.key) + " " + c.note);
        EXPECT_EQ(n->m_nPos, c.pos);
        EXPECT_EQ(n->m_nMidiVal, c.midi);
        EXPECT_EQ(n->m_nAcc, c.acc);
        EXPECT_EQ(n->m_nChromStat, c.chrom);
    }
}

TEST(CompilerNotes, DurationsDotsAndTuplets) {
    // Every measure of 4/2 (3840 ticks) is filled exactly; the septuplet counts by its exact
    // length although its notes are rounded down to 137 ticks.
    CompileResult r = CompileSource(
        "meter 4/2\nstaff 1 clef treble\n"
        "soprano: C4:0 |\n"
        "soprano: C4:4. C4:8 C4:4.. C4:16 C4:1 |\n"
        "soprano: C4:2... 3{C4:32 C4} C4:2... 3{C4:32 C4} |\n"
        "soprano: C4:2 C4:4 C4:8 C4:16 C4:32 C4:64 C4:128 C4:128 C4:1 |\n"
        "soprano: 3{C4:8 C4 C4} 5{C4:16 C4 C4 C4 C4} 7{C4:16 C4 C4 C4 C4 C4 C4} "
        "2{C4:8 C4} C4:8 3{C4:4 C4 C4} |\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    // Describes a run of count equal notes, so a whole tuplet takes one row.
    struct Expect {
        int duration, value, dots, tuplet, count;
    };
    // A quarter is 480 ticks. One dot makes it 720, two make it 840. Tuplet notes scale the plain
    // value: a triplet eighth is 240 * 2/3 = 160, a quintuplet sixteenth 120 * 4/5 = 96, a
    // septuplet sixteenth 120 * 8/7, cut to 137, and a duplet eighth 240 * 3/2 = 360.
    const std::vector<std::vector<Expect>> measures = {
        {{3840, NoteValue::Breve, 0, 0, 1}},
        {{720, NoteValue::Quarter, 1, 0, 1},
         {240, NoteValue::Eighth, 0, 0, 1},
         {840, NoteValue::Quarter, 2, 0, 1},
         {120, NoteValue::Sixteenth, 0, 0, 1},
         {1920, NoteValue::Whole, 0, 0, 1}},
        {{1840, NoteValue::Half, 3, 0, 1},
         {40, NoteValue::ThirtySecond, 0, 3, 2},
         {1840, NoteValue::Half, 3, 0, 1},
         {40, NoteValue::ThirtySecond, 0, 3, 2}},
        {{960, NoteValue::Half, 0, 0, 1},
         {480, NoteValue::Quarter, 0, 0, 1},
         {240, NoteValue::Eighth, 0, 0, 1},
         {120, NoteValue::Sixteenth, 0, 0, 1},
         {60, NoteValue::ThirtySecond, 0, 0, 1},
         {30, NoteValue::SixtyFourth, 0, 0, 1},
         {15, NoteValue::HundredTwentyEighth, 0, 0, 2},
         {1920, NoteValue::Whole, 0, 0, 1}},
        {{160, NoteValue::Eighth, 0, 3, 3},
         {96, NoteValue::Sixteenth, 0, 5, 5},
         {137, NoteValue::Sixteenth, 0, 7, 7},
         {360, NoteValue::Eighth, 0, 2, 2},
         {240, NoteValue::Eighth, 0, 0, 1},
         {320, NoteValue::Quarter, 0, 3, 3}},
    };
    for (size_t m = 0; m < measures.size(); ++m) {
        // The index runs through the whole measure across the rows, while time adds up the stored
        // durations to give the next expected start.
        int index = 0, time = 0;
        for (const Expect& e : measures[m])
            for (int k = 0; k < e.count; ++k, ++index) {
                const CNote* n = NoteAt(*r.score, static_cast<int>(m), 0, 0, index);
                ASSERT_NE(n, nullptr) << "measure " << m << " note " << index;
                SCOPED_TRACE("measure " + std::to_string(m) + " note " + std::to_string(index));
                EXPECT_EQ(n->m_nDuration, e.duration);
                EXPECT_EQ(n->m_nValue, e.value);
                EXPECT_EQ(n->m_nDot, e.dots);
                EXPECT_EQ(n->m_nTuplet, e.tuplet);
                // Start times follow the rounded durations. In the last measure the triplet and
                // quintuplet end at 960 and the septuplet adds 7 * 137 = 959, so the duplet starts
                // at 1919, not 1920.
                EXPECT_EQ(n->m_nAbsTime, time);
                time += n->m_nDuration;
            }
        // The index now lies one past the last expected note; finding a note there would mean the
        // compiler produced too many.
        EXPECT_EQ(NoteAt(*r.score, static_cast<int>(m), 0, 0, index), nullptr);
    }
}

TEST(CompilerNotes, TiesChordsRestsAndLockedNotes) {
    CompileResult r = CompileSource(
        "meter 3/4\nkey G major\nstaff 1 clef treble\n"
        "soprano: <B4 D4! G4>:4! r:4 C5:4~ | C5:4~ C5 <D4~ F#4>:4 | D4:2. |\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    const CMusicDoc& s = *r.score;
    // The chord is sorted by MIDI value, every note locked, same time and value.
    const int chord[] = {62, 67, 71};
    for (int i = 0; i < 3; ++i) {
        const CNote* n = NoteAt(s, 0, 0, 0, i);
        // The source writes B4 D4 G4, but the track holds D4, G4, B4. Code that looks up chord
        // members by index has to count on the sorted order.
        EXPECT_EQ(n->m_nMidiVal, chord[i]);
        EXPECT_EQ(n->m_nAbsTime, 0);
        EXPECT_EQ(n->m_nValue, NoteValue::Quarter);
        EXPECT_EQ(n->m_bLocked, 1);
    }
    // Each chord member takes an index of its own, so the rest after three notes is element 3.
    const CNote* rest = NoteAt(s, 0, 0, 0, 3);
    EXPECT_EQ(rest->m_nValue, NoteValue::Rest(NoteValue::Quarter));
    EXPECT_EQ(rest->m_nPos, -6);  // the treble staff's middle line
    EXPECT_EQ(rest->m_nAbsTime, 480);
    EXPECT_EQ(rest->m_bLocked, 0);
    // A tie chain across the barline: start, both sides, end.
    EXPECT_EQ(NoteAt(s, 0, 0, 0, 4)->m_nTie, Tie::Start);
    // This C5 both receives the tie from measure 1 and carries one on, which makes it a middle.
    // The C5 after it has no tie mark, so it closes the chain.
    EXPECT_EQ(NoteAt(s, 1, 0, 0, 0)->m_nTie, Tie::Middle);
    EXPECT_EQ(NoteAt(s, 1, 0, 0, 1)->m_nTie, Tie::End);
    // Only the chord's D ties; the F# does not (a chord member keeps its own tie).
    const CNote* d = NoteAt(s, 1, 0, 0, 2);
    // Sorting by MIDI value puts D4 (62) before F#4 (66), hence the indices 2 and 3.
    const CNote* fs = NoteAt(s, 1, 0, 0, 3);
    EXPECT_EQ(d->m_nMidiVal, 62);
    EXPECT_EQ(d->m_nTie, Tie::Start);
    EXPECT_EQ(fs->m_nMidiVal, 66);
    EXPECT_EQ(fs->m_nTie, Tie::None);
    // The D4 in measure 3 finds its start inside the preceding chord, although the F# lies between
    // them in the track.
    EXPECT_EQ(NoteAt(s, 2, 0, 0, 0)->m_nTie, Tie::End);
}

TEST(CompilerNotes, MeasureAttributesAndSymbolTracks) {
    CompileResult r = CompileSource(
        "default-tempo 90\nmeter 7/8 2+2+3\nkey Bb major\n"
        "staff 1 clef alto key 2# minor lines 00100\nstaff 2 clef bass height 80\n"
        "measure 2 meter 6/8\nmeasure 2 key 13 minor\nmeasure 2 @720 staff 2 clef tenor\n"
        "measure 1 @480 tempo 60 value 2\nmeasure 2 @240 midi pedal 127 channel 3\n"
        "measure 1 text \"Line one\\nline two\" shaded size 120 30 at 5 -40\n"
        "measure 1 width 400\n"
        "1.1: |: C4:4 D4 E4:4. | F4:4. G4 :|\n"
        "2.2: _ | C3:4. C3 :|\n"
        "analysis: I:4 V7/V:4 C:viPG:ii:4. | _ |\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    const CMusicDoc& s = *r.score;
    // The default tempo is a field of the score and adds no event to a tempo track; the track
    // checked further down holds only the explicit tempo.
    EXPECT_EQ(s.m_nDefaultTempo, 90);
    const CMeasure* m0 = s.GetMeasure(0);
    const CMeasure* m1 = s.GetMeasure(1);
    EXPECT_EQ(m0->m_Meter.m_nMeterType, 2);
    // With an eighth at 240 ticks, the grouping 2+2+3 gives beats of 480, 480 and 720. The entry
    // after the last beat is 0.
    EXPECT_EQ(m0->m_Meter.m_nBeatValue[0], 480);
    EXPECT_EQ(m0->m_Meter.m_nBeatValue[2], 720);
    EXPECT_EQ(m0->m_Meter.m_nBeatValue[3], 0);
    EXPECT_EQ(m1->m_Meter.m_nMeterType, 1);
    EXPECT_EQ(m1->m_Meter.m_nBeatValue[1], 720);
    // Measure 2 starts where the seven eighths of measure 1 end: 7 * 240 = 1680.
    EXPECT_EQ(m1->m_nAbsTime, 1680);
    EXPECT_EQ(m0->m_Barline.m_nBarline, 5);  // start repeat
    EXPECT_EQ(m1->m_Barline.m_nBarline, 6);  // end repeat, marked by both voices
    EXPECT_EQ(m0->m_nWidth[0], 400);
    // Keys and clefs: staff 1 has its own key, staff 2 the global one; both change in measure 2.
    EXPECT_EQ(m0->GetStaff(0)->m_Key.m_nKey, KeySignature::Sharps(2));
    EXPECT_EQ(m0->GetStaff(0)->m_Key.m_nMode, KeyMode::Minor);
    EXPECT_EQ(m0->GetStaff(1)->m_Key.m_nKey, KeySignature::Flats(2));
    EXPECT_EQ(m1->GetStaff(1)->m_Key.m_nKey, KeySignature::Sharps(3));
    EXPECT_EQ(m0->GetStaff(0)->m_bLines[0], 0);
    EXPECT_EQ(m0->GetStaff(0)->m_bLines[2], 1);
    // No top is given for staff 2, so this value is the compiler's own choice, while the height of
    // 80 comes from the source.
    EXPECT_EQ(m0->GetStaff(1)->m_nTop[0], 72);
    EXPECT_EQ(m0->GetStaff(1)->m_nHeight[0], 80);
    auto clefs = m1->GetStaff(1)->m_ClefTrack.ElementsAs<CClef>();
    // The track of measure 2 opens with the bass clef already in force, although the source writes
    // only the change to tenor at 720. Code that counts clef changes must allow for that first
    // entry.
    ASSERT_EQ(clefs.size(), 2u);
    EXPECT_EQ(clefs[0]->m_nClef, Clef::Bass);
    EXPECT_EQ(clefs[1]->m_nClef, Clef::Tenor);
    EXPECT_EQ(clefs[1]->m_nAbsTime, 720);
    // The bass rest of measure 1 is empty; the bass notes sit in layer 2 of staff 2.
    EXPECT_EQ(m0->GetStaff(1)->GetLayer(1)->GetCount(), 0u);
    EXPECT_EQ(NoteAt(s, 1, 1, 1, 1)->m_nAbsTime, 720);
    auto tempos = m0->m_pTempoTrack->ElementsAs<CTempo>();
    ASSERT_EQ(tempos.size(), 1u);
    EXPECT_EQ(tempos[0]->m_nTempo, 60);
    EXPECT_EQ(tempos[0]->m_nNoteValue, 3);
    EXPECT_EQ(tempos[0]->m_nAbsTime, 480);
    auto midi = m1->m_pMidiTrack->ElementsAs<CMidiEvent>();
    ASSERT_EQ(midi.size(), 1u);
    // The status byte joins the control change code 0xB0 with the channel counted from 0, so
    // channel 3 gives 0xB2. Controller 64 is the sustain pedal in the MIDI standard.
    EXPECT_EQ(midi[0]->m_nMidiEvent[0], 0xB2);
    EXPECT_EQ(midi[0]->m_nMidiEvent[1], 64);
    EXPECT_EQ(midi[0]->m_nMidiEvent[2], 127);
    EXPECT_EQ(midi[0]->m_nAbsTime, 240);
    auto texts = m0->m_pTextTrack->ElementsAs<CTextBlock>();
    ASSERT_EQ(texts.size(), 1u);
    // The doubled backslash in the C++ literal hands the compiler a backslash and an n, which it
    // turns into a real line break.
    EXPECT_EQ(texts[0]->m_Text, "Line one\nline two");
    EXPECT_EQ(texts[0]->m_nEncl, 3);
    // Giving a size and a place in the source switches off both automatic settings.
    EXPECT_EQ(texts[0]->m_bAutoSize, 0);
    EXPECT_EQ(texts[0]->m_bAutoLoc, 0);
    EXPECT_EQ(texts[0]->m_Rect, (CRect{0, 0, 120, 30}));
    EXPECT_EQ(texts[0]->m_Loc, (CPoint{5, -40}));
    auto symbols = m0->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_EQ(symbols.size(), 3u);
    EXPECT_EQ(symbols[1]->m_strSymbol, "V7/V");
    EXPECT_EQ(symbols[1]->m_nAbsTime, 480);
    // The symbol itself contains colons; only the last one separates the duration. C:viPG:ii:4.
    // therefore gives the symbol C:viPG:ii, which starts after two quarters at 960.
    EXPECT_EQ(symbols[2]->m_strSymbol, "C:viPG:ii");
    EXPECT_EQ(symbols[2]->m_nAbsTime, 960);
    // The chord fields come from parsing the symbol, so they are checked only when a parser is
    // present. The pivot symbol fills two entries, with root 6 for vi and root 2 for ii.
    if (CHarmony::Parser()) {
        EXPECT_EQ(symbols[2]->m_Chord[0].nKey, 32);
        EXPECT_EQ(symbols[2]->m_Chord[0].nRoot, 6);
        EXPECT_EQ(symbols[2]->m_Chord[1].nKey, 43);
        EXPECT_EQ(symbols[2]->m_Chord[1].nRoot, 2);
    }
}

TEST(CompilerNotes, OptionsByNameWithDefaultsForTheRest) {
    CompileResult r = CompileSource(
        "meter 4/4\nstaff 1 clef treble\n"
        "option m_bCadential64 0\noption ignore-enharmonic yes\noption RhythmLevel 2\n"
        "option editable no\noption SoloVoices[3] tenor\nsolo bass soprano\nvoices alto tenor\n"
        "soprano: C4:1 |\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    // Starts from the defaults and changes only what the source sets, so the comparison also
    // proves that the remaining options keep their defaults. The source spells option names in
    // several ways: the full member name, a hyphenated form and the name without its prefix.
    CEvaluator expected;
    expected.m_bCadential64 = 0;
    expected.m_bIgnoreEnharmonic = 1;
    expected.m_nRhythmLevel = 2;
    expected.m_bOptionsEditable = 0;
    expected.m_nSoloVoices[3] = 2;
    // The solo line sets two options together: it marks the clef's slot, 6 for bass, and stores
    // the voice for that slot, 0 for soprano.
    expected.m_bSoloClefs[6] = 1;
    expected.m_nSoloVoices[6] = 0;
    // Naming single voices turns the all-voices option off; only alto and tenor, slots 1 and 2,
    // stay on.
    expected.m_bAllVoices = 0;
    expected.m_bVoices[0] = 0;
    expected.m_bVoices[1] = 1;
    expected.m_bVoices[2] = 1;
    expected.m_bVoices[3] = 0;
    for (int i = 0; i < CEvaluator::kOptionCount; ++i)
        EXPECT_EQ(*r.options.OptionSlot(i), *expected.OptionSlot(i)) << CEvaluator::OptionName(i);
    // The written file holds the same options after the score.
    CMusicDoc score;
    // This evaluator starts with defaults, so an option missing from the file would differ from
    // the expected value wherever the source changed it.
    CEvaluator read;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(r.bytes, score, read, &error));
    for (int i = 0; i < CEvaluator::kOptionCount; ++i)
        EXPECT_EQ(*read.OptionSlot(i), *expected.OptionSlot(i)) << CEvaluator::OptionName(i);
}

TEST(CompilerNotes, WrittenFileReadsBackToTheSameBytes) {
    CompileResult r = CompileSource(
        "meter 6/8\nkey e minor\nstaff 1 clef treble\nstaff 2 clef bass\n"
        "measure 1 tempo 100\nmeasure 1 text \"Two parts\" box\n"
        "soprano: E5:4.! D#5:8 E5 F#5 | G5:2. |.\nbass: E3:2. | <E2 B2>:2. |.\n"
        "analysis: i:4. V:4. | i:2. |\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(r.bytes, score, options, &error)) << error;
    // The source mixes locked notes, a chord, a boxed text, a tempo and symbols, so the comparison
    // covers these records together.
    EXPECT_EQ(WriteExerciseBytes(score, options), r.bytes);
    EXPECT_EQ(score.GetMeasure(1)->m_Barline.m_nBarline, 3);
}
}  // namespace

namespace {
TEST(CompilerNotes, HarmonyFieldsGivenByHandReplaceTheParse) {
    CompileResult r = CompileSource(
        "meter 4/4\nstaff 1 clef treble\nsoprano: C4:1 |\nanalysis: _:2 \"It6\":2 |\n"
        "harmony-fields 1 @960 -1 36 4 -1 -1 -1 -1 -1 -1 -1 6 -1 -1 -1 -1 -1\n");
    ASSERT_TRUE(r.ok) << ErrorList(r);
    auto symbols = r.score->GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>();
    // The underscore takes up the first half note without making a symbol, so It6 is the only one
    // and starts at 960. The harmony-fields line finds it by measure 1 and that time.
    ASSERT_EQ(symbols.size(), 1u);
    const CHarmony& h = *symbols[0];
    EXPECT_EQ(h.m_strSymbol, "It6");
    EXPECT_EQ(h.m_nAbsTime, 960);
    // The first ten numbers fill the two chords, five each, and -1 stays as it is written. The
    // twelfth number, 6, becomes the first figure.
    EXPECT_EQ(h.m_Chord[0], (HARMONYCHORD{-1, 36, 4, -1, -1}));
    EXPECT_EQ(h.m_Chord[1], (HARMONYCHORD{-1, -1, -1, -1, -1}));
    EXPECT_EQ(h.m_nFigures[0][0], 6);
    EXPECT_EQ(h.m_nFigures[0][1], -1);
    // The stored fields survive the file.
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    ASSERT_TRUE(ReadExerciseBytes(r.bytes, score, options, &error));
    auto read = score.GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_EQ(read.size(), 1u);
    // The root of 36 returns from the file as given by hand, so reading does not replace it with a
    // new parse of the symbol.
    EXPECT_EQ(read[0]->m_Chord[0].nRoot, 36);
}
}  // namespace

namespace {
TEST(CompilerNotes, StaffsMakeRoomForTheNotesBetweenThem) {
    // Both layouts use the same notes, so a difference in the staff's top can only come from the
    // explicit setting.
    const std::string voices = "soprano: C5:1 |\nalto: A3:1 |\ntenor: G4:1 |\nbass: C3:1 |\n";
    CompileResult close =
        CompileSource("meter 4/4\nstaff 1 clef treble\nstaff 2 clef bass\n" + voices);
    ASSERT_TRUE(close.ok) << ErrorList(close);
    // One scale step is 4 units. A3 lies 12 steps below the treble staff's top line, F5, which
    // gives 48; G4 lies 6 steps above the bass staff's top line, A3, which gives -24. A stem adds
    // 28 to each, and 8 more keep them apart.
    const CStaff* lower = close.score->GetMeasure(0)->GetStaff(1);
    // Alto A3 lies at y 48 below staff 1 (76 with its stem), tenor G4 at y -24 above staff 2
    // (-52 with its stem): staff 2 starts 76 + 52 + 8 below staff 1.
    EXPECT_EQ(lower->m_nTop[0], 136);
    // The height of staff 1 grows along with it and reaches exactly to the top of staff 2.
    EXPECT_EQ(close.score->GetMeasure(0)->GetStaff(0)->m_nHeight[0], 136);
    CompileResult given =
        CompileSource("meter 4/4\nstaff 1 clef treble\nstaff 2 clef bass top 90\n" + voices);
    ASSERT_TRUE(given.ok) << ErrorList(given);
    // An explicit top is kept even when it is smaller than the 136 these notes would ask for.
    EXPECT_EQ(given.score->GetMeasure(0)->GetStaff(1)->m_nTop[0], 90);
}
}  // namespace
