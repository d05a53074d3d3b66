// CCoach: the practice that follows a student. It gives out the next exercise of a kind at the
// student's level (during the placement, a level higher after each passed one), asks the
// generator to work on his weakest spot in every few exercises, mixes in excerpts of the
// library of real music at his level, records every evaluation of
// an exercise it gave out, and moves the level by the rule of LevelRule.h. The window and
// `lorvane practice` / `lorvane evaluate` share it and the history it keeps.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "practice/LevelRule.h"
#include "practice/PracticeHistory.h"
#include "practice/WeakSpots.h"

class CEvaluator;
class CMusicDoc;

// The exercise the coach gave out and where it wrote it.
struct CNextExercise {
    CIssuedExercise exercise;
    std::string sourcePath;  // the exercise's source beside it (.lvs)
};

// What recording an evaluation did.
struct CRecordedAttempt {
    bool practice = false;  // the exercise is one the coach gave out
    CPracticeAttempt attempt;
    CLevelStep step;
    std::string text;  // what changed, for the summary
};

// A kind as the practice page and `lorvane practice status` show it.
struct CKindStatus {
    CKindState state;
    int64_t attempts = 0;
    std::vector<double> lastScores;  // oldest first
    std::vector<CWeakSpot> weakSpots;
};

class CCoach {
  public:
    // The history is not owned; exercises are written into practiceFolder (made when missing).
    CCoach(CPracticeHistory& history, std::string practiceFolder);

    // Writes the next exercise of a kind and records it as given out.
    bool Next(EExerciseKind kind, CNextExercise& out, std::string& error);
    // Records an exercise the student generated himself (with his own settings) as given out,
    // so that its evaluations are kept and counted for the weak spots; it counts for the level
    // only when it is at the current level.
    bool AddOwnExercise(const CGenerateSettings& settings, const std::string& path,
                        std::string& error);
    // The kind of the last exercise given out; false when none was.
    bool LastKind(EExerciseKind& kind, std::string& error);

    // Records an evaluation when the exercise at this path is one the coach gave out (found by
    // its path, else by its file name): its categories are counted from the evaluated answer.
    // out.practice is false, and nothing is stored, for any other exercise.
    bool Record(const std::string& exercisePath, const CMusicDoc& exercise,
                const CEvaluator& results, int64_t seconds, int hearings, CRecordedAttempt& out,
                std::string& error);

    // "Stay at this level" for a kind.
    bool SetStay(EExerciseKind kind, bool stay, std::string& error);
    // Ends a kind's placement before it started: the student begins at level 1.
    bool SkipPlacement(EExerciseKind kind, std::string& error);

    // Every kind's level, attempts, last results (at most `lastCount`) and weak spots.
    bool Status(int lastCount, std::vector<CKindStatus>& out, std::string& error);
    // The weakest categories of a kind over its last attempts.
    bool WeakSpots(EExerciseKind kind, std::vector<CWeakSpot>& out, std::string& error);

    // The seed of a kind's first exercise when the history has none (tests fix it).
    uint64_t m_nFirstSeed = 0;
    // The clock (seconds since 1970; tests fix it); 0: the system's.
    int64_t m_nNow = 0;
    // The exercise library's root (the folder that holds "5 Real Music"): its excerpts are
    // mixed in with generated exercises. Empty: generated ones only.
    std::string m_LibraryRoot;

  private:
    int64_t Now() const;
    // The focus of the next exercise of a kind: its weakest spot in every focusEvery-th one.
    std::string ChooseFocus(const CKindState& state, std::string& error);
    // The library excerpt the next exercise of a kind is taken from; empty when it is to be
    // generated. `seed` picks among the excerpts not given out lately.
    std::string ChooseReal(const CKindState& state, uint64_t seed, std::string& error);
    // Records a library excerpt as given out (it stays where it is: the library's source
    // beside it).
    bool GiveReal(const CKindState& state, const std::string& path, CNextExercise& out,
                  std::string& error);

    CPracticeHistory& m_History;
    std::string m_Folder;
};
