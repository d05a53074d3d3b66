// Bytes after the end of an exercise or a state are not read, and every command that reads the
// file says so once, as a warning (files of older writers may have some: they are not refused).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

TEST(TrailingData, EveryCommandThatReadsTheFileWarnsOnce) {
    CToolFolder dir;
    const std::string source = dir.Write("ex.lvs", kToolMelody);
    const std::string ex = dir.Path("ex.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(ex)).status, 0);
    const std::string answerSource =
        dir.Write("ans.lvs", "answer \"ex.lvs\"\nsoprano: C4:4 D4 E4 F4 | G4:1 |\n");
    const std::string ans = dir.Path("class/anna/ans.lvz");
    std::filesystem::create_directories(dir.Path("class/anna"));
    ASSERT_EQ(RunTool("compile " + Quote(answerSource) + " --exercise-path " + Quote(ex) + " -o " +
                      Quote(ans))
                  .status,
              0);
    std::ofstream(ex, std::ios::app | std::ios::binary) << "extra";
    std::ofstream(ans, std::ios::app | std::ios::binary) << "xy";
    const std::string exWarning = "warning: " + ex +
                                  ": 5 bytes after the end of the exercise are "
                                  "not read";
    const std::string ansWarning = "warning: " + ans +
                                   ": 2 bytes after the end of the state are "
                                   "not read";
    std::filesystem::create_directories(dir.Path("exercises"));
    std::filesystem::copy_file(ex, dir.Path("exercises/ex.lvq"));
    struct Case {
        std::string args;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"dump " + Quote(ex), {exWarning}},
        {"dump " + Quote(ans), {ansWarning}},
        {"evaluate " + Quote(ex) + " " + Quote(ans), {exWarning, ansWarning}},
        {"check " + Quote(ex), {exWarning}},
        {"edit " + Quote(ex) + " --script " + Quote(dir.Write("empty.txt", "")), {exWarning}},
        // A restored state's exercise says its warnings when it is opened itself.
        {"edit " + Quote(ans) + " --script " + Quote(dir.Write("empty.txt", "")), {ansWarning}},
        {"render " + Quote(ex) + " --answer " + Quote(ans) + " -o " + Quote(dir.Path("o.png")),
         {exWarning, ansWarning}},
        {"play " + Quote(ex) + " --answer " + Quote(ans) + " -o " + Quote(dir.Path("o.mid")),
         {exWarning, ansWarning}},
        {"import " + Quote(TestData("musicxml/chorale.musicxml")) + " --options " + Quote(ex) +
             " -o " + Quote(dir.Path("o.lvq")),
         {exWarning}},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args);
        if (Contains(r.out, "not part of this build")) continue;
        EXPECT_LT(r.status, 2) << c.args << "\n" << r.out;
        for (const std::string& w : c.warnings)
            EXPECT_EQ(CountOf(r.out, w), 1u) << c.args << "\n" << r.out;
    }
    // A class of two answers to the same exercise: the exercise's warning comes once.
    std::filesystem::copy_file(ans, dir.Path("class/anna/two.lvz"));
    const ToolRun r =
        RunTool("grade " + Quote(dir.Path("exercises")) + " " + Quote(dir.Path("class")));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(CountOf(r.out, "after the end of the exercise are not read"), 1u) << r.out;
    EXPECT_EQ(CountOf(r.out, "2 bytes after the end of the state are not read"), 2u) << r.out;
}
