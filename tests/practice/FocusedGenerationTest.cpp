// A focus puts its category into generated exercises at least twice as often as the level
// does by itself, measured over a hundred seeds.
#include <gtest/gtest.h>

#include "generate/ExerciseGenerator.h"
#include "notation/MusicDoc.h"
#include "practice/ErrorCategories.h"
#include "practice/FocusedGeneration.h"
#include "practice/LevelRule.h"

// Compares exercises generated with a focus against plain ones from the same kind, level and seed,
// by counting the focus category in the scores read back from both. The seeds are fixed, so the
// totals are the same on every run. A second test feeds the seed that the focused generator
// reports into the plain generator and expects the same melody.
TEST(FocusedGeneration, AFocusDoublesItsCategory) {
    struct Case {
        EExerciseKind kind;
        int level;
        const char* focus;
    };
    const Case cases[] = {
        {EExerciseKind::Melody, 4, "6th up"},
        {EExerciseKind::Melody, 5, "octave up"},
        {EExerciseKind::Rhythm, 5, "syncopation across the beat"},
        {EExerciseKind::TwoPart, 5, "6th up"},
        {EExerciseKind::Chorale, 6, "V65"},
    };
    for (const Case& c : cases) {
        int plain = 0, focused = 0;
        for (uint64_t seed = 1; seed <= 100; ++seed) {
            CGenerateSettings s;
            s.kind = c.kind;
            s.level = c.level;
            s.seed = seed;
            CGeneratedExercise a, b;
            std::string error;
            uint64_t chosen = 0;
            ASSERT_TRUE(GenerateExercise(s, a, error)) << error;
            ASSERT_TRUE(GenerateFocused(s, c.focus, kLevelRule.focusCandidates, b, chosen, error))
                << error;
            CMusicDoc sa, sb;
            ASSERT_TRUE(ReadGeneratedScore(a, sa));
            ASSERT_TRUE(ReadGeneratedScore(b, sb));
            // Totals are summed over all hundred seeds, because a single exercise may contain the
            // category by chance or not at all.
            plain += CountCategoryItems(c.kind, sa, c.focus);
            focused += CountCategoryItems(c.kind, sb, c.focus);
        }
        // Without this, a category that never occurs would pass the next check, since 0 is at
        // least twice 0.
        EXPECT_GT(plain, 0) << c.focus;
        EXPECT_GE(focused, 2 * plain) << c.focus << ": " << plain << " plain, " << focused;
    }
}

TEST(FocusedGeneration, TheChosenSeedWritesTheSameMusic) {
    CGenerateSettings s;
    s.kind = EExerciseKind::Melody;
    s.level = 4;
    s.seed = 77;
    CGeneratedExercise focused, again;
    uint64_t chosen = 0;
    std::string error;
    ASSERT_TRUE(GenerateFocused(s, "6th up", 8, focused, chosen, error)) << error;
    // The focused generator may settle on a seed other than the 77 it was given; the plain run
    // must start from the one it reports.
    s.seed = chosen;
    ASSERT_TRUE(GenerateExercise(s, again, error)) << error;
    // The same voice lines; only the title box differs.
    auto lines = [](const std::string& src) {
        std::string out;
        size_t at = 0;
        while (at < src.size()) {
            size_t end = src.find('\n', at);
            if (end == std::string::npos) end = src.size();
            const std::string line = src.substr(at, end - at);
            // rfind with position 0 tests whether the line begins with the voice name. Whole
            // sources cannot be compared, because the focus is written into the title.
            if (line.rfind("soprano:", 0) == 0) out += line + "\n";
            at = end + 1;
        }
        return out;
    };
    EXPECT_EQ(lines(focused.source), lines(again.source));
    EXPECT_NE(focused.source.find("Practice: sixths up. "), std::string::npos);
}
