// An exercise and an answer with errors, compiled and evaluated through the tool.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ToolRun.h"

// Compiles a library chorale and an answer with errors, evaluates one against the other and
// compares the whole report, so a change in counts, wording or order fails the test. The
// evaluation needs both compiled files, hence the assert after each step.
TEST(EvaluateTool, AnswerWithErrorsToThePivotChorale) {
    const std::string exerciseSource =
        std::string(LORVANE_SOURCE_DIR) +
        "/exercises/library/4 Chorale Dictation/Four-Part Chorales.lvq/"
        "04 Pivot-Chord Modulation, C to G.lvs";
    const std::string exercise = testing::TempDir() + "/pivot.lvq";
    const std::string answer = testing::TempDir() + "/pivot-errors.lvz";
    ToolRun r = RunTool("compile " + Quote(exerciseSource) + " -o " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("compile " + Quote(std::string(LORVANE_TEST_DATA) + "/answers/errors-pivot.lvs") +
                " -o " + Quote(answer) + " --exercise-path " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;

    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer));
    ASSERT_EQ(r.status, 0) << r.out;
    // The kinds add up to the total, 2 + 2 + 1 + 1 + 0 = 6, and the percentage is (130 - 6) / 130
    // = 95.38. The error lines are not in order of time: 1440 comes before 720.
    EXPECT_EQ(r.out,
              "Total Errors: 6\n"
              "Pitch: 2\n"
              "Rhythm: 2\n"
              "Root: 1\n"
              "Inversion: 1\n"
              "Key: 0\n"
              "Items: 130\n"
              "%: 95.38\n"
              "error pitch measure=1 staff=0 layer=0 time=480\n"
              "error rhythm measure=2 staff=0 layer=1 time=480\n"
              "error pitch measure=2 staff=0 layer=1 time=1440\n"
              "error rhythm measure=2 staff=0 layer=1 time=720\n"
              "error root measure=2 time=480\n"
              "error inversion measure=2 time=1440\n");
}
