// The music-rule checker on small hand-made exercises: each rule with a fixture that breaks it
// and the same fixture mended, which must pass every rule; and the bundled library, which
// must pass them all.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "notation/Staff.h"
#include "rules/RuleChecker.h"
#include "source/ExerciseCompiler.h"

namespace {

// Compiles an exercise source and reads its bytes back, as `lorvane check` reads a file.
std::unique_ptr<CMusicDoc> Compile(const std::string& text) {
    CompileResult r = CExerciseCompiler::CompileText(text, "fixture.lvs");
    std::string errors;
    for (const SourceError& e : r.errors) errors += e.Text() + "\n";
    EXPECT_TRUE(r.ok) << errors << text;
    auto score = std::make_unique<CMusicDoc>();
    if (!r.ok) return score;
    CEvaluator options;
    std::string error;
    EXPECT_TRUE(ReadExerciseBytes(r.bytes, *score, options, &error)) << error;
    return score;
}

std::string Listing(const std::vector<CRuleFault>& faults) {
    std::string s;
    for (const CRuleFault& f : faults) s += "  [" + f.rule + "] " + FaultText(f) + "\n";
    return s.empty() ? "  (none)\n" : s;
}

const CRuleFault* Find(const std::vector<CRuleFault>& faults, const std::string& rule) {
    for (const CRuleFault& f : faults)
        if (f.rule == rule) return &f;
    return nullptr;
}

std::string Melody(const std::string& key, const std::string& notes,
                   const std::string& clef = "treble", const std::string& meter = "4/4") {
    return "meter " + meter + "\nkey " + key + "\nstaff 1 clef " + clef +
           "\nvoices soprano\nsoprano: " + notes + " |.\n";
}

std::string TwoPart(const std::string& soprano, const std::string& bass) {
    return "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices soprano bass\n"
           "soprano: " +
           soprano + " |.\nbass: " + bass + " |.\n";
}

// A phrase in C: I IV V I | ii6 V7 I. Each argument replaces one line.
struct CChorale {
    std::string soprano = "C5:4 C5 B4 C5 | D5 B4 C5:2";
    std::string alto = "G4:4 A4 G4 G4 | A4 G4 G4:2";
    std::string tenor = "E4:4 F4 D4 E4 | F4 F4 E4:2";
    std::string bass = "C3:4 F3 G3 C3 | F3 G3 C3:2";
    std::string analysis = "I:4 IV V I | ii6 V7 I:2";
    std::string Text() const {
        return "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
               "soprano: " +
               soprano + " |.\nalto: " + alto + " |.\ntenor: " + tenor + " |.\nbass: " + bass +
               " |.\nanalysis: " + analysis + " |\n";
    }
};

CChorale With(std::string CChorale::*line, const std::string& text) {
    CChorale c;
    c.*line = text;
    return c;
}

// The chorale's text without its analysis line.
std::string NoAnalysis(const CChorale& chorale) {
    std::string text = chorale.Text();
    return text.substr(0, text.find("analysis:"));
}

struct CRuleCase {
    const char* rule;
    std::string faulty;
    std::string mended;
};

}  // namespace

TEST(RuleChecker, EachRuleFindsItsFaultAndPassesTheMendedFixture) {
    const CRuleCase cases[] = {
        // Melody: C major unless said otherwise.
        {"melody-range", Melody("C major", "C4:4 E4 G4 C5 | F5 E5 D5 B4 | A4 G4 F4 D4 | C4:1"),
         Melody("C major", "C4:4 E4 G4 C5 | E5 D5 C5 B4 | A4 G4 F4 D4 | C4:1")},
        // The same notes need three ledger lines below the treble staff, none in the bass clef.
        {"ledger-lines", Melody("F major", "F3:4 G3 A3 Bb3 | C4 A3 G3 E3 | F3:1"),
         Melody("F major", "F3:4 G3 A3 Bb3 | C4 A3 G3 E3 | F3:1", "bass")},
        {"leap-recovery", Melody("C major", "C4:4 D4 E4 C5 | D5 B4 A4 G4 | E4 F4 E4 D4 | C4:1"),
         Melody("C major", "C4:4 D4 E4 C5 | B4 A4 G4 F4 | E4 F4 E4 D4 | C4:1")},
        {"melodic-interval",
         Melody("a minor", "A4:4 C5 B4 A4 | F4 G#4 A4 B4 | C5 B4 A4 G#4 | A4:1"),
         Melody("a minor", "A4:4 C5 B4 A4 | E4 G#4 A4 B4 | C5 B4 A4 G#4 | A4:1")},
        {"melody-begin", Melody("C major", "D4:4 E4 F4 G4 | E4 F4 D4:2 | C4:1"),
         Melody("C major", "E4:4 F4 G4 A4 | G4 F4 D4:2 | C4:1")},
        {"melody-end", Melody("C major", "E4:4 F4 G4 A4 | G4 E4 G4:2 | C4:1"),
         Melody("C major", "E4:4 F4 G4 A4 | G4 E4 D4:2 | C4:1")},
        {"leading-tone", Melody("C major", "E4:4 F4 G4 A4 | G4 E4 B3 D4 | C4:1"),
         Melody("C major", "E4:4 F4 G4 A4 | G4 E4 D4 B3 | C4:1")},
        {"last-note-long", Melody("C major", "E4:4 F4 G4 A4 | G4 E4 D4 D4 | C4:4 r:4 r:2"),
         Melody("C major", "E4:4 F4 G4 A4 | G4 E4 D4 D4 | C4:2 r:2")},
        // Two parts, note against note.
        {"dissonance",
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:2 A4 | G4 F4 | E4 D4 | C4:1",
                 "C3:2 F3 | G3 D3 | F3 A3 | G3:1 | E3:2 F3 | E3 D3 | C3 B2 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:2 A4 | G4 F4 | E4 D4 | C4:1",
                 "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | E3:2 F3 | E3 D3 | C3 B2 | C3:1")},
        {"perfect-approach",
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:2 A4 | G4 F4 | E4 D4 | C4:1",
                 "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | E3:2 F3 | C3 D3 | C3 B2 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:2 A4 | G4 F4 | E4 D4 | C4:1",
                 "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | E3:2 F3 | E3 D3 | C3 B2 | C3:1")},
        {"parallel-fifths",
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 D3 | G3 E3 | F3 A3 | G3:1 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | C3:1")},
        {"parallel-octaves",
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | D3 C3 | G3:1 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | C3:1")},
        {"perfect-begin",
         TwoPart("E4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | F3 A3 | G3:1 | C3:1")},
        {"perfect-end",
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:2 D5 | E5:1",
                 "C3:2 F3 | G3 E3 | F3 A3 | G3:2 B2 | C3:1"),
         TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:2 D5 | C5:1",
                 "C3:2 F3 | G3 E3 | F3 A3 | G3:2 B2 | C3:1")},
        // Chorale voice leading, each against the clean phrase.
        {"voice-range", With(&CChorale::tenor, "E4:4 F4 D4 E4 | A4 F4 E4:2").Text(),
         CChorale().Text()},
        {"voice-crossing", With(&CChorale::alto, "G4:4 A4 D5 G4 | A4 G4 G4:2").Text(),
         CChorale().Text()},
        {"spacing", With(&CChorale::tenor, "E4:4 F4 D4 E4 | F4 F4 E3:2").Text(), CChorale().Text()},
        {"hidden-octaves", With(&CChorale::soprano, "C5:4 C5 B4 C5 | D5 G5 C5:2").Text(),
         CChorale().Text()},
        {"leading-tone", With(&CChorale::soprano, "C5:4 C5 B4 G4 | D5 B4 C5:2").Text(),
         CChorale().Text()},
        {"seventh-resolution", With(&CChorale::tenor, "E4:4 F4 D4 E4 | F4 F4 G4:2").Text(),
         CChorale().Text()},
        {"cadence-chord", With(&CChorale::alto, "G4:4 A4 G4 G4 | A4 G4 C5:2").Text(),
         CChorale().Text()},
        {"doubling", With(&CChorale::soprano, "E5:4 C5 B4 C5 | D5 B4 C5:2").Text(),
         CChorale().Text()},
        // Without an analysis the leading tone is judged at the final cadence.
        {"leading-tone", NoAnalysis(With(&CChorale::soprano, "C5:4 C5 B4 C5 | D5 B4 G4:2")),
         NoAnalysis(CChorale())},
        {"harmony-mismatch", With(&CChorale::analysis, "I:4 ii V I | ii6 V7 I:2").Text(),
         CChorale().Text()},
        {"harmony-mismatch", With(&CChorale::analysis, "I:4 IV V I | ii6 V I:2").Text(),
         CChorale().Text()},
    };
    for (const CRuleCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const auto faulty = CheckExercise(*Compile(c.faulty));
        EXPECT_NE(Find(faulty, c.rule), nullptr) << "found instead:\n"
                                                 << Listing(faulty) << c.faulty;
        const auto mended = CheckExercise(*Compile(c.mended));
        EXPECT_TRUE(mended.empty()) << Listing(mended) << c.mended;
    }
}

// Writing that the rules allow: each of these passes every rule.
TEST(RuleChecker, AllowsWhatTheRulesAllow) {
    const std::string allowed[] = {
        // A chromatic passing note (F F# G) and a chromatic neighbour (G F# G).
        Melody("C major", "C4:4 D4 E4 F4 | F#4 G4 F#4 G4 | F4 E4 D4 D4 | C4:1"),
        // A diminished fifth that turns back inside by step (B3 F4 E4).
        Melody("C major", "E4:4 D4 B3 F4 | E4 D4 C4 D4 | E4 F4 D4 D4 | C4:1"),
        // A leap across a rest starts a new phrase.
        Melody("C major", "C4:4 D4 E4 F4 | E4:2. r:4 | C5:4 B4 A4 F4 | E4 D4 B3:2 | C4:1"),
        // A melody that modulates to the dominant and ends there, its leading tone rising.
        Melody("C major", "E4:4 F4 G4 A4 | B4 C5 A4 F#4 | G4 A4 F#4:2 | G4:1"),
        // Irregular meters: the last note fills the beat group it falls on.
        Melody("C major", "E4:4 D4 C4:4. | D4:4 E4 D4:4. | E4:4 D4:4 C4:4.", "treble", "7/8 2+2+3"),
        // A rhythm on one pitch has no pitch rules, and may end on a short note and a rest.
        "meter 2/4\nstaff 1 clef percussion lines 00100\nvoices soprano\n"
        "soprano: C4:8 C4 C4:4 | C4:4 r:4 |.\n",
        // A duet that breathes together on a rest is free writing: it may begin and end on a
        // tenth.
        TwoPart("E5:4 D5 C5 B4 | C5:2. r:4 | D5:4 C5 B4:2 | C5:1",
                "C4:4 B3 A3 G3 | A3:2. r:4 | F3:4 A3 G3:2 | E3:1"),
        // The cadential six-four written over the dominant, as V64.
        "meter 3/4\nkey G major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: B4:4 D5 D5 | E5 D5 C5 | B4:2 A4:4 | G4:2. |\n"
        "alto:    G4:4 A4 G4 | G4 G4 A4 | G4:2 F#4:4 | D4:2. |\n"
        "tenor:   D4:4 D4 B3 | C4 D4 E4 | D4:2 C4:4 | B3:2. |\n"
        "bass:    G3:4 F#3 G3 | C3 B2 C3 | D3:2 D3:4 | G2:2. |\n"
        "analysis: I:4 V6 I | IV I6 ii6 | V64:2 V7:4 | I:2. |\n",
        // A chorale voice inflected by a chromatic semitone (the tenor's F to F sharp, into the
        // dominant of the dominant): how four-part writing approaches an altered note.
        "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: C5:4 C5 D5 D5 | C5:1 |\n"
        "alto:    G4:4 A4 A4 B4 | G4:1 |\n"
        "tenor:   E4:4 F4 F#4 G4 | E4:1 |\n"
        "bass:    C3:4 F3 D3 G2 | C3:1 |\n"
        "analysis: I:4 IV V/V V | I:1 |\n",
    };
    for (const std::string& text : allowed) {
        const auto faults = CheckExercise(*Compile(text));
        EXPECT_TRUE(faults.empty()) << Listing(faults) << text;
    }
}

// The two faults the library once had, found with their places and notes as a listing names
// them.
TEST(RuleChecker, NamesMeasureBeatVoicesAndNotes) {
    const std::string cadential =
        "meter 3/4\nkey G major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: B4:4 D5 D5 | C5 B4 C5 | B4:2 A4:4 | G4:2. |\n"
        "alto:    G4:4 A4 G4 | G4 G4 A4 | G4:2 F#4:4 | D4:2. |\n"
        "tenor:   D4:4 D4 B3 | E4 D4 E4 | D4:2 C4:4 | B3:2. |\n"
        "bass:    G3:4 F#3 G3 | C3 B2 C3 | D3:2 D3:4 | G2:2. |\n"
        "analysis: I:4 V6 I | IV I6 ii6 | I64:2 V7:4 | I:2. |\n";
    const auto faults = CheckExercise(*Compile(cadential));
    ASSERT_EQ(faults.size(), 2u) << Listing(faults);
    EXPECT_EQ(FaultText(faults[0]),
              "m. 2 b. 2 soprano\u2013bass: parallel octaves (C5/C3 \u2192 B4/B2)");
    EXPECT_EQ(FaultText(faults[1]),
              "m. 2 b. 3 soprano\u2013bass: parallel octaves (B4/B2 \u2192 C5/C3)");
    EXPECT_EQ(faults[0].rule, "parallel-octaves");

    const std::string secondary =
        "meter 4/4\nkey D major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: D5:4 E5 D5 C5 | B4 B4 A4 A4 | B4 B4 A4 G4 | F#4:1 |.\n"
        "alto:    F#4:4 E4 F#4 F#4 | G4 E4 E4 F#4 | F#4 G4 F#4 E4 | D4:1 |.\n"
        "tenor:   A3:4 A3 A3 D4 | D4 D4 C#4 D4 | D4 E4 D4 C#4 | A3:1 |.\n"
        "bass:    D3:4 C#3 D3 D3 | G2 G#2 A2 D3 | B2 G2 A2 A2 | D3:1 |.\n"
        "analysis: I:4 V6 I V7/IV | IV V65/V V I | vi ii6 I64 V7 | I:1 |\n";
    const auto fifths = CheckExercise(*Compile(secondary));
    ASSERT_EQ(fifths.size(), 1u) << Listing(fifths);
    EXPECT_EQ(FaultText(fifths[0]),
              "m. 3 b. 3 soprano\u2013tenor: parallel fifths (B4/E4 \u2192 A4/D4)");
    // Both voices falling by step in fifths and rising in octaves by contrary motion count.
    const auto contrary = CheckExercise(*Compile(
        TwoPart("G4:2 A4 | B4 C5 | D5 C5 | B4:1 | C5:1", "C3:2 F3 | G3 E3 | D3 C4 | G3:1 | C3:1")));
    const CRuleFault* octave = Find(contrary, "parallel-octaves");
    ASSERT_NE(octave, nullptr) << Listing(contrary);
    EXPECT_NE(octave->message.find("contrary"), std::string::npos) << octave->message;
}

// The harmony symbols of a chorale against the notes under them, with the key each stands in.
TEST(RuleChecker, HarmonySymbolsAreReadInTheirKeys) {
    const std::string pivot =
        "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: C5:4 D5 C5 B4 | C5:1 |.\n"
        "alto:    G4:4 A4 A4 G4 | G4:1 |.\n"
        "tenor:   E4:4 F#4 E4 D4 | D4:1 |.\n"
        "bass:    C3:4 D3 A2 G2 | G2:1 |.\n"
        "analysis: I:4 V/V C:viPG:ii V7 | I:1 |\n";
    const auto checks = CheckHarmonySymbols(*Compile(pivot));
    ASSERT_EQ(checks.size(), 5u);
    EXPECT_TRUE(checks[0].matches) << checks[0].reason;
    EXPECT_TRUE(checks[1].matches) << checks[1].reason;  // D F# A: the dominant of G
    EXPECT_TRUE(checks[2].matches) << checks[2].reason;  // A C E: vi in C and ii in G
    // After the pivot the key is G: V7 is D F# A C, and its notes here lack the F#.
    EXPECT_EQ(checks[3].symbol, "V7");
    EXPECT_FALSE(checks[3].matches);
    EXPECT_EQ(checks[3].chord, "D F# A C");
    EXPECT_EQ(checks[1].chord, "D F# A");
    EXPECT_EQ(checks[3].measure, 1);
    EXPECT_EQ(checks[3].beat, 4);
    // The last I is G major: G B D; the notes are G2 D4 G4 C5.
    EXPECT_FALSE(checks[4].matches);
    EXPECT_NE(checks[4].reason.find("C5"), std::string::npos) << checks[4].reason;
}

TEST(RuleChecker, MeasuresThatDoNotFillTheirMeter) {
    auto score = Compile(Melody("C major", "E4:4 F4 G4 A4 | G4 E4 D4 D4 | C4:1"));
    EXPECT_EQ(Find(CheckExercise(*score), "measure-fill"), nullptr);
    CNoteTrack* track = score->GetMeasure(1)->GetStaff(0)->GetLayer(0);
    track->ElementsAs<CNote>().back()->m_nDuration = kQuarterNote / 2;
    const auto faults = CheckExercise(*score);
    const CRuleFault* fill = Find(faults, "measure-fill");
    ASSERT_NE(fill, nullptr) << Listing(faults);
    EXPECT_EQ(fill->measure, 2);
    EXPECT_EQ(fill->message, "the notes last 3.5 quarters in a measure of 4");
}

// Odd scores are checked without a fault of the checker: an empty score, a score without
// notes, chords in one layer, three voices.
TEST(RuleChecker, OddShapesAreCheckedWithoutFailing) {
    CMusicDoc empty;
    EXPECT_TRUE(CheckExercise(empty).empty());
    EXPECT_TRUE(CheckHarmonySymbols(empty).empty());
    const std::string shapes[] = {
        "meter 4/4\nstaff 1 clef treble\nvoices soprano\nsoprano: r:1 |.\n",
        "meter 4/4\nkey C major\nstaff 1 clef treble\nvoices soprano\n"
        "soprano: <C4 E4 G4>:2 <B3 D4 G4>:2 | <C4 E4 G4>:1 |.\nanalysis: I:2 V | I:1 |\n",
        "meter 4/4\nkey C major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: C5:1 |.\nalto: E4:1 |.\nbass: C3:1 |.\nanalysis: \"Ger6\":1 |\n",
    };
    for (const std::string& text : shapes) {
        const auto faults = CheckExercise(*Compile(text));
        EXPECT_TRUE(faults.empty()) << Listing(faults) << text;
    }
}

// Damaged and hostile scores kept from fuzzing the reader: every one that reads is checked
// without a fault of the checker, and every fault names a measure the score has.
TEST(RuleChecker, ChecksEveryReadableCorpusScore) {
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "score-corpus";
    int readable = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes;
        std::ifstream in(entry.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        CMusicDoc score;
        CEvaluator options;
        std::string error;
        if (!ReadExerciseBytes(bytes, score, options, &error)) continue;
        ++readable;
        for (const CRuleFault& f : CheckExercise(score)) {
            EXPECT_GE(f.measure, 0);
            EXPECT_LE(f.measure, score.GetMeasureCount());
            EXPECT_GE(f.beat, 1);
        }
        CheckHarmonySymbols(score);
    }
    EXPECT_GT(readable, 0);
}

TEST(RuleChecker, TheBundledLibraryPassesEveryRule) {
    const std::filesystem::path library =
        std::filesystem::path(LORVANE_SOURCE_DIR) / "exercises" / "library";
    int exercises = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(library)) {
        if (entry.path().extension() != ".lvs") continue;
        SCOPED_TRACE(entry.path().string());
        CompileResult r = CExerciseCompiler::CompileFile(entry.path().string());
        ASSERT_TRUE(r.ok);
        CMusicDoc score;
        CEvaluator options;
        std::string error;
        ASSERT_TRUE(ReadExerciseBytes(r.bytes, score, options, &error)) << error;
        const auto faults = CheckExercise(score);
        EXPECT_TRUE(faults.empty()) << Listing(faults);
        // The compiler's own score, not yet written, reads the same (the generators check it).
        const auto compiled = CheckExercise(*r.score);
        EXPECT_TRUE(compiled.empty()) << Listing(compiled);
        for (const CSymbolCheck& s : CheckHarmonySymbols(score))
            EXPECT_TRUE(s.matches) << s.symbol << " at m. " << s.measure << ": " << s.reason;
        ++exercises;
    }
    EXPECT_GT(exercises, 0);
}
