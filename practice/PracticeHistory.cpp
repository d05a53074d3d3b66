/*
 * Keeps the practice records in three vectors, searched linearly and, for exercises and attempts,
 * kept in the order they were added. AddExercise and AddAttempt store their record first and then
 * pass through UpdateState, which writes the kind's state back. Lookups that want the latest entry
 * walk from the end. The calls here return true and leave the error text untouched.
 */
#include "practice/PracticeHistory.h"

#include <algorithm>

CKindState NewKindState(EExerciseKind kind) {
    CKindState s;
    s.kind = kind;
    return s;
}

// A kind with nothing stored gets a fresh state, which isn't added to m_States until UpdateState
// stores it.
bool CMemoryPracticeHistory::ReadState(EExerciseKind kind, CKindState& state, std::string&) {
    for (const CKindState& s : m_States)
        if (s.kind == kind) {
            state = s;
            return true;
        }
    state = NewKindState(kind);
    return true;
}

bool CMemoryPracticeHistory::UpdateState(EExerciseKind kind,
                                         const std::function<bool(CKindState&)>& change,
                                         std::string& error) {
    CKindState s;
    ReadState(kind, s, error);
    if (!change(s)) return true;
    for (CKindState& stored : m_States)
        if (stored.kind == kind) {
            stored = s;
            return true;
        }
    m_States.push_back(s);
    return true;
}

bool CMemoryPracticeHistory::AddExercise(CIssuedExercise& exercise, const StateChange& change,
                                         std::string& error) {
    // Ids count from 1 and nothing is removed, so they stay unique and 0 remains free for an
    // unknown exercise.
    exercise.id = static_cast<int64_t>(m_Exercises.size()) + 1;
    m_Exercises.push_back(exercise);
    if (!change) return true;
    return UpdateState(
        exercise.kind,
        [&change](CKindState& s) {
            change(s);
            return true;
        },
        error);
}

bool CMemoryPracticeHistory::FindExercise(const std::string& path, const std::string& name,
                                          CIssuedExercise& exercise, bool& found, std::string&) {
    found = false;
    // The path is tried over the whole list before any name, so an older exact path wins over a
    // newer exercise with the same name.
    for (auto it = m_Exercises.rbegin(); it != m_Exercises.rend(); ++it)
        if (it->path == path) {
            exercise = *it;
            found = true;
            return true;
        }
    for (auto it = m_Exercises.rbegin(); it != m_Exercises.rend(); ++it)
        if (!name.empty() && it->name == name) {
            exercise = *it;
            found = true;
            return true;
        }
    return true;
}

bool CMemoryPracticeHistory::RecentExercises(int count, std::vector<CIssuedExercise>& out,
                                             std::string&) {
    // A negative count becomes 0 before the cast, which would otherwise turn it into a huge size
    // and return everything.
    const size_t n = std::min(m_Exercises.size(), static_cast<size_t>(std::max(0, count)));
    out.assign(m_Exercises.end() - static_cast<std::ptrdiff_t>(n), m_Exercises.end());
    return true;
}

bool CMemoryPracticeHistory::AddAttempt(CPracticeAttempt& attempt, const StepFn& step,
                                        CKindState& after, std::string& error) {
    CKindState before;
    ReadState(attempt.kind, before, error);
    // This has to be worked out before the attempt is stored, or it would find itself. Exercise 0
    // passes as first, as it can't be matched to an earlier attempt.
    const bool first =
        attempt.exercise == 0 ||
        std::none_of(m_Attempts.begin(), m_Attempts.end(), [&attempt](const CPracticeAttempt& a) {
            return a.exercise == attempt.exercise;
        });
    bool counted = false;
    after = step(before, first, counted);
    attempt.counted = counted;
    attempt.id = static_cast<int64_t>(m_Attempts.size()) + 1;
    m_Attempts.push_back(attempt);
    return UpdateState(
        attempt.kind,
        [&after](CKindState& s) {
            s = after;
            return true;
        },
        error);
}

bool CMemoryPracticeHistory::RecentAttempts(EExerciseKind kind, int count,
                                            std::vector<CPracticeAttempt>& out, std::string&) {
    out.clear();
    for (auto it = m_Attempts.rbegin();
         it != m_Attempts.rend() && static_cast<int>(out.size()) < count; ++it)
        if (it->kind == kind) out.push_back(*it);
    // Collected newest first to stop at count, then turned to oldest first.
    std::reverse(out.begin(), out.end());
    return true;
}

bool CMemoryPracticeHistory::CountAttempts(EExerciseKind kind, int64_t& count, std::string&) {
    count = std::count_if(m_Attempts.begin(), m_Attempts.end(),
                          [kind](const CPracticeAttempt& a) { return a.kind == kind; });
    return true;
}
