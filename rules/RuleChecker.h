// The music-rule checker: reads any exercise (a generated one, one of the library's, a
// teacher's own) and lists the faults it finds against the rules of melody writing, two-part
// counterpoint and four-part chorale voice leading, and whether each harmony symbol names the
// notes under it.
//
// Which rules apply follows from the exercise's shape:
//   - no pitched notes, or every note on one pitch (a rhythm exercise): only the measures
//     are checked (full measures);
//   - one voice (one staff, one layer): melody rules;
//   - two voices (one staff with two layers, or two staffs of one layer each): two-part rules
//     and the melody rules that hold for the upper voice of a two-part exercise;
//   - four voices on two staffs (two layers each; soprano, alto above, tenor, bass below):
//     chorale voice leading, and the harmony symbols against the chords under them.
// Any other shape gets only the shape-free rules (full measures, harmony symbols).
#pragma once
#include <string>
#include <vector>

#include "notation/MusicDoc.h"
#include "rules/RuleFault.h"

// Checks an exercise read from its file (see the shapes above). Never throws on odd input: a
// score the checker cannot read as any shape gets only the shape-free checks.
std::vector<CRuleFault> CheckExercise(const CMusicDoc& exercise);

// How one harmony symbol stands against the notes under it.
struct CSymbolCheck {
    int measure = 0;  // as CRuleFault numbers it
    int beat = 1;
    std::string symbol;  // the text as written
    bool read = false;   // false: the checker does not read this text as a chord (It6, N6...)
    bool matches = false;
    std::string chord;   // the chord read, as pitch names ("G B D"), when read
    std::string notes;   // the notes sounding at the symbol, lowest first ("G2 D3 B3 G4")
    std::string reason;  // why it does not match; empty when it does
};

// Every harmony symbol of the exercise in order, read in the key that holds there (the
// exercise's key, changed by a key prefix or the second key of a pivot) and compared with
// the notes sounding when it starts.
std::vector<CSymbolCheck> CheckHarmonySymbols(const CMusicDoc& exercise);
