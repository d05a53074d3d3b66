// The bundled library: every exercise compiles, reads back to the same bytes and keeps
// the rules of an exercise; the perfect answers evaluate to 100.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "tests/source/CompilerTestUtil.h"

namespace fs = std::filesystem;

namespace {
// Both roots come from a directory fixed at compile time, so the tests find the sources whatever
// the working directory is.
const fs::path kLibrary = fs::path(LORVANE_SOURCE_DIR) / "exercises" / "library";
const fs::path kAnswers = fs::path(LORVANE_SOURCE_DIR) / "exercises" / "answers";

// A missing root gives an empty list instead of the exception the directory iterators would throw,
// so a test that needs files has to assert on the count itself.
std::vector<fs::path> Sources(const fs::path& root, bool recursive) {
    std::vector<fs::path> v;
    if (!fs::exists(root)) return v;
    if (recursive) {
        for (const auto& e : fs::recursive_directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".lvs") v.push_back(e.path());
    } else {
        for (const auto& e : fs::directory_iterator(root))
            if (e.is_regular_file() && e.path().extension() == ".lvs") v.push_back(e.path());
    }
    // Directory iterators promise no order; sorting makes the files run, and fail, in the same
    // order each time.
    std::sort(v.begin(), v.end());
    return v;
}

// The checks an exercise file must pass, on the score as it reads back from its bytes.
void CheckExerciseRules(const CMusicDoc& score, const std::string& name) {
    // The trace names the exercise in each failure below. A failed ASSERT_ here leaves only this
    // function, and the caller's loop goes on.
    SCOPED_TRACE(name);
    ASSERT_GT(score.GetMeasureCount(), 0);
    int notes = 0;
    for (int m = 0; m < score.GetMeasureCount(); ++m) {
        const CMeasure* meas = score.GetMeasure(m);
        const int length = meas->Length();
        for (int s = 0; s < meas->GetSize(); ++s)
            for (int l = 0; l < 2; ++l) {
                const CNoteTrack* track = meas->GetStaff(s)->GetLayer(l);
                ASSERT_NE(track, nullptr);
                auto list = track->ElementsAs<CNote>();
                // A layer without notes is allowed and skipped, which the call to back() below
                // relies on.
                if (list.empty()) continue;
                notes += static_cast<int>(list.size());
                // The layer fills its measure (septuplets may fall short by their rounding).
                const CNote* last = list.back();
                // Counts the notes that may each cost one tick. If seven notes share a quarter of
                // 480 ticks at 68 each, they end at 476: four short, and within the allowance of
                // seven.
                int septuplets = 0;
                for (const CNote* n : list) septuplets += n->m_nTuplet == 7;
                const int end = last->m_nAbsTime + last->m_nDuration;
                // Running past the measure gets no allowance, not even for septuplets; the
                // tolerance is only for falling short.
                EXPECT_LE(end, length) << "measure " << m << " staff " << s << " layer " << l;
                EXPECT_GE(end, length - septuplets)
                    << "measure " << m << " staff " << s << " layer " << l;
                // Locked chords lead their layer's measure.
                bool unlocked = false;
                for (size_t i = 0; i < list.size();) {
                    size_t j = i;
                    bool locked = false;
                    while (j < list.size() && list[j]->m_nAbsTime == list[i]->m_nAbsTime)
                        locked = locked || list[j++]->m_bLocked;
                    EXPECT_FALSE(locked && unlocked)
                        << "measure " << m << " staff " << s << " layer " << l;
                    unlocked = unlocked || !locked;
                    i = j;
                }
                // Every tie end has a tie start before it on the same position.
                for (const CNote* n : list)
                    if (n->m_nTie == Tie::Middle || n->m_nTie == Tie::End) {
                        // In a chain of three tied notes the end finds the middle and the middle
                        // finds the start, so a predecessor may be either kind. The pitch is
                        // compared by MIDI number, not by spelling.
                        const CNote* pred = n->FindTiePredecessor();
                        ASSERT_NE(pred, nullptr);
                        EXPECT_TRUE(pred->m_nTie == Tie::Start || pred->m_nTie == Tie::Middle);
                        EXPECT_EQ(pred->m_nMidiVal, n->m_nMidiVal);
                    }
            }
    }
    // Counted over the whole score: single layers or staves may be empty as long as one note
    // exists somewhere.
    EXPECT_GT(notes, 0);
    // Measure 1 says what the exercise trains.
    EXPECT_FALSE(score.GetMeasure(0)->m_pTextTrack->IsEmpty());
    // The student's score keeps every locked note at its time.
    std::unique_ptr<CMusicDoc> answer = score.MakeAnswerScore(nullptr);
    ASSERT_NE(answer, nullptr);
    for (int m = 0; m < score.GetMeasureCount(); ++m)
        for (int s = 0; s < score.GetMeasure(m)->GetSize(); ++s)
            for (int l = 0; l < 2; ++l) {
                // The first list takes only the locked notes of the exercise, the second takes
                // every note of the answer score. Equality therefore also proves that no unlocked
                // note is carried over: with locked notes at 0 and 480 and an open one at 960, a
                // 960 in the second list fails. Chord notes each add their time, so a lost one
                // shows too.
                std::vector<int> given, kept;
                for (const CNote* n :
                     score.GetMeasure(m)->GetStaff(s)->GetLayer(l)->ElementsAs<CNote>())
                    if (n->m_bLocked) given.push_back(n->m_nAbsTime);
                for (const CNote* n :
                     answer->GetMeasure(m)->GetStaff(s)->GetLayer(l)->ElementsAs<CNote>())
                    kept.push_back(n->m_nAbsTime);
                EXPECT_EQ(given, kept) << "measure " << m << " staff " << s << " layer " << l;
            }
}

TEST(CompilerLibrary, EveryExerciseCompilesReadsBackAndKeepsTheRules) {
    const std::vector<fs::path> sources = Sources(kLibrary, true);
    ASSERT_FALSE(sources.empty());
    for (const fs::path& src : sources) {
        CompileResult r = CExerciseCompiler::CompileFile(src.string());
        ASSERT_TRUE(r.ok) << ErrorList(r);
        EXPECT_FALSE(r.answer);
        CMusicDoc score;
        CEvaluator options;
        std::string error, detail;
        ASSERT_TRUE(ReadExerciseBytes(r.bytes, score, options, &error, &detail)) << src << detail;
        // Writing what was just read must give the same bytes, so neither the score nor the
        // options may lose or change anything stored on the way through the reader.
        EXPECT_EQ(WriteExerciseBytes(score, options), r.bytes) << src;
        CheckExerciseRules(score, src.string());
        EXPECT_GE(options.m_nRhythmLevel, 0);
        EXPECT_LE(options.m_nRhythmLevel, 2);
        // The options are the teacher's: a student cannot switch pitch or voices off.
        EXPECT_EQ(options.m_bOptionsEditable, 0) << src;
    }
}

TEST(CompilerLibrary, TheBuildPlacesEveryExerciseWhereDefaultPathPoints) {
    std::ifstream defaults(std::string(LORVANE_BIN_DIR) + "/DefaultPath.txt");
    std::string root;
    // The conditions run in order: the line is read only from an open file, and the folder is
    // looked up only once its name is known. An unbuilt library skips the test instead of failing
    // it.
    if (!defaults || !std::getline(defaults, root) || !fs::exists(root))
        GTEST_SKIP() << "the library is not built";
    for (const fs::path& src : Sources(kLibrary, true)) {
        // The path below the library root is kept and only the file's extension changes:
        // Set.lvq/One.lvs is expected at Set.lvq/One.lvq under the built root.
        fs::path out = fs::path(root) / fs::relative(src, kLibrary);
        out.replace_extension(".lvq");
        ASSERT_TRUE(fs::exists(out)) << out;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ReadWholeFile(out.string(), bytes, &error));
        // Comparing with a fresh compile also catches a built file left over from an earlier state
        // of its source.
        EXPECT_EQ(bytes, CExerciseCompiler::CompileFile(src.string()).bytes) << out;
        // Sets are folders ending in ".lvq"; every exercise lies in one.
        EXPECT_EQ(out.parent_path().extension(), ".lvq") << out;
    }
}

TEST(CompilerLibrary, PerfectAnswersEvaluateToOneHundred) {
    const std::vector<fs::path> answers = Sources(kAnswers, false);
    ASSERT_GE(answers.size(), 3u);
    for (const fs::path& src : answers) {
        SCOPED_TRACE(src.string());
        CompileResult r = CExerciseCompiler::CompileFile(src.string());
        ASSERT_TRUE(r.ok) << ErrorList(r);
        ASSERT_TRUE(r.answer);
        // Through the files, as the program would meet them.
        CMusicDoc exercise, answer;
        CEvaluator evaluator;
        std::string path, error;
        // Reading the exercise back also fills the evaluator with the options stored beside it, so
        // the evaluation below runs under the exercise's own settings.
        ASSERT_TRUE(ReadExerciseBytes(WriteExerciseBytes(*r.exercise, r.options), exercise,
                                      evaluator, &error));
        ASSERT_TRUE(ReadStateBytes(r.bytes, path, answer, &error));
        EXPECT_EQ(path, r.exercisePath);
        EXPECT_EQ(fs::path(path).extension(), ".lvq");
        exercise.RecalcLayoutAll();
        answer.RecalcLayoutAll();
        evaluator.Evaluate(&exercise, &answer);
        // Without this, a full score could come from an evaluation that had nothing to count.
        EXPECT_GT(evaluator.m_dItems, 0);
        EXPECT_EQ(evaluator.TotalErrors(), 0);
        EXPECT_DOUBLE_EQ(evaluator.m_dScore, 100.0);
    }
}

TEST(CompilerLibrary, AnAnswerBuildsOnTheExercisesGivenNotes) {
    CTempFolder folder;
    folder.Write(
        "ex.lvs",
        "meter 3/4\nkey F major\nstaff 1 clef treble\nstaff 2 clef bass\n"
        "measure 1 tempo 90\n"
        "soprano: F4:4! G4! A4 | Bb4:2. |\nbass: F3:2.! | C3:2. |\nanalysis: I:2. | V:2. |\n");
    CompileResult ex = CExerciseCompiler::CompileFile(folder.Path("ex.lvs"));
    ASSERT_TRUE(ex.ok) << ErrorList(ex);
    std::string error;
    // The compiled file lies beside its source, so the loop below can name either one in the same
    // folder.
    ASSERT_TRUE(WriteFileAtomic(folder.Path("ex.lvq"), ex.bytes, &error));
    // The same answer against the source and against the compiled file.
    const std::string body =
        "soprano: F4:4! G4! B4 | Bb4:2 |\nbass: F3:2.! |\nanalysis: I:2 V:4 |\n";
    for (const char* name : {"ex.lvs", "ex.lvq"}) {
        // The answer's text is passed from memory; a.lvs is never written and only gives the text
        // a place in the folder of the exercise.
        CompileResult r = CExerciseCompiler::CompileText(
            std::string("answer \"") + name + "\"\n" + body, folder.Path("a.lvs"));
        ASSERT_TRUE(r.ok) << ErrorList(r);
        CMusicDoc answer;
        std::string path;
        ASSERT_TRUE(ReadStateBytes(r.bytes, path, answer, &error));
        // Naming the source still stores the compiled file's name, so both rounds expect ex.lvq.
        EXPECT_EQ(fs::path(path).filename(), "ex.lvq");
        EXPECT_TRUE(fs::path(path).is_absolute());
        const CNote* given = NoteAt(answer, 0, 0, 0, 1);
        EXPECT_EQ(given->m_bLocked, 1);
        const CNote* b = NoteAt(answer, 0, 0, 0, 2);  // the student's B natural in F major
        EXPECT_EQ(b->m_bLocked, 0);
        // Two quarters of 480 ticks come before it. F major flattens B to 70, so 71 needs the
        // natural sign.
        EXPECT_EQ(b->m_nAbsTime, 960);
        EXPECT_EQ(b->m_nMidiVal, 71);
        EXPECT_EQ(b->m_nAcc, Accidental::Natural);
        EXPECT_EQ(b->m_nChromStat, 1);
        // A half note fills 960 of the 1440 ticks in 3/4. The answer still compiles, while the
        // library check above demands full layers of an exercise.
        EXPECT_EQ(NoteAt(answer, 1, 0, 0, 0)->m_nDuration, 960);  // an incomplete measure
        // The answer writes one bass measure; the exercise's C3 in the second is not locked, so it
        // must not appear here.
        EXPECT_EQ(answer.GetMeasure(1)->GetStaff(1)->GetLayer(1)->GetCount(), 0u);
        // The answer text sets no tempo, so this entry can only come from the exercise.
        EXPECT_EQ(answer.GetMeasure(0)->m_pTempoTrack->GetCount(), 1u);
        auto symbols = answer.GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>();
        ASSERT_EQ(symbols.size(), 2u);  // the student's own, never the exercise's
        EXPECT_EQ(symbols[1]->m_strSymbol, "V");
        EXPECT_EQ(symbols[1]->m_nAbsTime, 960);
    }
    // The path stored in the state file can be chosen.
    CompileResult r = CExerciseCompiler::CompileText(
        "answer \"ex.lvq\"\nexercise-path \"/lib/Ex 1.lvq\"\n" + body, folder.Path("a.lvs"));
    ASSERT_TRUE(r.ok) << ErrorList(r);
    // The chosen path is kept word for word, space included, although the answer line names
    // ex.lvq.
    EXPECT_EQ(r.exercisePath, "/lib/Ex 1.lvq");
}
}  // namespace
