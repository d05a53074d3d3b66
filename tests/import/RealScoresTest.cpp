// Scores exported by a notation program (tests/data/musicxml/README.md), imported and
// compared note by note with what was written there; then compiled through the text
// source, and a perfect answer built from the same notes evaluated to 100%.
#include <gtest/gtest.h>

#include <filesystem>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/Clef.h"
#include "notation/FileIO.h"
#include "notation/Tempo.h"
#include "notation/TextBlock.h"
#include "tests/import/ImportTestUtil.h"

namespace {
// Expected layers: (measure, staff, layer) and the chords written in the notation program.
struct Layer {
    // Indices count from 0, as LayerText passes them straight to GetMeasure, GetStaff and
    // GetLayer; the failure message in ExpectLayers adds 1 to match printed measure numbers.
    int measure, staff, layer;
    // Written exactly as LayerText prints: a tie mark follows its pitch and precedes the colon
    // ("D5~:2"), and "" expects a layer that is absent or has no notes.
    const char* text;
};

// A mismatch doesn't stop the loop, so one run reports every differing layer. Layers left out of
// the list are not checked, and LayerText dereferences the measure and staff without a test, so an
// index beyond the score must not get here.
void ExpectLayers(const CMusicDoc& score, const std::vector<Layer>& layers) {
    for (const Layer& l : layers)
        EXPECT_EQ(LayerText(score, l.measure, l.staff, l.layer), l.text)
            << "measure " << l.measure + 1 << " staff " << l.staff + 1 << " layer " << l.layer + 1;
}

// Lists each harmony as "measure@tick symbol", with measures counted from 1. Ticks restart in
// every measure ("2@0 vi" follows "1@1440 I"), unlike a measure's own m_nAbsTime, which counts
// from the start of the score.
std::vector<std::string> Symbols(const CMusicDoc& score) {
    std::vector<std::string> out;
    for (int m = 0; m < score.GetMeasureCount(); ++m)
        for (CHarmony* h : score.GetMeasure(m)->m_pHarmonyTrack->ElementsAs<CHarmony>())
            out.push_back(std::to_string(m + 1) + "@" + std::to_string(h->m_nAbsTime) + " " +
                          h->m_strSymbol);
    return out;
}
}  // namespace

// Both files must give identical results, so an expectation changed for one changes for the other.
TEST(RealScores, PianoTwoStavesTwoVoicesChordsTiesKeyAndMeterChanges) {
    for (const char* file : {"piano.musicxml", "musescore2/piano.musicxml"}) {
        SCOPED_TRACE(file);
        Imported r = ImportDataFile(file);
        ASSERT_TRUE(r.compiled.ok);
        const CMusicDoc& s = *r.compiled.score;
        // Stops here on a wrong count, because the lines below reach into measures up to index 4.
        ASSERT_EQ(s.GetMeasureCount(), 5);
        // Ties are marked where they start or continue, not where they end: D5 has the mark in
        // measure 0 and none in measure 1. The empty text for measure 2 checks that the second
        // voice of staff 0 leaves nothing behind, not even rests.
        ExpectLayers(s, {{0, 0, 0, "B4:4 C5:4 D5~:2"},
                         {0, 0, 1, "G4:2 F#4:2"},
                         {0, 1, 0, "<G2 D3>:1"},
                         {1, 0, 0, "D5:4 C5:4 B4:4 A4:4"},
                         {1, 0, 1, "G4:1"},
                         {1, 1, 0, "<G2 G3>:2 <D3 F#3>:2"},
                         {2, 0, 0, "A4:4 Bb4:4 C5:4"},
                         {2, 0, 1, ""},
                         {2, 1, 0, "F3:2."},
                         {3, 0, 0, "C5:4. A4:8 G4:8 F4~:8"},
                         {3, 1, 0, "<F2 C3>:4. r:4."},
                         {4, 0, 0, "F4:4. r:4."}});
        // Keys G major then F major on both staffs; meters 4/4, 3/4, 6/8 (compound).
        EXPECT_EQ(s.GetMeasure(0)->GetStaff(1)->m_Key.m_nKey, KeySignature::Sharps(1));
        EXPECT_EQ(s.GetMeasure(2)->GetStaff(0)->m_Key.m_nKey, KeySignature::Flats(1));
        EXPECT_EQ(s.GetMeasure(2)->m_Meter.MeasureLength(), 1440);
        // 3/4 and 6/8 both last 1440 ticks, so the length alone can't tell them apart. The meter
        // type and a first beat of 720 (a dotted quarter, 480 + 240) do.
        EXPECT_EQ(s.GetMeasure(3)->m_Meter.m_nMeterType, 1);
        EXPECT_EQ(s.GetMeasure(3)->m_Meter.m_nBeatValue[0], 720);
        EXPECT_EQ(s.GetMeasure(4)->m_Barline.m_nBarline, 3);
        // The tempo mark and the text direction of measure 1; the score plays at that tempo.
        EXPECT_EQ(s.m_nDefaultTempo, 96);
        // The count is asserted before element 0 is read, and it also catches a mark imported
        // twice.
        ASSERT_EQ(s.GetMeasure(0)->m_pTempoTrack->GetCount(), 1);
        EXPECT_EQ(s.GetMeasure(0)->m_pTempoTrack->ElementsAs<CTempo>()[0]->m_nTempo, 96);
        ASSERT_EQ(s.GetMeasure(0)->m_pTextTrack->GetCount(), 1);
        EXPECT_EQ(s.GetMeasure(0)->m_pTextTrack->ElementsAs<CTextBlock>()[0]->m_Text, "Moderato");
        EXPECT_TRUE(r.import.warnings.empty()) << Messages(r.import.warnings);
    }
}

// The three files must yield the same notes and the same symbols, wherever the numerals were
// written.
TEST(RealScores, ChoraleFourVoicesWithRomanNumeralsAndTheSameAsLyrics) {
    for (const char* name :
         {"chorale.musicxml", "chorale-lyrics.musicxml", "musescore2/chorale-lyrics.musicxml"}) {
        SCOPED_TRACE(name);
        Imported r = ImportDataFile(name);
        ASSERT_TRUE(r.compiled.ok);
        const CMusicDoc& s = *r.compiled.score;
        ExpectLayers(s, {{1, 0, 0, "C5:4 D5:4 B4:2"},
                         {1, 0, 1, "A4:4 A4:4 G4:2"},
                         {1, 1, 0, "E4:4 F4:4 D4:2"},
                         {1, 1, 1, "A2:4 F3:4 G3:2"},
                         {3, 1, 1, "F3:4 G3:4 C3:2"}});
        // Quarters last 480 ticks, so 1@1440 is the fourth beat of measure 1. The comparison
        // covers the whole list, so an extra, missing or reordered symbol fails too.
        EXPECT_EQ(Symbols(s),
                  (std::vector<std::string>{"1@0 I", "1@480 IV", "1@960 V", "1@1440 I", "2@0 vi",
                                            "2@480 ii6", "2@960 V", "3@0 I", "3@480 IV", "3@960 V7",
                                            "3@1440 I", "4@0 ii6", "4@480 V7", "4@960 I"}));
        // Analysis is evaluated because the score has one; every voice is.
        EXPECT_EQ(r.compiled.options.m_bAnalysis, 1);
        EXPECT_EQ(r.compiled.options.m_bAllVoices, 1);
    }
}

TEST(RealScores, PickupMeasureTripletsAndDupletInMinor) {
    for (const char* file : {"melody-pickup.musicxml", "musescore2/melody-pickup.musicxml"}) {
        SCOPED_TRACE(file);
        Imported r = ImportDataFile(file);
        ASSERT_TRUE(r.compiled.ok);
        const CMusicDoc& s = *r.compiled.score;
        ASSERT_EQ(s.GetMeasureCount(), 6);
        // The pickup gets a meter of its own length; 3/4 follows.
        EXPECT_EQ(s.GetMeasure(0)->m_Meter.m_nUpper, 1);
        EXPECT_EQ(s.GetMeasure(0)->m_Meter.m_nLower, 4);
        EXPECT_EQ(s.GetMeasure(1)->m_Meter.m_nUpper, 3);
        // LayerText prints the written value, not the sounding one. In measure 2 the three triplet
        // eighths share 480 ticks (160 each), and with two quarters they fill 1440; in measure 4
        // the duplet takes the 720 ticks that the dotted quarter leaves, 360 for each note.
        ExpectLayers(s, {{0, 0, 0, "A4:4"},
                         {1, 0, 0, "D5:4. E5:8 F5:4"},
                         {2, 0, 0, "3{E5:8} 3{D5:8} 3{C#5:8} D5:4 A4:4"},
                         {3, 0, 0, "Bb4:4 G4:8 A4:8 Bb4:4"},
                         {4, 0, 0, "2{E5:8} 2{F5:8} D5:4."},
                         {5, 0, 0, "D5:2."}});
        EXPECT_EQ(s.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey, KeySignature::Flats(1));
        // One flat also fits F major, so the signature alone would not show that the minor mode
        // was read.
        EXPECT_EQ(s.GetMeasure(0)->GetStaff(0)->m_Key.m_nMode, KeyMode::Minor);
        // Exactly one warning: this guards the index below and shows that the tuplets cause no
        // complaint.
        ASSERT_EQ(r.import.warnings.size(), 1u);
        EXPECT_NE(r.import.warnings[0].message.find("measure 0 is a pickup"), std::string::npos);
    }
}

TEST(RealScores, IrregularMeterQuintupletAndAClefChangeInsideAMeasure) {
    for (const char* file : {"irregular.musicxml", "musescore2/irregular.musicxml"}) {
        SCOPED_TRACE(file);
        Imported r = ImportDataFile(file);
        ASSERT_TRUE(r.compiled.ok);
        const CMusicDoc& s = *r.compiled.score;
        const CMeter& meter = s.GetMeasure(0)->m_Meter;
        EXPECT_EQ(meter.m_nMeterType, 2);
        // The beats are unequal: 720 + 480 = 1200 ticks, the length of five eighths.
        EXPECT_EQ(meter.m_nBeatValue[0], 720);
        EXPECT_EQ(meter.m_nBeatValue[1], 480);
        // In measure 1 the five sixteenths fill one quarter, 96 ticks each instead of 120; with
        // the eighth and the quarter that makes 480 + 240 + 480 = 1200.
        ExpectLayers(s, {{0, 0, 0, "D3:8 F#3:8 A3:8 D4:4"},
                         {1, 0, 0, "5{E4:16} 5{F#4:16} 5{G4:16} 5{A4:16} 5{B4:16} C#4:8 D4:4"},
                         {2, 0, 0, "A3:4. D4:4"},
                         {3, 0, 0, "D4:4. r:4"}});
        // Bass clef, then tenor clef from tick 720 of measure 3; tempo 72, then 60.
        std::vector<CClef*> clefs = s.GetMeasure(2)->GetStaff(0)->m_ClefTrack.ElementsAs<CClef>();
        ASSERT_EQ(clefs.size(), 2u);
        EXPECT_EQ(clefs[0]->m_nClef, Clef::Bass);
        EXPECT_EQ(clefs[1]->m_nClef, Clef::Tenor);
        EXPECT_EQ(clefs[1]->m_nAbsTime, 720);
        // A clef change inside a measure must carry over, so the next measure opens with the tenor
        // clef.
        EXPECT_EQ(s.GetMeasure(3)->GetStaff(0)->m_ClefTrack.FirstClef()->m_nClef, Clef::Tenor);
        EXPECT_EQ(s.GetMeasure(2)->m_pTempoTrack->ElementsAs<CTempo>()[0]->m_nTempo, 60);
    }
}

TEST(RealScores, CompressedFileWithAltoAndTenorClefsAndDoubleAccidentals) {
    Imported r = ImportDataFile("clefs.mxl");
    ASSERT_TRUE(r.compiled.ok);
    const CMusicDoc& s = *r.compiled.score;
    EXPECT_EQ(s.GetMeasure(0)->GetStaff(0)->m_ClefTrack.FirstClef()->m_nClef, Clef::Alto);
    EXPECT_EQ(s.GetMeasure(0)->GetStaff(1)->m_ClefTrack.FirstClef()->m_nClef, Clef::Tenor);
    ExpectLayers(s, {{2, 0, 0, "D4:4.. Eb4:16 F4:2"},
                     {3, 0, 0, "Cx4:4 D4:4 Fb4:2"},
                     {3, 1, 0, "Bbb2:2 Bb2:2"}});
    // Spelled as written: C double sharp sounds as D, F flat as E.
    CNote* cx = s.GetMeasure(3)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>()[0];
    // The D4 that follows has the same MIDI value (60 + 2 = 62), so the accidental is checked as
    // well to prove that the spelling survived.
    EXPECT_EQ(cx->m_nMidiVal, 62);
    EXPECT_EQ(cx->m_nAcc, Accidental::DoubleSharp);
}

TEST(RealScores, RepeatsEndingsAndGraceNotesAreWarnedWithTheirMeasures) {
    Imported r = ImportDataFile("repeats-grace.musicxml");
    ASSERT_TRUE(r.compiled.ok);
    const CMusicDoc& s = *r.compiled.score;
    EXPECT_EQ(s.GetMeasure(0)->m_Barline.m_nBarline, 5);
    EXPECT_EQ(s.GetMeasure(1)->m_Barline.m_nBarline, 6);
    // The grace notes leave no trace in the layer: the two halves still fill the 1920 ticks.
    ExpectLayers(s, {{1, 0, 0, "C5:2 r:2"}});
    const std::string w = Messages(r.import.warnings);
    EXPECT_NE(w.find("measure 2: grace notes are left out"), std::string::npos) << w;
    EXPECT_NE(w.find("measure 2: the ending (volta bracket) is read as plain measures"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("measure 1: the repeat is drawn but played once"), std::string::npos) << w;
}

TEST(RealScores, ThirdVoiceOnAStaffIsRefusedNamingTheMeasure) {
    // Calls the importer directly because ImportDataFile reports a test failure when a score is
    // refused, which is the outcome wanted here.
    ImportResult r = CMusicXmlImporter::ImportFile(MusicXmlDataFile("three-voices.musicxml"));
    EXPECT_FALSE(r.ok);
    ASSERT_FALSE(r.errors.empty());
    EXPECT_NE(r.errors[0].message.find("measure 1: staff 1 has a third voice"), std::string::npos)
        << Messages(r.errors);
}

// Import, write the source, compile the source: the same exercise file. A perfect answer
// written from the same notes scores 100%.
TEST(RealScores, SourceRoundTripAndPerfectAnswer) {
    for (const char* name :
         {"piano.musicxml", "chorale.musicxml", "chorale-lyrics.musicxml", "melody-pickup.musicxml",
          "clefs.mxl", "repeats-grace.musicxml", "irregular.musicxml", "musescore2/piano.musicxml",
          "musescore2/chorale-lyrics.musicxml", "musescore2/melody-pickup.musicxml",
          "musescore2/irregular.musicxml"}) {
        SCOPED_TRACE(name);
        Imported r = ImportDataFile(name);
        ASSERT_TRUE(r.compiled.ok);
        const std::string dir = testing::TempDir();
        const std::string text = CSourceWriter::Write(r.import.source, "test");
        CompileResult again = CExerciseCompiler::CompileText(text, dir + "/exercise.lvs");
        ASSERT_TRUE(again.ok) << Messages(again.errors) << text;
        // Comparing bytes is stricter than comparing notes: whatever the source text failed to
        // carry into the exercise file would show up here.
        EXPECT_EQ(again.bytes, r.compiled.bytes) << text;

        const std::string exercise = dir + "/exercise.lvq";
        // The answer's source is written with this path, so the exercise is put on disk before the
        // answer is compiled. Each pass of the loop overwrites the same file.
        ASSERT_TRUE(WriteFileAtomic(exercise, r.compiled.bytes, nullptr));
        const std::string answerText = CSourceWriter::WriteAnswer(r.import.source, exercise);
        CompileResult answer = CExerciseCompiler::CompileText(answerText, dir + "/answer.lvs");
        ASSERT_TRUE(answer.ok) << Messages(answer.errors) << answerText;
        CMusicDoc ex, ans;
        CEvaluator ev;
        std::string path, error;
        // Fills both the exercise score and the evaluator from the same bytes, so it has to come
        // before Evaluate.
        ASSERT_TRUE(ReadExerciseBytes(r.compiled.bytes, ex, ev, &error)) << error;
        ASSERT_TRUE(ReadStateBytes(answer.bytes, path, ans, &error)) << error;
        ev.Evaluate(&ex, &ans);
        EXPECT_EQ(ev.TotalErrors(), 0);
        // Without this check, an evaluation that found nothing to compare could pass with zero
        // errors.
        EXPECT_GT(ev.m_dItems, 0);
        EXPECT_DOUBLE_EQ(ev.m_dScore, 100.0);
    }
}
