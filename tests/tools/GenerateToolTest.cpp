// lorvane generate as a user runs it: one exercise, a whole exercise set, and the refusals
// that leave nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {

size_t CountEntries(const std::string& folder) {
    size_t n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        (void)e;
        ++n;
    }
    return n;
}

}  // namespace

TEST(GenerateTool, OneExerciseIsAnExerciseFileAndTheSeedRepeatsIt) {
    CToolFolder folder;
    const std::string a = folder.Path("a.lvq"), b = folder.Path("b.lvq");
    ToolRun r = RunTool("generate melody --level 4 --seed 12 --key Eb --clef bass -o " + Quote(a));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("generate melody --level 4 --seed 12 --key Eb --clef bass -o " + Quote(b));
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<uint8_t> ba, bb;
    std::string error;
    ASSERT_TRUE(ReadWholeFile(a, ba, &error));
    ASSERT_TRUE(ReadWholeFile(b, bb, &error));
    EXPECT_EQ(ba, bb);
    CMusicDoc score;
    CEvaluator options;
    ASSERT_TRUE(ReadExerciseBytes(ba, score, options, &error)) << error;
    EXPECT_EQ(score.GetMeasureCount(), 8);
    // Into an existing folder, the exercise takes its own name: kind, level, key, seed.
    r = RunTool("generate two-part --level 2 --seed 5 --key G -o " + Quote(folder.Path("")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(fs::exists(folder.Path("two-part-L2-G-major-s5.lvq"))) << r.out;
}

TEST(GenerateTool, ACountFillsAnExerciseSetWithNamedExercises) {
    CToolFolder folder;
    ToolRun r = RunTool("generate rhythm --level 7 --seed 100 --count 5 --source -o " +
                        Quote(folder.Path("Practice")));
    ASSERT_EQ(r.status, 0) << r.out;
    // The folder becomes a set: its name ends in .lvq.
    const std::string set = folder.Path("Practice.lvq");
    ASSERT_TRUE(fs::is_directory(set)) << r.out;
    for (int seed = 100; seed < 105; ++seed) {
        const std::string name = set + "/rhythm-L7-s" + std::to_string(seed);
        EXPECT_TRUE(fs::exists(name + ".lvq")) << name;
        EXPECT_TRUE(fs::exists(name + ".lvs")) << name;
    }
    EXPECT_EQ(CountEntries(set), 10u);
}

TEST(GenerateTool, BadArgumentsGetTheUsageExitTwoAndWriteNothing) {
    CToolFolder folder;
    const std::string out = Quote(folder.Path("out.lvq"));
    const std::string set = Quote(folder.Path("set"));
    const char* cases[] = {
        "generate fugue --level 1 -o ",                 // unknown kind
        "generate melody --level 9 -o ",                // level out of range
        "generate melody --level 0 -o ",                //
        "generate melody --level x -o ",                //
        "generate melody -o ",                          // no level
        "generate rhythm --level 2 --key G -o ",        // a key the kind does not take
        "generate two-part --level 2 --clef alto -o ",  // a clef the kind does not take
        "generate melody --level 2 --clef tenor -o ",   // a clef no kind takes
        "generate melody --level 2 --key H -o ",        // no such key
        "generate melody --level 2 --key a -o ",        // a minor key at a major level
        "generate melody --level 2 --measures 99 -o ",  // too long
        "generate melody --level 2 --seed -4 -o ",      // a seed is not negative
        "generate melody --level 2 --count 0 -o ",      // no exercises
        "generate melody --level 2 --frobnicate -o ",   // unknown option
        // Numbers are digits only, for every numeric option alike.
        "generate melody --level ' 3' -o ",
        "generate melody --level '+3' -o ",
        "generate melody --level '3 ' -o ",
        "generate melody --level 2 --seed '5 ' -o ",
        "generate melody --level 2 --seed '+5' -o ",
        "generate melody --level 2 --measures ' 4' -o ",
        "generate melody --level 2 --count '+2' -o ",
    };
    for (const char* c : cases) {
        for (const std::string& target : {out, set}) {
            const ToolRun r = RunTool(std::string(c) + target);
            EXPECT_EQ(r.status, 2) << c << "\n" << r.out;
            EXPECT_NE(r.out.find("usage: lorvane generate"), std::string::npos) << c;
        }
    }
    EXPECT_EQ(RunTool("generate melody --level 2").status, 2);  // no output
    EXPECT_EQ(CountEntries(folder.Path("")), 0u);
    EXPECT_EQ(RunTool("generate --help").status, 0);
}

TEST(GenerateTool, SettingsTheSearchCannotMeetEndWithAMessage) {
    CToolFolder folder;
    // A modulating melody needs room to go and come back.
    const ToolRun r =
        RunTool("generate melody --level 8 --measures 3 -o " + Quote(folder.Path("m.lvq")));
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.out.find("at least 4 measures"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(folder.Path("m.lvq")));
}

TEST(GenerateTool, OutputsThatNameNoFileAreRefused) {
    CToolFolder folder;
    fs::create_symlink(folder.Path("gone/away.lvq"), folder.Path("dangling.lvq"));
    struct Case {
        std::string out;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {"''", "'' names no file to write"},
             {"-", "'-' names no file to write"},
             {Quote(folder.Path("dangling.lvq")),
              "is a link to " + folder.Path("gone/away.lvq") + ", which does not exist"}}) {
        for (const char* count : {"", " --count 2"}) {
            // Run in the test's folder, where an empty name would land.
            const ToolRun r =
                RunShell("cd " + Quote(folder.Path("")) + " && " +
                         Quote(std::string(LORVANE_BIN_DIR) + "/lorvane") +
                         " generate melody --level 1 --seed 3" + count + " -o " + c.out + " 2>&1");
            EXPECT_EQ(r.status, 2) << c.out << count << "\n" << r.out;
            EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        }
    }
    // Nothing was made: the link is still the only entry.
    EXPECT_EQ(CountEntries(folder.Path("")), 1u);
    EXPECT_TRUE(fs::is_symlink(folder.Path("dangling.lvq")));
}
