// Four-part chorale dictations: a harmonic phrase built from a tonic, predominant, dominant,
// tonic grammar, voiced for soprano, alto, tenor and bass under the rules of chorale voice
// leading, with its roman-numeral analysis as the exercise's harmony symbols.
#pragma once
#include <string>

#include "generate/GenerateSettings.h"

// Fills `out` with a chorale for the settings: its name ("chorale-L<level>-<key>-<seed>"),
// its exercise source and the compiled exercise file. The result depends on the settings
// alone. False, with a message in `error` and `out` left empty, when the settings ask for
// something the level does not offer or when the bounded search finds no sound voicing.
bool GenerateChorale(const CGenerateSettings& settings, CGeneratedExercise& out,
                     std::string& error);
