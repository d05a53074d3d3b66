// Chords and keys as the chorale generator spells and names them, read back by the
// program's own harmony parser.
#include <gtest/gtest.h>

#include "analysis/HarmonyParser.h"
#include "generate/ChoraleHarmony.h"
#include "generate/GenerateSettings.h"
#include "notation/Key.h"

namespace {

// Joins the tone names with single spaces, none at the front, so a chord compares as one string
// such as "G B D F"; an empty chord gives an empty string.
std::string Spelled(const std::vector<CSpelledPc>& tones) {
    std::string s;
    for (const CSpelledPc& t : tones) s += (s.empty() ? "" : " ") + t.Text();
    return s;
}

// Uses EXPECT because ASSERT needs a void function, so after an unreadable key is reported the
// caller still gets a key back.
ChoraleKey KeyOf(const char* text) {
    int signature = 0, mode = 0;
    EXPECT_TRUE(ParseGenerateKey(text, signature, mode)) << text;
    return KeyFromSignature(signature, mode);
}

}  // namespace

// Degrees count from zero, so 4 is V. With applied set, the degree names the target and the root
// lies a fifth above it: in D, degree 4 is A, so V65/V stands on E. Tones are listed from the root
// whatever the inversion.
TEST(ChoraleHarmony, NumeralsNameTheirChordsSpelledInTheKey) {
    struct Case {
        const char* key;
        int degree;
        bool applied;
        bool seventh;
        int inversion;
        const char* tones;
        const char* numeral;
    };
    const Case cases[] = {
        {"C", 4, false, true, 0, "G B D F", "V7"},
        {"C", 1, false, false, 1, "D F A", "ii6"},
        {"a", 4, false, false, 0, "E G# B", "V"},
        {"a", 1, false, false, 1, "B D F", "iio6"},
        {"a", 5, false, false, 0, "F A C", "VI"},
        {"eb", 6, false, false, 1, "D F Ab", "viio6"},
        {"D", 4, true, true, 1, "E G# B D", "V65/V"},
        {"Bb", 3, true, true, 0, "Bb D F Ab", "V7/IV"},
        {"C#", 5, true, false, 0, "E# G## B#", "V/vi"},
        {"g#", 4, true, false, 0, "A# C## E#", "V/V"},
        {"c", 3, true, true, 3, "C E G Bb", "V42/iv"},
        {"F", 0, false, false, 2, "F A C", "I64"},
    };
    for (const Case& c : cases) {
        const ChoraleKey key = KeyOf(c.key);
        EXPECT_EQ(Spelled(ChordTones(key, c.degree, c.applied, c.seventh)), c.tones) << c.numeral;
        EXPECT_EQ(NumeralText(key, c.degree, c.applied, c.seventh, c.inversion), c.numeral);
    }
}

TEST(ChoraleHarmony, KeyNamesReadBackAsTheSameKey) {
    // Every key a chorale can be in, named in a symbol, is the key the parser finds there.
    for (int mode : {KeyMode::Major, KeyMode::Minor})
        for (int fifths = -7; fifths <= 7; ++fifths) {
            const int signature =
                fifths >= 0 ? KeySignature::Sharps(fifths) : KeySignature::Flats(-fifths);
            const ChoraleKey key = KeyFromSignature(signature, mode);
            const int8_t parsed = CHarmonyParser::ParseKey(KeySymbolText(key) + ":I");
            // A major key is expected 32 above its signature code and a minor key at the code
            // itself, so C major gives 32 and A minor 0.
            EXPECT_EQ(parsed, signature + (mode == KeyMode::Major ? 32 : 0)) << KeySymbolText(key);
            EXPECT_EQ(KeySymbolText(key), GenerateKeyText(signature, mode));
        }
}

TEST(ChoraleHarmony, APivotSymbolNamesBothKeysAndFunctions) {
    InstallHarmonyParser();
    const std::vector<ChoraleKey> keys = {KeyOf("C"), KeyOf("G")};
    ChoraleChord pivot;
    // Degree 5 of keys[0] is vi in C and degree 1 of keys[1] is ii in G, both A C E. RealizeChord
    // must run before the symbol and tones are read.
    pivot.degree = 5;
    pivot.pivotKey = 1;
    pivot.pivotDegree = 1;
    RealizeChord(pivot, keys);
    EXPECT_EQ(pivot.symbol, "C:viPG:ii");
    const auto symbol = MakeHarmony(pivot.symbol);
    EXPECT_EQ(symbol->m_Chord[0].nKey, 32);
    // Roots in a parsed symbol count from one, unlike the generator's degrees: vi gives 6, ii
    // gives 2.
    EXPECT_EQ(symbol->m_Chord[0].nRoot, 6);
    EXPECT_EQ(symbol->m_Chord[1].nKey, 43);
    EXPECT_EQ(symbol->m_Chord[1].nRoot, 2);
    // The same tones in both keys.
    EXPECT_EQ(Spelled(pivot.tones), Spelled(ChordTones(keys[1], 1, false, false)));
}
