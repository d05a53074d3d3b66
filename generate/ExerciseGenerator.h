// The one entry point for generated exercises of every kind: checks the settings, lets the
// kind's generator write the exercise source, and compiles it into the exercise file's bytes
// exactly as `lorvane compile` would.
#pragma once
#include <string>

#include "generate/GenerateSettings.h"

// The fewest and most measures a generated exercise may have.
inline constexpr int kMinGeneratedMeasures = 2;
inline constexpr int kMaxGeneratedMeasures = 32;

// Whether the kind takes these settings (level in range, a key and clef it writes in, a
// length it can fill); error says what is wrong.
bool CheckGenerateSettings(const CGenerateSettings& settings, std::string& error);

// Generates one exercise; false with a message when the settings are refused or no exercise
// keeps the rules (the search is bounded: it never hangs).
bool GenerateExercise(const CGenerateSettings& settings, CGeneratedExercise& out,
                      std::string& error);

// The file name of a generated exercise without its extension: kind, level, key and seed,
// "melody-L3-G-major-s42", "rhythm-L5-s7".
std::string GeneratedExerciseName(const CGenerateSettings& settings, const std::string& keyText);
// The exercise as a musician names it: kind, level and key, "Melody, level 3, G major",
// "Rhythm, level 5".
std::string GeneratedExerciseTitle(const CGenerateSettings& settings, const std::string& keyText);
