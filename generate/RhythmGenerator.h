// Rhythm dictations on a one-line percussion staff, level by level: quarters and halves,
// eighths, dotted values, sixteenths and rests, ties across the beat and the barline,
// syncopation, triplets, compound meters.
#pragma once
#include <string>

#include "generate/GenerateRandom.h"
#include "generate/GenerateSettings.h"
#include "generate/GeneratedSource.h"

bool GenerateRhythmSource(const CGenerateSettings& settings, CGenerateRandom& random,
                          CGeneratedSource& out, std::string& error);
