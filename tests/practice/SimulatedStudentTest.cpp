// Simulated students driven through the coach: its placement, the level it follows, the focus
// it chooses, on real generated exercises graded as the program grades them.
#include <gtest/gtest.h>

#include "generate/ExerciseKinds.h"
#include "tests/practice/PracticeTestUtil.h"

namespace {

// One exercise: the student answers perfectly at or below `ceiling` and writes nothing above.
int DoOne(CCoachFixture& f, EExerciseKind kind, int ceiling) {
    // The exercise's own level decides the answer, while the value returned is the level stored
    // after recording, so it already includes any move this attempt caused.
    const CNextExercise next = f.Next(kind);
    AnswerAndRecord(f.coach, next,
                    next.exercise.level <= ceiling ? EAnswer::Perfect : EAnswer::Nothing);
    return f.State(kind).level;
}

}  // namespace

// Perfect answers at the ceiling push the level up and blank ones above it push it down, so the
// level may swing between two neighbours and either counts as settled.
TEST(SimulatedStudent, GoodUpToALevelSettlesThereOrOneAbove) {
    for (EExerciseKind kind : {EExerciseKind::Melody, EExerciseKind::Rhythm}) {
        for (int ceiling : {2, 5}) {
            CCoachFixture f;
            int level = 0;
            // Each pass overwrites the level, so only the one after the 25th exercise is checked.
            for (int i = 0; i < 25; ++i) level = DoOne(f, kind, ceiling);
            EXPECT_TRUE(level == ceiling || level == ceiling + 1)
                << KindName(kind) << " ceiling " << ceiling << " ended at " << level;
            for (int i = 0; i < 25; ++i) {
                level = DoOne(f, kind, ceiling);
                // This band is wider than the one above: with ceiling 5, levels 4, 5 and 6 all
                // pass, since a settled student may also dip one below.
                EXPECT_LE(std::abs(level - ceiling), 1) << KindName(kind) << " exercise " << i;
            }
        }
    }
}

TEST(SimulatedStudent, APerfectStudentReachesTheTopOfEveryKind) {
    for (const CExerciseKindInfo& info : ExerciseKinds()) {
        CCoachFixture f;
        int level = 0, previous = 1;
        // The loop ends as soon as the top is reached, so 30 is a limit on the climb and not a
        // fixed count. Starting from 1, the first exercise may lead to level 2 at most.
        for (int i = 0; i < 30 && level < info.maxLevel; ++i) {
            level = DoOne(f, info.kind, info.maxLevel);
            EXPECT_LE(std::abs(level - previous), 1) << info.name;  // one step at most
            previous = level;
        }
        EXPECT_EQ(level, info.maxLevel) << info.name;
    }
}

TEST(SimulatedStudent, AStudentWhoFailsEverythingStaysAtLevelOne) {
    CCoachFixture f;
    for (int i = 0; i < 12; ++i) {
        const CNextExercise next = f.Next(EExerciseKind::Chorale);
        EXPECT_EQ(next.exercise.level, 1);
        const CRecordedAttempt r = AnswerAndRecord(f.coach, next, EAnswer::Nothing);
        EXPECT_LT(r.attempt.score, 50);
    }
    const CKindState s = f.State(EExerciseKind::Chorale);
    EXPECT_EQ(s.level, 1);
    // Failing every exercise must still bring the placement to an end.
    EXPECT_TRUE(s.placed);
}

TEST(SimulatedStudent, AStudentWhoMissesOneCategoryGetsItAsFocus) {
    CCoachFixture f;
    std::string error;
    // A student placed at the sixths level who stays there.
    ASSERT_TRUE(f.history.UpdateState(
        EExerciseKind::Melody,
        [](CKindState& s) {
            s.level = 4;
            s.placed = true;
            // Without this the otherwise perfect answers could raise the level and change which
            // intervals the melodies hold.
            s.stay = true;
            return true;
        },
        error));
    // Until he has met (and missed) a sixth up.
    bool missed = false;
    // A generated melody need not contain a sixth up, so the number of exercises before the first
    // miss is open, up to 40.
    for (int i = 0; i < 40 && !missed; ++i) {
        const CRecordedAttempt r =
            AnswerAndRecord(f.coach, f.Next(EExerciseKind::Melody), EAnswer::Perfect, "6th up");
        for (const CCategoryCount& c : r.attempt.categories)
            missed = missed || (c.category == "6th up" && c.missed > 0);
    }
    ASSERT_TRUE(missed);
    // Then one exercise in three works on it, and those hold more of it.
    int focused = 0, focusedSixths = 0, plain = 0, plainSixths = 0;
    for (int i = 0; i < 9; ++i) {
        const CNextExercise next = f.Next(EExerciseKind::Melody);
        CMusicDoc score;
        CEvaluator options;
        ASSERT_TRUE(ReadPracticeExercise(next.exercise.path, score, options));
        // Counted in the exercise as written; the wrong notes go only into the student's separate
        // copy.
        const int sixths = CountCategoryItems(EExerciseKind::Melody, score, "6th up");
        if (next.exercise.focus.empty()) {
            ++plain;
            plainSixths += sixths;
        } else {
            focusedSixths += sixths;
            EXPECT_EQ(next.exercise.focus, "6th up");
            ++focused;
            // The title box says what the exercise practises.
            std::vector<uint8_t> source;
            ASSERT_TRUE(ReadWholeFile(next.sourcePath, source, &error)) << error;
            EXPECT_NE(std::string(source.begin(), source.end()).find("Practice: sixths up."),
                      std::string::npos);
        }
        AnswerAndRecord(f.coach, next, EAnswer::Perfect, "6th up");
    }
    EXPECT_EQ(focused, 3);
    // Compares the averages per exercise, multiplied out to avoid division. With 3 focused and 6
    // plain exercises it reads 6 * focusedSixths > 6 * plainSixths: 7 sixths against 6 pass, 6
    // against 6 fail.
    EXPECT_GT(focusedSixths * plain, 2 * plainSixths * focused);
    std::vector<CWeakSpot> weak;
    ASSERT_TRUE(f.coach.WeakSpots(EExerciseKind::Melody, weak, error));
    ASSERT_FALSE(weak.empty());
    EXPECT_EQ(weak.front().category, "6th up");
    // The student gets every sixth up wrong, so no seen one may count as right.
    EXPECT_EQ(weak.front().missed, weak.front().seen);
}

TEST(SimulatedStudent, SkippingThePlacementStartsAtLevelOneAndStayIsKept) {
    CCoachFixture f;
    std::string error;
    ASSERT_TRUE(f.coach.SkipPlacement(EExerciseKind::TwoPart, error));
    ASSERT_TRUE(f.coach.SetStay(EExerciseKind::TwoPart, true, error));
    // Ceiling 8 makes these six answers perfect, so only the stay setting holds the level at 1.
    for (int i = 0; i < 6; ++i) DoOne(f, EExerciseKind::TwoPart, 8);
    const CKindState s = f.State(EExerciseKind::TwoPart);
    EXPECT_TRUE(s.placed);
    EXPECT_EQ(s.level, 1);
    EXPECT_EQ(s.placementDone, 0);
    // A second evaluation of the same exercise is kept but moves nothing.
    ASSERT_TRUE(f.coach.SetStay(EExerciseKind::TwoPart, false, error));
    const CNextExercise next = f.Next(EExerciseKind::TwoPart);
    AnswerAndRecord(f.coach, next, EAnswer::Perfect);
    const CRecordedAttempt again = AnswerAndRecord(f.coach, next, EAnswer::Perfect);
    EXPECT_FALSE(again.attempt.counted);
    // One step above the level held so far: the repeated answer added no second one.
    EXPECT_EQ(f.State(EExerciseKind::TwoPart).level, 2);
}

TEST(SimulatedStudent, AMovedExerciseIsFoundByItsNameAndOthersAreNotPractice) {
    CCoachFixture f;
    const CNextExercise next = f.Next(EExerciseKind::Rhythm);
    // The file keeps its name but leaves the coach's Practice folder, so its path no longer
    // matches the one given out.
    const std::string moved = f.folder.Path(next.exercise.name);
    std::filesystem::rename(next.exercise.path, moved);
    CMusicDoc exercise, student;
    CEvaluator ev, unused;
    ASSERT_TRUE(ReadPracticeExercise(moved, exercise, ev));
    ASSERT_TRUE(ReadPracticeExercise(moved, student, unused));
    ev.Evaluate(&exercise, &student);
    CRecordedAttempt r;
    std::string error;
    // Recorded directly, because AnswerAndRecord would read the old path, where the file no longer
    // is.
    ASSERT_TRUE(f.coach.Record(moved, exercise, ev, 30, 1, r, error)) << error;
    EXPECT_TRUE(r.practice);
    EXPECT_EQ(r.attempt.exercise, next.exercise.id);
    // The same graded answer under a name the coach never gave out: the call succeeds, but it must
    // reset the practice flag still set in r and leave the count of attempts at 1.
    ASSERT_TRUE(f.coach.Record(f.folder.Path("elsewhere.lvq"), exercise, ev, 30, 1, r, error));
    EXPECT_FALSE(r.practice);
    int64_t count = 0;
    f.history.CountAttempts(EExerciseKind::Rhythm, count, error);
    EXPECT_EQ(count, 1);
}
