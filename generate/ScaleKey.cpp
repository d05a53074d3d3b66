/*
 * Turns a key signature into a scale placed on staff steps and spells each scale degree as a step
 * plus an alteration. The key object holds only tonic and scale, so pitches are computed on
 * demand, and shifted or related keys are returned as new values. Separate helpers give the steps
 * that fit on a clef.
 */
#include "generate/ScaleKey.h"

#include "notation/Clef.h"
#include "notation/Key.h"
#include "notation/PitchMath.h"

namespace {

const int* ScaleSemitones(EScale scale) {
    switch (scale) {
        case EScale::Major:
            return kMajorScale;
        case EScale::NaturalMinor:
            return kNaturalMinorScale;
        case EScale::HarmonicMinor:
            return kHarmonicMinorScale;
    }
    return kMajorScale;
}

}  // namespace

// The tonic is found on the circle of fifths, where seven fifths further raise the same letter by
// one semitone. B flat major lies at -2 and B natural major at 5, so the difference -7 gives
// letter B with alteration -1.
CScaleKey CScaleKey::FromSignature(int signature, int mode) {
    int fifths = 0;
    if (KeySignature::IsFlat(signature))
        fifths = -signature;
    else if (KeySignature::IsSharp(signature))
        fifths = signature - KeySignature::SharpOffset;
    const bool minor = mode == KeyMode::Minor;
    // The tonic of a minor key is that of the major key three fifths further sharp.
    const int tonicFifths = minor ? fifths + 3 : fifths;
    CScaleKey key;
    key.scale = minor ? EScale::HarmonicMinor : EScale::Major;
    for (int letter = 0; letter < 7; ++letter) {
        const int diff = tonicFifths - kNaturalMajorFifths[letter];
        if (diff % 7 != 0) continue;
        key.tonicStep = 28 + letter;
        key.tonicAlter = diff / 7;
        break;
    }
    return key;
}

CSpelledPitch CScaleKey::Degree(int degree, int chroma) const {
    CSpelledPitch p;
    p.step = tonicStep + degree;
    const int tonicMidi = NaturalMidi(tonicStep) + tonicAlter;
    // FloorDiv and Mod keep degrees below the tonic in order: in C major with its tonic at C4,
    // degree -1 gives 60 - 12 + 11 = 59, which is B3.
    const int midi =
        tonicMidi + 12 * FloorDiv(degree, 7) + ScaleSemitones(scale)[Mod(degree, 7)] + chroma;
    p.alter = midi - NaturalMidi(p.step);
    return p;
}

// The tonic ends between lowStep and lowStep + 6. Moving by seven steps keeps the letter, so
// tonicAlter stays valid.
CScaleKey CScaleKey::WithTonicNear(int lowStep) const {
    CScaleKey key = *this;
    while (key.tonicStep < lowStep) key.tonicStep += 7;
    while (key.tonicStep - 7 >= lowStep) key.tonicStep -= 7;
    return key;
}

CScaleKey CScaleKey::OnDegree(int degree, EScale newScale) const {
    const CSpelledPitch tonic = Degree(degree);
    CScaleKey key;
    key.tonicStep = tonic.step;
    key.tonicAlter = tonic.alter;
    key.scale = newScale;
    return key;
}

int StaffMiddleStep(int clef) {
    switch (clef) {
        case Clef::Bass:
            return 22;  // D3
        case Clef::Alto:
            return 28;  // C4
        default:
            return 34;  // B4
    }
}

void StaffStepLimits(int clef, int& lowStep, int& highStep) {
    // Four steps from the middle line to the outer lines, four more to the second ledger line.
    const int middle = StaffMiddleStep(clef);
    lowStep = middle - 8;
    highStep = middle + 8;
}
