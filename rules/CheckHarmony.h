// Reading a harmony symbol as the chord it names: the key it stands in, the pitch classes of
// the chord, its bass, and the key that holds after it (a pivot symbol moves to its second
// key). The rule checker compares these chords with the notes under each symbol.
#pragma once
#include <string>
#include <vector>

// A key as the checker computes with it.
struct CCheckKey {
    int tonic = 0;        // pitch class of the tonic
    int tonicLetter = 0;  // 0 C ... 6 B
    bool minor = false;
    // The key of a key signature code (KeySignature::) and a mode (KeyMode::).
    static CCheckKey FromSignature(int signature, int mode);
    // The pitch class of a scale degree (1 to 7; natural minor in minor keys).
    int DegreePitchClass(int degree) const;
    // The leading tone: a semitone below the tonic (the raised seventh in minor).
    int LeadingTone() const { return (tonic + 11) % 12; }
    // "G major", "b minor".
    std::string Name() const;
    bool operator==(const CCheckKey& o) const { return tonic == o.tonic && minor == o.minor; }
};

// One chord a symbol names.
struct CNamedChord {
    bool known = false;  // false: a text the checker does not read as a chord (It6, N6, ...)
    CCheckKey key;       // the key the numeral stands in
    int degree = 0;      // 1 to 7 of the numeral (in the applied key when there is one)
    bool applied = false;
    int root = 0;            // pitch class
    int rootLetter = 0;      // 0 C ... 6 B: the tones are spelled in thirds from it
    std::vector<int> tones;  // root, third, fifth, then the seventh when there is one
    bool seventh = false;
    int inversion = 0;  // 0 root position, 1 first, 2 second, 3 third (seventh in bass)
    // The tones spelled as letters and accidentals: "E G# B D".
    std::string Spelled() const;
    int Bass() const {
        return tones.empty() ? 0 : tones[static_cast<size_t>(inversion) % tones.size()];
    }
    // Another chord the same figures may name (a six-four over the dominant written as V64
    // is the cadential six-four: the tonic triad over the dominant); empty when none.
    std::vector<int> alternativeTones;
    int alternativeBass = -1;
};

// A symbol read in the key that holds before it.
struct CReadSymbol {
    CNamedChord chords[2];  // the second is known only for a pivot symbol
    bool pivot = false;
    CCheckKey keyAfter;  // the key for the symbols that follow
};

CReadSymbol ReadHarmonySymbol(const std::string& text, const CCheckKey& current);
