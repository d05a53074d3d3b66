// The rule families of the checker, each adding the faults it finds in a read score. The
// checker (RuleChecker.cpp) decides from the score's shape which families apply.
#pragma once
#include <string>
#include <vector>

#include "rules/CheckHarmony.h"
#include "rules/CheckScore.h"
#include "rules/RuleFault.h"

using CFaultList = std::vector<CRuleFault>;

// Two voices' notes as a fault names them: "G4/C3", the upper one first.
inline std::string NotePair(const CCheckNote& upper, const CCheckNote& lower) {
    return upper.pitch.Name() + "/" + lower.pitch.Name();
}

// Every layer that holds notes fills each of its measures exactly.
void CheckMeasureFill(const CCheckScore& score, CFaultList& faults);
// The last note of a single line is long: at least a beat, and the longest of its measure.
void CheckLastNoteLong(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults);
// The melody rules for one line in the exercise's key.
void CheckMelody(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults);
// Augmented and diminished melodic intervals of one voice (chromatic passing and neighbour
// notes, and a diminished leap that turns back by step, are allowed). With `inflection`, a
// voice may also move by a chromatic semitone on the same letter wherever it goes next (F to
// F sharp into a secondary dominant): in four-part writing that is how the altered note is
// approached without a cross relation.
void CheckMelodicIntervals(const CCheckScore& score, const CCheckVoice& voice, CFaultList& faults,
                           bool inflection = false);
// The two-part rules, the upper voice first.
void CheckTwoPart(const CCheckScore& score, int upper, int lower, CFaultList& faults);
// Parallel fifths and octaves (also by contrary motion) between two voices.
void CheckParallels(const CCheckScore& score, int upper, int lower, CFaultList& faults);
// The chorale voice-leading rules (voices 0 to 3: soprano, alto, tenor, bass).
void CheckChorale(const CCheckScore& score, CFaultList& faults);

// A symbol read in its key, with its place in the score.
struct CPlacedSymbol {
    const CCheckSymbol* symbol = nullptr;
    CReadSymbol read;
    CCheckKey keyBefore;
};
// Every symbol of the score read in the key that holds where it stands.
std::vector<CPlacedSymbol> ReadSymbols(const CCheckScore& score);
// The notes sounding at a time in every voice (null for a silent voice), in voice order.
std::vector<const CCheckNote*> SoundingAt(const CCheckScore& score, long long time);
// Compares a named chord with the notes sounding; empty when they match, else why not.
// `strict`: four voices, so the bass, the third and the seventh must be there.
std::string ChordMismatch(const CNamedChord& chord, const std::vector<const CCheckNote*>& notes,
                          bool strict);
