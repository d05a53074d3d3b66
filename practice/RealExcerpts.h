// The excerpts of the real-music library the coach can give out: those of a kind at a level,
// from every set placed on that kind's scale (a melody comes from the melodies and the bass
// lines, a two-part exercise from the two voices, a chorale from the harmony).
#pragma once
#include <string>
#include <vector>

#include "generate/GenerateSettings.h"

// The full paths of the excerpts (.lvq) of a kind at a level in the library below
// libraryRoot (the folder that holds "5 Real Music"), sorted; empty when the library or that
// level is missing, and always for rhythm, which the library has none of.
std::vector<std::string> RealExcerpts(const std::string& libraryRoot, EExerciseKind kind,
                                      int level);
