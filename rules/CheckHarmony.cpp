/*
 * Turns the text of a harmony symbol into pitch classes, letters and a bass to set against
 * sounding notes. ReadHarmonySymbol splits the text at a pivot marker and hands each part to
 * ReadChord, which filters the characters, has CHarmonyParser take the text apart and builds the
 * chord from the key. A key carries its tonic both as pitch class and as letter, because pitch
 * classes alone cannot tell G sharp from A flat. The first part's key is the starting key of the
 * second, so the order of reading matters.
 */
#include "rules/CheckHarmony.h"

#include <algorithm>
#include <string_view>

#include "analysis/HarmonyParser.h"
#include "notation/Harmony.h"
#include "notation/Key.h"
#include "notation/PitchMath.h"

namespace {

int Mod12(int v) {
    return ((v % 12) + 12) % 12;
}

// The key a parsed key code names: the signature, plus 32 for a major key.
CCheckKey KeyFromCode(int code) {
    const bool major = code >= 32;
    return CCheckKey::FromSignature(major ? code - 32 : code,
                                    major ? KeyMode::Major : KeyMode::Minor);
}

int AlterationOf(int code) {
    switch (code) {
        case 1:
            return -1;
        case 2:
            return -2;
        case 4:
            return 1;
        case 5:
            return 2;
        default:
            return 0;
    }
}

// True when a chord text holds only what a plain numeral chord is written with (a key prefix,
// alterations, numerals, figures, quality marks, "/"); names such as It6, Ger65 or N6 are not
// read as chords.
bool IsPlainChordText(std::string_view text) {
    // Drops a key prefix only when its colon stands before any slash: "G:V/V" is checked as "V/V".
    // Key letters would fail the list below.
    const size_t colon = text.find(':');
    const size_t slash = text.find('/');
    if (colon != std::string_view::npos && (slash == std::string_view::npos || colon < slash))
        text = text.substr(colon + 1);
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::string_view("IViv123456789b#n+o/ ").find(static_cast<char>(c)) !=
            std::string_view::npos)
            continue;
        if (c >= 0x80) continue;          // the degree sign and the slashed o, as UTF-8 or Latin-1
        if (c == ':' && i > 0) continue;  // a key after the "/" (rare); read by the parser
        return false;
    }
    return true;
}

// The quality marks written with the numeral part of a chord text.
struct CQualityMarks {
    bool diminished = false;
    bool halfDiminished = false;
    bool augmented = false;
};

CQualityMarks MarksOf(std::string_view chordPart) {
    CQualityMarks marks;
    if (chordPart.find("\xc3\xb8") != std::string_view::npos ||
        chordPart.find('\xf8') != std::string_view::npos)
        marks.halfDiminished = true;
    if (chordPart.find("\xc2\xb0") != std::string_view::npos ||
        chordPart.find('\xb0') != std::string_view::npos ||
        chordPart.find('o') != std::string_view::npos)
        marks.diminished = true;
    if (chordPart.find('+') != std::string_view::npos) marks.augmented = true;
    return marks;
}

// Returns early with `known` still false when a step fails, sometimes with the key or degree
// already filled in, so callers must test `known` first. Numerals arrive as the degree plus 32 for
// upper case, hence the masks with 31.
CNamedChord ReadChord(std::string_view text, const CCheckKey& current) {
    CNamedChord chord;
    if (text.empty() || !IsPlainChordText(text)) return chord;
    HARMONYCHORD parsed;
    HarmonyFigures figures{};
    CHarmonyParser::ParseChord(text, parsed, figures);
    if (parsed.nRoot < 0) return chord;
    // A key written in the symbol wins over the current one. For an applied chord only the local
    // `target` moves, so V/V leaves the key of later symbols alone.
    chord.key = parsed.nKey >= 0 ? KeyFromCode(parsed.nKey) : current;

    // The key the numeral stands in: the applied numeral's chord as a key of its own.
    CCheckKey target = chord.key;
    if (parsed.nApplied >= 0) {
        const int appliedDegree = parsed.nApplied & 31;
        if (appliedDegree < 1 || appliedDegree > 7) return chord;
        // V/V in C major: applied degree 5 makes the target tonic 7 and its letter 4 (G), major
        // because the numeral is upper case. Degree 5 of that key is then root 2, letter 1 (D).
        int tonic = chord.key.DegreePitchClass(appliedDegree) + AlterationOf(parsed.nAppliedAcc);
        if (chord.key.minor && appliedDegree == 7 && parsed.nApplied < 32) ++tonic;
        target.tonic = Mod12(tonic);
        target.tonicLetter = (chord.key.tonicLetter + appliedDegree - 1) % 7;
        target.minor = parsed.nApplied < 32;
        chord.applied = true;
    }
    const int degree = parsed.nRoot & 31;
    if (degree < 1 || degree > 7) return chord;
    const bool upper = parsed.nRoot >= 32;
    chord.degree = degree;
    int root = target.DegreePitchClass(degree) + AlterationOf(parsed.nRootAcc);
    // In minor the lower-case seventh degree is the raised leading tone (vii°); VII is the
    // subtonic.
    if (target.minor && degree == 7 && !upper && parsed.nRootAcc < 0) ++root;
    chord.root = Mod12(root);
    // The letter follows the degree alone. In a minor, vii has its root raised from 7 to 8 but
    // keeps letter 4, so it is spelled G sharp.
    chord.rootLetter = (target.tonicLetter + degree - 1) % 7;

    const std::string numeralPart = CHarmonyParser::ChordPart(text);
    const CQualityMarks marks = MarksOf(numeralPart);
    // The fifth the key itself offers above this root. Six semitones make an unmarked lower-case
    // triad diminished: ii in a minor has root 11, degree 6 is 5, and Mod12(5 - 11) is 6.
    const int diatonicFifth = Mod12(target.DegreePitchClass((degree + 3) % 7 + 1) - chord.root);
    int third = upper ? 4 : 3;
    int fifth = 7;
    if (marks.augmented) {
        third = 4;
        fifth = 8;
    } else if (marks.diminished || marks.halfDiminished || (!upper && diatonicFifth == 6)) {
        third = 3;
        fifth = 6;
    }
    chord.tones = {chord.root, Mod12(chord.root + third), Mod12(chord.root + fifth)};

    // Figures: 6 and 64 invert a triad; 7, 65, 43, 42 (or 2) name a seventh chord.
    std::string fig;
    for (int8_t f : figures)
        if (f > 0) fig += static_cast<char>('0' + f);
    if (fig == "7" || fig == "75" || fig == "753" || fig == "65" || fig == "653" || fig == "43" ||
        fig == "643" || fig == "42" || fig == "642" || fig == "2") {
        chord.seventh = true;
        // The key's own seventh, which the marks below may override. IV7 in C major gives Mod12(4
        // - 5) = 11; an unmarked vii7 in a minor gives Mod12(5 - 8) = 9.
        int seventh = Mod12(target.DegreePitchClass((degree + 5) % 7 + 1) - chord.root);
        if (marks.halfDiminished)
            seventh = 10;
        else if (marks.diminished)
            seventh = 9;
        else if (upper && third == 4 && fifth == 7 && (degree == 5 || chord.applied))
            seventh = 10;  // a dominant seventh, also on a raised or applied root
        chord.tones.push_back(Mod12(chord.root + seventh));
        if (fig.rfind("65", 0) == 0)
            chord.inversion = 1;
        else if (fig.rfind("43", 0) == 0 || fig == "643")
            chord.inversion = 2;
        else if (fig.rfind("42", 0) == 0 || fig == "642" || fig == "2")
            chord.inversion = 3;
    } else if (fig == "6" || fig == "63") {
        chord.inversion = 1;
    } else if (fig == "64") {
        chord.inversion = 2;
        // Read literally, V64 in C major is G B D over D; the alternative is C E G over G. It is
        // built from `chord.key`, which is not the local key of an applied chord, so those get
        // none.
        if (degree == 5 && !chord.applied) {
            // V64 over the dominant: the cadential six-four.
            const int tonic = chord.key.tonic;
            chord.alternativeTones = {tonic, Mod12(tonic + (chord.key.minor ? 3 : 4)),
                                      Mod12(tonic + 7)};
            chord.alternativeBass = Mod12(tonic + 7);
        }
    } else if (!fig.empty() && fig != "5" && fig != "53") {
        // A fresh chord, so that no half-built tones leave with the refusal.
        return CNamedChord{};  // figures the checker does not read (9, 54, ...)
    }
    chord.known = true;
    return chord;
}

}  // namespace

// Each tone takes the letter a third above the last, and its distance from that letter's natural
// pitch becomes accidentals. Distances above 6 count downwards: pitch class 10 on B gives 11, then
// -1, one flat.
std::string CNamedChord::Spelled() const {
    static const int kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
    std::string s;
    for (size_t t = 0; t < tones.size(); ++t) {
        const int letter = (rootLetter + 2 * static_cast<int>(t)) % 7;
        int alter = Mod12(tones[t] - kNatural[letter]);
        if (alter > 6) alter -= 12;
        if (!s.empty()) s += ' ';
        s += "CDEFGAB"[letter];
        if (alter > 0) s += std::string(static_cast<size_t>(alter), '#');
        if (alter < 0) s += std::string(static_cast<size_t>(-alter), 'b');
    }
    return s;
}

// Each fifth adds 7 semitones and 4 letters. Two sharps give 14, so tonic 2, and 8, so letter 1: D
// major. The relative minor lies 3 semitones lower and 5 letters on, modulo 7: tonic 11, letter 6,
// b minor.
CCheckKey CCheckKey::FromSignature(int signature, int mode) {
    CCheckKey key;
    int fifths = 0;  // sharps positive, flats negative
    if (KeySignature::IsSharp(signature))
        fifths = signature - KeySignature::SharpOffset;
    else if (KeySignature::IsFlat(signature))
        fifths = -signature;
    key.tonic = Mod12(7 * fifths);
    key.tonicLetter = ((4 * fifths) % 7 + 7) % 7;
    key.minor = mode == KeyMode::Minor;
    if (key.minor) {
        key.tonic = Mod12(key.tonic - 3);
        key.tonicLetter = (key.tonicLetter + 5) % 7;
    }
    return key;
}

int CCheckKey::DegreePitchClass(int degree) const {
    const int d = ((degree - 1) % 7 + 7) % 7;
    return Mod12(tonic + (minor ? kNaturalMinorScale[d] : kMajorScale[d]));
}

std::string CCheckKey::Name() const {
    static const int kNatural[7] = {0, 2, 4, 5, 7, 9, 11};
    std::string s(1, "CDEFGAB"[tonicLetter]);
    int alter = Mod12(tonic - kNatural[tonicLetter]);
    if (alter > 6) alter -= 12;
    if (alter > 0) s += std::string(static_cast<size_t>(alter), '#');
    if (alter < 0) s += std::string(static_cast<size_t>(-alter), 'b');
    if (minor) s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s + (minor ? " minor" : " major");
}

CReadSymbol ReadHarmonySymbol(const std::string& text, const CCheckKey& current) {
    CReadSymbol read;
    read.keyAfter = current;
    const size_t marker = text.find_first_of("Pp");
    const std::string_view all(text);
    const std::string_view first = all.substr(0, marker);
    read.chords[0] = ReadChord(first, current);
    // A chord that cannot be read leaves the key as it was.
    if (read.chords[0].known) read.keyAfter = read.chords[0].key;
    if (marker != std::string::npos) {
        read.pivot = true;
        // This part is read in the first part's key unless it names its own. A marker at the very
        // end leaves an empty text: the second chord is then unknown while `pivot` stays true.
        read.chords[1] = ReadChord(all.substr(marker + 1), read.keyAfter);
        if (read.chords[1].known) read.keyAfter = read.chords[1].key;
    }
    return read;
}
