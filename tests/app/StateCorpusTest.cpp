// The state-file reader on every file kept from fuzzing it: each one reads or is refused
// without a fault, and what reads writes back to bytes that read again with the same
// exercise path, the same measures and as many notes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "notation/Prompts.h"
#include "notation/ScoreDump.h"

TEST(StateFile, FuzzRegressionCorpus) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "state-corpus";
    int files = 0, readable = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(ReadInputFile(entry.path().string(), bytes).Ok());
        ++files;
        CMusicDoc answer;
        std::string path, error;
        if (!ReadStateBytes(bytes, path, answer, &error)) {
            EXPECT_EQ(error, kFailedToOpen);
            continue;
        }
        ++readable;
        DumpScore(answer);
        const std::vector<uint8_t> written = WriteStateBytes(path, answer);
        CMusicDoc again;
        std::string pathAgain;
        ASSERT_TRUE(ReadStateBytes(written, pathAgain, again, &error));
        EXPECT_EQ(pathAgain, path);
        EXPECT_EQ(again.GetMeasureCount(), answer.GetMeasureCount());
        EXPECT_EQ(DumpScore(again).size(), DumpScore(answer).size());
    }
    EXPECT_GT(files, 0);
    EXPECT_GT(readable, 0);
}
