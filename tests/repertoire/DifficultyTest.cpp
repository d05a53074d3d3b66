// The difficulty estimator against the generator's own levels, and on pairs of exercises
// where a musician hears at once which one is harder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "generate/ExerciseGenerator.h"
#include "notation/MusicDoc.h"
#include "repertoire/Difficulty.h"
#include "source/ExerciseCompiler.h"
#include "tests/source/CompilerTestUtil.h"

namespace {
double PointsOf(const std::string& source, EExerciseKind kind) {
    CompileResult r = CompileSource(source);
    EXPECT_TRUE(r.ok) << ErrorList(r);
    CMusicDoc score;
    CEvaluator options;
    std::string error;
    EXPECT_TRUE(ReadExerciseBytes(r.bytes, score, options, &error)) << error;
    return CDifficulty::Points(CDifficulty::Measure(score), kind);
}
}  // namespace

// Generated exercises of level N are placed at N or next to it, for nine in ten seeds of
// every kind (seeds other than the ones the weights were set on).
TEST(Difficulty, GeneratedExercisesStandAtTheirLevel) {
    for (EExerciseKind kind : {EExerciseKind::Rhythm, EExerciseKind::Melody, EExerciseKind::TwoPart,
                               EExerciseKind::Chorale}) {
        int placed = 0, total = 0;
        std::string perLevel;
        for (int level = 1; level <= MaxLevel(kind); ++level) {
            int near = 0, made = 0;
            for (uint64_t seed = 1; seed <= 200; ++seed) {
                CGenerateSettings s;
                s.kind = kind;
                s.level = level;
                s.seed = seed;
                CGeneratedExercise ex;
                std::string error;
                ASSERT_TRUE(GenerateExercise(s, ex, error)) << error;
                const int estimated = CDifficulty::LevelOfExercise(ex.bytes, kind);
                ASSERT_GE(estimated, 1);
                ASSERT_LE(estimated, MaxLevel(kind));
                ++made;
                if (std::abs(estimated - level) <= 1) ++near;
            }
            placed += near;
            total += made;
            perLevel +=
                " L" + std::to_string(level) + " " + std::to_string(near * 100 / made) + "%";
        }
        EXPECT_GE(placed * 10, total * 9) << KindName(kind) << ":" << perLevel;
    }
}

// The same music made plainly harder in one way gets more points.
TEST(Difficulty, PlainlyHarderGetsMorePoints) {
    const std::string head = "default-tempo 80\nmeter 4/4\nstaff 1 clef treble\n";
    struct Pair {
        const char* what;
        std::string easier, harder;
    } pairs[] = {
        {"an added leap", head + "key C major\nsoprano: C4:4 D4 E4 F4 | G4 F4 E4 D4 | C4:1 |.\n",
         head + "key C major\nsoprano: C4:4 D4 E4 F4 | G4 C5 E4 D4 | C4:1 |.\n"},
        {"a dotted rhythm", head + "key C major\nsoprano: C4:4 D4 E4 F4 | G4 F4 E4 D4 | C4:1 |.\n",
         head + "key C major\nsoprano: C4:4. D4:8 E4:4 F4 | G4:4. F4:8 E4:4 D4 | C4:1 |.\n"},
        {"two more flats", head + "key F major\nsoprano: F4:4 G4 A4 Bb4 | C5 Bb4 A4 G4 | F4:1 |.\n",
         head + "key Eb major\nsoprano: Eb4:4 F4 G4 Ab4 | Bb4 Ab4 G4 F4 | Eb4:1 |.\n"},
        {"notes outside the key",
         head + "key C major\nsoprano: C4:4 D4 E4 F4 | G4 F4 E4 D4 | C4:1 |.\n",
         head + "key C major\nsoprano: C4:4 D4 E4 F#4 | G4 F4 Eb4 D4 | C4:1 |.\n"},
        {"a faster tempo",
         "default-tempo 60\nmeter 4/4\nstaff 1 clef treble\nkey C major\n"
         "soprano: C4:8 D4 E4 F4 G4 F4 E4 D4 | C4:1 |.\n",
         "default-tempo 132\nmeter 4/4\nstaff 1 clef treble\nkey C major\n"
         "soprano: C4:8 D4 E4 F4 G4 F4 E4 D4 | C4:1 |.\n"},
    };
    for (const Pair& p : pairs)
        for (EExerciseKind kind : {EExerciseKind::Melody, EExerciseKind::TwoPart})
            EXPECT_GT(PointsOf(p.harder, kind), PointsOf(p.easier, kind))
                << p.what << " as " << KindName(kind);

    // Rhythm: a dotted rhythm and syncopation are harder than plain quarters.
    const std::string drum = "default-tempo 80\nmeter 4/4\nstaff 1 clef percussion lines 00100\n";
    const double plain =
        PointsOf(drum + "soprano: B4:4 B4 B4 B4 | B4:1 |.\n", EExerciseKind::Rhythm);
    EXPECT_GT(PointsOf(drum + "soprano: B4:4. B4:8 B4:4 B4 | B4:1 |.\n", EExerciseKind::Rhythm),
              plain);
    EXPECT_GT(PointsOf(drum + "soprano: B4:8 B4:4 B4:8 B4:4 B4 | B4:1 |.\n", EExerciseKind::Rhythm),
              plain);

    // Harmony: inversions, a seventh and a secondary dominant over the same root chords.
    const std::string chorale =
        "default-tempo 60\nmeter 4/4\nkey C major\nstaff 1 clef treble\n"
        "staff 2 clef bass\n"
        "soprano: E5:4 F5 D5 C5 |.\nalto: C5:4 C5 B4 G4 |.\n"
        "tenor: G4:4 A4 G4 E4 |.\nbass: C3:4 F3 G3 C3 |.\n";
    const double roots = PointsOf(chorale + "analysis: I:4 IV V I |\n", EExerciseKind::Chorale);
    EXPECT_GT(PointsOf(chorale + "analysis: I:4 IV6 V65 I |\n", EExerciseKind::Chorale), roots);
    EXPECT_GT(PointsOf(chorale + "analysis: I:4 V7/IV V I |\n", EExerciseKind::Chorale), roots);
    EXPECT_GT(PointsOf(chorale + "analysis: I:4 IV V G:I |\n", EExerciseKind::Chorale), roots);
}

// Points map to levels by rounding, within the kind's scale.
TEST(Difficulty, LevelsStayOnTheKindsScale) {
    EXPECT_EQ(CDifficulty::LevelForPoints(-3.0, EExerciseKind::Melody), 1);
    EXPECT_EQ(CDifficulty::LevelForPoints(3.4, EExerciseKind::Melody), 3);
    EXPECT_EQ(CDifficulty::LevelForPoints(3.6, EExerciseKind::Melody), 4);
    EXPECT_EQ(CDifficulty::LevelForPoints(40.0, EExerciseKind::Melody), 8);
    EXPECT_EQ(CDifficulty::LevelForPoints(40.0, EExerciseKind::Chorale), 10);
    EXPECT_EQ(CDifficulty::LevelOfExercise({1, 2, 3}, EExerciseKind::Melody), 0);
}
