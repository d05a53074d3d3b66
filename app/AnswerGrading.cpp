// The grading sequence: read, lay out, evaluate.
#include "app/AnswerGrading.h"

#include "evaluate/ExerciseFile.h"

void LayOutForGrading(CMusicDoc& score) {
    score.RecalcLayoutAll();
}

bool ReadExerciseToGrade(const std::string& path, const std::vector<uint8_t>* bytes,
                         CMusicDoc& exercise, CEvaluator& options, CUnreadable& why) {
    why = CUnreadable{path, {}, {}};
    const bool read = bytes ? ReadExerciseBytes(*bytes, exercise, options, &why.error, &why.detail)
                            : ReadExerciseFile(path, exercise, options, &why.error, &why.detail);
    if (!read) return false;
    LayOutForGrading(exercise);
    return true;
}

bool ReadStateToGrade(const std::string& path, std::string& namedExercise, CMusicDoc& answer,
                      CUnreadable& why) {
    why = CUnreadable{path, {}, {}};
    if (!ReadStateFile(path, namedExercise, answer, &why.error, &why.detail)) return false;
    LayOutForGrading(answer);
    return true;
}

bool StateFitsExercise(const CMusicDoc& exercise, const CMusicDoc& answer,
                       const std::string& statePath, CUnreadable& why) {
    std::string misfit;
    if (AnswerFitsExercise(exercise, answer, &misfit)) return true;
    why = CUnreadable{statePath, kStateDoesNotFit, misfit};
    return false;
}

void EvaluateAnswer(CMusicDoc& exercise, CMusicDoc& answer, CEvaluator& evaluator) {
    evaluator.Evaluate(&exercise, &answer);
}

bool GradeStateFile(const std::string& exercisePath, const std::string& statePath,
                    CGradedState& graded, CUnreadable& why) {
    if (!ReadExerciseToGrade(exercisePath, nullptr, graded.exercise, graded.evaluator, why) ||
        !ReadStateToGrade(statePath, graded.namedExercise, graded.answer, why))
        return false;
    if (!StateFitsExercise(graded.exercise, graded.answer, statePath, why)) return false;
    EvaluateAnswer(graded.exercise, graded.answer, graded.evaluator);
    return true;
}
