// Exercise files (".lvq": score section + options block) and exercise state
// files (".lvz": exercise path + the student's score section).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CMusicDoc;
class CEvaluator;

// Reads an exercise from bytes. On failure the score is left empty, the options
// unchanged, and the message is "Unexpected file format.".
bool ReadExerciseBytes(const std::vector<uint8_t>& bytes, CMusicDoc& score, CEvaluator& options,
                       std::string* error, std::string* detail = nullptr);
// Reads an exercise file; the message names why it could not be read.
bool ReadExerciseFile(const std::string& path, CMusicDoc& score, CEvaluator& options,
                      std::string* error, std::string* detail = nullptr);
// The bytes of an exercise file.
std::vector<uint8_t> WriteExerciseBytes(const CMusicDoc& score, const CEvaluator& options);

// Reads a state file from bytes: the exercise path and the student's score.
bool ReadStateBytes(const std::vector<uint8_t>& bytes, std::string& exercisePath, CMusicDoc& answer,
                    std::string* error, std::string* detail = nullptr);
// Reads a state file: the exercise path and the student's score.
bool ReadStateFile(const std::string& path, std::string& exercisePath, CMusicDoc& answer,
                   std::string* error, std::string* detail = nullptr);
// The bytes of a state file.
std::vector<uint8_t> WriteStateBytes(const std::string& exercisePath, const CMusicDoc& answer);
