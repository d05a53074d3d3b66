// The search for the pitches of one voice over a given rhythm: a bounded depth-first search
// that tries the pitches in a random order (steps first, as a singer would) and keeps the
// rules of melody writing at every note: where it begins and ends, how it leaps and recovers,
// no augmented or diminished melodic interval, the leading tone rising to the tonic, the
// chromatic neighbour and passing notes a level teaches, and any further rule the caller adds
// (the consonances of a second voice).
#pragma once
#include <functional>
#include <vector>

#include "generate/GenerateRandom.h"
#include "generate/ScaleKey.h"

// Where a note stands.
struct CVoiceSlot {
    int measure = 0;
    int onset = 0;  // ticks from the start of the measure
    int ticks = 480;
    int zone = 0;          // the key it is written in (0 the home key)
    bool cadence = false;  // in the closing measures: the leading tone must rise
    // This note closes a phrase in its zone's key: its tonic, reached from its leading tone.
    bool zoneCadence = false;
};

// A chosen note: its degree above the home tonic, its chromatic change, its pitch.
struct CVoiceChoice {
    int degree = 0;
    int chroma = 0;
    CSpelledPitch pitch;
};

struct CVoiceRules {
    // The keys the zones are written in and the degree of each zone's tonic above the home
    // tonic (zone 0: the home key, degree 0).
    std::vector<CScaleKey> zoneKeys;
    std::vector<int> zoneTonic = {0};
    int lowDegree = 0;  // the range, in degrees above the home tonic
    int highDegree = 4;
    int maxLeap = 1;                  // the largest leap (1 step, 2 third, ... 5 sixth)
    bool octaves = false;             // octave leaps too
    bool triadLeapsOnly = false;      // leaps only between notes of the tonic or dominant triad
    bool dominantTriadLeaps = false;  // ... of the dominant triad as well as the tonic's
    bool chromatic = false;           // chromatic neighbour and passing notes
    int beatTicks = 480;
    std::vector<int> startDegrees = {0, 2, 4};  // allowed first degrees, modulo 7
    std::vector<int> finalDegrees = {0};        // allowed last degrees (exact)
    // Where the note before the last may stand, counted from the last note; empty: a step
    // above or below (a bass may also rise from the dominant: {1, -1, -3}).
    std::vector<int> approach;
    int repeatWeight = 1;  // how often a note repeats the one before it
    // Further rules on the note just placed (index) with those before it.
    std::function<bool(int, const std::vector<CVoiceChoice>&)> extra;
    // A rule on the whole voice (that it shows what the level teaches).
    std::function<bool(const std::vector<CVoiceChoice>&)> complete;
    int budget = 60000;  // the most notes the search places before it gives up
};

// Fills out with one choice per slot; false when the rules leave no voice within the budget.
bool SearchVoice(const std::vector<CVoiceSlot>& slots, const CVoiceRules& rules,
                 CGenerateRandom& random, std::vector<CVoiceChoice>& out);

// Is a degree (above the home tonic) in the tonic triad of its zone?
bool InZoneTriad(const CVoiceRules& rules, int zone, int degree, int root);
