// The harmonic plan of a chorale: its rhythm of chords measure by measure and the chords
// themselves, drawn from a tonic, predominant, dominant, tonic grammar. Every phrase starts on
// the tonic and ends in a cadence: an authentic one at the end, a half (or deceptive) one
// between phrases. A modulating chorale reaches its second key through a pivot chord in its
// last phrase.
#pragma once
#include <string>
#include <vector>

#include "generate/ChoraleHarmony.h"
#include "generate/ChoraleLevels.h"
#include "generate/GenerateRandom.h"

// The frame a progression fills.
struct ChoraleFrame {
    std::vector<ChoraleKey> keys;  // the home key and, when the chorale modulates, the new one
    int beatsPerMeasure = 4;       // quarter-note beats: 4/4 or 3/4
    int measures = 4;
};

// Fills `chords` with a progression for the level within the frame, realized in its keys
// (tones and symbols). False, with a message, when no progression fits the frame.
bool BuildChoraleProgression(const ChoraleLevel& level, const ChoraleFrame& frame,
                             CGenerateRandom& random, std::vector<ChoraleChord>& chords,
                             std::string& error);
