// What an import tells: invisible rests that overfill a voice give way with one warning,
// the score's own symbols move to the nearest step of the grid, the warnings name measures
// by their printed numbers, the analysis's warnings come first, and the summary counts them
// by kind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/ImportWarnings.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "tests/import/ImportTestUtil.h"

namespace {
// A note of voice 2; an invisible rest of voice 2.
std::string Alto(const std::string& pitch, int duration, const std::string& type) {
    return NoteXml(pitch, duration, type, "<voice>2</voice>");
}
std::string HiddenRest(int duration, const std::string& type) {
    return "<note print-object=\"no\"><rest/><duration>" + std::to_string(duration) +
           "</duration><voice>2</voice><type>" + type + "</type></note>";
}
std::string Backup(int duration) {
    return "<backup><duration>" + std::to_string(duration) + "</duration></backup>";
}
}  // namespace

// An invisible rest too many would carry its voice past the bar line: it is left out and
// the notes after it move back, once said for the score. Of two, the one after which the
// voice meets the other voice's notes goes.
TEST(ImportHiddenRests, AnInvisibleRestThatOverfillsItsVoiceIsLeftOut) {
    const std::string soprano = NoteXml("C5", 4, "quarter") + NoteXml("D5", 4, "quarter") +
                                NoteXml("E5", 4, "quarter") + NoteXml("F5", 4, "quarter");
    const std::string xml = PartXml({
        soprano + Backup(16) + Alto("A4", 8, "half") + HiddenRest(4, "quarter") +
            Alto("B4", 8, "half"),
        soprano + Backup(16) + HiddenRest(4, "quarter") + Alto("E4", 4, "quarter") +
            HiddenRest(4, "quarter") + Alto("F4", 8, "half"),
        soprano + Backup(16) + Alto("G4", 8, "half") + HiddenRest(4, "quarter") +
            Alto("A4", 4, "quarter"),
    });
    ImportResult r = CMusicXmlImporter::ImportXml(xml, "s.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    ASSERT_TRUE(c.ok) << Messages(c.errors);
    EXPECT_EQ(LayerText(*c.score, 0, 0, 0), "C5:4 D5:4 E5:4 F5:4");
    EXPECT_EQ(LayerText(*c.score, 0, 0, 1), "A4:2 B4:2");
    EXPECT_EQ(LayerText(*c.score, 1, 0, 1), "E4:4 r:4 F4:2");
    // An invisible rest that fits its measure stays a gap of its voice.
    EXPECT_EQ(LayerText(*c.score, 2, 0, 1), "G4:2 r:4 A4:4");
    size_t said = 0;
    for (const SourceError& w : r.warnings)
        said += w.message.find("invisible rest") != std::string::npos;
    EXPECT_EQ(said, 1u) << Messages(r.warnings);
    EXPECT_TRUE(HasWarning(r,
                           "2 invisible rests that carry their voices past the end of the "
                           "measure are left out, and the notes after them move back (first in "
                           "measure 1)"))
        << Messages(r.warnings);
    // Visible notes that overfill are refused as before.
    ImportResult over =
        CMusicXmlImporter::ImportXml(PartXml({soprano + Backup(16) + Alto("A4", 8, "half") +
                                              Alto("B4", 4, "quarter") + Alto("C5", 8, "half")}),
                                     "s.musicxml");
    EXPECT_FALSE(over.ok);
    EXPECT_NE(Messages(over.errors).find("lasts 2400 ticks"), std::string::npos)
        << Messages(over.errors);
}

// Messages name a measure as the printed score numbers it: a measure the score does not
// count (the rest of a measure divided at a repeat, numbered "X1") by the one before it.
TEST(ImportWarnings, MeasuresAreNamedByTheirPrintedNumbers) {
    const std::string whole = NoteXml("C5", 16, "whole");
    const std::string repeat =
        "<barline location=\"right\"><bar-style>light-heavy</bar-style>"
        "<repeat direction=\"backward\"/></barline>";
    std::string xml = PartXml(
        {whole, NoteXml("D5", 12, "half", "<dot/>") + repeat, NoteXml("E5", 4, "quarter"), whole});
    xml.replace(xml.find("<measure number=\"3\">"), 20, "<measure number=\"X1\" implicit=\"yes\">");
    xml.replace(xml.find("<measure number=\"4\">"), 20, "<measure number=\"3\">");
    ImportResult r = CMusicXmlImporter::ImportXml(xml, "s.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    EXPECT_TRUE(HasWarning(r,
                           "the measure after measure 2 is the rest of a measure divided by a "
                           "repeat sign"))
        << Messages(r.warnings);
    EXPECT_FALSE(HasWarning(r, "X1")) << Messages(r.warnings);
    ASSERT_EQ(r.measures.size(), 4u);
    EXPECT_EQ(r.measures[2].number, "");
    EXPECT_EQ(r.measures[3].number, "3");
    // The analysis counts the divided measure as one, and its messages give the score's own
    // number where the analysis numbers differently.
    CRomanTextAligner::Align(
        CRomanTextReader::Read("m0 C: I\nm1 V b4 V7\nm2 Ger65 b2 I b5 V\n", "a.rntxt"), "a.rntxt",
        r);
    EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 V\n2@0 V7\n3@480 I\n");
    EXPECT_TRUE(HasWarning(r, "measure 2 (measure 3 of the score), beat 5: 'V' lies beyond"))
        << Messages(r.warnings);
    EXPECT_TRUE(HasWarning(r, "measure 2 (measure 3 of the score), beat 1: 'Ger65'"))
        << Messages(r.warnings);
}

// The analysis's warnings come first, and the summary counts every warning by its kind.
TEST(ImportWarnings, TheAnalysisComesFirstAndTheSummaryCountsByKind) {
    ImportResult r = CMusicXmlImporter::ImportFile(std::string(LORVANE_TEST_DATA) +
                                                   "/romantext/split-measure.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    const size_t routine = r.warnings.size();
    ASSERT_GE(routine, 2u);
    CRomanTextAligner::Align(CRomanTextReader::Read("m1 C: I b3 Ger65\nm2 IV\nm9 V\n", "a.rntxt"),
                             "a.rntxt", r);
    ASSERT_EQ(r.warnings.size(), routine + 2) << Messages(r.warnings);
    EXPECT_EQ(r.warnings[0].file, "a.rntxt");
    EXPECT_EQ(r.warnings[1].file, "a.rntxt");
    EXPECT_NE(r.warnings[2].file, "a.rntxt");
    EXPECT_EQ(CImportWarnings::Summary(r), std::to_string(routine + 2) +
                                               " warnings: 2 on the analysis, 2 on measures, 1 on "
                                               "what is changed");
    // Kinds by what they say.
    const std::string score = r.source.m_strFile;
    struct Case {
        const char* message;
        CImportWarnings::Kind kind;
    } cases[] = {
        {"measure 4 is a pickup: it gets its own meter 1/4 (480 ticks)",
         CImportWarnings::Kind::Measures},
        {"slur marks are left out (first in measure 2; 7 in all)", CImportWarnings::Kind::LeftOut},
        {"measure 3: the analysis symbol 'V' at tick 160 lies between the symbols' steps",
         CImportWarnings::Kind::Analysis},
        {"measure 5: the tie of G4 does not reach the same note", CImportWarnings::Kind::Changed},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CImportWarnings::KindOf({score, {1, 1}, c.message}, score), c.kind) << c.message;
    EXPECT_EQ(CImportWarnings::KindOf({"a.rntxt", {1, 1}, "measure 2: 'x' left out"}, score),
              CImportWarnings::Kind::Analysis);
    ImportResult none;
    EXPECT_EQ(CImportWarnings::Summary(none), "");
}

// The score's own analysis symbols stand at the nearest step of the grid too: a triplet
// eighth's place in 4/4 (tick 160, divisions 3 to the quarter) goes to tick 165, not 150.
TEST(ImportWarnings, TheScoresOwnSymbolsGoToTheNearestStep) {
    const std::string attributes =
        "<divisions>3</divisions><key><fifths>0</fifths></key>"
        "<time><beats>4</beats><beat-type>4</beat-type></time>"
        "<clef><sign>G</sign><line>2</line></clef>";
    auto numeral = [](const std::string& text, int offset) {
        return "<harmony><function>" + text + "</function><offset>" + std::to_string(offset) +
               "</offset></harmony>";
    };
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({numeral("I", 0) + numeral("V", 1) + numeral("IV", 5) + NoteXml("C5", 12, "whole")},
                attributes),
        "s.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    EXPECT_EQ(SymbolList(r), "0@0 I\n0@165 V\n0@795 IV\n");
    EXPECT_TRUE(HasWarning(r,
                           "measure 1: the analysis symbol 'V' at tick 160 lies between the "
                           "symbols' steps (a 128th note, 15 ticks); it stands at the nearest, "
                           "tick 165"))
        << Messages(r.warnings);
}
