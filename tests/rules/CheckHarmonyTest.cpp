// Harmony symbols read as the chords they name in their keys: the spelled tones, the bass and
// the key that holds after them.
#include <gtest/gtest.h>

#include "notation/Key.h"
#include "rules/CheckHarmony.h"

TEST(CheckHarmony, SymbolsNameTheirChordsInTheirKeys) {
    const CCheckKey cMajor = CCheckKey::FromSignature(KeySignature::None, KeyMode::Major);
    const CCheckKey cMinor = CCheckKey::FromSignature(KeySignature::Flats(3), KeyMode::Minor);
    const CCheckKey dMajor = CCheckKey::FromSignature(KeySignature::Sharps(2), KeyMode::Major);
    struct Case {
        const char* symbol;
        CCheckKey key;
        const char* tones;  // spelled, root first
        int bass;           // pitch class of the bass the figures ask for
    };
    const Case cases[] = {
        {"I", cMajor, "C E G", 0},
        {"ii6", cMajor, "D F A", 5},
        {"V7", cMajor, "G B D F", 7},
        {"V65", cMajor, "G B D F", 11},
        {"V43", cMajor, "G B D F", 2},
        {"V42", cMajor, "G B D F", 5},
        {"viio6", cMajor, "B D F", 2},
        {"I64", cMajor, "C E G", 7},
        {"bVI", cMajor, "Ab C Eb", 8},
        {"i", cMinor, "C Eb G", 0},
        {"V", cMinor, "G B D", 7},          // the raised leading tone in minor
        {"viio7", cMinor, "B D F Ab", 11},  // fully diminished on the raised seventh
        {"VII", cMinor, "Bb D F", 10},      // the subtonic
        {"III", cMinor, "Eb G Bb", 3},
        {"ii\xc3\xb8"
         "7",
         cMinor, "D F Ab C", 2},
        {"V7/IV", dMajor, "D F# A C", 2},
        {"V65/V", dMajor, "E G# B D", 8},
        {"V/vi", dMajor, "F# A# C#", 6},
        {"viio7/V", dMajor, "G# B D F", 8},
        {"G:V7", cMajor, "D F# A C", 2},
        {"g:V", cMajor, "D F# A", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        const CReadSymbol read = ReadHarmonySymbol(c.symbol, c.key);
        ASSERT_TRUE(read.chords[0].known);
        EXPECT_EQ(read.chords[0].Spelled(), c.tones);
        EXPECT_EQ(read.chords[0].Bass(), c.bass);
        EXPECT_FALSE(read.pivot);
    }
}

TEST(CheckHarmony, KeysChangeWithPrefixesAndPivots) {
    const CCheckKey cMajor = CCheckKey::FromSignature(KeySignature::None, KeyMode::Major);
    const CReadSymbol pivot = ReadHarmonySymbol("C:viPG:ii", cMajor);
    ASSERT_TRUE(pivot.pivot);
    EXPECT_EQ(pivot.chords[0].Spelled(), "A C E");
    EXPECT_EQ(pivot.chords[1].Spelled(), "A C E");
    EXPECT_EQ(pivot.keyAfter.Name(), "G major");
    // A plain numeral keeps the key; a prefix moves to its key.
    EXPECT_EQ(ReadHarmonySymbol("V", pivot.keyAfter).keyAfter.Name(), "G major");
    EXPECT_EQ(ReadHarmonySymbol("e:i", cMajor).keyAfter.Name(), "e minor");
    EXPECT_EQ(CCheckKey::FromSignature(KeySignature::Flats(2), KeyMode::Major).Name(), "Bb major");
    EXPECT_EQ(CCheckKey::FromSignature(KeySignature::Sharps(3), KeyMode::Minor).Name(), "f# minor");
}

TEST(CheckHarmony, TextsThatNameNoPlainChordAreNotRead) {
    const CCheckKey cMajor = CCheckKey::FromSignature(KeySignature::None, KeyMode::Major);
    for (const char* text : {"It6", "Ger65", "N6", "Fr43", "", "V9", "hello"}) {
        SCOPED_TRACE(text);
        const CReadSymbol read = ReadHarmonySymbol(text, cMajor);
        EXPECT_FALSE(read.chords[0].known);
        EXPECT_EQ(read.keyAfter, cMajor);
    }
    // The cadential six-four over the dominant may be written V64: the tonic triad over G.
    const CNamedChord v64 = ReadHarmonySymbol("V64", cMajor).chords[0];
    EXPECT_EQ(v64.Spelled(), "G B D");
    EXPECT_EQ(v64.alternativeTones, (std::vector<int>{0, 4, 7}));
    EXPECT_EQ(v64.alternativeBass, 7);
}
