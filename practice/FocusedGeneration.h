// Generated exercises that work on one category: several seeds are tried and the exercise
// with the most items of the category is kept, its title box saying what it practises
// ("Practice: sixths up").
#pragma once
#include <string>

#include "generate/GenerateSettings.h"

class CMusicDoc;

// Generates an exercise; with a focus, tries `candidates` seeds from settings.seed on (each the
// next of the one before) and keeps the one with the most items of the focus category (the
// first of those with equal counts). `chosenSeed` is the seed of the exercise kept, so that
// `lorvane generate` with it writes the same music. False with a message when no seed gives
// an exercise.
bool GenerateFocused(const CGenerateSettings& settings, const std::string& focus, int candidates,
                     CGeneratedExercise& out, uint64_t& chosenSeed, std::string& error);

// Reads an exercise file's bytes into a laid-out score; false when they cannot be read.
bool ReadGeneratedScore(const CGeneratedExercise& exercise, CMusicDoc& score);

// The largest seed the coach gives out.
inline constexpr uint64_t kMaxPracticeSeed = 999999999;
// The seed after this one (1 to kMaxPracticeSeed): a new exercise, the same for everyone who
// follows a seed.
uint64_t NextPracticeSeed(uint64_t seed);
