// Measures shorter than their meter beside a section's boundary (repeats, double bars,
// invisible barlines), and scores without a time signature: what the importer reads, note
// by note, and how long each measure lasts.
#include <gtest/gtest.h>

#include "tests/import/ImportTestUtil.h"

namespace {
Imported Import(const std::string& name) {
    return ImportDataFile("sections/" + name);
}

// Each measure's length in ticks and its notes (soprano over bass), as "960 A4:2 / D3:2".
std::vector<std::string> Measures(const CMusicDoc& s) {
    std::vector<std::string> out;
    for (int m = 0; m < s.GetMeasureCount(); ++m)
        out.push_back(std::to_string(s.GetMeasure(m)->m_Meter.MeasureLength()) + " " +
                      LayerText(s, m, 0, 0) + " / " + LayerText(s, m, 1, 0));
    return out;
}

// The start of every measure in the score (what playback counts from).
std::vector<int> Starts(const CMusicDoc& s) {
    std::vector<int> out;
    for (int m = 0; m < s.GetMeasureCount(); ++m) out.push_back(s.GetMeasure(m)->m_nAbsTime);
    return out;
}
}  // namespace

// Each file holds a written measure divided in two, or a section ending with what the
// pickup leaves of its meter; every part keeps its own length, nothing is padded with rests,
// and the measures follow each other without gaps.
TEST(ImportSections, ShortMeasuresAtABoundaryKeepTheirLengths) {
    struct Case {
        const char* file;
        std::vector<std::string> measures;
        std::vector<int> starts;
        const char* warning;
    } cases[] = {
        {"split-at-repeat.musicxml",
         {"1440 G4:4 A4:4 B4:4 / G3:4 F#3:4 E3:4", "960 A4:2 / D3:2", "480 D5:4 / B2:4",
          "1440 C5:4 B4:4 A4:4 / A2:4 G2:4 D3:4", "1440 G4:2. / G2:2."},
         {0, 1440, 2400, 2880, 4320},
         "measure 2 is the first part of a measure divided by a repeat sign: it gets its own "
         "meter 2/4 (a half note)"},
        {"split-with-pickup.musicxml",
         {"480 C5:4 / F3:4", "1920 A4:4 Bb4:4 C5:4 D5:4 / F3:4 G3:4 A3:4 Bb3:4",
          "1440 C5:2 A4:4 / A3:2 F3:4", "480 F4:4 / D3:4",
          "1920 G4:4 A4:4 G4:8 F4:8 E4:4 / Bb2:4 A2:4 Bb2:4 C3:4", "1440 F4:2. / F2:2."},
         {0, 480, 2400, 3840, 4320, 6240},
         "measure 3 is the rest of a measure divided by a double bar: it gets its own meter 1/4 "
         "(a quarter note)"},
        {"split-invisible-barline.musicxml",
         {"1920 E4:4 F4:4 G4:4 A4:4 / C3:2 F3:2", "960 G4:4 E4:4 / E3:2",
          "960 D4:4 G4:4 / G2:4 B2:4", "1920 C4:1 / C3:1"},
         {0, 1920, 2880, 3840},
         "measure 2 is the first part of a measure divided by an invisible barline"},
        {"split-measure.musicxml",
         {"1440 C5:2 B4:4 / A2:2 G#2:4", "960 A4:2 / A2:2", "480 E4:4 / C3:4",
          "1440 A4:4 G#4:4 A4:4 / F3:4 E3:4 D3:4", "960 B4:4 C5:4 / E3:4 A2:4",
          "1440 B4:4 A4:2 / E2:4 A2:2"},
         {0, 1440, 2400, 2880, 4320, 5280},
         "measure 5 ends a section with the rest of the short measure that opens it"},
        {"split-at-endings.musicxml",
         {"480 G4:4 / G3:4", "1920 C5:4 B4:4 A4:4 B4:4 / E3:4 G3:4 F3:4 D3:4",
          "1440 C5:2 r:4 / C3:2 r:4", "1440 C5:2. / C3:2.", "480 E5:4 / C4:4",
          "1920 D5:4 B4:4 C5:2 / G3:4 G2:4 C3:2"},
         {0, 480, 2400, 3840, 5280, 5760},
         "measure 3 is the first part of a measure divided by the end of an ending: it gets its "
         "own meter 3/4 (a dotted half note)"},
        {"section-complement.musicxml",
         {"480 A4:4 / D3:4", "1440 D5:2 C#5:4 / F#3:2 A3:4", "960 D5:2 / D3:2",
          "1440 F#5:4 E5:4 D5:4 / D3:4 A2:4 B2:4", "1440 D5:2. / D3:2."},
         {0, 480, 1920, 2880, 4320},
         "measure 2 ends a section with the rest of the short measure that opens it: it gets its "
         "own meter 2/4 (a half note)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        Imported r = Import(c.file);
        ASSERT_TRUE(r.compiled.ok);
        EXPECT_EQ(Measures(*r.compiled.score), c.measures);
        EXPECT_EQ(Starts(*r.compiled.score), c.starts);
        const std::string warnings = Messages(r.import.warnings);
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
}

// The first half of a divided measure takes the first beats of its meter, the second half
// the last ones; the written meter comes back at the next full measure.
TEST(ImportSections, DividedMeasuresTakeTheirShareOfTheBeats) {
    Imported r = Import("split-at-repeat.musicxml");
    ASSERT_TRUE(r.compiled.ok);
    const CMusicDoc& s = *r.compiled.score;
    const CMeter& first = s.GetMeasure(1)->m_Meter;
    EXPECT_EQ(first.m_nUpper, 2);
    EXPECT_EQ(first.m_nLower, 4);
    const CMeter& second = s.GetMeasure(2)->m_Meter;
    EXPECT_EQ(second.m_nUpper, 1);
    EXPECT_EQ(second.m_nBeatValue[0], 480);
    EXPECT_EQ(second.m_nBeatValue[1], 0);
    EXPECT_EQ(s.GetMeasure(3)->m_Meter.m_nUpper, 3);
    // The repeat stays drawn where it was written.
    EXPECT_EQ(s.GetMeasure(1)->m_Barline.m_nBarline, 6);
}

// A section that opens with a full measure (after a double bar) and ends with what the
// score's pickup leaves of the meter.
TEST(ImportSections, ASectionMayEndWithTheComplementOfTheScoresPickup) {
    const std::string whole = NoteXml("C5", 16, "whole");
    const std::string doubleBar =
        "<barline location=\"right\"><bar-style>light-light</bar-style></barline>";
    const std::string endRepeat =
        "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
        "<repeat direction=\"backward\"/></barline>";
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({NoteXml("G4", 4, "quarter"), whole, whole + doubleBar, whole,
                 NoteXml("E5", 12, "half", "<dot/>") + endRepeat, whole}),
        "s.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    ASSERT_TRUE(c.ok) << Messages(c.errors);
    std::vector<int> lengths;
    for (int m = 0; m < c.score->GetMeasureCount(); ++m)
        lengths.push_back(c.score->GetMeasure(m)->m_Meter.MeasureLength());
    EXPECT_EQ(lengths, (std::vector<int>{480, 1920, 1920, 1920, 1440, 1920}));
    EXPECT_EQ(LayerText(*c.score, 4, 0, 0), "E5:2.");
    EXPECT_NE(Messages(r.warnings)
                  .find("measure 5 ends a section with what the pickup leaves of its meter"),
              std::string::npos)
        << Messages(r.warnings);
}

// A short measure only stands at a section's boundary; in the middle of a phrase the score
// is refused as before.
TEST(ImportSections, ShortMeasuresElsewhereAreStillRefused) {
    const std::string whole = NoteXml("C5", 16, "whole");
    const std::string half = NoteXml("D5", 8, "half");
    const std::string doubleBar =
        "<barline location=\"right\"><bar-style>light-light</bar-style>"
        "</barline>";
    struct Case {
        const char* what;
        std::vector<std::string> measures;
        const char* message;
    } cases[] = {
        {"a single barline", {whole, half, half, whole}, "measure 2 lasts 960 ticks"},
        {"a single barline after a double bar",
         {whole, whole + doubleBar, whole, half, whole},
         "measure 4 lasts 960 ticks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = CMusicXmlImporter::ImportXml(PartXml(c.measures), "s.musicxml");
        EXPECT_FALSE(r.ok);
        const std::string all = Messages(r.errors);
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
    }
}

// Without <time>, the meter is the one the first full measures fill (a pickup left out).
TEST(ImportSections, AScoreWithoutTimeSignatureGetsTheMeterItsMeasuresFill) {
    const std::string attrs = "<divisions>4</divisions><clef><sign>G</sign><line>2</line></clef>";
    const std::string q = NoteXml("G4", 4, "quarter");
    const std::string e = NoteXml("A4", 2, "eighth");
    struct Case {
        const char* what;
        std::vector<std::string> measures;
        int upper, lower;
        std::vector<int> lengths;
        const char* warning;
    } cases[] = {
        {"2/4",
         {q + q, q + q, NoteXml("C5", 8, "half")},
         2,
         4,
         {960, 960, 960},
         "measure 1 has no meter (time signature); 2/4, which its first measures fill, is "
         "assumed"},
        {"3/4 after a pickup",
         {q, q + q + q, q + q + q, q + q + q},
         3,
         4,
         {480, 1440, 1440, 1440},
         "3/4, which its first measures fill"},
        {"3/8", {e + e + e, e + e + e}, 3, 8, {720, 720}, "3/8, which its first measures fill"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = CMusicXmlImporter::ImportXml(PartXml(c.measures, attrs), "s.musicxml");
        ASSERT_TRUE(r.ok) << Messages(r.errors);
        CompileResult compiled = CExerciseCompiler::CompileExercise(r.source);
        ASSERT_TRUE(compiled.ok) << Messages(compiled.errors);
        const CMeter& last =
            compiled.score->GetMeasure(compiled.score->GetMeasureCount() - 1)->m_Meter;
        EXPECT_EQ(last.m_nUpper, c.upper);
        EXPECT_EQ(last.m_nLower, c.lower);
        std::vector<int> lengths;
        for (int m = 0; m < compiled.score->GetMeasureCount(); ++m)
            lengths.push_back(compiled.score->GetMeasure(m)->m_Meter.MeasureLength());
        EXPECT_EQ(lengths, c.lengths);
        const std::string warnings = Messages(r.warnings);
        EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
    }
    // Measures with no notes to tell: 4/4, as before, and said.
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({"<forward><duration>16</duration></forward>"}, attrs), "s.musicxml");
    EXPECT_NE(Messages(r.warnings).find("measure 1 has no meter (time signature); 4/4 is assumed"),
              std::string::npos)
        << Messages(r.warnings);
}
