// RomanText analyses on imported scores, chord by chord: the key each chord stands in when
// chords around it are left out, the beat in compound and simple meters, the nearest step
// of the symbols' grid, pickups numbered either way, short measures at a section's
// boundary, and repeats of measures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "tests/import/ImportTestUtil.h"

namespace {
const char* const kDoubleBar =
    "<barline location=\"right\"><bar-style>light-light</bar-style></barline>";

// A score of `count` measures of 4/4, each a whole note.
std::string WholeNotes(int count) {
    return PartXml(
        std::vector<std::string>(static_cast<size_t>(count), NoteXml("C5", 16, "whole")));
}

// The score's measures renumbered: the n-th <measure> gets `numbers[n]` (and "implicit"
// when the number is "0" or starts with "X").
std::string Renumbered(std::string xml, const std::vector<std::string>& numbers) {
    for (size_t i = numbers.size(); i-- > 0;) {
        const std::string from = "<measure number=\"" + std::to_string(i + 1) + "\">";
        const std::string& n = numbers[i];
        const bool implicit = n == "0" || (!n.empty() && n[0] == 'X');
        const size_t at = xml.find(from);
        if (at != std::string::npos)
            xml.replace(
                at, from.size(),
                "<measure number=\"" + n + "\"" + (implicit ? " implicit=\"yes\"" : "") + ">");
    }
    return xml;
}

// A score imported from its text with an analysis laid on it.
ImportResult Analysed(const std::string& xml, const std::string& analysis) {
    ImportResult r = CMusicXmlImporter::ImportXml(xml, "s.musicxml");
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    CRomanTextAligner::Align(CRomanTextReader::Read(analysis, "a.rntxt"), "a.rntxt", r);
    return r;
}

// How many warnings hold `part`.
size_t WarningCount(const ImportResult& r, const std::string& part) {
    size_t n = 0;
    for (const SourceError& w : r.warnings) n += w.message.find(part) != std::string::npos;
    return n;
}

// The lengths of a compiled import's measures.
std::vector<int> MeasureLengths(ImportResult r) {
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    EXPECT_TRUE(c.ok) << Messages(c.errors);
    std::vector<int> lengths;
    if (!c.ok) return lengths;
    for (int m = 0; m < c.score->GetMeasureCount(); ++m)
        lengths.push_back(c.score->GetMeasure(m)->m_Meter.MeasureLength());
    return lengths;
}
}  // namespace

// A key change survives the chord it was written on; a key the syntax cannot name keeps
// its chords out; a major seventh where the key's own seventh is major is the plain seventh.
TEST(RomanTextKeys, EveryChordStandsInTheKeyTheAnalysisGivesIt) {
    const ImportResult r = Analysed(WholeNotes(10),
                                    "Time Signature: 4/4\n"
                                    "m1 C: I b3 V\n"
                                    "m2 a: Ger65 b3 V\n"    // the key's own chord is left out
                                    "m3 i b3 VI F: IV\n"    // a pivot
                                    "m4 Ger65 F: V b3 I\n"  // a pivot without its first chord
                                    "m5 b3 V b5 d: i\n"     // a key on a chord off the measure
                                    "m6 iv\n"
                                    "m7 Bb: IVmaj7 b2 Imaj6/5 b3 IVM7 b4 g: VIM7\n"
                                    "m8 IVM7 b3 Fb: I\n"  // no major seventh; no F-flat
                                    "m9 V7 b3 I\n"
                                    "m10 Eb: I\n");
    EXPECT_EQ(SymbolList(r),
              "0@0 C:I\n0@960 V\n"
              "1@960 a:V\n"
              "2@0 i\n2@960 VIpF:IV\n"
              "3@0 F:V\n3@960 I\n"
              "4@960 V\n"
              "5@0 d:iv\n"
              "6@0 Bb:IV7\n6@480 I65\n6@960 IV7\n6@1440 g:VI7\n"
              "9@0 Eb:I\n");
    for (const char* part :
         {"measure 2, beat 1: 'a: Ger65': augmented sixth chords have no roman numeral in the "
          "harmony syntax; left out; its key a: holds for the chords after it",
          "measure 5, beat 5: 'd: i' lies beyond the end of its measure; left out; its key d: "
          "holds for the next chord placed",
          "measure 7, beat 1: 'Bb: IVmaj7': a major seventh is the key's own seventh on this "
          "degree; stored as IV7",
          "measure 7, beat 2: 'Imaj6/5': a major seventh is the key's own seventh on this "
          "degree; stored as I65",
          "measure 8, beat 1: 'IVM7': a major seventh on this degree has no mark",
          "measure 8: 'Fb:': the key 'Fb:' needs more than seven sharps or flats; its 3 chords "
          "(measures 8 to 9) are left out"})
        EXPECT_TRUE(HasWarning(r, part)) << part << "\n" << Messages(r.warnings);
    EXPECT_EQ(WarningCount(r, "Fb:"), 1u);
}

// A repeated measure brings its chords in the key in force where it is repeated, unless they
// name their own; a long chain of repeats is read in one pass.
TEST(RomanTextKeys, RepeatedMeasuresTakeTheKeyWhereTheyAreRepeated) {
    const ImportResult r = Analysed(WholeNotes(7),
                                    "m1 C: I b3 V\n"
                                    "m2 IV b3 I\n"
                                    "m3 a: i b3 V\n"
                                    "m4 = m2\n"      // IV and I, now in A minor
                                    "m5-6 = m1-2\n"  // C: I names its key again
                                    "m7 = m6\n");
    EXPECT_EQ(SymbolList(r),
              "0@0 C:I\n0@960 V\n1@0 IV\n1@960 I\n2@0 a:i\n2@960 V\n"
              "3@0 IV\n3@960 I\n"
              "4@0 C:I\n4@960 V\n5@0 IV\n5@960 I\n6@0 IV\n6@960 I\n");
    std::string chain = "m1 C: I b3 V\n";
    for (int m = 2; m <= 3000; ++m)
        chain += "m" + std::to_string(m) + " = m" + std::to_string(m - 1) + "\n";
    const RomanTextAnalysis a = CRomanTextReader::Read(chain, "a.rntxt");
    ASSERT_EQ(a.chords.size(), 6000u);
    EXPECT_EQ(a.chords.back().measure, 3000);
    EXPECT_EQ(a.chords.back().symbol, "V");
    EXPECT_EQ(a.chords[5998].symbol, "C:I");
}

// RomanText counts the meter's beats: the dotted quarter in 3/8, 6/8, 9/8 and 12/8 (one
// beat in 3/8), the dotted half in 6/4, the quarter in 3/4, the half in 2/2.
TEST(RomanTextPlaces, BeatsAreTheMetersOwn) {
    struct Case {
        int upper, lower;
        const char* beat;
        int tick;
    } cases[] = {
        {3, 8, "b1.33", 240}, {3, 8, "b1.67", 480},  {3, 8, "b1.5", 360}, {3, 16, "b1.5", 180},
        {6, 8, "b2", 720},    {6, 8, "b2.67", 1200}, {9, 8, "b3", 1440},  {12, 8, "b4.5", 2520},
        {3, 4, "b3", 960},    {6, 4, "b2", 1440},    {2, 2, "b2", 960},   {4, 4, "b2.5", 720},
    };
    // The time signature line may say how it counts: "slow 3/8" in eighths, "fast" dotted.
    struct Counted {
        const char* line;
        int upper, lower;
        const char* beat;
        int tick;
    } counted[] = {
        {"slow 3/8", 3, 8, "b3", 480},   {"Slow 3/8", 3, 8, "b2.5", 360},
        {"fast 3/8", 3, 8, "b1.5", 360}, {"fast 6/4", 6, 4, "b2", 1440},
        {"C", 4, 4, "b3", 960},          {"Cut", 2, 2, "b2", 960},
    };
    for (const Counted& c : counted) {
        SCOPED_TRACE(c.line);
        const std::string rest = "<note><rest measure=\"yes\"/><duration>" +
                                 std::to_string(c.upper * 16 / c.lower) + "</duration></note>";
        const std::string xml =
            PartXml({rest, rest},
                    "<divisions>4</divisions><key><fifths>0</fifths></key><time><beats>" +
                        std::to_string(c.upper) + "</beats><beat-type>" + std::to_string(c.lower) +
                        "</beat-type></time><clef><sign>G</sign><line>2</line></clef>");
        const ImportResult r = Analysed(
            xml, "Time Signature: " + std::string(c.line) + "\nm1 C: I " + c.beat + " V\n");
        EXPECT_EQ(SymbolList(r), "0@0 C:I\n0@" + std::to_string(c.tick) + " V\n")
            << Messages(r.warnings);
    }
    for (const Case& c : cases) {
        const std::string meter = std::to_string(c.upper) + "/" + std::to_string(c.lower);
        SCOPED_TRACE(meter + " " + c.beat);
        // Each measure is a whole-measure rest of the meter (divisions 4 to the quarter).
        const std::string rest = "<note><rest measure=\"yes\"/><duration>" +
                                 std::to_string(c.upper * 16 / c.lower) + "</duration></note>";
        const std::string xml =
            PartXml({rest, rest},
                    "<divisions>4</divisions><key><fifths>0</fifths></key><time><beats>" +
                        std::to_string(c.upper) + "</beats><beat-type>" + std::to_string(c.lower) +
                        "</beat-type></time><clef><sign>G</sign><line>2</line></clef>");
        // Beats counted in the analysis's time signature, or in the score's when it has none.
        for (const std::string& head : {"Time Signature: " + meter + "\n", std::string()}) {
            const ImportResult r = Analysed(xml, head + "m1 C: I " + c.beat + " V\n");
            EXPECT_EQ(SymbolList(r), "0@0 C:I\n0@" + std::to_string(c.tick) + " V\n");
            EXPECT_EQ(WarningCount(r, "tick"), 0u) << Messages(r.warnings);
            EXPECT_EQ(WarningCount(r, "counts beats"), 0u) << Messages(r.warnings);
        }
    }
}

// A place between the grid's steps stands at the nearest one, and the warning says so.
TEST(RomanTextPlaces, PlacesBetweenTheGridsStepsGoToTheNearest) {
    const ImportResult r = Analysed(WholeNotes(2), "m1 C: I b2.33 V b3.33 IV b4.67 I\n");
    EXPECT_EQ(SymbolList(r), "0@0 C:I\n0@645 V\n0@1125 IV\n0@1755 I\n");
    EXPECT_TRUE(HasWarning(r,
                           "measure 1, beat 2.33: 'V' falls at tick 640 of its measure, between "
                           "the symbols' steps (a 128th note, 15 ticks); it stands at the "
                           "nearest, tick 645"))
        << Messages(r.warnings);
}

// RomanText numbers a pickup 0 and the first full measure 1. An analysis that numbers the
// other way round than its score is read the score's way, with one warning; measures that
// cannot be aligned are named in one warning.
TEST(RomanTextPlaces, PickupsNumberedEitherWayAreAligned) {
    const std::string pickup = NoteXml("G4", 4, "quarter");
    const std::string whole = NoteXml("C5", 16, "whole");
    struct Case {
        const char* what;
        std::string xml, analysis, symbols, warning;
    } cases[] = {
        {"a measure 0 where the score has no pickup", WholeNotes(3),
         "m0 C: I b3 V\nm1 IV\nm2 V b3 I\n", "0@0 C:I\n0@960 V\n1@0 IV\n2@0 V\n2@960 I\n",
         "the analysis numbers its first measure 0, as a pickup, where the score's first "
         "measure is a whole one; its measure 0 is read as measure 1"},
        {"the pickup numbered 1, as the score numbers it", PartXml({pickup, whole, whole}),
         "m1 b4 G: V\nm2 I b3 V\nm3 I\n", "0@0 G:V\n1@0 I\n1@960 V\n2@0 I\n",
         "the analysis numbers the score's pickup 1"},
        {"the pickup numbered 1 against a score's 0",
         Renumbered(PartXml({pickup, whole, whole}), {"0", "1", "2"}),
         "m1 b4 C: V\nm2 I\nm3 V b3 I\n", "0@0 C:V\n1@0 I\n2@0 V\n2@960 I\n",
         "the analysis numbers the score's pickup 1"},
        {"an analysis without the score's pickup",
         Renumbered(PartXml({pickup, whole, whole}), {"0", "1", "2"}), "m1 C: I b3 V\nm2 IV\n",
         "1@0 C:I\n1@960 V\n2@0 IV\n", ""},
        {"measures the score does not have", WholeNotes(3),
         "m1 C: I\nm2 V\nm3 I\nm4 IV b3 V\nm5 I\n", "0@0 C:I\n1@0 V\n2@0 I\n",
         "the analysis's measures 4 to 5 lie beyond the score's last measure (measure 3); 3 "
         "chords are left out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportResult r = Analysed(c.xml, c.analysis);
        EXPECT_EQ(SymbolList(r), c.symbols) << Messages(r.warnings);
        if (!c.warning.empty()) {
            EXPECT_EQ(WarningCount(r, c.warning), 1u) << Messages(r.warnings);
        }
        EXPECT_EQ(WarningCount(r, "beyond"), c.warning.find("beyond") != std::string::npos);
        EXPECT_EQ(WarningCount(r, "before"), 0u) << Messages(r.warnings);
    }
}

// A section that opens with an upbeat after a double bar and a new meter, and an irregular
// bar before a double bar or at a phrase's fermata, import as measures of their own length; the
// analysis counts the upbeat's beats back from the new meter's bar line, and may name the short
// bar's meter.
TEST(RomanTextPlaces, ShortMeasuresAtASectionsBoundaryImportAndAlign) {
    const std::string whole = NoteXml("C5", 16, "whole");
    const std::string threeFour =
        "<attributes><time><beats>3</beats><beat-type>4</beat-type>"
        "</time></attributes>";
    const std::string dottedHalf = NoteXml("E5", 12, "half", "<dot/>");
    {
        SCOPED_TRACE("an upbeat after a double bar with a new meter");
        const ImportResult r =
            Analysed(PartXml({whole, whole + kDoubleBar, threeFour + NoteXml("G4", 4, "quarter"),
                              dottedHalf, dottedHalf}),
                     "Time Signature: 4/4\nm1 C: I\nm2 V\nTime Signature: 3/4\nm3 b3 V\n"
                     "m4 I b2 IV b3 V\nm5 I\n");
        EXPECT_EQ(MeasureLengths(r), (std::vector<int>{1920, 1920, 480, 1440, 1440}));
        EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 V\n2@0 V\n3@0 I\n3@480 IV\n3@960 V\n4@0 I\n");
        EXPECT_TRUE(HasWarning(r,
                               "measure 3 is the upbeat of a section that opens after a double "
                               "bar: it gets its own meter 1/4 (a quarter note)"))
            << Messages(r.warnings);
        EXPECT_EQ(WarningCount(r, "counts beats"), 0u) << Messages(r.warnings);
        // An analysis that names the upbeat's own meter counts its beats from its start.
        const ImportResult own =
            Analysed(PartXml({whole, whole + kDoubleBar, threeFour + NoteXml("G4", 4, "quarter"),
                              dottedHalf, dottedHalf}),
                     "m1 C: I\nm2 V\nTime Signature: 1/4\nm3 V\nTime Signature: 3/4\nm4 I\n");
        EXPECT_EQ(SymbolList(own), "0@0 C:I\n1@0 V\n2@0 V\n3@0 I\n") << Messages(own.warnings);
        EXPECT_EQ(WarningCount(own, "counts beats"), 0u) << Messages(own.warnings);
    }
    {
        SCOPED_TRACE("an upbeat at a new meter without a double bar");
        const ImportResult r =
            Analysed(PartXml({whole, whole, threeFour + NoteXml("G4", 8, "half"), dottedHalf}),
                     "m1 C: I\nm2 V\nTime Signature: 3/4\nm3 b2 V b3 I\nm4 I\n");
        EXPECT_EQ(MeasureLengths(r), (std::vector<int>{1920, 1920, 960, 1440}));
        EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 V\n2@0 V\n2@480 I\n3@0 I\n");
        EXPECT_TRUE(HasWarning(r,
                               "measure 3 is the upbeat of a section that opens with the "
                               "meter 3/4"))
            << Messages(r.warnings);
    }
    {
        SCOPED_TRACE("an irregular two-beat bar before a double bar");
        const ImportResult r =
            Analysed(PartXml({whole, whole, NoteXml("D5", 8, "half") + kDoubleBar, whole, whole}),
                     "Time Signature: 4/4\nm1 C: I\nm2 V\nTime Signature: 2/4\nm3 IV b2 V\n"
                     "Time Signature: 4/4\nm4 I b3 V\nm5 I\n");
        EXPECT_EQ(MeasureLengths(r), (std::vector<int>{1920, 1920, 960, 1920, 1920}));
        EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 V\n2@0 IV\n2@480 V\n3@0 I\n3@960 V\n4@0 I\n");
        EXPECT_TRUE(HasWarning(r,
                               "measure 3 is a short bar that ends a section (before a double "
                               "bar): it gets its own meter 2/4 (a half note)"))
            << Messages(r.warnings);
        EXPECT_EQ(WarningCount(r, "counts beats"), 0u) << Messages(r.warnings);
    }
    {
        SCOPED_TRACE("a two-beat bar that ends a phrase at a fermata");
        const ImportResult r = Analysed(
            PartXml({whole, whole, NoteXml("D5", 8, "half", "<notations><fermata/></notations>"),
                     whole}),
            "m1 C: I\nm2 V\nm3 IV b2 V\nm4 I\n");
        EXPECT_EQ(MeasureLengths(r), (std::vector<int>{1920, 1920, 960, 1920}));
        EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 V\n2@0 IV\n2@480 V\n3@0 I\n");
        EXPECT_TRUE(HasWarning(r,
                               "measure 3 is a short bar that ends a phrase at a fermata: it "
                               "gets its own meter 2/4 (a half note)"))
            << Messages(r.warnings);
    }
}

// The score's own analysis (here a lyric line of numerals) keeps out a symbol in a key the
// harmony syntax would read as another one.
TEST(RomanTextKeys, AScoresOwnSymbolInAKeyTheSyntaxCannotNameIsLeftOut) {
    auto sung = [](const std::string& pitch, const std::string& text) {
        return NoteXml(
            pitch, 8, "half",
            "<lyric number=\"1\"><syllabic>single</syllabic><text>" + text + "</text></lyric>");
    };
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({sung("C5", "Eb:I") + sung("D5", "V"), sung("E5", "Fb:I") + sung("F5", "Cb:IV")}),
        "s.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    EXPECT_EQ(SymbolList(r), "0@0 Eb:I\n0@960 V\n1@960 Cb:IV\n");
    EXPECT_TRUE(HasWarning(r,
                           "measure 2: the analysis symbol 'Fb:I': the key 'Fb:' needs more than "
                           "seven sharps or flats; it is left out"))
        << Messages(r.warnings);
}
