// The level rule on its own: placement, moving up and down, staying, and the texts.
#include <gtest/gtest.h>

#include "generate/ExerciseKinds.h"
#include "practice/LevelRule.h"

namespace {

CKindState Placed(int level) {
    CKindState s;
    s.kind = EExerciseKind::Melody;
    s.level = level;
    s.placed = true;
    return s;
}

CKindState Feed(CKindState s, std::initializer_list<double> scores) {
    for (double score : scores) s = StepLevel(s, s.level, score, true).after;
    return s;
}

}  // namespace

TEST(LevelRule, PlacementStepsUpUntilAResultFallsBelowTheBound) {
    struct Case {
        std::vector<double> scores;
        int placedAt;  // 0: still placing
    };
    const Case cases[] = {
        {{100, 100, 40}, 2},             // passed 1 and 2, failed 3: level 2
        {{30}, 1},                       // failed at level 1: stays at 1
        {{100, 100, 100, 100, 100}, 6},  // five passed: one above the last
        {{100, 100}, 0},                 // still placing, at level 3
        {{60, 59.99}, 1},                // the bound itself passes
    };
    for (const Case& c : cases) {
        CKindState s;
        s.kind = EExerciseKind::Melody;
        for (double score : c.scores) s = StepLevel(s, s.level, score, true).after;
        EXPECT_EQ(s.placed, c.placedAt != 0) << c.scores.size();
        if (c.placedAt) {
            EXPECT_EQ(s.level, c.placedAt) << c.scores.size();
        }
    }
}

TEST(LevelRule, ThreeGoodOfFourMoveUpThreePoorOfFourMoveDown) {
    EXPECT_EQ(Feed(Placed(4), {90, 40, 95}).level, 4);
    EXPECT_EQ(Feed(Placed(4), {90, 40, 95, 88}).level, 5);
    EXPECT_EQ(Feed(Placed(4), {85, 85, 85}).level, 5);
    EXPECT_EQ(Feed(Placed(4), {40, 90, 45, 10}).level, 3);
    EXPECT_EQ(Feed(Placed(4), {50, 50, 50, 50}).level, 4);  // 50 is not under 50
    // After a change the window starts empty: one more poor result does not go down again.
    EXPECT_EQ(Feed(Placed(4), {10, 10, 10, 10}).level, 3);
    // Never beyond the ends.
    EXPECT_EQ(Feed(Placed(1), {0, 0, 0, 0, 0, 0}).level, 1);
    EXPECT_EQ(Feed(Placed(8), {100, 100, 100, 100}).level, 8);
}

TEST(LevelRule, StayKeepsTheLevelAndSaysSo) {
    CKindState s = Placed(4);
    s.stay = true;
    CLevelStep step;
    for (double score : {90, 90, 90}) step = StepLevel(s, s.level, score, true), s = step.after;
    EXPECT_EQ(s.level, 4);
    EXPECT_EQ(step.change, ELevelChange::StayOffered);
    EXPECT_NE(LevelChangeText(step).find("you chose to stay at this level"), std::string::npos);
    // Trouble still moves a staying student down.
    EXPECT_EQ(Feed(s, {10, 10, 10}).level, 3);
}

TEST(LevelRule, OtherLevelsAndRepeatedAttemptsMoveNothing) {
    const CKindState s = Placed(4);
    EXPECT_FALSE(StepLevel(s, 3, 100, true).counted);
    EXPECT_EQ(StepLevel(s, 3, 100, true).after, s);
    EXPECT_FALSE(StepLevel(s, 4, 100, false).counted);
    EXPECT_EQ(StepLevel(s, 4, 100, false).after, s);
}

TEST(LevelRule, TheSummarySaysWhatChanged) {
    CKindState s = Placed(4);
    const CLevelStep first = StepLevel(s, 4, 92, true);
    EXPECT_EQ(LevelChangeText(first),
              "Level 4 of 8 in melodies: two more like this and you move up.");
    const CLevelStep poor = StepLevel(first.after, 4, 30, true);
    EXPECT_EQ(LevelChangeText(poor),
              "Level 4 of 8 in melodies: two more at 85 % or better and you move up.");
    const CLevelStep up = StepLevel(Feed(s, {90, 90}), 4, 90, true);
    EXPECT_EQ(LevelChangeText(up), "Level 5 of 8 in melodies: you move up a level.");
    CKindState staying = s;
    staying.stay = true;
    EXPECT_EQ(LevelChangeText(StepLevel(staying, 4, 90, true)),
              "Level 4 of 8 in melodies: two more like this and you are ready for the next level "
              "(you chose to stay at this level).");
    const CLevelStep down = StepLevel(Feed(s, {10, 10}), 4, 10, true);
    EXPECT_EQ(LevelChangeText(down),
              "Level 3 of 8 in melodies: one level down, to practise it more.");
}
