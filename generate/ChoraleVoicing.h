// The voicing search of a chorale: every chord spelled out for soprano, alto, tenor and bass
// so that the voices keep their ranges and the rules of chorale voice leading, choosing the
// smoothest sound voicing of the whole progression at once (a shortest path through the
// chords' possible voicings).
#pragma once
#include <array>
#include <string>
#include <vector>

#include "generate/ChoraleHarmony.h"
#include "generate/GenerateRandom.h"

// Voices in the order the search and its results use.
enum EChoraleVoice { Soprano = 0, Alto = 1, Tenor = 2, Bass = 3 };

// The lowest and highest MIDI note of each voice, soprano first.
struct ChoraleRanges {
    std::array<int, 4> low = {60, 55, 48, 40};   // C4, G3, C3, E2
    std::array<int, 4> high = {79, 74, 67, 60};  // G5, D5, G4, C4
};

// One voice's note in a chord.
struct ChoraleNote {
    CSpelledPitch pitch;
    int midi = 0;  // pitch.Midi(), kept for the search's many comparisons
    int tone = 0;  // which of the chord's tones it is (0 root, 1 third, 2 fifth, 3 seventh)
};

using ChoraleVoicing = std::array<ChoraleNote, 4>;

// A note as the exercise source writes it: "F#4", "Bb3".
std::string ChoraleNoteText(const ChoraleNote& note);

// Voices the chords of a realized progression in the given ranges. The random source
// varies the choice among equally smooth voicings. False, with a message naming the chord
// where the search ran dry, when no voicing keeps every rule.
bool VoiceChorale(const std::vector<ChoraleChord>& chords, const ChoraleRanges& ranges,
                  CGenerateRandom& random, std::vector<ChoraleVoicing>& voicings,
                  std::string& error);
