// RomanText analyses: each key and chord in the harmony syntax (or refused with its reason),
// and whole analyses laid on imported scores symbol by symbol, pickups and split measures
// included; hostile analyses give messages, never a crash.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "import/MusicXmlExerciseImporter.h"
#include "import/RomanTextAligner.h"
#include "import/RomanTextReader.h"
#include "import/RomanTextSymbol.h"
#include "tests/import/ImportTestUtil.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(LORVANE_TEST_DATA) + "/romantext/" + name;
}

ImportResult ImportWithAnalysis(const std::string& score, const std::string& analysisText) {
    ImportResult r = CMusicXmlImporter::ImportFile(Fixture(score));
    EXPECT_TRUE(r.ok) << Messages(r.errors);
    CRomanTextAligner::Align(CRomanTextReader::Read(analysisText, "a.rntxt"), "a.rntxt", r);
    return r;
}
}  // namespace

TEST(RomanTextSymbol, ChordsInTheHarmonySyntax) {
    // Chord token, key mode (minor), the symbol written ("" when refused).
    const std::tuple<const char*, bool, const char*> cases[] = {
        {"I", false, "I"},
        {"V65", false, "V65"},
        {"ii6", false, "ii6"},
        {"I64", false, "I64"},
        {"V43", false, "V43"},
        {"V42", false, "V42"},
        {"V2", false, "V42"},       // third inversion written short
        {"V4/3", false, "V43"},     // figures written with a slash
        {"viio7", false, "viio7"},  // diminished seventh
        {"viiø65", false,
         "vii\xC3\xB8"
         "65"},
        {"vii/o7", false,
         "vii\xC3\xB8"
         "7"},  // half-diminished written "/o"
        {"V7/IV", false, "V7/IV"},
        {"viio7/V", false, "viio7/V"},
        {"V/bVI", false, "V/bVI"},
        {"bVI", false, "bVI"},
        {"#ivo7", false, "#ivo7"},
        {"bbVII", false, "bbVII"},
        {"III+", false, "III+"},
        {"N6", false, "bII6"},  // the Neapolitan is the lowered second degree
        {"Cad64", false, "I64"},
        {"Cad64", true, "i64"},
        {"Ger65", false, ""},  // augmented sixths have no numeral
        {"It6", false, ""},
        {"Fr43", true, ""},
        {"V/V/V", false, ""},  // only one applied numeral
        {"VIII", false, ""},
        {"Iv", false, ""},
        {"V70", false, ""},
        {"V6543", false, ""},
        {"x", false, ""},
        {"V7x", false, ""},
        {"###V", false, ""},
    };
    for (const auto& [token, minor, expected] : cases) {
        std::string text, dropped, problem;
        const bool ok = CRomanTextSymbol::Chord(token, minor, text, dropped, problem);
        EXPECT_EQ(ok, *expected != 0) << token << ": " << problem;
        EXPECT_EQ(text, expected) << token;
        if (!ok) {
            EXPECT_FALSE(problem.empty()) << token;
        }
    }
    // Additions in brackets are named and the chord kept.
    std::string text, dropped, problem;
    ASSERT_TRUE(CRomanTextSymbol::Chord("V7[no5][add9]/V", false, text, dropped, problem));
    EXPECT_EQ(text, "V7/V");
    EXPECT_EQ(dropped, "[no5][add9]");
}

TEST(RomanTextSymbol, KeysTheSyntaxCanName) {
    const std::tuple<const char*, const char*, bool> named[] = {
        {"G:", "G:", false},  {"e:", "e:", true},    {"Bb:", "Bb:", false}, {"bb:", "bb:", true},
        {"f#:", "f#:", true}, {"F#:", "F#:", false}, {"C#:", "C#:", false}, {"Cb:", "Cb:", false},
        {"ab:", "ab:", true}, {"B-:", "Bb:", false}, {"a#:", "a#:", true},  {"B:", "B:", false},
    };
    for (const auto& [token, prefix, minor] : named) {
        std::string out, problem;
        bool isMinor = !minor;
        ASSERT_TRUE(CRomanTextSymbol::Key(token, out, isMinor, problem)) << token << problem;
        EXPECT_EQ(out, prefix);
        EXPECT_EQ(isMinor, minor) << token;
    }
    // Keys of more than seven sharps or flats, double accidentals, no key at all.
    for (const char* token : {"G#:", "Fb:", "db:", "D#:", "Cbb:", "H:", ":"}) {
        std::string out, problem;
        bool minor = false;
        EXPECT_FALSE(CRomanTextSymbol::Key(token, out, minor, problem)) << token;
        EXPECT_FALSE(problem.empty());
    }
}

TEST(RomanTextAlign, EveryFormLandsOnItsMeasureAndBeat) {
    ImportResult r = CMusicXmlImporter::ImportFile(Fixture("pickup-chorale.musicxml"));
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    std::string error;
    ASSERT_TRUE(CRomanTextAligner::AlignFile(Fixture("pickup-chorale.rntxt"), r, error)) << error;
    // The pickup is measure 0 of the analysis and its beat 3 is the pickup's first tick; the
    // half-diminished sign is stored in the program's code page.
    EXPECT_EQ(SymbolList(r),
              "0@0 G:V\n"
              "1@0 I\n1@480 V65\n1@960 I\n"
              "2@0 IV6\n2@480 viio7\n2@960 V7/IV\n"
              "3@0 vii\xF8"
              "7\n3@480 V42\n3@960 I64\n"
              "4@0 V42\n4@480 V43\n4@960 e:i\n"
              "5@0 iv6\n5@480 vii\xF8"
              "7\n5@960 ipD:IV\n"
              "6@0 I\n6@480 bVI\n6@960 bII6\n"
              "7@0 I64\n");
    EXPECT_TRUE(HasWarning(r, "measure 3: the alternative analysis 'm3var1' is left out"));
    EXPECT_TRUE(HasWarning(r, "measure 7, beat 2: 'Ger65': augmented sixth"));
    EXPECT_TRUE(HasWarning(
        r,
        "the analysis's measure 8 lies beyond the score's last measure (measure 7); its chord "
        "is left out"));
    // The exercise compiles, evaluates its analysis, and the pivot is parsed in both keys.
    CompileResult c = CExerciseCompiler::CompileExercise(r.source);
    ASSERT_TRUE(c.ok) << Messages(c.errors);
    EXPECT_EQ(r.source.m_Options.count(1), 0u);
}

TEST(RomanTextAlign, ASplitMeasureIsOneMeasureOfTheAnalysis) {
    ImportResult r = ImportWithAnalysis("split-measure.musicxml",
                                        "Time Signature: 4/4\n"
                                        "m1 C: I b3 V\n"
                                        "m2 IV b3 V b4 I\n"
                                        "m3 b2 ii7 b3 V/V/V b4 V\n");
    EXPECT_EQ(SymbolList(r), "0@0 C:I\n0@960 V\n1@0 IV\n1@960 V\n2@0 I\n3@480 ii7\n3@1440 V\n");
    EXPECT_TRUE(HasWarning(
        r, "measure 3 (measure 4 of the score), beat 3: 'V/V/V': a chain of applied numerals"));
}

TEST(RomanTextAlign, BeatsFollowTheMeterAndFractions) {
    // 6/8 counts dotted quarters; ".5" halves a beat; ".33" is a third; a beat past the
    // measure and a chord before the pickup's first beat are left out.
    const std::string xml =
        PartXml({NoteXml("C5", 6, "quarter", "<dot/>") + NoteXml("D5", 6, "quarter", "<dot/>"),
                 NoteXml("E5", 12, "half", "<dot/>")},
                "<divisions>4</divisions><key><fifths>0</fifths></key>"
                "<time><beats>6</beats><beat-type>8</beat-type></time>"
                "<clef><sign>G</sign><line>2</line></clef>");
    ImportResult r = CMusicXmlImporter::ImportXml(xml, "six-eight.musicxml");
    ASSERT_TRUE(r.ok) << Messages(r.errors);
    CRomanTextAligner::Align(CRomanTextReader::Read("m1 C: I b1.5 IV b2 V b2.33 vi\n"
                                                    "m2 I b3 V\n",
                                                    "a.rntxt"),
                             "a.rntxt", r);
    EXPECT_EQ(SymbolList(r), "0@0 C:I\n0@360 IV\n0@720 V\n0@960 vi\n1@0 I\n");
    EXPECT_TRUE(HasWarning(r, "measure 2, beat 3: 'V' lies beyond the end of its measure"));
}

TEST(RomanTextAlign, HostileAnalysesGiveMessages) {
    const std::string longLine = "m1 " + std::string(5000, 'I');
    const std::string text =
        "Time Signature: 99/7\n"
        "\x01\x02 garbage\n"
        "m99999999999 I\n"
        "m1 b0 I b1e9 V b99999999 IV\n"
        "m1 X: I b1.5 Q b2 G#: I b3 C: I b3 V\n"
        "m2 I I\n"
        "m3-1 = m1-2\n"
        "m100000 I\n" +
        longLine + "\n";
    ImportResult r = ImportWithAnalysis("split-measure.musicxml", text);
    for (const char* part :
         {"the time signature '99/7' is not one the program has", "is not a RomanText line",
          "larger than 100000", "the beat 'b0' is not a number of beats", "'X:': no roman numeral",
          "'Q': no roman numeral", "'?? garbage' is not",
          "stands where another chord of the analysis stands",
          "'G#:': the key 'G#:' needs more than seven sharps or flats; its chord (measure 1) is "
          "left out",
          "follows another chord without a beat of its own", "is not a repeat of earlier measures",
          "the analysis's measure 100000 lies beyond the score's last measure",
          "is longer than 4096 characters"})
        EXPECT_TRUE(HasWarning(r, part)) << part << "\n" << Messages(r.warnings);
    EXPECT_EQ(SymbolList(r), "0@960 C:I\n1@0 I\n");
    // A flood of garbage is cut short with a count.
    std::string flood;
    for (int i = 0; i < 5000; ++i) flood += "zz\n";
    ImportResult f = ImportWithAnalysis("split-measure.musicxml", flood);
    EXPECT_LT(f.warnings.size(), 300u);
    EXPECT_TRUE(HasWarning(f, "more lines or chords left out"));
    EXPECT_TRUE(f.source.m_Symbols.empty());
    EXPECT_EQ(f.source.m_Options[1].second, 0);
}

TEST(RomanTextAlign, RepeatedMeasuresAndFilesThatCannotBeRead) {
    ImportResult r =
        ImportWithAnalysis("pickup-chorale.musicxml", "m1 G: I b2 V b3 I\nm2-3 = m1-2\n");
    EXPECT_EQ(SymbolList(r), "1@0 G:I\n1@480 V\n1@960 I\n2@0 G:I\n2@480 V\n2@960 I\n");
    std::string error;
    EXPECT_FALSE(CRomanTextAligner::AlignFile(Fixture("missing.rntxt"), r, error));
    EXPECT_NE(error.find("cannot find this analysis file"), std::string::npos);
    // Files too large to be an analysis, and files that are not text, are not read at all.
    const std::string dir = (std::filesystem::temp_directory_path() /
                             ("lorvane-romantext-" + std::to_string(::getpid())))
                                .string();
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/huge.rntxt") << std::string(CRomanTextReader::kMaxFileSize + 1, 'I');
    std::ofstream(dir + "/binary.rntxt", std::ios::binary) << std::string("m1 I\0\x01", 6);
    EXPECT_FALSE(CRomanTextAligner::AlignFile(dir + "/huge.rntxt", r, error));
    EXPECT_NE(error.find("larger than 4 MiB"), std::string::npos) << error;
    EXPECT_FALSE(CRomanTextAligner::AlignFile(dir + "/binary.rntxt", r, error));
    EXPECT_NE(error.find("not a text file"), std::string::npos) << error;
    // A file whose reading fails on the way (an input/output error) gives its message.
    std::filesystem::create_symlink("/proc/self/mem", dir + "/eio.rntxt");
    EXPECT_FALSE(CRomanTextAligner::AlignFile(dir + "/eio.rntxt", r, error));
    EXPECT_NE(error.find("cannot read this analysis file (Input/output error)"), std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
    // The analysis laid on before any of these is still there.
    EXPECT_EQ(r.source.m_Symbols.size(), 6u);
}

TEST(RomanTextAlign, TheWindowsImporterTakesTheAnalysisOfEachImport) {
    CMusicXmlExerciseImporter importer;
    std::vector<uint8_t> bytes;
    std::vector<std::string> warnings;
    std::string error;
    auto holds = [](const std::vector<uint8_t>& b, const std::string& text) {
        return std::search(b.begin(), b.end(), text.begin(), text.end()) != b.end();
    };
    auto warned = [&warnings](const std::string& part) {
        return std::any_of(warnings.begin(), warnings.end(),
                           [&](const std::string& w) { return w.find(part) != std::string::npos; });
    };
    ASSERT_TRUE(importer.Import(Fixture("pickup-chorale.musicxml"), Fixture("pickup-chorale.rntxt"),
                                bytes, warnings, error))
        << error;
    EXPECT_TRUE(holds(bytes, "ipD:IV"));
    EXPECT_TRUE(warned("'Ger65': augmented sixth"));
    ASSERT_TRUE(importer.Import(Fixture("pickup-chorale.musicxml"), {}, bytes, warnings, error));
    EXPECT_FALSE(holds(bytes, "ipD:IV"));
    EXPECT_FALSE(warned("Ger65"));
    // An analysis that cannot be read refuses the score with the reason.
    EXPECT_FALSE(importer.Import(Fixture("pickup-chorale.musicxml"), Fixture("none.rntxt"), bytes,
                                 warnings, error));
    EXPECT_NE(error.find("cannot find this analysis file"), std::string::npos) << error;
}
