/*
 * Generates exercises from a chain of seeds, reads each back into a score, counts its items of the
 * focus category and keeps the one with the highest count. The kept exercise then has the focus
 * written into its source text and is compiled again, so its bytes match the changed source.
 * Without a focus, or with fewer than two candidates, one generation at the given seed is the
 * whole job.
 */
#include "practice/FocusedGeneration.h"

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "generate/ExerciseGenerator.h"
#include "notation/MusicDoc.h"
#include "practice/ErrorCategories.h"
#include "source/ExerciseCompiler.h"

// The product wraps modulo 2^64, and the remainder plus one can't be 0, which CKindState keeps for
// "none yet": seed 0 gives 331658450.
uint64_t NextPracticeSeed(uint64_t seed) {
    // One step of a linear congruential generator, brought to nine digits at most: seeds as
    // the practice dialog offers them, short in file names and easy to type.
    return (seed * 6364136223846793005ull + 1442695040888963407ull) % kMaxPracticeSeed + 1;
}

bool ReadGeneratedScore(const CGeneratedExercise& exercise, CMusicDoc& score) {
    CEvaluator options;
    std::string error, detail;
    if (!ReadExerciseBytes(exercise.bytes, score, options, &error, &detail)) return false;
    score.RecalcLayoutAll();
    return true;
}

namespace {

// The source with the focus said first in its text block, compiled again.
bool SayFocus(CGeneratedExercise& exercise, const std::string& focus, std::string& error) {
    const std::string marker = " text \"";
    const size_t at = exercise.source.find(marker);
    if (at == std::string::npos) return true;
    exercise.source.insert(at + marker.size(), "Practice: " + FocusPhrase(focus) + ". ");
    CompileResult compiled =
        CExerciseCompiler::CompileText(exercise.source, exercise.name + ".lvs");
    if (!compiled.ok) {
        error = "The focused exercise does not compile: " + (compiled.errors.empty()
                                                                 ? std::string("unknown error")
                                                                 : compiled.errors.front().Text());
        return false;
    }
    exercise.bytes = std::move(compiled.bytes);
    return true;
}

}  // namespace

bool GenerateFocused(const CGenerateSettings& settings, const std::string& focus, int candidates,
                     CGeneratedExercise& out, uint64_t& chosenSeed, std::string& error) {
    if (focus.empty() || candidates <= 1) {
        chosenSeed = settings.seed;
        return GenerateExercise(settings, out, error);
    }
    CGenerateSettings trial = settings;
    int bestCount = -1;
    std::string lastError;
    // The step in the loop header also runs after a continue, so a seed that fails still leads on
    // to the next.
    for (int i = 0; i < candidates; ++i, trial.seed = NextPracticeSeed(trial.seed)) {
        CGeneratedExercise candidate;
        if (!GenerateExercise(trial, candidate, lastError)) continue;
        CMusicDoc score;
        if (!ReadGeneratedScore(candidate, score)) continue;
        const int count = CountCategoryItems(settings.kind, score, focus);
        // Strictly greater keeps the earliest of equal counts, and starting from -1 lets an
        // exercise with no focus items win when nothing better turns up.
        if (count > bestCount) {
            bestCount = count;
            out = std::move(candidate);
            chosenSeed = trial.seed;
        }
    }
    if (bestCount < 0) {
        error = lastError.empty() ? "No exercise could be generated." : lastError;
        return false;
    }
    return SayFocus(out, focus, error);
}
