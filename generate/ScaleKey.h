// The scales the generators write in: a key's tonic placed on the staff with the pitches of
// its degrees, and the steps a clef shows within two ledger lines.
#pragma once
#include "notation/SpelledPitch.h"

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
