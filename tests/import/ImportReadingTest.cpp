// How the importer reads what notation programs leave open or write loosely: the mode of a
// key without <mode>, transposing instruments, invisible playback notes, a part of zero
// staves, durations a few ticks off their written value, and parts named in messages.
#include <gtest/gtest.h>

#include "notation/Key.h"
#include "tests/import/ImportTestUtil.h"

namespace {
std::string DataFile(const std::string& name) {
    return MusicXmlDataFile("reading/" + name);
}

// Imports and compiles; null (with a failure) when either refuses.
std::unique_ptr<CMusicDoc> Build(ImportResult& r) {
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    if (!r.ok) return nullptr;
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    EXPECT_TRUE(c.ok) << Messages(c.errors);
    return std::move(c.score);
}

bool Has(const std::vector<SourceError>& list, const std::string& text) {
    return Messages(list).find(text) != std::string::npos;
}

const std::string kTreble = "<clef><sign>G</sign><line>2</line></clef>";
const std::string k44 = "<time><beats>4</beats><beat-type>4</beat-type></time>";

// A chord of quarter notes at divisions 4: "A3 C4 E4".
std::string Chord(const std::string& pitches, int duration = 4,
                  const std::string& type = "quarter") {
    std::string out;
    size_t p = 0;
    bool first = true;
    while (p < pitches.size()) {
        size_t space = pitches.find(' ', p);
        if (space == std::string::npos) space = pitches.size();
        std::string n = NoteXml(pitches.substr(p, space - p), duration, type);
        if (!first) n.insert(6, "<chord/>");
        out += n;
        first = false;
        p = space + 1;
    }
    return out;
}
}  // namespace

// Without <mode>, the music decides: minor when the first and the last chord stand on the
// relative minor's tonic, or when its leading tone is frequent; major otherwise. A written
// mode is kept, and a chosen one replaces what the music says.
TEST(ImportReading, TheModeOfAKeyWithoutOneComesFromTheMusic) {
    const std::string q = "quarter";
    struct Case {
        const char* what;
        std::string key;
        std::vector<std::string> measures;
        int chosen;  // ImportOptions::mode
        int mode;
        const char* warning;  // empty: no warning about the mode
    } cases[] = {
        {"A minor by its first and last chords",
         "<fifths>0</fifths>",
         {Chord("A3 C4 E4") + Chord("G#3 B3 E4") + Chord("A3 C4 E4") + Chord("G#3 B3 E4"),
          Chord("A3 C#4 E4", 16, "whole")},
         -1,
         1,
         "measure 1: the key signature (no sharps or flats) has no mode; it is read as A minor "
         "because the first and the last chord stand on A"},
        {"E minor by its leading tone, ending on the dominant",
         "<fifths>1</fifths>",
         {NoteXml("B4", 4, q) + NoteXml("D#5", 4, q) + NoteXml("E5", 4, q) + NoteXml("F#5", 4, q),
          NoteXml("D#5", 4, q) + NoteXml("E5", 4, q) + NoteXml("G5", 4, q) + NoteXml("F#5", 4, q),
          NoteXml("B4", 16, "whole")},
         -1,
         1,
         "it is read as E minor because its leading tone D# is frequent (2 times; D 0 times)"},
        {"C major with two secondary dominants of vi",
         "<fifths>0</fifths>",
         {NoteXml("C5", 4, q) + NoteXml("G4", 4, q) + NoteXml("E4", 4, q) + NoteXml("G4", 4, q),
          NoteXml("G#4", 4, q) + NoteXml("A4", 4, q) + NoteXml("G4", 4, q) + NoteXml("G4", 4, q),
          NoteXml("F4", 4, q) + NoteXml("G4", 4, q) + NoteXml("E4", 4, q) + NoteXml("G4", 4, q),
          NoteXml("G#4", 4, q) + NoteXml("A4", 4, q) + NoteXml("G4", 4, q) + NoteXml("G4", 4, q),
          NoteXml("C5", 16, "whole")},
         -1,
         0,
         ""},
        {"a written major mode is kept",
         "<fifths>0</fifths><mode>major</mode>",
         {Chord("A3 C4 E4", 16, "whole"), Chord("A3 C4 E4", 16, "whole")},
         -1,
         0,
         ""},
        {"major chosen over what the music says",
         "<fifths>0</fifths>",
         {Chord("A3 C4 E4", 16, "whole"), Chord("A3 C4 E4", 16, "whole")},
         0,
         0,
         ""},
        {"minor chosen", "<fifths>-1</fifths>", {Chord("F3 A3 C4", 16, "whole")}, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportOptions options;
        options.mode = c.chosen;
        ImportResult r = CMusicXmlImporter::ImportXml(
            PartXml(c.measures, "<divisions>4</divisions><key>" + c.key + "</key>" + k44 + kTreble),
            "s.musicxml", options);
        auto s = Build(r);
        ASSERT_TRUE(s);
        for (int m = 0; m < s->GetMeasureCount(); ++m)
            EXPECT_EQ(s->GetMeasure(m)->GetStaff(0)->m_Key.m_nMode, c.mode) << "measure " << m + 1;
        if (*c.warning)
            EXPECT_TRUE(Has(r.warnings, c.warning)) << Messages(r.warnings);
        else
            EXPECT_FALSE(Has(r.warnings, "has no mode")) << Messages(r.warnings);
    }
}

// A chorale whose key changes to the relative major with a restated signature: each
// signature is judged by the music under it, and a restatement of the same signature keeps
// the mode it was given.
TEST(ImportReading, EachSignatureIsJudgedByItsOwnMeasures) {
    const std::string key = "<attributes><key><fifths>1</fifths></key></attributes>";
    const std::string again = "<attributes><key><fifths>0</fifths></key></attributes>";
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({Chord("A3 C4 E4", 16, "whole"), again + Chord("A3 C4 E4", 16, "whole"),
                 key + Chord("G3 B3 D4", 16, "whole"), Chord("G3 B3 D4", 16, "whole")},
                "<divisions>4</divisions><key><fifths>0</fifths></key>" + k44 + kTreble),
        "s.musicxml");
    auto s = Build(r);
    ASSERT_TRUE(s);
    std::string modes;
    for (int m = 0; m < s->GetMeasureCount(); ++m)
        modes += std::to_string(s->GetMeasure(m)->GetStaff(0)->m_Key.m_nMode);
    EXPECT_EQ(modes, "1100");
}

// The minor chorale of the test data, note by note: its pitches are kept, its key is A minor.
TEST(ImportReading, MinorChoraleWithoutModeNoteByNote) {
    ImportResult r = CMusicXmlImporter::ImportFile(DataFile("minor-without-mode.musicxml"));
    auto s = Build(r);
    ASSERT_TRUE(s);
    EXPECT_EQ(LayerText(*s, 0, 1, 0), "<A2 E3 C4>:4 <G#2 E3 B3>:4 <A2 E3 A3>:4 <E2 E3 G#3>:4");
    EXPECT_EQ(LayerText(*s, 3, 0, 0), "A4:1");
    EXPECT_EQ(LayerText(*s, 3, 1, 0), "<A2 E3 C#4>:1");
    for (int staff = 0; staff < 2; ++staff) {
        EXPECT_EQ(s->GetMeasure(0)->GetStaff(staff)->m_Key.m_nMode, KeyMode::Minor);
        EXPECT_EQ(s->GetMeasure(0)->GetStaff(staff)->m_Key.m_nKey, KeySignature::None);
    }
    // One warning for the signature, though two staffs carry it.
    const std::string all = Messages(r.warnings);
    EXPECT_EQ(all.find("has no mode"), all.rfind("has no mode")) << all;
}

// Transposing instruments sound as they do and are written at concert pitch: notes and
// key signatures move by the instrument's interval, also when the instrument changes
// without a new signature; --written-pitch keeps the notes as written.
TEST(ImportReading, TransposingInstrumentsAtConcertPitch) {
    struct Case {
        bool written;
        std::vector<std::string> clarinet, horn;
        int clarinetKey, clarinetKeyAfterChange, hornKey;
    } cases[] = {
        {false,
         {"C5:4 D5:4 E5:4 F5:4", "E5:2 C5:2", "C5:1"},
         {"C4:2 G4:2", "E4:2 C4:2", "C4:1"},
         KeySignature::None,
         KeySignature::Sharps(5),
         KeySignature::None},
        {true,
         {"D5:4 E5:4 F#5:4 G5:4", "F#5:2 D5:2", "Eb5:1"},
         {"G4:2 D5:2", "B4:2 G4:2", "G4:1"},
         KeySignature::Sharps(2),
         KeySignature::Sharps(2),
         KeySignature::Sharps(1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written ? "written pitch" : "concert pitch");
        ImportOptions options;
        options.writtenPitch = c.written;
        ImportResult r = CMusicXmlImporter::ImportFile(DataFile("transposing.musicxml"), options);
        auto s = Build(r);
        ASSERT_TRUE(s);
        for (int m = 0; m < 3; ++m) {
            EXPECT_EQ(LayerText(*s, m, 1, 0), c.clarinet[m]) << "measure " << m + 1;
            EXPECT_EQ(LayerText(*s, m, 2, 0), c.horn[m]) << "measure " << m + 1;
        }
        EXPECT_EQ(LayerText(*s, 0, 0, 0), "C5:4 D5:4 E5:4 F5:4");
        EXPECT_EQ(s->GetMeasure(0)->GetStaff(1)->m_Key.m_nKey, c.clarinetKey);
        EXPECT_EQ(s->GetMeasure(2)->GetStaff(1)->m_Key.m_nKey, c.clarinetKeyAfterChange);
        EXPECT_EQ(s->GetMeasure(0)->GetStaff(2)->m_Key.m_nKey, c.hornKey);
        // The MIDI values the player sends follow.
        CNote* first = s->GetMeasure(0)->GetStaff(1)->GetLayer(0)->ElementsAs<CNote>().front();
        EXPECT_EQ(first->m_nMidiVal, c.written ? 74 : 72);
        if (c.written) {
            EXPECT_TRUE(Has(r.warnings, "transposition (notes are read as written) is left out"))
                << Messages(r.warnings);
        } else {
            for (const char* w :
                 {"measure 1: part 'Clarinet in Bb' is written for a transposing instrument "
                  "(sounding a major second lower); its notes and key are imported at concert "
                  "pitch",
                  "measure 3: part 'Clarinet in Bb' is written for a transposing instrument "
                  "(sounding a minor third lower)",
                  "part 'Horn in F' is written for a transposing instrument (sounding a perfect "
                  "fifth lower)"})
                EXPECT_TRUE(Has(r.warnings, w)) << w << "\n" << Messages(r.warnings);
        }
    }
}

// Lenient where nothing is lost: an invisible note without a value is a gap of its voice,
// zero staves are one, and a duration less than a 64th off its written value is read by the
// value. A duration further off is still refused.
TEST(ImportReading, LooseFormsAreReadWithAWarning) {
    const std::string hidden =
        "<note print-object=\"no\"><pitch><step>D</step><octave>5</octave></pitch>"
        "<duration>4</duration><voice>1</voice></note>";
    const std::string playback =
        "<backup><duration>16</duration></backup><note print-object=\"no\"><pitch><step>C</step>"
        "<octave>4</octave></pitch><duration>16</duration><voice>2</voice></note>";
    const std::string attrs480 = "<divisions>480</divisions>" + k44 + kTreble;
    struct Case {
        const char* what;
        std::string xml;
        std::vector<std::string> layers;  // layer 1, layer 2 of measure 1
        const char* warning;
    } cases[] = {
        {"invisible notes without a value",
         PartXml({NoteXml("C5", 4, "quarter") + hidden + NoteXml("E5", 8, "half") + playback}),
         {"C5:4 r:4 E5:2", ""},
         "invisible notes without a written value are left out (first in measure 1; 2 in all)"},
        {"zero staves",
         PartXml({NoteXml("C5", 16, "whole")},
                 "<divisions>4</divisions><staves>0</staves>" + k44 + kTreble),
         {"C5:1", ""},
         "part P1: <staves>0</staves> is read as one staff"},
        {"performed durations",
         PartXml({NoteXml("C5", 470, "quarter") + NoteXml("D5", 490, "quarter") +
                  NoteXml("r", 465, "quarter") + NoteXml("E5", 495, "quarter")},
                 attrs480),
         {"C5:4 D5:4 r:4 E5:4", ""},
         "4 notes whose durations differ from the written value by less than a 64th "
         "note (at most 15 ticks; first in measure 1) are read by the written value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r = CMusicXmlImporter::ImportXml(c.xml, "s.musicxml");
        auto s = Build(r);
        ASSERT_TRUE(s);
        EXPECT_EQ(r.source.m_Staffs.size(), 1u);
        EXPECT_EQ(LayerText(*s, 0, 0, 0), c.layers[0]);
        EXPECT_EQ(LayerText(*s, 0, 0, 1), c.layers[1]);
        EXPECT_TRUE(Has(r.warnings, c.warning)) << Messages(r.warnings);
    }
    // A 32nd off: the duration and the value disagree, which changes the music.
    ImportResult r = CMusicXmlImporter::ImportXml(
        PartXml({NoteXml("C5", 420, "quarter") + NoteXml("D5", 1500, "half", "<dot/>")}, attrs480),
        "s.musicxml");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(Has(r.errors, "lasts 420 ticks by its duration but 480 by its written value"))
        << Messages(r.errors);
}

// Messages about a part name it by the name the teacher gave it, or its id without one.
TEST(ImportReading, PartsAreNamedByTheirPartNames) {
    const std::string part1 =
        "<part id=\"P1c98ab\"><measure><attributes><divisions>1</divisions>"
        "</attributes></measure><measure/></part>";
    const std::string part2 = "<part id=\"P2\"><measure/></part>";
    struct Case {
        const char* what;
        std::string partList;
        const char* message;
    } cases[] = {
        {"named", "<score-part id=\"P2\"><part-name>Bass</part-name></score-part>",
         "part 'Bass' has 1 measures; the first part has 2"},
        {"unnamed", "<score-part id=\"P2\"/>", "part P2 has 1 measures; the first part has 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImportResult r =
            CMusicXmlImporter::ImportXml("<score-partwise><part-list>" + c.partList +
                                             "</part-list>" + part1 + part2 + "</score-partwise>",
                                         "s.musicxml");
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(Has(r.errors, c.message)) << Messages(r.errors);
    }
}
