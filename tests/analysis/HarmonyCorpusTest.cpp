// Every symbol text kept from fuzzing parses to fields within their codes, the same
// way each time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/HarmonyParser.h"
#include "notation/Harmony.h"

// Parses the whole content of each entry in the corpus directory twice through MakeHarmony and
// compares the two results, the chord structs as a whole and the figures one by one. Each figure
// must also be -1 or lie in 1 to 9.
TEST(HarmonyCorpus, EveryTextParsesToValidFields) {
    const std::filesystem::path dir = std::filesystem::path(LORVANE_TEST_DATA) / "harmony-corpus";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        std::unique_ptr<CHarmony> a = MakeHarmony(text);
        std::unique_ptr<CHarmony> b = MakeHarmony(text);
        ASSERT_TRUE(a && b);
        ++files;
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(a->m_Chord[c], b->m_Chord[c]) << entry.path();
            for (int d = 0; d < 3; ++d) {
                EXPECT_EQ(a->m_nFigures[c][d], b->m_nFigures[c][d]) << entry.path();
                const int f = a->m_nFigures[c][d];
                EXPECT_TRUE(f == -1 || (f >= 1 && f <= 9)) << entry.path();
            }
        }
    }
    // Without this check the test would pass on an empty directory, where the loop body does not
    // run.
    EXPECT_GT(files, 0);
}
