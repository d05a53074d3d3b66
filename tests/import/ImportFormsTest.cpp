// The MusicXML forms the importer reads, warns about and refuses, on small documents.
#include <gtest/gtest.h>

#include <fstream>

#include "import/MusicXmlTerms.h"
#include "tests/import/ImportTestUtil.h"

namespace {
// The name given here is the one messages must start with: RefusedInputsSayWhy looks for
// "s.musicxml:" at the front.
ImportResult ImportText(const std::string& xml) {
    return CMusicXmlImporter::ImportXml(xml, "s.musicxml");
}

// Imports and compiles; the compiled score, or null with a failure.
std::unique_ptr<CMusicDoc> Build(const std::string& xml, ImportResult* out = nullptr) {
    // Failures are recorded with EXPECT because the fatal ASSERT macros only work in functions
    // returning void. A caller therefore has to check the returned pointer itself before using the
    // score.
    ImportResult r = ImportText(xml);
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    if (!r.ok) return nullptr;
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    EXPECT_TRUE(c.ok) << Messages(c.errors);
    // The result is moved out only here, after the compiler has read r.source and the messages
    // have been used. When the import itself fails, the function has already returned and out
    // keeps what the caller put in it.
    if (out) *out = std::move(r);
    // The score is a member of c, not a local variable, so the return would not move it by itself,
    // and a unique_ptr cannot be copied.
    return std::move(c.score);
}

// With 4 divisions to the quarter note, 16 divisions are four quarters, which is 1920 ticks and
// exactly one 4/4 measure.
const std::string kWhole = NoteXml("C5", 16, "whole");
}  // namespace

// Refusals: each names the file and the measure (or why the file cannot be read), and
// nothing is built.
TEST(ImportForms, RefusedInputsSayWhy) {
    // Each message is a fragment that must occur somewhere in the joined errors, and unreadable
    // separates text that cannot be parsed from a document that parses but is refused. The numbers
    // follow from 4 divisions and 480 ticks to the quarter: a half note of 8 divisions leaves its
    // measure at 960 of 1920 ticks. In the overlap case the backup of 4 puts the second note at
    // division 4, while the first lasts until 8. In the backup case, going back 20 from 16 would
    // land at -4.
    struct Case {
        const char* what;
        std::string xml;
        const char* message;
        bool unreadable;
    } cases[] = {
        {"malformed XML", "<score-partwise><part-list>", "not well-formed XML", true},
        {"not MusicXML", "<?xml version=\"1.0\"?><html/>", "not a MusicXML score", false},
        {"timewise", "<score-timewise/>", "timewise MusicXML score is not read", false},
        {"no divisions", PartXml({kWhole}, "<time><beats>4</beats><beat-type>4</beat-type></time>"),
         "measure 1: <divisions> is missing", false},
        {"underfull middle measure", PartXml({kWhole, NoteXml("D5", 8, "half"), kWhole}),
         "measure 2 lasts 960 ticks; its meter 4/4 needs 1920", false},
        {"overfull measure", PartXml({kWhole + NoteXml("D5", 4, "quarter")}),
         "the meter 4/4 allows 1920", false},
        {"absurd duration", PartXml({NoteXml("C5", 999999999, "whole")}),
         "far longer than any measure", false},
        {"absurd divisions", PartXml({kWhole}, "<divisions>-3</divisions>"),
         "divisions to the quarter note", false},
        {"value against duration", PartXml({NoteXml("C5", 4, "half") + NoteXml("C5", 12, "half")}),
         "lasts 480 ticks by its duration but 960 by its written value", false},
        {"tuplet the model lacks",
         PartXml({NoteXml(
             "C5", 3, "eighth",
             "<time-modification><actual-notes>5</actual-notes><normal-notes>3</normal-notes>"
             "</time-modification>")}),
         "a 5:3 tuplet cannot be held", false},
        {"quarter tone",
         PartXml({"<note><pitch><step>C</step><alter>0.5</alter><octave>5</octave></pitch>"
                  "<duration>16</duration><type>whole</type></note>"}),
         "an alteration of 0.5 semitones", false},
        {"meter beyond 15",
         PartXml({kWhole},
                 "<divisions>4</divisions><time><beats>17</beats><beat-type>16</beat-type></time>"),
         "the upper number is at most 15", false},
        {"overlapping voice",
         PartXml({NoteXml("C5", 8, "half") + "<backup><duration>4</duration></backup>" +
                  NoteXml("D5", 12, "half", "")}),
         "overlap", false},
        {"backup before the measure",
         PartXml({kWhole + "<backup><duration>20</duration></backup>"}),
         "goes back before the start of the measure", false},
        {"parts of different lengths",
         "<score-partwise><part-list/><part "
         "id=\"A\"><measure><attributes><divisions>1</divisions></attributes>"
         "</measure></part><part id=\"B\"><measure/><measure/></part></score-partwise>",
         "has more measures than the first part", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = ImportText(c.xml);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.unreadable, c.unreadable);
        // An empty error list ends the whole test here, so the cases after it are not run.
        ASSERT_FALSE(r.errors.empty());
        const std::string all = Messages(r.errors);
        EXPECT_NE(all.find(c.message), std::string::npos) << all;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the file name.
        EXPECT_EQ(all.rfind("s.musicxml:", 0), 0u) << all;
    }
}

TEST(ImportForms, VoicesBecomeLayersAndGapsBecomeRests) {
    // Voice 2 enters after a half-note gap (a <forward>) and leaves early; voice 1 fills.
    const std::string m = NoteXml("E5", 16, "whole", "<voice>1</voice>") +
                          "<backup><duration>16</duration></backup>" +
                          "<forward><duration>8</duration></forward>" +
                          NoteXml("C5", 4, "quarter", "<voice>2</voice>");
    auto s = Build(PartXml({m}));
    ASSERT_TRUE(s);
    // The three numbers are measure, staff and layer, counted from zero. In the second layer the
    // skipped 8 divisions give the half rest, C5 takes 4, and the last 4 of the 16 are filled with
    // a quarter rest.
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "E5:1");
    EXPECT_EQ(LayerText(*s, 0, 0, 1), "r:2 C5:4 r:4");
}

TEST(ImportForms, ColouredNotesAtTheStartOfAMeasureAreGiven) {
    // Measure 1: a colour on the note, then on the notehead, then a plain note, then a
    // coloured one after it (cannot be given). Measure 2: black counts as no colour, and a
    // coloured note after a rest cannot be given either.
    const std::string red = "<notehead color=\"#FF0000\">normal</notehead>";
    // The opening "<note" is five characters long, so the attribute lands inside the tag. This
    // relies on NoteXml starting its text with that tag. The colour has eight digits, with the
    // alpha pair first, unlike the six-digit one on the noteheads.
    std::string first = NoteXml("C5", 4, "quarter");
    first.insert(5, " color=\"#80FF0000\"");
    const std::string m1 = first + NoteXml("D5", 4, "quarter", red) + NoteXml("E5", 4, "quarter") +
                           NoteXml("F5", 4, "quarter", red);
    const std::string m2 = NoteXml("G5", 4, "quarter", "<notehead color=\"#000000\"/>") +
                           NoteXml("r", 4, "quarter") + NoteXml("A5", 8, "half", red);
    ImportResult r;
    auto s = Build(PartXml({m1, m2}), &r);
    ASSERT_TRUE(s);
    // Writes one character for each element of the first layer, "!" for a locked one. Rests are
    // counted too, which is why the second measure, with two notes and a rest, gives three
    // characters.
    auto given = [&](int measure) {
        std::string out;
        for (CNote* n : s->GetMeasure(measure)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>())
            out += n->m_bLocked ? "!" : ".";
        return out;
    };
    // Only the unbroken run of coloured notes at the start is locked. E5 ends the run, so F5 stays
    // open despite its colour and is reported in a warning.
    EXPECT_EQ(given(0), "!!..");
    EXPECT_EQ(given(1), "...");
    const std::string warnings = Messages(r.warnings);
    for (const char* m : {"measure 1: a coloured note after notes the student writes",
                          "measure 2: a coloured note after notes the student writes"})
        EXPECT_NE(warnings.find(m), std::string::npos) << warnings;
    // The source written for the exercise marks them the same way.
    const std::string text = CSourceWriter::Write(r.source, "");
    // In the written source a "!" after the value marks a given note, so the lock has to survive
    // in r.source and not only in the compiled score.
    EXPECT_NE(text.find("C5:4!"), std::string::npos) << text;
}

TEST(ImportForms, WholeMeasureRestsFillTheirMeter) {
    const std::string rest =
        "<note><rest measure=\"yes\"/><duration>12</duration><voice>1</voice></note>";
    // The rest has no written value, so its length comes from the duration: 12 divisions are three
    // quarters, a dotted half.
    auto s = Build(PartXml(
        {rest}, "<divisions>4</divisions><time><beats>3</beats><beat-type>4</beat-type></time>"));
    ASSERT_TRUE(s);
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "r:2.");
}

TEST(ImportForms, ARestWrittenWholeFillsA3Over4Measure) {
    // Some programs write a measure's rest as a plain whole rest whatever the meter.
    auto s = Build(
        PartXml({"<note><rest/><duration>12</duration><voice>1</voice><type>whole</type></note>"},
                "<divisions>4</divisions><time><beats>3</beats><beat-type>4</beat-type></time>"));
    ASSERT_TRUE(s);
    // Taken by its type the rest would last 16 divisions, but the measure holds 12. The duration
    // decides here, whereas a note whose value and duration differ this much is refused.
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "r:2.");
}

TEST(ImportForms, NotesLongerThanABreveBecomeTiedBreves) {
    ImportResult r;
    auto s = Build(
        PartXml({NoteXml("C5", 64, "long")},
                "<divisions>4</divisions><time><beats>4</beats><beat-type>1</beat-type></time>"),
        &r);
    ASSERT_TRUE(s);
    // Four whole notes to the measure make 64 divisions, and a breve holds 32, so two are needed.
    // The value 0 stands for a breve and "~" for the tie to the next note.
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "C5~:0 C5:0");
    EXPECT_NE(
        Messages(r.warnings).find("measure 1: a note longer than a breve is written as tied notes"),
        std::string::npos);
}

TEST(ImportForms, CrossStaffVoiceStaysOnItsStaff) {
    const std::string attrs =
        "<divisions>4</divisions><time><beats>4</beats><beat-type>4</beat-type></time><staves>2</"
        "staves>"
        "<clef number=\"1\"><sign>G</sign><line>2</line></clef><clef "
        "number=\"2\"><sign>F</sign><line>4</line></clef>";
    // Voice 1 goes to the second staff for one quarter and comes back. Splitting it by staff would
    // leave holes in both, so E4 is expected in the first staff's layer, and voice 5 becomes the
    // first layer of the second staff.
    const std::string m = NoteXml("C5", 4, "quarter", "<voice>1</voice><staff>1</staff>") +
                          NoteXml("E4", 4, "quarter", "<voice>1</voice><staff>2</staff>") +
                          NoteXml("G4", 8, "half", "<voice>1</voice><staff>1</staff>") +
                          "<backup><duration>16</duration></backup>" +
                          NoteXml("C3", 16, "whole", "<voice>5</voice><staff>2</staff>");
    ImportResult r;
    auto s = Build(PartXml({m}, attrs), &r);
    ASSERT_TRUE(s);
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "C5:4 E4:4 G4:2");
    EXPECT_EQ(LayerText(*s, 0, 1, 0), "C3:1");
    EXPECT_NE(Messages(r.warnings).find("measure 1: notes of voice 1 cross to another staff"),
              std::string::npos);
}

TEST(ImportForms, TiesThatReachNothingAreDroppedWithAWarning) {
    const std::string tie = "<tie type=\"start\"/>";
    ImportResult r;
    auto s = Build(PartXml({NoteXml("C5", 8, "half", tie) + NoteXml("D5", 8, "half", tie),
                            NoteXml("D5", 16, "whole")}),
                   &r);
    ASSERT_TRUE(s);
    // A tie needs the same pitch in the next note. C5 is followed by D5 and loses its tie, while
    // the tie of D5 holds across the barline because the next measure starts with D5.
    EXPECT_EQ(LayerText(*s, 0, 0, 0), "C5:2 D5~:2");
    EXPECT_NE(Messages(r.warnings).find("measure 1: the tie of C5 does not reach"),
              std::string::npos);
}

TEST(ImportForms, TempoAndTextAndHarmonyForms) {
    // The four harmonies show different ways to write a chord: a function text, a numeral with
    // alteration and inversion, a numeral in the text of the kind, and a plain root with a kind.
    // Each stands before a quarter note, so they fall at 0, 480, 960 and 1440 ticks.
    const std::string m =
        "<direction><direction-type><metronome><beat-unit>half</beat-unit><per-minute>60</"
        "per-minute>"
        "</metronome></direction-type></direction>"
        "<direction><direction-type><words>dolce</words></direction-type><offset>4</offset></"
        "direction>"
        "<harmony><function>V7/V</function><kind>none</kind></harmony>" +
        NoteXml("C5", 4, "quarter") +
        "<harmony><numeral><numeral-root>4</numeral-root><numeral-alter>-1</numeral-alter></"
        "numeral>"
        "<kind>major</kind><inversion>1</inversion></harmony>" +
        NoteXml("C5", 4, "quarter") +
        "<harmony><root><root-step text=\"\">C</root-step></root><kind "
        "text=\"g:iv\">none</kind></harmony>" +
        NoteXml("C5", 4, "quarter") +
        "<harmony><root><root-step>G</root-step></root><kind>dominant</kind></harmony>" +
        NoteXml("C5", 4, "quarter");
    ImportResult r;
    auto s = Build(PartXml({m}), &r);
    ASSERT_TRUE(s);
    std::vector<std::string> symbols;
    for (CHarmony* h : s->GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>())
        symbols.push_back(std::to_string(h->m_nAbsTime) + " " + h->m_strSymbol);
    // The numeral 4 lowered by one and in first inversion becomes bIV6. Comparing the whole list
    // also proves that the G dominant at 1440 left no entry.
    EXPECT_EQ(symbols, (std::vector<std::string>{"0 V7/V", "480 bIV6", "960 g:iv"}));
    // A half note at 60 is a quarter at 120, which the player plays.
    EXPECT_EQ(s->m_nDefaultTempo, 120);
    EXPECT_NE(Messages(r.warnings).find("chord symbols (not roman numerals) are left out"),
              std::string::npos);
}

TEST(ImportForms, LyricLinesOfNumeralsAreAnalysisOthersAreLeftOut) {
    auto lyric = [](const std::string& number, const std::string& text) {
        return "<lyric number=\"" + number + "\"><syllabic>single</syllabic><text>" + text +
               "</text></lyric>";
    };
    const std::string m =
        NoteXml("C5", 8, "half", "<voice>1</voice>" + lyric("1", "I") + lyric("2", "Glo")) +
        NoteXml("B4", 8, "half", "<voice>1</voice>" + lyric("1", "V65/V") + lyric("2", "ry"));
    ImportResult r;
    auto s = Build(PartXml({m}), &r);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->GetMeasure(0)->m_pHarmonyTrack->GetCount(), 2u);
    EXPECT_NE(Messages(r.warnings).find("lyrics (line 2) are left out"), std::string::npos);
}

TEST(ImportForms, AnalysisTextPattern) {
    // The accepted texts cover accidentals before the numeral, figures, applied chords, key
    // prefixes, and two keyed numerals joined by "P".
    for (const char* yes :
         {"I", "V7/V", "ii6", "bVI", "#iv7", "g:iv", "Bb:V7", "F#m:i", "C:viPG:ii", "viio7", "V65"})
        EXPECT_TRUE(MusicXmlTerms::IsAnalysisText(yes)) << yes;
    for (const char* no : {"love", "Glo", "I love", "", "Vx", "dolce"})
        EXPECT_FALSE(MusicXmlTerms::IsAnalysisText(no)) << no;
}

TEST(ImportForms, TupletRatiosOfTheModel) {
    // The shift counts how often the written value is halved to reach a ratio the model has. Seven
    // eighths in the time of four last as long as seven sixteenths in the time of eight, so 7:4
    // becomes code 7 with shift 1. In the same way 5:2 becomes 5:4 with shift 1.
    struct Case {
        int actual, normal, code, shift;
    } cases[] = {{3, 2, 3, 0}, {6, 4, 6, 0}, {2, 3, 2, 0}, {4, 3, 4, 0},
                 {5, 4, 5, 0}, {7, 8, 7, 0}, {7, 4, 7, 1}, {5, 2, 5, 1}};
    for (const Case& c : cases) {
        // Both are filled in by the call and start fresh for each case, so a result left from the
        // case before cannot satisfy the checks.
        int code = 0, shift = 0;
        ASSERT_TRUE(MusicXmlTerms::TupletOf(c.actual, c.normal, code, shift))
            << c.actual << ":" << c.normal;
        EXPECT_EQ(code, c.code) << c.actual << ":" << c.normal;
        EXPECT_EQ(shift, c.shift) << c.actual << ":" << c.normal;
    }
    int code = 0, shift = 0;
    // Halving values only changes the second number by powers of two, so 5:3 can never turn into
    // 5:4. This is the ratio that RefusedInputsSayWhy expects to be refused in a score.
    EXPECT_FALSE(MusicXmlTerms::TupletOf(5, 3, code, shift));
    EXPECT_FALSE(MusicXmlTerms::TupletOf(9, 8, code, shift));
}

TEST(ImportForms, HostileArchivesAreRefused) {
    const std::string dir = std::string(LORVANE_TEST_DATA) + "/musicxml/hostile/";
    // This goes through ImportFile because the archive has to be unpacked before there is any XML.
    // The expected message speaks of the unpacked size, not of the content.
    ImportResult bomb = CMusicXmlImporter::ImportFile(dir + "bomb.mxl");
    EXPECT_TRUE(bomb.unreadable);
    // The check must be fatal, since the next line reads errors[0] and indexing an empty vector is
    // undefined.
    ASSERT_FALSE(bomb.errors.empty());
    EXPECT_NE(bomb.errors[0].message.find("unpacks to"), std::string::npos)
        << Messages(bomb.errors);
    ImportResult cut = CMusicXmlImporter::ImportFile(dir + "truncated.mxl");
    EXPECT_TRUE(cut.unreadable);
    ASSERT_FALSE(cut.errors.empty());
    EXPECT_NE(cut.errors[0].message.find("cannot read the compressed score"), std::string::npos);
}
