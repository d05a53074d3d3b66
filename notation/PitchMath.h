// Arithmetic on steps and semitones that the generators, the rule checker and the importer share:
// the semitones of the natural letters and of the scales above their tonic, and a division and
// remainder that round toward minus infinity, so that steps and semitones below middle C fall
// into the right octave.
#pragma once

// Semitones of the natural letters C D E F G A B above C.
inline constexpr int kLetterSemitones[7] = {0, 2, 4, 5, 7, 9, 11};
// Semitones of each degree above the tonic.
inline constexpr int kMajorScale[7] = {0, 2, 4, 5, 7, 9, 11};
inline constexpr int kNaturalMinorScale[7] = {0, 2, 3, 5, 7, 8, 10};
inline constexpr int kHarmonicMinorScale[7] = {0, 2, 3, 5, 7, 8, 11};
// The major keys of the natural letters C D E F G A B on the line of fifths: sharps counted up
// from C (G 1, D 2...), flats down (F -1).
inline constexpr int kNaturalMajorFifths[7] = {0, 2, 4, -1, 1, 3, 5};

// a / b rounded down (b > 0).
constexpr int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
// a modulo b, from 0 to b - 1 (b > 0).
constexpr int Mod(int a, int b) {
    return a - b * FloorDiv(a, b);
}
// -1, 0 or 1.
constexpr int Sign(int a) {
    return a > 0 ? 1 : a < 0 ? -1 : 0;
}

// The name the checker's messages give a pitch class (0 C, 1 C#, ... 11 B): sharps for C# and
// F#, flats for the other black keys, as they are most often spelled.
inline const char* PitchClassName(int pc) {
    static const char* const kNames[12] = {"C",  "C#", "D",  "Eb", "E",  "F",
                                           "F#", "G",  "Ab", "A",  "Bb", "B"};
    return kNames[Mod(pc, 12)];
}
