// lorvane grade: a class folder of a dozen states with known errors (tests/data/class),
// saved on another machine, graded into the expected table and the students' reports.
#include <gtest/gtest.h>

#include <filesystem>

#include "ToolRun.h"
#include "ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Compiles the class's exercises and answers into `dir`: exercises/NAME.lvq and
// answers/STUDENT/NAME DATE.lvz, each answer naming its exercise by a path of the
// teacher's machine; plus one damaged state.
void MakeClass(const CToolFolder& dir) {
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    for (const auto& e : fs::directory_iterator(data / "exercises")) {
        const std::string out = dir.Path("exercises/" + e.path().stem().string() + ".lvq");
        fs::create_directories(fs::path(out).parent_path());
        ToolRun r = RunTool("compile " + Quote(e.path().string()) + " -o " + Quote(out));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    for (const auto& e : fs::recursive_directory_iterator(data / "answers")) {
        if (e.path().extension() != ".lvs") continue;
        const fs::path rel = e.path().lexically_relative(data / "answers");
        const std::string out =
            dir.Path("answers/" + rel.parent_path().string() + "/" + rel.stem().string() + ".lvz");
        fs::create_directories(fs::path(out).parent_path());
        const std::string exercise = rel.stem().string().substr(0, rel.stem().string().find(' '));
        ToolRun r =
            RunTool("compile " + Quote(e.path().string()) + " -o " + Quote(out) +
                    " --exercise-path " + Quote("C:\\Class\\Exercises\\" + exercise + ".lvq"));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    dir.Write("answers/zoe/Melody 031604 090000AM.lvz", "not a state file");
}
}  // namespace

TEST(GradeTool, AClassGradedIntoTheExpectedTableAndReports) {
    CToolFolder dir;
    MakeClass(dir);
    fs::create_directories(dir.Path("reports"));
    ToolRun r = RunTool("grade " + Quote(dir.Path("exercises")) + " " + Quote(dir.Path("answers")) +
                        " --csv " + Quote(dir.Path("class.csv")) + " --reports " +
                        Quote(dir.Path("reports")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Read(dir.Path("class.csv")),
              Read(std::string(LORVANE_TEST_DATA) + "/class/expected.csv"));
    EXPECT_NE(r.out.find("bob: Melody: 93.75% (pitch 1, rhythm 0, root -, inversion -, key -)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find("zoe: zoe/Melody 031604 090000AM.lvz: not graded: Failed to open document."),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("12 answers, 11 graded, 1 not graded; mean 89.77%, median 87.50%\n"
                         "hardest measures: Melody measure 1 (3 of 8), Melody measure 2 (3 of 8), "
                         "Melody measure 3 (3 of 8), Cadence measure 1 (2 of 3)\n"),
              std::string::npos)
        << r.out;

    // Each student's results went into the student's own report, with the state's date.
    ToolRun dump = RunTool("dump " + Quote(dir.Path("reports/bob.lvr")));
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("count = 2"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("m_dScore = 91.67"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("m_dScore = 93.75"), std::string::npos) << dump.out;
    EXPECT_FALSE(fs::exists(dir.Path("reports/zoe.lvr")));
}

TEST(GradeTool, MissingFoldersAndUsage) {
    CToolFolder dir;
    ToolRun r = RunTool("grade " + Quote(dir.Path("none")) + " " + Quote(dir.Path("none")));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("not a folder"), std::string::npos);
    EXPECT_EQ(RunTool("grade").status, 1);
}
