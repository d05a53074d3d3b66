// The tool as the next writer of a report: `lorvane evaluate --report` takes in the records
// the window kept beside the report when it could not write it, once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "progress/ProgressReport.h"
#include "tests/support/ReportLockHolder.h"
#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> ReportExercises(const std::string& report) {
    std::ifstream in(report, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    CProgressReport::Records records;
    EXPECT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records));
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(fs::path(r->m_Exercise).filename().string());
    return out;
}
}  // namespace

TEST(ReportKeptTool, EvaluateTakesInTheRecordsKeptBesideTheReport) {
    CToolFolder dir;
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    const std::string exercise = dir.Path("Melody.lvq");
    const std::string answer = dir.Path("answer.lvz");
    ToolRun r = RunTool("compile " + Quote((data / "exercises/Melody.lvs").string()) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("compile " + Quote((data / "answers/bob/Melody 031504 102000AM.lvs").string()) +
                " -o " + Quote(answer) + " --exercise-path " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;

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
    EXPECT_EQ(ReportExercises(report), (std::vector<std::string>{"Window.lvq", "Melody.lvq"}));
    EXPECT_FALSE(fs::exists(report + ".unsaved-12-0"));
    // A second run adds its own record only.
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReportExercises(report),
              (std::vector<std::string>{"Window.lvq", "Melody.lvq", "Melody.lvq"}));
}

TEST(ReportKeptTool, AResultKeptBesideALockedReportIsNoFailure) {
    CToolFolder dir;
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    const std::string exercise = dir.Path("Melody.lvq");
    const std::string answer = dir.Path("answer.lvz");
    ToolRun r = RunTool("compile " + Quote((data / "exercises/Melody.lvs").string()) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("compile " + Quote((data / "answers/bob/Melody 031504 102000AM.lvs").string()) +
                " -o " + Quote(answer) + " --exercise-path " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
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
        EXPECT_EQ(ReportExercises(report), (std::vector<std::string>{"Melody.lvq"}));
    }
    // The next writer takes it in.
    r = RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReportExercises(report),
              (std::vector<std::string>{"Melody.lvq", "Melody.lvq", "Melody.lvq"}));
}
