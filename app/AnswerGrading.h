// Grading an answer against its exercise: each score read and laid out, then the answer
// evaluated with the exercise's options. The document's Evaluate, `lorvane evaluate`,
// `lorvane render --evaluated` and `lorvane grade` all go through these functions, so a score
// is laid out for evaluation in one place only (LayOutForGrading).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "evaluate/Evaluator.h"
#include "notation/MusicDoc.h"

// Why a file could not be read: its path, the reader's message and the reason it adds.
// After a read that succeeded, `warning` says what was doubtful about the file (bytes after
// its end, which are not read); empty when nothing was.
struct CUnreadable {
    std::string path;
    std::string error;
    std::string detail;
    std::string warning;
};

// Lays a score out as evaluation and drawing read it (measure and staff positions; the
// cursor goes to the start of its measure).
void LayOutForGrading(CMusicDoc& score);

// Reads an exercise with the evaluation options it carries into `options`, and lays it out.
// `bytes`, when given, are the exercise's contents already at hand (kept from an earlier read,
// or converted by an importer) and `path` only names it; else the file at `path` is read.
bool ReadExerciseToGrade(const std::string& path, const std::vector<uint8_t>* bytes,
                         CMusicDoc& exercise, CEvaluator& options, CUnreadable& why);

// Reads a saved state: the path of the exercise it names, and the answer, laid out.
bool ReadStateToGrade(const std::string& path, std::string& namedExercise, CMusicDoc& answer,
                      CUnreadable& why);

// True when a state's answer has its exercise's measures; otherwise false, with `why` naming
// the state and the message kStateDoesNotFit. Nothing may be graded or recorded then.
bool StateFitsExercise(const CMusicDoc& exercise, const CMusicDoc& answer,
                       const std::string& statePath, CUnreadable& why);

// Evaluates a laid-out answer against its laid-out exercise with the options the evaluator
// holds; the score, the error counts and marks are left in the evaluator.
void EvaluateAnswer(CMusicDoc& exercise, CMusicDoc& answer, CEvaluator& evaluator);

// Why an answer that has its exercise's measures still does not look like its answer: given
// notes that the exercise does not give (a state graded against another exercise of the same
// name and shape). Empty when they are the exercise's.
std::string GivenNotesMisfit(const CMusicDoc& exercise, const CMusicDoc& answer);

// A state and the exercise it was graded against.
struct CGradedState {
    CMusicDoc exercise;
    CMusicDoc answer;
    CEvaluator evaluator;               // the exercise's options and the result
    std::string namedExercise;          // the exercise path the state names
    std::vector<std::string> warnings;  // about the two files read (see CUnreadable::warning)
};

// The whole sequence for an exercise file and a state file: the exercise read first, then the
// state, both laid out, then the answer evaluated. False, with the file that failed and why,
// when either cannot be read or the state does not fit the exercise.
bool GradeStateFile(const std::string& exercisePath, const std::string& statePath,
                    CGradedState& graded, CUnreadable& why);
