// The grading sequence: read, lay out, evaluate.
#include "app/AnswerGrading.h"

#include <algorithm>
#include <tuple>

#include "evaluate/ExerciseFile.h"
#include "notation/Measure.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"

// Both readers below call this only after a successful read. EvaluateAnswer does no layout itself,
// so a score obtained any other way must pass through here first.
void LayOutForGrading(CMusicDoc& score) {
    score.RecalcLayoutAll();
}

bool ReadExerciseToGrade(const std::string& path, const std::vector<uint8_t>* bytes,
                         CMusicDoc& exercise, CEvaluator& options, CUnreadable& why) {
    // Starting afresh drops the error or warning of an earlier read, since callers reuse one
    // CUnreadable for several files.
    why = CUnreadable{path, {}, {}, {}};
    size_t trailing = 0;
    // The pointer alone decides the source: a non-null but empty vector is still parsed as the
    // exercise, and the file is not opened.
    const bool read =
        bytes ? ReadExerciseBytes(*bytes, exercise, options, &why.error, &why.detail, &trailing)
              : ReadExerciseFile(path, exercise, options, &why.error, &why.detail, &trailing);
    if (!read) return false;
    why.warning = TrailingDataWarning(path, trailing, "exercise");
    LayOutForGrading(exercise);
    return true;
}

bool ReadStateToGrade(const std::string& path, std::string& namedExercise, CMusicDoc& answer,
                      CUnreadable& why) {
    why = CUnreadable{path, {}, {}, {}};
    size_t trailing = 0;
    if (!ReadStateFile(path, namedExercise, answer, &why.error, &why.detail, &trailing))
        return false;
    why.warning = TrailingDataWarning(path, trailing, "state");
    LayOutForGrading(answer);
    return true;
}

namespace {
// The given notes of a layer, by time and pitch.
std::vector<std::tuple<int, int, int>> GivenNotes(const CNoteTrack* layer) {
    std::vector<std::tuple<int, int, int>> notes;
    // A missing layer therefore compares equal to one without locked notes.
    if (!layer) return notes;
    for (const CNote* n : layer->ElementsAs<CNote>())
        if (n->m_bLocked) notes.emplace_back(n->m_nAbsTime, n->m_nPos, n->m_nMidiVal);
    // Sorting makes the comparison independent of storage order: (480, 3, 64), (0, 5, 67) becomes
    // (0, 5, 67), (480, 3, 64). Duplicates stay, so a note given twice differs from one given
    // once.
    std::sort(notes.begin(), notes.end());
    return notes;
}
}  // namespace

std::string GivenNotesMisfit(const CMusicDoc& exercise, const CMusicDoc& answer) {
    const int measures = std::min(exercise.GetMeasureCount(), answer.GetMeasureCount());
    for (int m = 0; m < measures; ++m) {
        const CMeasure* em = exercise.GetMeasure(m);
        const CMeasure* am = answer.GetMeasure(m);
        // Measures that cannot be paired staff by staff are passed over, so an empty result speaks
        // only for the staves compared.
        if (!em || !am || em->GetSize() != am->GetSize()) continue;
        for (int s = 0; s < em->GetSize(); ++s) {
            const CStaff* es = em->GetStaff(s);
            const CStaff* as = am->GetStaff(s);
            if (!es || !as) continue;
            // The first difference ends the search. Indexes count from 0 but the message from 1: m
            // = 0, s = 1 reads "measure 1, staff 2".
            for (int layer = 0; layer < 2; ++layer)
                if (GivenNotes(es->GetLayer(layer)) != GivenNotes(as->GetLayer(layer)))
                    return "the given notes of measure " + std::to_string(m + 1) + ", staff " +
                           std::to_string(s + 1) + " are not the exercise's";
        }
    }
    return {};
}

bool StateFitsExercise(const CMusicDoc& exercise, const CMusicDoc& answer,
                       const std::string& statePath, CUnreadable& why) {
    std::string misfit;
    if (AnswerFitsExercise(exercise, answer, &misfit)) return true;
    // On a misfit this replaces the whole record, including any warning from the read; on success
    // `why` is left untouched.
    why = CUnreadable{statePath, kStateDoesNotFit, misfit, {}};
    return false;
}

void EvaluateAnswer(CMusicDoc& exercise, CMusicDoc& answer, CEvaluator& evaluator) {
    evaluator.Evaluate(&exercise, &answer);
}

bool GradeStateFile(const std::string& exercisePath, const std::string& statePath,
                    CGradedState& graded, CUnreadable& why) {
    graded.warnings.clear();
    if (!ReadExerciseToGrade(exercisePath, nullptr, graded.exercise, graded.evaluator, why))
        return false;
    // The exercise's warning must be saved now, because ReadStateToGrade resets `why`.
    if (!why.warning.empty()) graded.warnings.push_back(why.warning);
    if (!ReadStateToGrade(statePath, graded.namedExercise, graded.answer, why)) return false;
    if (!why.warning.empty()) graded.warnings.push_back(why.warning);
    if (!StateFitsExercise(graded.exercise, graded.answer, statePath, why)) return false;
    // The evaluator already holds the options that ReadExerciseToGrade loaded from the exercise.
    EvaluateAnswer(graded.exercise, graded.answer, graded.evaluator);
    return true;
}
