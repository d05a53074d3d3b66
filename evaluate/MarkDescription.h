// What an error mark's tooltip says: the error's name and what the exercise has at the
// marked place, e.g. "Pitch: the exercise has F♯4 here."
#pragma once
#include <string>

class CErrorMark;
class CMusicDoc;
class CNote;

// The kind's name as the marks and the legend show it: "Pitch", "Rhythm", "Root",
// "Inversion" or "Key" (empty for other kinds).
std::string MarkKindTitle(int kind);
// The spelled pitch of a note with its octave (middle C is C4), e.g. "B♭3".
std::string PitchName(const CNote& note);
// The written value of a note or rest, e.g. "a dotted quarter note", "an eighth rest".
std::string ValueName(const CNote& note);
// The tooltip of a mark against the exercise score.
std::string DescribeMark(const CErrorMark& mark, const CMusicDoc& exercise);
