/*
 * Spells keys and chords by letter and alteration, so that enharmonic notes stay distinct, and
 * writes them out as text. A key comes from a signature or from another key by stacking fifths;
 * scale degrees are spelled from its tonic, and chord tones are stacked in thirds on those
 * degrees. RealizeChord ties this together: it reads the plan fields of a chord and fills in its
 * tones, leading tone and symbol, so those fields and the key list must be set before it runs.
 */
#include "generate/ChoraleHarmony.h"

#include "notation/Key.h"
#include "notation/PitchMath.h"
#include "notation/SpelledPitch.h"

namespace {

constexpr const char* kNumerals[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};
constexpr const char* kLetterNames = "CDEFGAB";

// Plain letter arithmetic, so the text may hold only capitals A to Z.
std::string LowerNumeral(std::string s) {
    for (char& c : s) c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The quality letters of a triad on `tones`: upper case for a major third, "o" after a
// diminished fifth.
std::string QualityNumeral(int degree, const std::vector<CSpelledPc>& tones) {
    // Mod keeps the interval upward when the tones wrap past C: A to C is 0 - 9 = -9, which
    // becomes 3, a minor third.
    const int third = Mod(tones[1].Semitone() - tones[0].Semitone(), 12);
    const int fifth = Mod(tones[2].Semitone() - tones[0].Semitone(), 12);
    std::string text = kNumerals[degree];
    if (third == 3) text = LowerNumeral(text);
    // Added after the lowering, which would garble a letter that is already lower case.
    if (fifth == 6) text += "o";
    return text;
}

// The inversion indexes the tables unchecked: 0 to 2 for a triad, 0 to 3 for a seventh chord.
std::string Figures(bool seventh, int inversion) {
    static const char* const kTriad[3] = {"", "6", "64"};
    static const char* const kSeventh[4] = {"7", "65", "43", "42"};
    return seventh ? kSeventh[inversion] : kTriad[inversion];
}

}  // namespace

ChoraleKey KeyFromSignature(int signature, int mode) {
    int fifths = 0;
    if (KeySignature::IsFlat(signature))
        fifths = -signature;
    else if (KeySignature::IsSharp(signature))
        fifths = signature - KeySignature::SharpOffset;
    // The major tonic of the signature, a fifth per sharp above C; minor is a third below it.
    CSpelledPc tonic = {0, 0};
    // At most one of these two loops runs. Three flats give -3: C, F, B flat, E flat, and in minor
    // a third lower, C.
    for (int i = 0; i < fifths; ++i) tonic = tonic.Transposed(4, 7);
    for (int i = 0; i < -fifths; ++i) tonic = tonic.Transposed(-4, -7);
    const bool minor = mode == KeyMode::Minor;
    if (minor) tonic = tonic.Transposed(-2, -3);
    return {tonic, minor};
}

ChoraleKey RelatedKey(const ChoraleKey& key, int fifths, bool minor) {
    CSpelledPc tonic = key.tonic;
    // From a minor key go through its relative major, so the fifths count signatures.
    if (key.minor) tonic = tonic.Transposed(2, 3);
    // With 0 fifths only the mode changes: C major gives A minor, and A minor gives C major.
    for (int i = 0; i < fifths; ++i) tonic = tonic.Transposed(4, 7);
    for (int i = 0; i < -fifths; ++i) tonic = tonic.Transposed(-4, -7);
    if (minor) tonic = tonic.Transposed(-2, -3);
    return {tonic, minor};
}

CSpelledPc ScaleDegree(const ChoraleKey& key, int degree) {
    const int d = Mod(degree, 7);
    const int semis = key.minor ? kNaturalMinorScale[d] : kMajorScale[d];
    return key.tonic.Transposed(d, semis);
}

std::string KeySymbolText(const ChoraleKey& key) {
    std::string text = key.tonic.Text();
    // Only the letter is lowered; an accidental after it stays as it is.
    if (key.minor) text[0] = static_cast<char>(text[0] - 'A' + 'a');
    return text;
}

std::string KeyNameText(const ChoraleKey& key) {
    std::string text(1, kLetterNames[key.tonic.letter]);
    static const char* const kAlter[5] = {"-double-flat", "-flat", "", "-sharp", "-double-sharp"};
    // The alteration must lie between -2 and 2 to stay inside the table.
    text += kAlter[key.tonic.alter + 2];
    return text + (key.minor ? " minor" : " major");
}

std::string KeySourceText(const ChoraleKey& key) {
    return key.tonic.Text() + (key.minor ? " minor" : " major");
}

std::vector<CSpelledPc> ChordTones(const ChoraleKey& key, int degree, bool applied, bool seventh) {
    std::vector<CSpelledPc> tones;
    // The intervals are fixed, whatever the key's mode. In C major, degree 4 is G, so the root is
    // D and the chord D, F sharp, A.
    if (applied) {
        // A dominant (seventh) chord a fifth above the target's root.
        const CSpelledPc root = (ScaleDegree(key, degree)).Transposed(4, 7);
        tones = {root, root.Transposed(2, 4), root.Transposed(4, 7)};
        if (seventh) tones.push_back(root.Transposed(6, 10));
        return tones;
    }
    const int count = seventh ? 4 : 3;
    for (int i = 0; i < count; ++i) {
        const int d = Mod(degree + 2 * i, 7);
        // The letter stays and only the alteration rises: V in A minor is E, G sharp, B. Other
        // chords, such as III, keep the natural G.
        CSpelledPc tone = ScaleDegree(key, d);
        // Harmonic minor: the dominant and leading-tone chords take the raised seventh degree.
        if (key.minor && d == 6 && (degree == 4 || degree == 6)) tone = tone.Transposed(0, 1);
        tones.push_back(tone);
    }
    return tones;
}

std::string NumeralText(const ChoraleKey& key, int degree, bool applied, bool seventh,
                        int inversion) {
    if (applied) {
        const std::vector<CSpelledPc> target = ChordTones(key, degree, false, false);
        return "V" + Figures(seventh, inversion) + "/" + QualityNumeral(degree, target);
    }
    const std::vector<CSpelledPc> tones = ChordTones(key, degree, false, seventh);
    return QualityNumeral(degree, tones) + Figures(seventh, inversion);
}

void RealizeChord(ChoraleChord& chord, const std::vector<ChoraleKey>& keys) {
    const ChoraleKey& key = keys[static_cast<size_t>(chord.key)];
    chord.tones = ChordTones(key, chord.degree, chord.applied, chord.seventh);
    // Cleared first because a chord without a tendency tone takes none of the branches;
    // `resolution` then has no meaning.
    chord.leadingTone = -1;
    if (chord.applied) {
        // The third of a secondary dominant leads to its target's root.
        chord.leadingTone = 1;
        chord.resolution = ScaleDegree(key, chord.degree);
    } else if (chord.degree == 4 && !chord.cadential) {
        chord.leadingTone = 1;
        chord.resolution = key.tonic;
    } else if (chord.degree == 6) {
        chord.leadingTone = 0;
        chord.resolution = key.tonic;
    }
    std::string text =
        NumeralText(key, chord.degree, chord.applied, chord.seventh, chord.inversion);
    if (chord.keyShown || chord.pivotKey >= 0) text = KeySymbolText(key) + ":" + text;
    if (chord.pivotKey >= 0) {
        const ChoraleKey& other = keys[static_cast<size_t>(chord.pivotKey)];
        // The second reading renames the same chord, whose tones come from the first key alone. A
        // triad that is vi in C and ii in G gives "C:viPG:ii".
        text += "P" + KeySymbolText(other) + ":" +
                NumeralText(other, chord.pivotDegree, false, chord.seventh, chord.inversion);
    }
    chord.symbol = text;
}
