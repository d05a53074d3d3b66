// Grades the answer a perfect student would write to a generated exercise: its own voice
// lines and analysis, compiled as an answer, read back from both files, laid out and
// evaluated as the program does. A generated exercise that cannot earn 100 % is unfair.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "generate/GenerateSettings.h"
#include "notation/MusicDoc.h"
#include "source/ExerciseCompiler.h"
#include "tests/source/CompilerTestUtil.h"

inline void ExpectPerfectAnswerScoresFull(const CGeneratedExercise& ex) {
    CTempFolder folder;
    folder.Write("ex.lvs", ex.source);
    std::string answer = "answer \"ex.lvs\"\n";
    size_t at = 0;
    while (at < ex.source.size()) {
        const size_t end = ex.source.find('\n', at);
        const std::string line = ex.source.substr(at, end - at);
        for (const char* voice : {"soprano:", "alto:", "tenor:", "bass:", "analysis:"})
            if (line.rfind(voice, 0) == 0) answer += line + "\n";
        at = end == std::string::npos ? ex.source.size() : end + 1;
    }
    CompileResult r = CExerciseCompiler::CompileText(answer, folder.Path("answer.lvs"));
    ASSERT_TRUE(r.ok) << ErrorList(r);
    CMusicDoc exercise, student;
    CEvaluator evaluator;
    std::string path, error;
    ASSERT_TRUE(ReadExerciseBytes(ex.bytes, exercise, evaluator, &error)) << error;
    ASSERT_TRUE(ReadStateBytes(r.bytes, path, student, &error)) << error;
    exercise.RecalcLayoutAll();
    student.RecalcLayoutAll();
    evaluator.Evaluate(&exercise, &student);
    EXPECT_GT(evaluator.m_dItems, 0);
    EXPECT_EQ(evaluator.TotalErrors(), 0);
    EXPECT_DOUBLE_EQ(evaluator.m_dScore, 100.0);
}
