// The importer's regression corpus (fuzzing seeds and any input that once failed): every
// file is imported without a crash, and what imports compiles through its written source
// to the same exercise.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/import/ImportTestUtil.h"

TEST(ImportCorpus, EveryInputImportsOrIsRefusedAndSourcesRoundTrip) {
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "musicxml-corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        ++files;
        ImportResult r = CMusicXmlImporter::ImportBytes(bytes, "corpus.musicxml");
        if (!r.ok) {
            EXPECT_FALSE(r.errors.empty());
            continue;
        }
        CompileResult direct = CExerciseCompiler::CompileExercise(r.source);
        if (!direct.ok) continue;
        CompileResult again =
            CExerciseCompiler::CompileText(CSourceWriter::Write(r.source, ""), "corpus.lvs");
        ASSERT_TRUE(again.ok) << Messages(again.errors);
        EXPECT_EQ(again.bytes, direct.bytes);
    }
    EXPECT_GT(files, 0);
}
