// The rule that finds and follows a student's level in each kind. Every number of the rule is
// in the one table kLevelRule (docs/coach.md explains it). A result moves the level by one
// step at most.
#pragma once
#include <string>

#include "practice/PracticeRecords.h"

struct CLevelRuleTable {
    // Placement: exercises step up one level while the result is at least placementPass; the
    // placement ends at the first result below it (one level lower) or after placementMost
    // exercises.
    double placementPass = 60;
    int placementMost = 5;
    // At the level: of the last `window` results, `upCount` at upScore or more move up one
    // level (unless the student stays), `downCount` below downScore move down one.
    int window = 4;
    int upCount = 3;
    double upScore = 85;
    int downCount = 3;
    double downScore = 50;
    // Weak spots: counted over the last weakExercises attempts of a kind; weakShown shown.
    int weakExercises = 20;
    int weakShown = 3;
    // A category needs this many items over those attempts to count as a weak spot.
    int weakLeastSeen = 1;
    // Every focusEvery-th exercise of a kind works on its weakest spot.
    int focusEvery = 3;
    // Focused generation tries this many seeds and keeps the one with most focus items.
    int focusCandidates = 8;
    // Where the library has excerpts at the level, every realEvery-th exercise is one, never
    // an excerpt given within the last realRepeatGap exercises.
    int realEvery = 3;
    int realRepeatGap = 20;
};
inline constexpr CLevelRuleTable kLevelRule{};

enum class ELevelChange {
    None,
    PlacementUp,  // the placement goes on one level higher
    Placed,       // the placement is over: the level it found
    Up,           // moved up a level
    StayOffered,  // ready for the next level, but "Stay at this level" is on
    Down,         // moved down a level
};

struct CLevelStep {
    CKindState after;
    ELevelChange change = ELevelChange::None;
    bool counted = false;  // the result counted for the level
};

// The state after one result. `level` is the level the exercise was given at; `first` whether
// it is the first evaluation of that exercise. A result at another level than the current one,
// or a second evaluation of an exercise, is kept in the history but moves nothing.
CLevelStep StepLevel(const CKindState& before, int level, double score, bool first);

// What changed, as the summary says it: "Level 4 of 8 in melodies: two more like this and you
// move up."
std::string LevelChangeText(const CLevelStep& step);
// Where the student stands in a kind, for the practice page and the status: "Level 4 of 8",
// "Placement, level 2".
std::string LevelText(const CKindState& state);
// How many more results at upScore or better move the student up (0 when none can: at the top).
int ResultsToMoveUp(const CKindState& state);
