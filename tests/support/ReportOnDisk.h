// What a progress report file holds, read back as the program reads it: the exercise of each
// record, in the file's order. A file that cannot be read fails the test that asked.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "progress/ProgressReport.h"

inline std::vector<std::string> ReportExercisesOnDisk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    CProgressReport::Records records;
    EXPECT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records)) << path;
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r->m_Exercise);
    return out;
}

// The same, each exercise by its file name alone.
inline std::vector<std::string> ReportExerciseNamesOnDisk(const std::string& path) {
    std::vector<std::string> out = ReportExercisesOnDisk(path);
    for (std::string& e : out) e = std::filesystem::path(e).filename().string();
    return out;
}
