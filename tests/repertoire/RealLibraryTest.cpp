// The real-music library as the build wrote it: every excerpt's perfect answer (its own voice
// lines and analysis, as its source beside it holds them) grades 100 %, and the rule checker
// finds no fault in an excerpt that the whole piece, cut to the same lines, does not have at
// the same place: cutting adds no fault of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <tuple>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "import/Excerpt.h"
#include "import/RomanTextAligner.h"
#include "notation/Measure.h"
#include "notation/MusicDoc.h"
#include "repertoire/RealMusicLibrary.h"
#include "rules/RuleChecker.h"
#include "source/ExerciseCompiler.h"
#include "tests/source/CompilerTestUtil.h"

namespace fs = std::filesystem;

namespace {
const fs::path kLibrary = fs::path(LORVANE_BIN_DIR) / ".." / "exercises" / "library";
const fs::path kCorpus = fs::path(LORVANE_SOURCE_DIR) / "exercises" / "corpus";

std::string ReadText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool IsVoiceLine(const std::string& line) {
    if (line.rfind("analysis:", 0) == 0) return true;
    size_t i = 0;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    if (i == 0 || i >= line.size() || line[i] != '.') return false;
    ++i;
    const size_t digits = i;
    while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
    return i > digits && i < line.size() && line[i] == ':';
}

// Grades the answer made of the exercise's own lines; the message says what went wrong.
std::string PerfectAnswerProblem(const std::string& source, const std::vector<uint8_t>& bytes) {
    CTempFolder folder;
    folder.Write("ex.lvs", source);
    std::string answer = "answer \"ex.lvs\"\n";
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);)
        if (IsVoiceLine(line)) answer += line + "\n";
    CompileResult r = CExerciseCompiler::CompileText(answer, folder.Path("answer.lvs"));
    if (!r.ok) return "the answer does not compile: " + ErrorList(r);
    CMusicDoc exercise, student;
    CEvaluator evaluator;
    std::string path, error;
    if (!ReadExerciseBytes(bytes, exercise, evaluator, &error)) return error;
    if (!ReadStateBytes(r.bytes, path, student, &error)) return error;
    exercise.RecalcLayoutAll();
    student.RecalcLayoutAll();
    evaluator.Evaluate(&exercise, &student);
    if (evaluator.m_dItems <= 0) return "nothing to grade";
    if (evaluator.TotalErrors() != 0 || evaluator.m_dScore != 100.0)
        return std::to_string(evaluator.TotalErrors()) + " errors, " +
               std::to_string(evaluator.m_dScore) + " %";
    if (!evaluator.m_bOptionsEditable) return {};
    return "the options are left open to the student";
}

// What the source says of how it was cut: "Cut as: lorvane import REL [--analysis
// analysis.txt] --measures A-B --voices V".
struct CutAs {
    std::string rel, measures, voices;
    bool analysis = false;
};

bool ReadCutAs(const std::string& source, CutAs& cut) {
    const size_t at = source.find("% Cut as: lorvane import ");
    if (at == std::string::npos) return false;
    std::istringstream words(source.substr(at + 25, source.find('\n', at) - at - 25));
    std::string w;
    // The path may hold spaces: it runs to the first option.
    while (words >> w && w.rfind("--", 0) != 0) cut.rel += (cut.rel.empty() ? "" : " ") + w;
    do {
        if (w == "--analysis") {
            cut.analysis = true;
            words >> w;
        } else if (w == "--measures") {
            words >> cut.measures;
        } else if (w == "--voices") {
            words >> cut.voices;
        }
    } while (words >> w);
    return !cut.rel.empty() && !cut.measures.empty() && !cut.voices.empty();
}

// The rules about where an exercise begins and ends speak of where the teacher cut, not of
// the music: a phrase of a song need not begin on the tonic triad or end on a long note.
bool AboutTheEnds(const std::string& rule) {
    static const std::set<std::string> ends = {
        "melody-begin",  "melody-end",   "last-note-long", "perfect-begin",     "perfect-end",
        "cadence-chord", "leading-tone", "leap-recovery",  "seventh-resolution"};
    return ends.count(rule) > 0;
}

using FaultKey =
    std::tuple<int, int, std::string, std::string>;  // measure index, beat, rule, voices

// What a cut can break: a measure's fill (the meter in force at A, a tie cut at B), the notes
// under a symbol (the key in force at A), a line's range. The rules of consonance and motion
// are judged by the meter and key of the whole exercise, and the ledger lines by the clef a
// line starts with, all of which the checker reads from the exercise's start: an excerpt is
// judged by them as a piece of its own (the clef in force at A is tested with the excerpts).
bool CutCanBreak(const std::string& rule) {
    return rule == "measure-fill" || rule == "harmony-mismatch" || rule == "melody-range" ||
           rule == "voice-range";
}

// Rules about a line's whole span, reported once where the checker finds the extreme: an
// excerpt can break them only where the whole piece does somewhere.
bool AboutTheSpan(const std::string& rule) {
    return rule == "melody-range" || rule == "voice-range";
}

std::set<FaultKey> FaultsByIndex(const std::vector<CRuleFault>& faults, const CMusicDoc& doc,
                                 int offset) {
    const bool pickup =
        doc.GetMeasureCount() >= 2 && doc.GetMeasure(0)->Length() < doc.GetMeasure(1)->Length();
    std::set<FaultKey> keys;
    for (const CRuleFault& f : faults)
        if (!AboutTheEnds(f.rule))
            keys.insert({offset + (pickup ? f.measure : f.measure - 1), f.beat, f.rule, f.voices});
    return keys;
}
}  // namespace

TEST(RealLibrary, EveryExcerptGradesItsPerfectAnswerAndCuttingAddsNoFault) {
    const fs::path root = kLibrary / CRealMusicLibrary::kFolder;
    ASSERT_TRUE(fs::is_directory(root)) << root << " (the build writes it)";
    ASSERT_TRUE(fs::exists(kLibrary / "5 Real Music - build report.txt"));
    const std::string credits = ReadText(kLibrary / CRealMusicLibrary::kCreditsFile);
    EXPECT_NE(credits.find("CC0 1.0"), std::string::npos);
    EXPECT_NE(credits.find("CC BY-SA 4.0"), std::string::npos);
    std::map<std::string, int> perSet;
    std::map<std::string, std::unique_ptr<ImportResult>> scores;
    std::map<std::string, std::set<FaultKey>> wholeFaults;
    int excerpts = 0;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".lvq" || !e.is_regular_file()) continue;
        ++excerpts;
        const std::string set = fs::relative(e.path(), root).begin()->string();
        ++perSet[set];
        const fs::path sourcePath = fs::path(e.path()).replace_extension(".lvs");
        ASSERT_TRUE(fs::exists(sourcePath)) << e.path();
        const std::string source = ReadText(sourcePath);
        const std::string bytesText = ReadText(e.path());
        const std::vector<uint8_t> bytes(bytesText.begin(), bytesText.end());
        const std::string problem = PerfectAnswerProblem(source, bytes);
        EXPECT_EQ(problem, "") << e.path();

        CutAs cut;
        ASSERT_TRUE(ReadCutAs(source, cut)) << sourcePath;
        // "About the Music" names the work, and its analyst where the excerpt has one.
        EXPECT_NE(credits.find("(" + cut.rel + ")"), std::string::npos) << cut.rel;
        const size_t by = source.find("% Analysis by ");
        if (by != std::string::npos) {
            const std::string analyst =
                source.substr(by + 14, source.find(" (CC BY-SA", by) - by - 14);
            EXPECT_NE(credits.find("analysis by " + analyst), std::string::npos) << analyst;
        }
        const std::string scoreKey = cut.rel;
        if (!scores.count(scoreKey)) {
            auto r = std::make_unique<ImportResult>(
                CMusicXmlImporter::ImportFile((kCorpus / cut.rel).string()));
            ASSERT_TRUE(r->ok) << cut.rel;
            std::string error;
            if (cut.analysis) {
                ASSERT_TRUE(CRomanTextAligner::AlignFile(
                    (kCorpus / cut.rel).parent_path().append("analysis.txt").string(), *r, error));
            }
            scores[scoreKey] = std::move(r);
        }
        const ImportResult& whole = *scores[scoreKey];
        ExcerptRequest request;
        ASSERT_TRUE(ParseExcerptMeasures(cut.measures, request));
        ASSERT_TRUE(ParseExcerptVoices(cut.voices, request.voices));
        int first = 0, last = 0;
        std::string error;
        ASSERT_TRUE(CExcerpt::FindMeasures(whole, request, first, last, error)) << error;
        std::string wholeKey = cut.rel + " " + cut.voices + (set == "4 Harmony" ? " a" : "");
        // The whole piece cut to the same lines; a chorale setting of a piece whose voices
        // divide somewhere is compared with the widest run of undivided measures around it.
        const int count = static_cast<int>(whole.measures.size());
        int from = 0, to = count - 1;
        ImportResult probe;
        if (request.voices == EExcerptVoices::Choir &&
            !CExcerpt::Make(whole, from, to, request.voices, probe, error)) {
            from = first;
            to = last;
            while (from > 0 && CExcerpt::Make(whole, from - 1, to, request.voices, probe, error))
                --from;
            while (to + 1 < count &&
                   CExcerpt::Make(whole, from, to + 1, request.voices, probe, error))
                ++to;
            wholeKey += " " + std::to_string(from) + "-" + std::to_string(to);
        }
        if (!wholeFaults.count(wholeKey)) {
            ImportResult lines;
            ASSERT_TRUE(CExcerpt::Make(whole, from, to, request.voices, lines, error)) << error;
            if (set != "4 Harmony") lines.source.m_Symbols.clear();
            CompileResult c = CExerciseCompiler::CompileExercise(lines.source);
            ASSERT_TRUE(c.ok) << ErrorList(c);
            CMusicDoc doc;
            CEvaluator options;
            ASSERT_TRUE(ReadExerciseBytes(c.bytes, doc, options, &error));
            wholeFaults[wholeKey] = FaultsByIndex(CheckExercise(doc), doc, from);
        }
        CMusicDoc doc;
        CEvaluator options;
        ASSERT_TRUE(ReadExerciseBytes(bytes, doc, options, &error)) << error;
        const std::set<FaultKey>& inWhole = wholeFaults[wholeKey];
        for (const FaultKey& f : FaultsByIndex(CheckExercise(doc), doc, first)) {
            // Where the excerpt begins, a struck tie or a missing note before, and in its last
            // measure, the missing note after (a leap's or a dissonance's resolution), the
            // checker sees what the cut hides.
            if (std::get<0>(f) == first || std::get<0>(f) == last) continue;
            if (!CutCanBreak(std::get<2>(f))) continue;
            if (AboutTheSpan(std::get<2>(f)) &&
                std::any_of(inWhole.begin(), inWhole.end(),
                            [&](const FaultKey& w) { return std::get<2>(w) == std::get<2>(f); }))
                continue;
            EXPECT_TRUE(inWhole.count(f))
                << e.path() << ": " << std::get<2>(f) << " at measure index " << std::get<0>(f)
                << " beat " << std::get<1>(f) << " (" << std::get<3>(f)
                << ") is not a fault of the whole piece";
        }
    }
    EXPECT_GT(excerpts, 1000);
    for (const RealMusicSet& s : CRealMusicLibrary::Sets())
        EXPECT_GT(perSet[s.folder], 0) << s.folder;
}
