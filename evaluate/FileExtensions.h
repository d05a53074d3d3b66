// The extensions of the files a student works with: exercises and exercise sets (".lvq") and
// saved states (".lvz"). Both are four characters.
#pragma once
#include <cstddef>

inline constexpr char kExerciseExtension[] = ".lvq";
inline constexpr char kStateExtension[] = ".lvz";
inline constexpr size_t kLibraryExtensionLength = 4;
