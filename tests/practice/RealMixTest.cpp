// The coach mixes excerpts of the library of real music in with generated exercises: every
// third exercise of a kind after the placement where the library has excerpts of that kind at
// the level, never one given out within the kind's last twenty, recorded with its library path.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "generate/ExerciseGenerator.h"
#include "notation/FileIO.h"
#include "practice/RealExcerpts.h"
#include "tests/practice/PracticeTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Writes a compiled exercise of a kind and level, its source beside it, as the library does.
void WriteExcerpt(const fs::path& set, EExerciseKind kind, int level, uint64_t seed,
                  const std::string& name) {
    CGenerateSettings settings;
    settings.kind = kind;
    settings.level = level;
    settings.seed = seed;
    CGeneratedExercise generated;
    std::string error;
    ASSERT_TRUE(GenerateExercise(settings, generated, error)) << error;
    fs::create_directories(set);
    ASSERT_TRUE(WriteFileAtomic((set / (name + ".lvq")).string(), generated.bytes, &error));
    const std::vector<uint8_t> source(generated.source.begin(), generated.source.end());
    ASSERT_TRUE(WriteFileAtomic((set / (name + ".lvs")).string(), source, &error));
}

// A small library: three melody excerpts at level 1 (two in the melodies, one in the bass
// lines), one two-part excerpt at level 2 only, one chorale at level 1 ("Level 01"), and
// files that are not excerpts.
struct CRealMixFixture : CCoachFixture {
    fs::path root;
    CRealMixFixture() {
        root = folder.Path("library");
        const fs::path real = root / "5 Real Music";
        WriteExcerpt(real / "1 Melodies" / "Level 1.lvq", EExerciseKind::Melody, 1, 11, "A, m. 1");
        WriteExcerpt(real / "1 Melodies" / "Level 1.lvq", EExerciseKind::Melody, 1, 12, "B, m. 2");
        WriteExcerpt(real / "2 Bass Lines" / "Level 1.lvq", EExerciseKind::Melody, 1, 13,
                     "C, m. 3");
        WriteExcerpt(real / "1 Melodies" / "Level 2.lvq", EExerciseKind::Melody, 2, 14, "D, m. 4");
        WriteExcerpt(real / "3 Two Voices" / "Level 2.lvq", EExerciseKind::TwoPart, 2, 15,
                     "E, m. 5");
        WriteExcerpt(real / "4 Harmony" / "Level 01.lvq", EExerciseKind::Chorale, 1, 16, "F, m. 6");
        fs::create_directories(real / "1 Melodies" / "Level 1.lvq" / "not an excerpt.lvq");
        folder.Write("library/5 Real Music/1 Melodies/Level 1.lvq/notes.txt", "x");
        coach.m_LibraryRoot = root.string();
    }
    std::string Excerpt(const std::string& set, const std::string& level,
                        const std::string& name) const {
        return (root / "5 Real Music" / set / (level + ".lvq") / (name + ".lvq")).string();
    }
    void Skip(EExerciseKind kind) {
        std::string error;
        ASSERT_TRUE(coach.SkipPlacement(kind, error)) << error;
    }
};

}  // namespace

TEST(RealExcerpts, ListsTheExcerptsOfAKindAtALevelFromEverySetOfItsScale) {
    CRealMixFixture f;
    const std::vector<std::string> melody = RealExcerpts(f.root.string(), EExerciseKind::Melody, 1);
    EXPECT_EQ(melody, (std::vector<std::string>{f.Excerpt("1 Melodies", "Level 1", "A, m. 1"),
                                                f.Excerpt("1 Melodies", "Level 1", "B, m. 2"),
                                                f.Excerpt("2 Bass Lines", "Level 1", "C, m. 3")}));
    EXPECT_EQ(RealExcerpts(f.root.string(), EExerciseKind::Chorale, 1),
              std::vector<std::string>{f.Excerpt("4 Harmony", "Level 01", "F, m. 6")});
    EXPECT_TRUE(RealExcerpts(f.root.string(), EExerciseKind::TwoPart, 1).empty());
    EXPECT_TRUE(RealExcerpts(f.root.string(), EExerciseKind::Rhythm, 1).empty());
    EXPECT_TRUE(RealExcerpts(f.folder.Path("nowhere"), EExerciseKind::Melody, 1).empty());
    EXPECT_TRUE(RealExcerpts("", EExerciseKind::Melody, 1).empty());
}

TEST(RealMix, EveryThirdMelodyIsAnExcerptNeverRepeatedWithinTwenty) {
    CRealMixFixture f;
    f.Skip(EExerciseKind::Melody);
    const std::set<std::string> level1 = {f.Excerpt("1 Melodies", "Level 1", "A, m. 1"),
                                          f.Excerpt("1 Melodies", "Level 1", "B, m. 2"),
                                          f.Excerpt("2 Bass Lines", "Level 1", "C, m. 3")};
    std::vector<std::string> real;  // the excerpt given at each exercise, empty: generated
    for (int i = 0; i < 23; ++i) {
        const CNextExercise next = f.Next(EExerciseKind::Melody);
        EXPECT_EQ(next.exercise.level, 1);
        if (next.exercise.real) {
            EXPECT_EQ(next.exercise.source, next.exercise.path);
            EXPECT_EQ(next.sourcePath, fs::path(next.exercise.path).replace_extension(".lvs"));
            EXPECT_TRUE(level1.count(next.exercise.path)) << next.exercise.path;
            EXPECT_TRUE(fs::exists(next.sourcePath));
            real.push_back(next.exercise.path);
        } else {
            EXPECT_TRUE(next.exercise.source.starts_with("seed ")) << next.exercise.source;
            EXPECT_EQ(fs::path(next.exercise.path).parent_path(), f.folder.Path("Practice"));
            real.emplace_back();
        }
    }
    // The 2nd, 5th and 8th: the three excerpts, each once; then none is free until the first
    // has left the last twenty, at the 23rd.
    for (int i = 0; i < 23; ++i) {
        const bool expected = i == 1 || i == 4 || i == 7 || i == 22;
        EXPECT_EQ(!real[i].empty(), expected) << "exercise " << i + 1;
    }
    EXPECT_EQ((std::set<std::string>{real[1], real[4], real[7]}), level1);
    EXPECT_EQ(real[22], real[1]);
}

TEST(RealMix, AnExcerptIsGradedAndCountsAtTheLevelLikeAGeneratedOne) {
    CRealMixFixture f;
    f.Skip(EExerciseKind::Melody);
    f.Next(EExerciseKind::Melody);
    const CNextExercise next = f.Next(EExerciseKind::Melody);
    ASSERT_TRUE(next.exercise.real);
    const CRecordedAttempt recorded = AnswerAndRecord(f.coach, next, EAnswer::Perfect);
    EXPECT_EQ(recorded.attempt.source, next.exercise.path);
    EXPECT_EQ(recorded.attempt.score, 100);
    EXPECT_TRUE(recorded.attempt.counted);
    EXPECT_EQ(f.State(EExerciseKind::Melody).recent, std::vector<double>{100});
}

TEST(RealMix, WhereTheLibraryHasNoneTheExerciseIsGenerated) {
    struct Case {
        const char* what;
        EExerciseKind kind;
        bool skipPlacement;
        bool realSecond;  // the second exercise is an excerpt
    } cases[] = {
        {"rhythm has no excerpts", EExerciseKind::Rhythm, true, false},
        {"two-part has none at level 1", EExerciseKind::TwoPart, true, false},
        {"chorale level 1 is \"Level 01\"", EExerciseKind::Chorale, true, true},
        {"placement exercises are generated", EExerciseKind::Melody, false, false},
    };
    for (const Case& c : cases) {
        CRealMixFixture f;
        if (c.skipPlacement) f.Skip(c.kind);
        bool anyReal = false;
        for (int i = 0; i < 3; ++i) {
            const CNextExercise next = f.Next(c.kind);
            if (i == 1) {
                EXPECT_EQ(next.exercise.real, c.realSecond) << c.what;
            }
            anyReal = anyReal || next.exercise.real;
        }
        EXPECT_EQ(anyReal, c.realSecond) << c.what;
    }
    // No library at all: generated only.
    CRealMixFixture f;
    f.coach.m_LibraryRoot.clear();
    f.Skip(EExerciseKind::Melody);
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(f.Next(EExerciseKind::Melody).exercise.real);
}
