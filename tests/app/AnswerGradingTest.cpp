// Grading a saved state against its exercise file: the same result the document gives when
// it restores the state and the student evaluates it, and the file that failed when one
// cannot be read (the exercise is read first).
#include <fstream>

#include "app/AnswerGrading.h"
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
