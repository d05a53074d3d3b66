// Grading a saved state against its exercise file: the same result the document gives when
// it restores the state and the student evaluates it, and the file that failed when one
// cannot be read (the exercise is read first).
#include <fstream>
#include <functional>

#include "app/AnswerGrading.h"
#include "evaluate/ExerciseFile.h"
#include "evaluate/SummaryValues.h"
#include "notation/Measure.h"
#include "tests/app/DocTestSupport.h"

namespace {
class AnswerGrading : public CDocTest {
  public:
    // Compiles the class's melody exercise and bob's answer to it, which names the exercise.
    AnswerGrading() {
        const std::string data = std::string(LORVANE_TEST_DATA) + "/class/";
        m_strExercise =
            WriteCompiled(CExerciseCompiler::CompileFile(data + "exercises/Melody.lvs"), "Melody");
        const CompileResult state = CExerciseCompiler::CompileFile(
            data + "answers/bob/Melody 031504 102000AM.lvs", m_strExercise);
        EXPECT_TRUE(state.ok && state.answer);
        m_strState = m_strFolder + "/bob.lvz";
        std::ofstream(m_strState, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.bytes.data()),
                   static_cast<std::streamsize>(state.bytes.size()));
        m_strGarbage = m_strFolder + "/garbage.lvz";
        std::ofstream(m_strGarbage) << "not a file of this program";
    }
    std::string m_strExercise, m_strState, m_strGarbage;
};
}  // namespace

TEST_F(AnswerGrading, AStateIsGradedAsTheDocumentGradesIt) {
    CGradedState graded;
    CUnreadable why;
    ASSERT_TRUE(GradeStateFile(m_strExercise, m_strState, graded, why)) << why.error;
    EXPECT_EQ(graded.namedExercise, m_strExercise);
    EXPECT_DOUBLE_EQ(graded.evaluator.m_dScore, 93.75);

    ASSERT_TRUE(Doc().OnOpenDocument(m_strState));
    Doc().OnEvaluate();
    EXPECT_DOUBLE_EQ(Doc().m_Evaluator.m_dScore, graded.evaluator.m_dScore);
    EXPECT_EQ(Doc().m_Evaluator.TotalErrors(), graded.evaluator.TotalErrors());
    EXPECT_EQ(Doc().m_Evaluator.m_OptionsText, graded.evaluator.m_OptionsText);
}

TEST_F(AnswerGrading, TheFileThatCannotBeReadIsNamed) {
    const std::string missing = m_strFolder + "/missing.lvq";
    struct Case {
        std::string exercise, state, failed;
    };
    const Case cases[] = {
        {missing, m_strState, missing},
        {m_strExercise, m_strGarbage, m_strGarbage},
        {m_strState, m_strState, m_strState},  // a state is no exercise
        {missing, m_strGarbage, missing},      // the exercise is read first
    };
    for (const Case& c : cases) {
        CGradedState graded;
        CUnreadable why;
        EXPECT_FALSE(GradeStateFile(c.exercise, c.state, graded, why)) << c.exercise;
        EXPECT_EQ(why.path, c.failed) << c.exercise << " " << c.state;
        EXPECT_FALSE(why.error.empty()) << c.failed;
    }
}

namespace {
// Answers to the library's two-voice exercises on one staff (tests/data/answers), graded as
// the program grades them: every note of both voices counts, written or not, and a note
// written where the exercise rests is an error.
class LibraryAnswers : public CDocTest {
  public:
    // The state of an answer source, compiled with its exercise; the exercise's path in `exercise`.
    std::string CompileAnswer(const std::string& name, const std::string& exerciseSource,
                              std::string& exercise) {
        exercise = CompileLibrary(exerciseSource, name + "-exercise");
        const CompileResult state = CExerciseCompiler::CompileFile(
            std::string(LORVANE_TEST_DATA) + "/answers/" + name + ".lvs", exercise);
        EXPECT_TRUE(state.ok && state.answer) << name;
        const std::string path = m_strFolder + "/" + name + ".lvz";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(state.bytes.data()),
                   static_cast<std::streamsize>(state.bytes.size()));
        return path;
    }
};

const char* kImitationInAMinor =
    "3 Two-Part Dictation/2 One Staff, Two Layers.lvq/02 Imitation in A Minor.lvs";
const char* kSopranoAltoInF =
    "3 Two-Part Dictation/2 One Staff, Two Layers.lvq/01 Soprano and Alto in F.lvs";
}  // namespace

TEST_F(LibraryAnswers, EveryVoiceAndEveryRestCounts) {
    struct Case {
        const char* answer;
        const char* exercise;
        int pitchErrors, rhythmErrors;
        double score;
        const char* written;
    };
    const Case cases[] = {
        // The alto's layer left empty: its 14 notes are missing (it was 100 %).
        {"imitation-soprano-only", kImitationInAMinor, 14, 14, 34.0 / 62 * 100,
         "15 of 29 notes you had to write are right; 2 were given"},
        {"imitation-first-alto-note", kImitationInAMinor, 13, 13, 36.0 / 62 * 100,
         "16 of 29 notes you had to write are right; 2 were given"},
        // An alto that holds only its given note was graded so already.
        {"soprano-alto-soprano-only", kSopranoAltoInF, 21, 21, 48.0 / 90 * 100,
         "21 of 42 notes you had to write are right; 2 were given"},
        {"soprano-alto-perfect", kSopranoAltoInF, 0, 0, 100,
         "42 of 42 notes you had to write are right; 2 were given"},
        // Measure 4, beat 4 rests in both voices: a note in each is an error even when only
        // starting times are compared (it was 100 %).
        {"soprano-alto-over-rests", kSopranoAltoInF, 0, 2, 88.0 / 90 * 100,
         "42 of 42 notes you had to write are right; 2 were given; 2 more stand where the "
         "exercise has no note"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        std::string exercise;
        const std::string state = CompileAnswer(c.answer, c.exercise, exercise);
        CGradedState graded;
        CUnreadable why;
        ASSERT_TRUE(GradeStateFile(exercise, state, graded, why)) << why.error;
        const CEvaluator& ev = graded.evaluator;
        EXPECT_EQ(ev.m_nErrors[ErrorPitch], c.pitchErrors);
        EXPECT_EQ(ev.m_nErrors[ErrorRhythm], c.rhythmErrors);
        EXPECT_NEAR(ev.m_dScore, c.score, 1e-9);
        EXPECT_EQ(CSummaryValues(ev).m_WrittenLine, c.written);
    }
    // The notes over the rests are the marked ones, in measure 4 at beat 4 of each layer.
    std::string exercise;
    const std::string state = CompileAnswer("soprano-alto-over-rests", kSopranoAltoInF, exercise);
    CGradedState graded;
    CUnreadable why;
    ASSERT_TRUE(GradeStateFile(exercise, state, graded, why));
    std::vector<std::string> marks;
    for (const CErrorMark& mark : graded.evaluator.m_Errors) {
        const ERRORLOCATION at = mark.Locate();
        marks.push_back(std::to_string(at.nMeasure) + "/" + std::to_string(at.nLayer) + "/" +
                        std::to_string(at.nTime));
    }
    EXPECT_EQ(marks, (std::vector<std::string>{"3/0/1440", "3/1/1440"}));
}

// A state whose answer does not have its exercise's measures is refused, by the tools'
// grading and by the document, and the document keeps what it had open.
TEST_F(AnswerGrading, AStateThatDoesNotFitItsExerciseIsRefused) {
    CGradedState good;
    CUnreadable why;
    ASSERT_TRUE(GradeStateFile(m_strExercise, m_strState, good, why));
    struct Case {
        const char* name;
        std::function<void(CMusicDoc&)> change;
        const char* detail;
    };
    const Case cases[] = {
        {"no measures", [](CMusicDoc& a) { a.ClearAll(); },
         "the answer has 0 measures, the exercise 3"},
        {"a measure more",
         [](CMusicDoc& a) { a.InsertChild(a.GetMeasure(0)->CreateMeasureLike().release()); },
         "the answer has 4 measures, the exercise 3"},
        {"a staff less",
         [](CMusicDoc& a) {
             CMeasure* m = a.GetMeasure(1);
             CTrackArray* staff = m->GetStaff(0);
             m->RemoveChild(staff);
             delete staff;
         },
         "measure 2 has 0 staffs in the answer, 1 in the exercise"},
        {"another meter",
         [](CMusicDoc& a) {
             CMeter& meter = a.GetMeasure(2)->m_Meter;
             meter.m_nUpper = 3;
             meter.m_nBeatValue[3] = 0;
             meter.ComputeBeatStarts();
         },
         "measure 3 is 1440 ticks long in the answer, 1920 in the exercise"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMusicDoc answer;
        std::string named;
        ASSERT_TRUE(ReadStateToGrade(m_strState, named, answer, why));
        c.change(answer);
        const std::string state = m_strFolder + "/misfit.lvz";
        const std::vector<uint8_t> bytes = WriteStateBytes(named, answer);
        std::ofstream(state, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        CGradedState graded;
        EXPECT_FALSE(GradeStateFile(m_strExercise, state, graded, why));
        EXPECT_EQ(why.path, state);
        EXPECT_EQ(why.error, kStateDoesNotFit);
        EXPECT_EQ(why.detail, c.detail);

        // The document refuses it and keeps the exercise it had open, unevaluated.
        ASSERT_TRUE(Doc().OnOpenDocument(m_strState));
        const CMusicDoc* before = Doc().m_pAnswer.get();
        TakeTexts();
        EXPECT_FALSE(Doc().OnOpenDocument(state));
        EXPECT_EQ(Doc().m_pAnswer.get(), before);
        EXPECT_EQ(Doc().m_bEvaluated, 0);
        const std::vector<std::string> texts = TakeTexts();
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts.front().find(kStateDoesNotFit), std::string::npos) << texts.front();
    }
}
