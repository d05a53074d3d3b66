// MusicXML's names and numbers in the model's codes: note types, clefs, keys, tuplet
// ratios, meters and the texts read as analysis symbols.
#pragma once
#include <string>

#include "source/ExerciseSource.h"

namespace MusicXmlTerms {

// Value code 1 (breve) to 9 (128th) of a <type> name; 0 for a type longer than a breve
// ("long", "maxima"); -1 for one shorter than a 128th or unknown.
int ValueOfType(const std::string& type);

// A clef in the model: its code, and whether it stands in for a clef the model lacks.
struct ClefMapping {
    int code = 0;
    bool approximate = false;
};
// The model's clef for a <clef> sign, line and octave change.
ClefMapping ClefOf(const std::string& sign, int line, int octaveChange);

// The key code of a number of fifths (-7 to 7): flats 1 to 7, sharps 11 to 17, 0 none.
int KeyCodeOfFifths(int fifths);

// A meter of one fraction: simple, or compound for 6, 9, 12 and 15 (one beat of three
// units each).
SourceMeter MeterOf(int upper, int lower);

// A tuplet of the model for a time modification (actual notes in the time of normal
// notes): its code and how many value steps shorter the notes are written (0 normally,
// 1 when a 7:4 septuplet of 16ths is written as 32nds under 8/7). False when the model
// has no such ratio.
bool TupletOf(int actual, int normal, int& code, int& valueShift);

// True when the text reads as a roman-numeral analysis symbol: optional key, alteration,
// numeral, quality sign, figures, applied numeral, and a pivot's second chord.
bool IsAnalysisText(const std::string& text);

// A roman numeral (1 to 7) in upper or lower case.
std::string RomanNumeral(int degree, bool upper);

}  // namespace MusicXmlTerms
