// Excerpts of imported scores: measures A to B with what is in force at A, ties cut at both
// ends, the analysis of those measures, and the lines the student writes.
#include <gtest/gtest.h>

#include <memory>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "import/Excerpt.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "tests/import/ImportTestUtil.h"

namespace {
// A song in 3/4 with a one-beat pickup: the voice on one staff, a piano on two.
// Measure 2 ties its last note into measure 3; measure 4 ties into 5; measure 4 changes
// to G major and a tempo of 100; measure 5 has a chord in the piano's right hand.
std::string SongXml() {
    auto part = [](const std::string& id, const std::vector<std::string>& ms,
                   const std::string& attrs) {
        std::string s = "<part id=\"" + id + "\">";
        s += "<measure number=\"0\" implicit=\"yes\"><attributes>" + attrs + "</attributes>" +
             ms[0] + "</measure>";
        for (size_t i = 1; i < ms.size(); ++i)
            s += "<measure number=\"" + std::to_string(i) + "\">" + ms[i] + "</measure>";
        return s + "</part>";
    };
    const std::string time = "<time><beats>3</beats><beat-type>4</beat-type></time>";
    const std::string tieStart = "<tie type=\"start\"/>";
    const std::string tieStop = "<tie type=\"stop\"/>";
    const std::string gMajor =
        "<attributes><key><fifths>1</fifths></key></attributes>"
        "<direction><sound tempo=\"100\"/></direction>";
    std::vector<std::string> voice = {
        NoteXml("G4", 4, "quarter"),
        NoteXml("C5", 4, "quarter") + NoteXml("D5", 4, "quarter") + NoteXml("E5", 4, "quarter"),
        NoteXml("F5", 4, "quarter") + NoteXml("E5", 4, "quarter") +
            NoteXml("D5", 4, "quarter", tieStart),
        NoteXml("D5", 4, "quarter", tieStop) + NoteXml("C5", 8, "half"),
        gMajor + NoteXml("B4", 4, "quarter") + NoteXml("A4", 4, "quarter") +
            NoteXml("G4", 4, "quarter", tieStart),
        NoteXml("G4", 12, "half", tieStop + "<dot/>"),
    };
    std::vector<std::string> rightHand = {
        NoteXml("r", 4, "quarter"),
        NoteXml("E4", 12, "half", "<dot/>"),
        NoteXml("F4", 12, "half", "<dot/>"),
        NoteXml("E4", 12, "half", "<dot/>"),
        gMajor + NoteXml("D4", 12, "half", "<dot/>"),
        NoteXml("B3", 12, "half", "<dot/>") +
            "<note><chord/><pitch><step>D</step><octave>4</octave></pitch><duration>12</"
            "duration><type>half</type><dot/></note>",
    };
    std::vector<std::string> leftHand = {
        NoteXml("r", 4, "quarter"),
        NoteXml("C3", 12, "half", "<dot/>"),
        NoteXml("G2", 12, "half", "<dot/>"),
        NoteXml("C3", 12, "half", "<dot/>"),
        gMajor + NoteXml("D3", 12, "half", "<dot/>"),
        NoteXml("G2", 12, "half", "<dot/>"),
    };
    return "<?xml version=\"1.0\"?>\n<score-partwise version=\"3.1\"><part-list>"
           "<score-part id=\"V\"><part-name>Voice</part-name></score-part>"
           "<score-part id=\"R\"/><score-part id=\"L\"/></part-list>" +
           part("V", voice,
                "<divisions>4</divisions><key><fifths>0</fifths></key>" + time +
                    "<clef><sign>G</sign><line>2</line></clef>") +
           part("R", rightHand,
                "<divisions>4</divisions><key><fifths>0</fifths></key>" + time +
                    "<clef><sign>G</sign><line>2</line></clef>") +
           part("L", leftHand,
                "<divisions>4</divisions><key><fifths>0</fifths></key>" + time +
                    "<clef><sign>F</sign><line>4</line></clef>") +
           "</score-partwise>\n";
}

const char* kAnalysis =
    "Time Signature: 3/4\n"
    "m0 b3 C: V\n"
    "m1 I\n"
    "m2 V7\n"
    "m3 I\n"
    "m4 G: V\n"
    "m5 I\n";

ImportResult Song() {
    ImportResult r = CMusicXmlImporter::ImportXml(SongXml(), "song.musicxml");
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    CRomanTextAligner::Align(CRomanTextReader::Read(kAnalysis, "song.rntxt"), "song.rntxt", r);
    return r;
}

std::unique_ptr<CMusicDoc> Compiled(ImportResult& r) {
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    EXPECT_TRUE(c.ok) << Messages(c.errors);
    auto score = std::make_unique<CMusicDoc>();
    CEvaluator options;
    std::string error;
    EXPECT_TRUE(ReadExerciseBytes(c.bytes, *score, options, &error)) << error;
    return score;
}

ImportResult Cut(const std::string& measures, EExcerptVoices voices) {
    ImportResult r = Song();
    ExcerptRequest request;
    EXPECT_TRUE(ParseExcerptMeasures(measures, request));
    request.voices = voices;
    std::string error;
    EXPECT_TRUE(CExcerpt::Cut(r, request, error)) << error;
    return r;
}
}  // namespace

// Starting at the pickup keeps it as a pickup; the tie out of B ends at B.
TEST(Excerpt, APickupStaysAPickupAndATieOutOfBEnds) {
    ImportResult r = Cut("0-2", EExcerptVoices::All);
    std::unique_ptr<CMusicDoc> doc = Compiled(r);
    const CMusicDoc& score = *doc;
    ASSERT_EQ(score.GetMeasureCount(), 3);
    EXPECT_EQ(score.GetMeasure(0)->Length(), 480);
    EXPECT_EQ(score.GetMeasure(1)->Length(), 1440);
    EXPECT_EQ(LayerText(score, 2, 0, 0), "F5:4 E5:4 D5:4");  // no tie left hanging
    EXPECT_EQ(score.GetMeasure(2)->m_Barline.m_nBarline, 3);
    EXPECT_EQ(SymbolList(r), "0@0 C:V\n1@0 I\n2@0 V7\n");
}

// Starting inside the music: the tied note into A is struck, the key, tempo and clefs in force
// at A are the excerpt's own, and the first symbol names the key it stands in.
TEST(Excerpt, WhatIsInForceAtAIsTheExcerptsOwn) {
    ImportResult r = Cut("3-5", EExcerptVoices::All);
    std::unique_ptr<CMusicDoc> doc = Compiled(r);
    const CMusicDoc& score = *doc;
    ASSERT_EQ(score.GetMeasureCount(), 3);
    EXPECT_EQ(LayerText(score, 0, 0, 0), "D5:4 C5:2");
    EXPECT_EQ(score.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey, 0);
    EXPECT_EQ(score.GetMeasure(1)->GetStaff(0)->m_Key.m_nKey, KeySignature::Sharps(1));
    EXPECT_EQ(score.GetMeasure(0)->GetStaff(2)->m_ClefTrack.FirstClef()->m_nClef, Clef::Bass);
    EXPECT_EQ(SymbolList(r), "0@0 C:I\n1@0 G:V\n2@0 I\n");

    ImportResult late = Cut("4-5", EExcerptVoices::All);
    std::unique_ptr<CMusicDoc> g = Compiled(late);
    const CMusicDoc& inG = *g;
    EXPECT_EQ(inG.GetMeasure(0)->GetStaff(0)->m_Key.m_nKey, KeySignature::Sharps(1));
    EXPECT_EQ(inG.m_nDefaultTempo, 100);
    EXPECT_EQ(LayerText(inG, 0, 0, 0), "B4:4 A4:4 G4~:4");
    EXPECT_EQ(LayerText(inG, 1, 0, 0), "G4:2.");
}

// The lines: the voice's part is the melody, the piano's lowest line the bass, the outer
// voices two staffs; a melody alone carries no analysis to write.
TEST(Excerpt, VoicesPickTheLinesTheStudentWrites) {
    struct Case {
        EExcerptVoices voices;
        int staffs;
        std::string top, bottom;
        bool analysis;
    } cases[] = {
        {EExcerptVoices::Melody, 1, "B4:4 A4:4 G4~:4", "B4:4 A4:4 G4~:4", false},
        {EExcerptVoices::Bass, 1, "D3:2.", "D3:2.", false},
        {EExcerptVoices::Outer, 2, "B4:4 A4:4 G4~:4", "D3:2.", true},
        {EExcerptVoices::All, 3, "B4:4 A4:4 G4~:4", "D3:2.", true},
    };
    for (const Case& c : cases) {
        ImportResult r = Cut("4-5", c.voices);
        std::unique_ptr<CMusicDoc> doc = Compiled(r);
        const CMusicDoc& score = *doc;
        ASSERT_EQ(static_cast<int>(score.GetMeasure(0)->GetSize()), c.staffs);
        EXPECT_EQ(LayerText(score, 0, 0, 0), c.top);
        EXPECT_EQ(LayerText(score, 0, c.staffs - 1, 0), c.bottom);
        EXPECT_EQ(r.source.m_Symbols.empty(), !c.analysis);
        if (c.voices == EExcerptVoices::Bass) {
            EXPECT_EQ(score.GetMeasure(0)->GetStaff(0)->m_ClefTrack.FirstClef()->m_nClef,
                      Clef::Bass);
        }
    }
    // The right hand's chord is no line of the outer voices: only the voice and the bass.
    ImportResult outer = Cut("5-5", EExcerptVoices::Outer);
    EXPECT_EQ(LayerText(*Compiled(outer), 0, 1, 0), "G2:2.");
}

// Measures the score does not have, or in the wrong order, are refused with a message.
TEST(Excerpt, MeasuresOutsideTheScoreAreRefused) {
    for (const char* bad : {"7-9", "3-1", "2-x"}) {
        ImportResult r = Song();
        ExcerptRequest request;
        ASSERT_TRUE(ParseExcerptMeasures(bad, request));
        std::string error;
        EXPECT_FALSE(CExcerpt::Cut(r, request, error)) << bad;
        EXPECT_FALSE(error.empty());
    }
    ExcerptRequest request;
    EXPECT_FALSE(ParseExcerptMeasures("", request));
    EXPECT_FALSE(ParseExcerptMeasures("1-", request));
    EXPECT_FALSE(ParseExcerptMeasures("1;rm-2", request));
    EExcerptVoices voices;
    EXPECT_FALSE(ParseExcerptVoices("soprano", voices));
    // A chorale setting needs four voices on four staffs; the song has three staffs.
    ImportResult song = Song();
    std::string error;
    EXPECT_FALSE(CExcerpt::CutIndexes(song, 1, 2, EExcerptVoices::Choir, error));
    EXPECT_EQ(error, "the score is not four voices on four staffs");
}
