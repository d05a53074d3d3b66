// What the practice history keeps: the exercises the coach gave out, every evaluated attempt
// with the categories of its items, and the coach's state of each kind (its level, the
// placement, "Stay at this level" and the last results at the level).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "generate/GenerateSettings.h"

// How often a category of item occurred in one exercise and how often it was missed.
struct CCategoryCount {
    std::string category;  // "6th up", "leading tone", "triplet", "bass", "V65"
    int seen = 0;
    int missed = 0;
    bool operator==(const CCategoryCount&) const = default;
};

// An exercise the coach wrote into the practice folder.
struct CIssuedExercise {
    int64_t id = 0;    // given by the history
    std::string path;  // the exercise file's full path
    std::string name;  // its file name, to find it again after it was moved
    EExerciseKind kind = EExerciseKind::Melody;
    int level = 1;
    std::string source;      // "seed 123" for a generated exercise, else the library excerpt's path
    bool real = false;       // from the library of real music
    std::string focus;       // the category it puts in more often; empty: none
    bool placement = false;  // given during the placement
    int64_t issued = 0;      // seconds since 1970
};

// One evaluation of a practice exercise.
struct CPracticeAttempt {
    int64_t id = 0;        // given by the history
    int64_t exercise = 0;  // the issued exercise's id; 0 when unknown
    EExerciseKind kind = EExerciseKind::Melody;
    int level = 1;
    std::string source;
    double score = 0;
    int64_t date = 0;     // seconds since 1970
    int64_t seconds = 0;  // time spent on it
    int hearings = 0;     // plays of the exercise and hints used
    std::vector<CCategoryCount> categories;
    bool counted = false;  // set by the history: the first attempt of its exercise, at the level
};

// The coach's state of one kind.
struct CKindState {
    EExerciseKind kind = EExerciseKind::Melody;
    int level = 1;
    bool placed = false;         // the placement is over (done or skipped)
    int placementDone = 0;       // placement exercises evaluated
    bool stay = false;           // "Stay at this level"
    std::vector<double> recent;  // the last results at the current level, oldest first
    int64_t issued = 0;          // exercises given out of this kind
    uint64_t seed = 0;           // the seed of the last generated one (0: none yet)
    bool operator==(const CKindState&) const = default;
};
