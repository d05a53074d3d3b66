// The phrase cutter on small scores of its own: it closes phrases at rests, long notes, double
// bars and the analysis's cadences, and never inside a tie.
#include <gtest/gtest.h>

#include "import/MusicXmlImporter.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "repertoire/PhraseCutter.h"
#include "tests/import/ImportTestUtil.h"

namespace {
std::string Quarters(const char* a, const char* b, const char* c, const char* d) {
    return NoteXml(a, 4, "quarter") + NoteXml(b, 4, "quarter") + NoteXml(c, 4, "quarter") +
           NoteXml(d, 4, "quarter");
}

std::string Cuts(const std::vector<Phrase>& phrases) {
    std::string s;
    for (const Phrase& p : phrases)
        s += std::to_string(p.first + 1) + "-" + std::to_string(p.last + 1) + " ";
    return s;
}

ImportResult Import(const std::vector<std::string>& measures, const char* analysis = nullptr) {
    ImportResult r = CMusicXmlImporter::ImportXml(PartXml(measures), "m.musicxml");
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    if (analysis)
        CRomanTextAligner::Align(CRomanTextReader::Read(analysis, "a.rntxt"), "a.rntxt", r);
    return r;
}
}  // namespace

// A rest in the melody closes the phrase before it; the piece's end closes the last.
TEST(PhraseCutter, ARestInTheMelodyEndsAPhrase) {
    const std::string run = Quarters("C5", "D5", "E5", "F5");
    const std::string breath = NoteXml("G5", 4, "quarter") + NoteXml("F5", 4, "quarter") +
                               NoteXml("E5", 4, "quarter") + NoteXml("r", 4, "quarter");
    ImportResult r = Import({run, run, breath, run, run, run, breath});
    EXPECT_EQ(Cuts(CPhraseCutter::Cut(r)), "1-3 4-7 ");
}

// A cadence of the analysis (V to I) closes where the tonic arrives, a long note too; a
// phrase never ends on a note tied into the next measure.
TEST(PhraseCutter, CadencesCloseAndTiesRunOn) {
    const std::string run = Quarters("E5", "D5", "C5", "D5");
    const std::string tied = NoteXml("E5", 4, "quarter") + NoteXml("D5", 4, "quarter") +
                             NoteXml("C5", 4, "quarter") +
                             NoteXml("G4", 4, "quarter", "<tie type=\"start\"/>");
    const std::string held = NoteXml("G4", 16, "whole", "<tie type=\"stop\"/>");
    const char* analysis =
        "Time Signature: 4/4\n"
        "m1 C: I\nm2 V\nm3 I\nm4 IV\nm5 ii\nm6 V\nm7 I\nm8 V\n";
    ImportResult r = Import({run, run, run, tied, held, run, run, run}, analysis);
    std::vector<std::string> why;
    const std::vector<int> strength = CPhraseCutter::Boundaries(r, &why);
    EXPECT_EQ(strength[3], -1);  // measure 4 ties into 5
    EXPECT_GT(strength[2], 0);   // V-I arrives in measure 3
    EXPECT_EQ(why[2], "cadence");
    EXPECT_EQ(why[6], "cadence");  // V-I again in measure 7
    const std::vector<Phrase> phrases = CPhraseCutter::Cut(r);
    for (const Phrase& p : phrases) {
        EXPECT_NE(p.last, 3) << Cuts(phrases);
        EXPECT_GE(p.last - p.first + 1, CPhraseCutter::kMinMeasures);
        EXPECT_LE(p.last - p.first + 1, CPhraseCutter::kMaxMeasures);
    }
    ASSERT_FALSE(phrases.empty());
    EXPECT_EQ(phrases.front().last, 2);
}

// A double bar closes a section, and the phrase with it; a long run without any close is cut
// into phrases of at most eight measures.
TEST(PhraseCutter, DoubleBarsCloseAndLongRunsAreCut) {
    const std::string run = Quarters("C5", "D5", "E5", "D5");
    const std::string doubleBar =
        run + "<barline location=\"right\"><bar-style>light-light</bar-style></barline>";
    std::vector<std::string> measures(12, run);
    measures[4] = doubleBar;
    ImportResult r = Import(measures);
    const std::vector<Phrase> phrases = CPhraseCutter::Cut(r);
    ASSERT_FALSE(phrases.empty());
    EXPECT_EQ(phrases.front().last, 4) << Cuts(phrases);
    EXPECT_EQ(phrases.front().end, "double bar");
    for (const Phrase& p : phrases) EXPECT_LE(p.last - p.first + 1, CPhraseCutter::kMaxMeasures);
    EXPECT_EQ(phrases.back().last, 11);
}
