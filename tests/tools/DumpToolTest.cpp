// The lorvane tool's dump command, run as a user would.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

// Runs lorvane dump over stored, damaged and missing files and looks for fragments of what it
// prints. RunTool joins standard error to standard output, so failure messages turn up in the same
// string as the listing.
TEST(DumpTool, ShowsObjectsIndentedAndTheOptions) {
    ToolRun r = RunTool("dump " + TestData("score-corpus/seed-rich.lvq"));
    ASSERT_EQ(r.status, 0) << r.out;
    // The fragment spans line ends, so it also fixes the order of the lines and the two extra
    // spaces for a nested level.
    EXPECT_NE(r.out.find("CMusicDoc\n  m_nDefaultTempo = 72\n  measures = 2\n  CMeasure\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("      CTempo\n        m_Loc = (30, -20)\n        m_nAbsTime = 0\n"
                         "        m_nTempo = 84\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("m_strSymbol = \"C:viPG:ii6\""), std::string::npos);
    EXPECT_NE(r.out.find("options\n  m_bCadential64 = 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("  m_bOptionsEditable = 1\n"), std::string::npos);
}

TEST(DumpTool, StateFilesNameTheirExercise) {
    ToolRun r = RunTool("dump " + TestData("score-corpus/seed-state.lvz"));
    ASSERT_EQ(r.status, 0) << r.out;
    // Searching backwards from position 0 can match only at the very start, so nothing may be
    // printed before the exercise line.
    EXPECT_EQ(r.out.rfind("exercise = \"/tmp/x.lvq\"\nCMusicDoc\n", 0), 0u);
    EXPECT_EQ(r.out.find("options"), std::string::npos);
}

TEST(DumpTool, UnreadableFilesExitWithTwoAndTheProgramsMessage) {
    const std::string bad = testing::TempDir() + "/damaged.lvq";
    std::ofstream(bad, std::ios::binary) << "\x48\x00\x00\x00\x01\x00\xff\xff\x01\x00\x03\x00XYZ";
    ToolRun r = RunTool("dump " + bad);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Unexpected file format."), std::string::npos);

    r = RunTool("dump " + testing::TempDir() + "/missing.lvq");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("Cannot find this file."), std::string::npos);

    // A missing argument gives 1, kept apart from the 2 of an unreadable file.
    r = RunTool("dump");
    EXPECT_EQ(r.status, 1);
}
