// Pitches as they are written, and the intervals between them: the one vocabulary of spelled
// pitch that the generators and the importer's transposition share. A pitch class is a letter
// with its alteration (F#), a pitch a letter on a staff step (F#4); an interval has a number
// counted on the staff and a quality that follows from its size in semitones.
#pragma once
#include <string>

// A spelled pitch class: a letter (0 C to 6 B) and its alteration in semitones.
struct CSpelledPc {
    int letter = 0;
    int alter = 0;
    // 0 (C) to 11 (B).
    int Semitone() const;
    // The pitch class a number of letters and semitones above (below, when negative).
    CSpelledPc Transposed(int steps, int semitones) const;
    // As key names and the chorale's notes write it: "F#", "Bb", "C##".
    std::string Text() const;
    bool operator==(const CSpelledPc&) const = default;
};

// A pitch as it is written: the diatonic step counted from C0 (C4, middle C, is 28) and the
// alteration in semitones (-2 to 2).
struct CSpelledPitch {
    int step = 28;
    int alter = 0;
    int Midi() const;
    int Letter() const;  // 0 C ... 6 B
    int Octave() const;  // 4 for the octave from middle C up
    CSpelledPc Pc() const { return {Letter(), alter}; }
    // "C#4", "Bb3", "Fx5" as the exercise source writes it.
    std::string Text() const;
    // The pitch a number of steps and semitones away, on the letter the steps give, or on the
    // letter beside it when that would need more than a double sharp or flat (a written F
    // double flat a tone lower is D flat, not E triple flat). False when neither spells it.
    bool Transposed(int steps, int semitones, CSpelledPitch& out) const;
    bool operator==(const CSpelledPitch&) const = default;
};

// The MIDI number of the natural letter on a step (C0 = 0).
int NaturalMidi(int step);

// The qualities of an interval between two written pitches.
enum class EIntervalQuality { Perfect, Major, Minor, Augmented, Diminished };

// An interval, whichever way it goes: its number counted from 0 (0 unison, 1 second, ...
// 7 octave, 9 tenth), its quality and its size. An interval whose direction on the staff and
// in sound disagree (B#3 up to Cb4) counts as diminished or augmented.
struct CInterval {
    int number = 0;
    EIntervalQuality quality = EIntervalQuality::Perfect;
    int semitones = 0;  // the size, never negative
    int excess = 0;     // semitones above the major or perfect interval of its number
    // The interval of a number of steps and semitones (both as they go, the steps >= 0).
    static CInterval OfSize(int steps, int semitones);
    // The number within an octave: 0 unison or octave, 2 third, 4 fifth, 5 sixth...
    int Simple() const { return number % 7; }
    bool IsAltered() const {
        return quality == EIntervalQuality::Augmented || quality == EIntervalQuality::Diminished;
    }
    // Unison, fifth or octave (or a compound of them), perfect.
    bool IsPerfectConsonance() const {
        return quality == EIntervalQuality::Perfect && (Simple() == 0 || Simple() == 4);
    }
    // The consonances of two-part writing above a bass: perfect unisons, fifths and octaves,
    // major and minor thirds and sixths (and their compounds). Fourths are dissonant here.
    bool IsConsonance() const;
    // "perfect", "major", "minor", "augmented", "diminished"; empty for an interval altered
    // twice or more (a doubly augmented fourth), which has no name of one word.
    std::string QualityName() const;
};
CInterval IntervalBetween(const CSpelledPitch& a, const CSpelledPitch& b);
