// Simulated students for the coach's tests: each takes the exercise the coach wrote, answers it
// (perfectly, with nothing written, or missing the notes of one category), and has the coach
// grade and record it as the window does.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "practice/Coach.h"
#include "practice/ErrorCategories.h"
#include "tests/source/CompilerTestUtil.h"

// How a simulated student answers an exercise.
enum class EAnswer { Perfect, Nothing };

// Reads an exercise file into a laid-out score and its options.
inline bool ReadPracticeExercise(const std::string& path, CMusicDoc& score, CEvaluator& options) {
    std::string error, detail;
    if (!ReadExerciseFile(path, score, options, &error, &detail)) return false;
    score.RecalcLayoutAll();
    return true;
}

// Answers the coach's exercise and records it; `miss` says which items the student gets wrong
// (their notes a step higher) in an otherwise perfect answer. Returns the recorded attempt.
inline CRecordedAttempt AnswerAndRecord(CCoach& coach, const CNextExercise& next, EAnswer how,
                                        const std::string& missCategory = {}) {
    CMusicDoc exercise, student;
    CEvaluator evaluator, unused;
    CRecordedAttempt recorded;
    EXPECT_TRUE(ReadPracticeExercise(next.exercise.path, exercise, evaluator));
    if (how == EAnswer::Perfect) {
        EXPECT_TRUE(ReadPracticeExercise(next.exercise.path, student, unused));
        if (!missCategory.empty()) {
            for (const CCategorizedItem& item : CategorizeExercise(next.exercise.kind, exercise)) {
                if (std::find(item.categories.begin(), item.categories.end(), missCategory) ==
                        item.categories.end() ||
                    item.staff < 0)
                    continue;
                CNoteTrack* layer =
                    student.GetMeasure(item.measure)->GetStaff(item.staff)->GetLayer(item.layer);
                for (CNote* n : layer->ElementsAs<CNote>())
                    if (n->m_nAbsTime == item.time && !n->IsRest()) {
                        n->m_nMidiVal = static_cast<uint8_t>(n->m_nMidiVal + 2);
                        n->m_nPos = static_cast<int16_t>(n->m_nPos - 1);
                    }
            }
        }
        evaluator.Evaluate(&exercise, &student);
    } else {
        std::unique_ptr<CMusicDoc> empty = exercise.MakeAnswerScore(nullptr);
        empty->RecalcLayoutAll();
        evaluator.Evaluate(&exercise, empty.get());
    }
    std::string error;
    EXPECT_TRUE(coach.Record(next.exercise.path, exercise, evaluator, 60, 2, recorded, error))
        << error;
    EXPECT_TRUE(recorded.practice);
    return recorded;
}

// A coach over a history in memory, writing into a temporary folder, with a fixed first seed.
struct CCoachFixture {
    CTempFolder folder;
    CMemoryPracticeHistory history;
    CCoach coach{history, folder.Path("Practice")};
    CCoachFixture() {
        coach.m_nFirstSeed = 12345;
        coach.m_nNow = 1800000000;
    }
    CNextExercise Next(EExerciseKind kind) {
        CNextExercise next;
        std::string error;
        EXPECT_TRUE(coach.Next(kind, next, error)) << error;
        return next;
    }
    CKindState State(EExerciseKind kind) {
        CKindState s;
        std::string error;
        history.ReadState(kind, s, error);
        return s;
    }
};
