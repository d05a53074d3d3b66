// CPracticeHistory: where the coach keeps what it gave out and what the student did with it.
// The program keeps it in a database file in the user's data folder (platform/); the tests
// keep it in memory. Every call reports a failure with a message the student can read and
// leaves what was stored before as it was.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "practice/PracticeRecords.h"

class CPracticeHistory {
  public:
    virtual ~CPracticeHistory() = default;

    // The state of a kind (a new kind's state when nothing is stored).
    virtual bool ReadState(EExerciseKind kind, CKindState& state, std::string& error) = 0;
    // Changes a kind's state in one step: reads it, lets `change` edit it and stores it, with
    // no other writer in between. `change` returns false to store nothing.
    virtual bool UpdateState(EExerciseKind kind, const std::function<bool(CKindState&)>& change,
                             std::string& error) = 0;

    // Stores an exercise given out (its id is set) and changes its kind's state with
    // `change` (may be empty) in the same step, with no other writer in between.
    using StateChange = std::function<void(CKindState&)>;
    virtual bool AddExercise(CIssuedExercise& exercise, const StateChange& change,
                             std::string& error) = 0;
    // The exercise given out at this full path, else the last one given out with this file
    // name (an exercise moved to another folder). found is false when neither is known.
    virtual bool FindExercise(const std::string& path, const std::string& name,
                              CIssuedExercise& exercise, bool& found, std::string& error) = 0;
    // The last exercises given out, newest last (all kinds when `kind` is null).
    virtual bool RecentExercises(int count, std::vector<CIssuedExercise>& out,
                                 std::string& error) = 0;

    // Records an attempt with the kind's state in one step: `step` gets the state before and
    // whether this is the first attempt of its exercise, and returns the state after. The
    // attempt's id and `counted` are set from what step decides.
    using StepFn = std::function<CKindState(const CKindState& before, bool first, bool& counted)>;
    virtual bool AddAttempt(CPracticeAttempt& attempt, const StepFn& step, CKindState& after,
                            std::string& error) = 0;
    // The last attempts of a kind, newest last, with their categories.
    virtual bool RecentAttempts(EExerciseKind kind, int count, std::vector<CPracticeAttempt>& out,
                                std::string& error) = 0;
    // How many attempts of a kind are stored.
    virtual bool CountAttempts(EExerciseKind kind, int64_t& count, std::string& error) = 0;
};

// A history in memory: for the tests and for a window that cannot open its file.
class CMemoryPracticeHistory : public CPracticeHistory {
  public:
    bool ReadState(EExerciseKind kind, CKindState& state, std::string& error) override;
    bool UpdateState(EExerciseKind kind, const std::function<bool(CKindState&)>& change,
                     std::string& error) override;
    bool AddExercise(CIssuedExercise& exercise, const StateChange& change,
                     std::string& error) override;
    bool FindExercise(const std::string& path, const std::string& name, CIssuedExercise& exercise,
                      bool& found, std::string& error) override;
    bool RecentExercises(int count, std::vector<CIssuedExercise>& out, std::string& error) override;
    bool AddAttempt(CPracticeAttempt& attempt, const StepFn& step, CKindState& after,
                    std::string& error) override;
    bool RecentAttempts(EExerciseKind kind, int count, std::vector<CPracticeAttempt>& out,
                        std::string& error) override;
    bool CountAttempts(EExerciseKind kind, int64_t& count, std::string& error) override;

  private:
    std::vector<CKindState> m_States;
    std::vector<CIssuedExercise> m_Exercises;
    std::vector<CPracticeAttempt> m_Attempts;
};

// A new kind's state: level 1, placement ahead.
CKindState NewKindState(EExerciseKind kind);
