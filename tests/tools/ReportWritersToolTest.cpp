// Progress reports written by several processes at once: every record is kept, and a
// writer waits while another holds the report's lock.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <thread>

#include "progress/ProgressReport.h"
#include "progress/ReportLock.h"
#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
// The class's melody and one student's answer to it, compiled into dir.
void MakeExerciseAndAnswer(const CToolFolder& dir, std::string& exercise, std::string& answer) {
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    exercise = dir.Path("Melody.lvq");
    answer = dir.Path("answer.lvz");
    ToolRun r = RunTool("compile " + Quote((data / "exercises/Melody.lvs").string()) + " -o " +
                        Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
    r = RunTool("compile " + Quote((data / "answers/bob/Melody 031504 102000AM.lvs").string()) +
                " -o " + Quote(answer) + " --exercise-path " + Quote(exercise));
    ASSERT_EQ(r.status, 0) << r.out;
}

size_t RecordCount(const std::string& report) {
    CProgressReport::Records records;
    const std::vector<uint8_t> bytes = [&] {
        std::ifstream in(report, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
    }();
    EXPECT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records));
    return records.size();
}

}  // namespace

TEST(ReportWriters, TwentyPairsOfEvaluationsAtOnceKeepAllFortyRecords) {
    CToolFolder dir;
    std::string exercise, answer;
    MakeExerciseAndAnswer(dir, exercise, answer);
    const std::string report = dir.Path("class.lvr");
    const std::string evaluate = Quote(std::string(LORVANE_BIN_DIR) + "/lorvane") + " evaluate " +
                                 Quote(exercise) + " " + Quote(answer) + " --report " +
                                 Quote(report) + " >/dev/null";
    // Both of a pair start together, the first pair also racing to make the file.
    std::string script = "failed=0\nfor i in $(seq 20); do\n";
    script += "  " + evaluate + " & a=$!\n";
    script += "  " + evaluate + " & b=$!\n";
    script += "  wait $a || failed=$((failed+1))\n  wait $b || failed=$((failed+1))\n";
    script += "done\necho failed=$failed\n";
    const ToolRun r = RunShell("timeout 300 bash -c " + Quote(script) + " 2>&1");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "failed=0\n");
    EXPECT_EQ(RecordCount(report), 40u);
    // Only the report is left in the folder besides the two inputs.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path("")), fs::directory_iterator()), 3);
}

TEST(ReportWriters, TheToolWaitsWhileTheReportIsLocked) {
    CToolFolder dir;
    std::string exercise, answer;
    MakeExerciseAndAnswer(dir, exercise, answer);
    const std::string report = dir.Path("anna.lvr");
    ASSERT_EQ(
        RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " + Quote(report))
            .status,
        0);
    ASSERT_EQ(RecordCount(report), 1u);

    // Another writer (the program's window saving) holds the lock.
    std::optional<CReportLock> held(std::in_place, report);
    ASSERT_TRUE(held->Locked()) << held->Error();
    auto tool = std::async(std::launch::async, [&] {
        return RunTool("evaluate " + Quote(exercise) + " " + Quote(answer) + " --report " +
                       Quote(report));
    });
    EXPECT_EQ(tool.wait_for(1500ms), std::future_status::timeout);
    EXPECT_EQ(RecordCount(report), 1u);  // the tool has not written beside the holder
    held.reset();
    ASSERT_EQ(tool.wait_for(30s), std::future_status::ready);
    const ToolRun r = tool.get();
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(RecordCount(report), 2u);
}
