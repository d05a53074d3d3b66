// Every report kept from fuzzing reads (or is refused) without a fault, and what
// reads writes back to bytes that read and write again unchanged (scores may be NaN,
// so the bytes are compared, not the values).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "progress/ProgressNode.h"
#include "progress/ProgressReport.h"

TEST(ReportCorpus, ReadsOrRefusesEveryFile) {
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "report-corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
        CProgressReport::Records records;
        ++files;
        if (!CProgressReport::ReadBytes(bytes.data(), bytes.size(), records)) {
            EXPECT_TRUE(records.empty()) << entry.path();
            continue;
        }
        CProgressReport report;
        for (auto& r : records) report.AppendRecord(std::move(r));
        const std::vector<uint8_t> written = report.WriteBytes();
        CProgressReport::Records again;
        ASSERT_TRUE(CProgressReport::ReadBytes(written.data(), written.size(), again))
            << entry.path();
        ASSERT_EQ(again.size(), report.m_Records.size()) << entry.path();
        CProgressReport second;
        for (auto& r : again) second.AppendRecord(std::move(r));
        EXPECT_EQ(second.WriteBytes(), written) << entry.path();
    }
    EXPECT_GT(files, 0);
}
