// Exercise files (".lvq": score section + options block) and exercise state
// files (".lvz": exercise path + the student's score section).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMusicDoc;
class CEvaluator;

// The message for an exercise that holds no measure: there is nothing to write or evaluate.
inline constexpr const char* kNoMeasures = "This exercise has no measures.";

// Reads an exercise from bytes. On failure the score is left empty, the options
// unchanged, and the message is "Unexpected file format." (or kNoMeasures for an exercise
// without a single measure); detail says why.
// Bytes after the options block are not read (files of older writers may have some);
// `trailing`, when given, receives how many there were.
bool ReadExerciseBytes(const std::vector<uint8_t>& bytes, CMusicDoc& score, CEvaluator& options,
                       std::string* error, std::string* detail = nullptr,
                       size_t* trailing = nullptr);
// Reads an exercise file; the message names why it could not be read.
bool ReadExerciseFile(const std::string& path, CMusicDoc& score, CEvaluator& options,
                      std::string* error, std::string* detail = nullptr,
                      size_t* trailing = nullptr);
// The bytes of an exercise file.
std::vector<uint8_t> WriteExerciseBytes(const CMusicDoc& score, const CEvaluator& options);

// The message for a state whose answer does not have its exercise's measures: grading it would
// compare the exercise with measures that are not there.
inline constexpr const char* kStateDoesNotFit = "This exercise state does not fit its exercise.";

// True when the answer has the exercise's measures: as many, each with the exercise measure's
// staffs and length. An answer is made from its exercise this way and editing keeps it so;
// one that differs was saved for another exercise, or is damaged. `why` says where it differs.
bool AnswerFitsExercise(const CMusicDoc& exercise, const CMusicDoc& answer,
                        std::string* why = nullptr);

// Reads a state file from bytes: the exercise path and the student's score.
// Bytes after the score are not read; `trailing`, when given, receives how many there were.
bool ReadStateBytes(const std::vector<uint8_t>& bytes, std::string& exercisePath, CMusicDoc& answer,
                    std::string* error, std::string* detail = nullptr, size_t* trailing = nullptr);
// Reads a state file: the exercise path and the student's score.
bool ReadStateFile(const std::string& path, std::string& exercisePath, CMusicDoc& answer,
                   std::string* error, std::string* detail = nullptr, size_t* trailing = nullptr);

// The warning for a file read whole with bytes after its end: "PATH: N bytes after the end of
// the exercise are not read"; empty when there are none. `what` is "exercise" or "state".
std::string TrailingDataWarning(const std::string& path, size_t trailing, const char* what);
// The bytes of a state file.
std::vector<uint8_t> WriteStateBytes(const std::string& exercisePath, const CMusicDoc& answer);

// What the student reads when a file cannot be used: the program's message, and on a second
// line the file's name with the reason ("PATH: REASON"), unless the message names it already.
std::string UnreadableFileText(const std::string& message, const std::string& path,
                               const std::string& reason);
