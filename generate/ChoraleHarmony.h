// The harmony of a generated chorale: keys, and the chords that roman
// numerals name in a key (their tones, tendency tones and harmony symbol text).
#pragma once
#include <string>
#include <vector>

#include "notation/SpelledPitch.h"

// A key: its tonic and mode.
struct ChoraleKey {
    CSpelledPc tonic;
    bool minor = false;
    bool operator==(const ChoraleKey&) const = default;
};

// The key of a signature code (KeySignature::) and a mode (KeyMode::).
ChoraleKey KeyFromSignature(int signature, int mode);
// The key a number of fifths above (negative: below) with the given mode, as a relative or
// dominant key is reached: C major, +1, major gives G major; C major, -3, minor gives a minor.
ChoraleKey RelatedKey(const ChoraleKey& key, int fifths, bool minor);
// A degree of the key's scale (0 the tonic to 6); minor keys give their natural form.
CSpelledPc ScaleDegree(const ChoraleKey& key, int degree);
// The key as a harmony symbol names it before ":": "C", "Bb", "a", "f#".
std::string KeySymbolText(const ChoraleKey& key);
// The key in words: "C major", "F-sharp minor".
std::string KeyNameText(const ChoraleKey& key);
// The key as the exercise source's key statement takes it: "F# minor", "Bb major".
std::string KeySourceText(const ChoraleKey& key);

// One chord of the chorale as its numeral names it, and how long it lasts.
struct ChoraleChord {
    int key = 0;                   // index of its key in the chorale's keys
    int degree = 0;                // the root's scale degree; of an applied chord, its target's
    bool applied = false;          // a secondary dominant: V or V7 of the chord on `degree`
    bool seventh = false;          // a seventh chord
    int inversion = 0;             // 0 root position, 1 first, 2 second, 3 third inversion
    bool cadential = false;        // the cadential six-four: the tonic triad over the dominant
    int pivotKey = -1;             // a pivot chord: the key it also belongs to
    int pivotDegree = -1;          // and its degree there
    bool keyShown = false;         // the symbol names its key ("G:V")
    bool thirdDoubled = false;     // the root-position triad may double its third (V to vi)
    bool finalTonic = false;       // the last chord of an authentic cadence: soprano on the tonic
    bool cadenceDominant = false;  // the dominant of an authentic or deceptive cadence
    bool phraseEnd = false;        // the last chord of a phrase
    int ticks = 480;               // its length

    // What RealizeChord works out.
    std::vector<CSpelledPc> tones;  // root, third, fifth and, in a seventh chord, seventh
    int leadingTone = -1;           // the tone that rises by a semitone to `resolution`, or -1
    CSpelledPc resolution;          // where the leading tone goes: the tonic or the target
    std::string symbol;             // the harmony symbol
};

// Works out the tones, the leading tone and the symbol of a chord in the given keys.
void RealizeChord(ChoraleChord& chord, const std::vector<ChoraleKey>& keys);
// The tones of the chord a numeral names: root, third, fifth (and seventh). Minor keys raise
// the leading tone in V and vii.
std::vector<CSpelledPc> ChordTones(const ChoraleKey& key, int degree, bool applied, bool seventh);
// The numeral with its figures and target ("V65/V", "viio6", "i64"), without a key.
std::string NumeralText(const ChoraleKey& key, int degree, bool applied, bool seventh,
                        int inversion);
