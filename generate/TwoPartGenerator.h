// Two-part dictations, soprano over bass on two staffs or soprano and alto on one staff with
// two layers, level by level: first species (note against note), second species (two notes
// against one, with passing dissonances on the weak beat), then a free upper part over a
// simpler bass.
#pragma once
#include <string>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/GeneratedSource.h"

bool GenerateTwoPartSource(const CGenerateSettings& settings, CGenerateRandom& random,
                           CGeneratedSource& out, std::string& error);

// The keys a two-part level writes in.
CLevelKeys TwoPartLevelKeys(int level);
