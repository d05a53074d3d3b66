// Spelled pitches for the generators: a letter on a staff step with its accidental, the
// scale of a key from its degrees, the quality of the interval between two pitches, and the
// steps a clef shows within two ledger lines.
#pragma once
#include <string>

// A pitch as it is written: the diatonic step counted from C0 (C4, middle C, is 28) and the
// alteration in semitones (-2 to 2).
struct CSpelledPitch {
    int step = 28;
    int alter = 0;
    int Midi() const;
    // "C#4", "Bb3", "Fx5" as the exercise source writes it.
    std::string Text() const;
    bool operator==(const CSpelledPitch&) const = default;
};

// The qualities of an interval between two written pitches.
enum class EIntervalQuality { Perfect, Major, Minor, Augmented, Diminished };

// The interval from a to b, whichever is higher: its number counted from 0 (0 unison,
// 1 second, ... 7 octave, 9 tenth) and its quality. An interval whose direction on the
// staff and in sound disagree (B#3 up to Cb4) counts as diminished or augmented.
struct CInterval {
    int number = 0;
    EIntervalQuality quality = EIntervalQuality::Perfect;
    int semitones = 0;  // the size, never negative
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
};
CInterval IntervalBetween(const CSpelledPitch& a, const CSpelledPitch& b);

// The three scales the generators write in.
enum class EScale { Major, NaturalMinor, HarmonicMinor };

// A key with its tonic placed on the staff: degree 0 is that tonic, 7 the octave above,
// -1 the leading tone below.
struct CScaleKey {
    int tonicStep = 28;  // the tonic's step (C0 = 0)
    int tonicAlter = 0;
    EScale scale = EScale::Major;

    // The key of a signature code (KeySignature::) and mode (KeyMode::), tonic in octave 4.
    static CScaleKey FromSignature(int signature, int mode);
    // The pitch of a degree, chroma semitones above (or below) what the scale gives; the
    // letter stays that of the degree.
    CSpelledPitch Degree(int degree, int chroma = 0) const;
    // The same key moved by whole octaves so that its tonic lies on or above lowStep.
    CScaleKey WithTonicNear(int lowStep) const;
    // The key whose tonic is this key's degree (4: the dominant, 2: the relative major of a
    // minor key), in the given scale.
    CScaleKey OnDegree(int degree, EScale scale) const;
};

// The lowest and highest step a clef (Clef::) shows with at most two ledger lines.
void StaffStepLimits(int clef, int& lowStep, int& highStep);
// The step of a clef's middle line.
int StaffMiddleStep(int clef);
