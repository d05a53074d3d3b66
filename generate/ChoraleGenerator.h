// Four-part chorale dictations: a harmonic phrase built from a tonic, predominant, dominant,
// tonic grammar, voiced for soprano, alto, tenor and bass under the rules of chorale voice
// leading, with its roman-numeral analysis as the exercise's harmony symbols.
#pragma once
#include <string>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/GeneratedSource.h"

// Writes the source of a chorale for settings the settings check has accepted. False with a
// message when the level modulates in too few measures or the bounded search finds no sound
// voicing.
bool GenerateChoraleSource(const CGenerateSettings& settings, CGenerateRandom& random,
                           CGeneratedSource& out, std::string& error);

// The keys a chorale level writes in.
CLevelKeys ChoraleLevelKeys(int level);
