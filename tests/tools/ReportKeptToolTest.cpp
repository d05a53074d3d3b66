// The tool as the next writer of a report: `lorvane evaluate --report` takes in the records
// the window kept beside the report when it could not write it, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "progress/ProgressReport.h"
#include "tests/support/ReportLockHolder.h"
#include "tests/support/ReportOnDisk.h"
#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {
// The class's melody exercise and one student's answer to it, compiled to these paths.
void CompileMelodyAndAnswer(const std::string& exercise, const std::string& answer) {
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    ToolRun r = RunTool("compile " + Quote((data / "exercises/Melody.lvs").string()) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("compile " + Quote((data / "answers/bob/Melody 031504 102000AM.lvs").string()) +
                " -o " + Quote(answer) + " --exercise-path " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
}
}  // namespace

TEST(ReportKeptTool, EvaluateTakesInTheRecordsKeptBesideTheReport) {
    CToolFolder dir;
    const std::string exercise = dir.Path("Melody.lvq");
    const std::string answer = dir.Path("answer.lvz");
    ASSERT_NO_FATAL_FAILURE(CompileMelodyAndAnswer(exercise, answer));
    ToolRun r;

    // The window's earlier result, kept while the report could not be written.
    const std::string report = dir.Path("anna.lvr");
    {
        CProgressReport window;
        window.AppendRecord(std::make_unique<CProgressNode>("/lib/Window.lvq", 90, 1000, "pitch"));
        std::ofstream(report, std::ios::binary);
        std::ofstream(report + ".unsaved-12-0", std::ios::binary) << [&] {
            const std::vector<uint8_t> bytes = window.WriteBytes();
            return std::string(bytes.begin(), bytes.end());
        }();
    }
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReportExerciseNamesOnDisk(report),
              (std::vector<std::string>{"Window.lvq", "Melody.lvq"}));
    EXPECT_FALSE(fs::exists(report + ".unsaved-12-0"));
    // A second run adds its own record only.
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReportExerciseNamesOnDisk(report),
              (std::vector<std::string>{"Window.lvq", "Melody.lvq", "Melody.lvq"}));
}

TEST(ReportKeptTool, AResultKeptBesideALockedReportIsNoFailure) {
    CToolFolder dir;
    const std::string exercise = dir.Path("Melody.lvq");
    const std::string answer = dir.Path("answer.lvz");
    ASSERT_NO_FATAL_FAILURE(CompileMelodyAndAnswer(exercise, answer));
    ToolRun r;
    const std::string report = dir.Path("anna.lvr");
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    ASSERT_EQ(r.status, 0) << r.out;

    // Another writer holds the report: the result waits beside it, said once, and the command
    // has done what it could (no "could not be recorded", no failure status).
    {
        CReportLockHolder other(report);
        ASSERT_TRUE(other.Held());
        r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " +
                    Quote(report));
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("have been kept in"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("could not be recorded"), std::string::npos) << r.out;
        EXPECT_EQ(ReportExerciseNamesOnDisk(report), (std::vector<std::string>{"Melody.lvq"}));
    }
    // The next writer takes it in.
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReportExerciseNamesOnDisk(report),
              (std::vector<std::string>{"Melody.lvq", "Melody.lvq", "Melody.lvq"}));
}
