// An exercise and an answer with errors, compiled and evaluated through the tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

// The exercise is compiled first because compiling the answer is given the path of that output,
// and evaluate then reads both binary files. The whole report is compared as one string, so the
// summary, the wording and the order of the error lines are all fixed. Finding errors is a normal
// result, and the tool still exits with 0.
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
    // The figures hang together: 2 + 2 + 1 + 1 + 0 makes 6 errors, and (130 - 6) / 130 gives 95.38
    // percent. The error lines are not sorted by time alone, since the pitch error at 1440 comes
    // before the rhythm error at 720 in the same measure and layer.
    EXPECT_EQ(
        r.out,
        "Total Errors: 6\n"
        "Pitch: 2\n"
        "Rhythm: 2\n"
        "Root: 1\n"
        "Inversion: 1\n"
        "Key: 0\n"
        "Items: 130\n"
        "%: 95.38\n"
        "45 of 48 notes you had to write are right; 4 were given; 1 more stands where the exercise "
        "has no note\n"
        "error pitch measure=1 staff=0 layer=0 time=480\n"
        "error rhythm measure=2 staff=0 layer=1 time=480\n"
        "error pitch measure=2 staff=0 layer=1 time=1440\n"
        "error rhythm measure=2 staff=0 layer=1 time=720\n"
        "error root measure=2 time=480\n"
        "error inversion measure=2 time=1440\n");
}

// A state whose answer has none of the exercise's measures (16 zero bytes, or the exercise's
// path followed by them) is refused by `evaluate` and `edit`, and nothing is recorded.
TEST(EvaluateTool, AStateWithoutTheExercisesMeasuresIsRefused) {
    CToolFolder dir;
    const std::string exercise = dir.Path("melody.lvq");
    ToolRun r = RunTool("compile " + Quote(dir.Write("melody.lvs", kToolMelody)) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    // The count constructor is needed because a string built from a plain literal would end at its
    // first zero byte.
    const std::string zeros(16, '\0');
    // One length byte and then the characters, so a path of 40 characters starts with the byte 40.
    // A single byte can count no more than 255. The path leads to a real exercise, so the refusal
    // comes from the measures and not from a file that cannot be found.
    const std::string named = std::string(1, static_cast<char>(exercise.size())) + exercise;
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"zeros", zeros}, {"the exercise's path and zeros", named + zeros}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string state = dir.Write("z.lvz", c.bytes);
        const std::string report = dir.Path("student.lvr");
        r = RunTool("evaluate " + Quote(exercise) + " " + Quote(state) + " --report " +
                    Quote(report));
        EXPECT_EQ(r.status, 2);
        // Both cases must give the same text. The exercise's 2 measures are those of kToolMelody,
        // and full equality also shows that no grade is printed.
        EXPECT_EQ(r.out, "This exercise state does not fit its exercise.\n" + state +
                             ": the answer has 0 measures, the exercise 2\n");
        EXPECT_FALSE(std::filesystem::exists(report));
    }
    // The window's way: the state opens no exercise, and Evaluate has nothing to grade.
    const std::string state = dir.Write("z.lvz", named + zeros);
    // Here the state itself is what edit opens, with no exercise beside it, and 9000 is the
    // Evaluate command. The message is searched for within the output, which leaves room for
    // whatever else the session prints.
    r = RunTool("edit " + Quote(state) + " --script " + Quote(dir.Write("script.txt", "9000\n")) +
                " --report " + Quote(dir.Path("student.lvr")));
    EXPECT_NE(r.out.find("This exercise state does not fit its exercise.\n" + state +
                         ": the answer has 0 measures, the exercise 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("Total Errors"), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(dir.Path("student.lvr")));
}

// The library's two voices on one staff, evaluated by the tool: an empty alto layer and notes
// written over the rests of measure 4 are errors.
TEST(EvaluateTool, EmptyVoicesAndNotesOverRestsAreErrors) {
    CToolFolder dir;
    // This .lvq is a folder of .lvs sources, unlike the compiled .lvq file written for each case
    // below.
    const std::string set = std::string(LORVANE_SOURCE_DIR) +
                            "/exercises/library/3 Two-Part Dictation/2 One Staff, Two Layers.lvq/";
    struct Case {
        const char* exercise;
        const char* answer;
        const char* summary;
    };
    // An empty layer costs pitch and rhythm alike, 14 + 14 = 28, while notes over rests cost
    // rhythm alone, 0 + 2 = 2.
    const Case cases[] = {
        {"02 Imitation in A Minor", "imitation-soprano-only",
         "Total Errors: 28\nPitch: 14\nRhythm: 14\n"},
        {"01 Soprano and Alto in F", "soprano-alto-over-rests",
         "Total Errors: 2\nPitch: 0\nRhythm: 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string exercise = dir.Path(std::string(c.answer) + ".lvq");
        const std::string state = dir.Path(std::string(c.answer) + ".lvz");
        ToolRun r =
            RunTool("compile " + Quote(set + c.exercise + ".lvs") + " -o " + Quote(exercise));
        ASSERT_EQ(r.status, 0) << r.out;
        r = RunTool("compile " + Quote(TestData(std::string("answers/") + c.answer + ".lvs")) +
                    " -o " + Quote(state) + " --exercise-path " + Quote(exercise));
        ASSERT_EQ(r.status, 0) << r.out;
        r = RunTool("evaluate " + Quote(exercise) + " " + Quote(state));
        ASSERT_EQ(r.status, 0) << r.out;
        // Finding the summary at position 0 makes this a prefix test, so the lines after Rhythm
        // are left open.
        EXPECT_EQ(r.out.rfind(c.summary, 0), 0u) << r.out;
    }
}
