// Melodic dictations in the treble, bass or alto clef, level by level: steps on the first
// five degrees, steps through the scale, leaps in the tonic triad, leaps up to a sixth,
// octave leaps, minor keys with the raised leading tone, chromatic neighbour and passing
// notes, modulation to the dominant or the relative major and back.
#pragma once
#include <string>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/GeneratedSource.h"

bool GenerateMelodySource(const CGenerateSettings& settings, CGenerateRandom& random,
                          CGeneratedSource& out, std::string& error);

// The keys a melody level writes in.
CLevelKeys MelodyLevelKeys(int level);
