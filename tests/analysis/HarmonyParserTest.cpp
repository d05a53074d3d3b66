// Harmony symbol parsing: keys, numerals, alterations, figures, pivot symbols, hostile texts.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/HarmonyParser.h"

namespace {

// Feeds symbol texts to CHarmonyParser and compares the codes it leaves in the two chords of a
// CHarmony with hand-written tables. Most cases pass through Parsed, which fills a symbol, and
// then Describe, which turns one chord and its figures into a string that is matched against
// Expected. Tables about the first chord share the FirstChord fixture, while pivot texts,
// reparsing, odd bytes and very long texts have tests of their own. Two tests remove the parser
// installed in CHarmony, which all symbols share, and both install it again before they end.
constexpr int8_t A = -1;  // absent

// One text with the codes expected for one chord. Lower-case numerals are 1 to 7 and upper-case
// ones 33 to 39, so "ii6" has root 2 and "V7" has root 37. Where a test keeps its text elsewhere,
// the text here stays empty, as Expected does not read it.
struct ChordCase {
    std::string text;
    int8_t nKey, nRoot, nRootAcc, nApplied, nAppliedAcc;
    HarmonyFigures figures;
};

// GoogleTest prints a failing parameter through this operator, so the report shows the symbol text
// instead of the raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const ChordCase& c) {
    return os << '"' << c.text << '"';
}

// Puts all eight values in one string, so a single comparison shows every field of a mismatch. For
// "V7/V" it gives "-1 37 -1 37 -1 | 7 -1 -1". The int8_t fields are promoted to int by
// std::to_string and so appear as numbers, not characters. `f` must point to three figures.
std::string Describe(const HARMONYCHORD& c, const int8_t* f) {
    return std::to_string(c.nKey) + " " + std::to_string(c.nRoot) + " " +
           std::to_string(c.nRootAcc) + " " + std::to_string(c.nApplied) + " " +
           std::to_string(c.nAppliedAcc) + " | " + std::to_string(f[0]) + " " +
           std::to_string(f[1]) + " " + std::to_string(f[2]);
}

// The initializer is positional, so its order has to follow the fields of HARMONYCHORD. Going
// through Describe gives both sides of a comparison the same format.
std::string Expected(const ChordCase& c) {
    const HARMONYCHORD chord{c.nKey, c.nRoot, c.nRootAcc, c.nApplied, c.nAppliedAcc};
    return Describe(chord, c.figures.data());
}

// Calls the parser directly instead of through the one installed in CHarmony, so the result does
// not depend on whether an earlier test removed it.
std::unique_ptr<CHarmony> Parsed(const std::string& text) {
    auto symbol = std::make_unique<CHarmony>();
    symbol->m_strSymbol = text;
    symbol->ClearParsed();
    CHarmonyParser::ParseSymbol(*symbol);
    return symbol;
}

// Relies on a value-initialized HARMONYCHORD holding the absent codes. The figures need their own
// checks because they are stored beside the chord struct, not in it.
bool AllAbsent(const CHarmony& h, int chord) {
    return h.m_Chord[chord] == HARMONYCHORD{} && h.m_nFigures[chord][0] == -1 &&
           h.m_nFigures[chord][1] == -1 && h.m_nFigures[chord][2] == -1;
}

// Every parsed field holds one of the codes a symbol can carry.
void ExpectValidCodes(const CHarmony& h) {
    for (int i = 0; i < 2; ++i) {
        const HARMONYCHORD& c = h.m_Chord[i];
        const int key = c.nKey;
        // Minor keys are 0 to 7 from "a" through the flat keys and 11 to 17 for the sharp keys.
        // Major keys add 32, so "e" is 11 and "G" is 43. The values between the ranges, 8 to 10
        // and 40 to 42, name no key.
        EXPECT_TRUE(key == -1 || (key >= 0 && key <= 7) || (key >= 11 && key <= 17) ||
                    (key >= 32 && key <= 39) || (key >= 43 && key <= 49))
            << key;
        for (int n : {int(c.nRoot), int(c.nApplied)})
            EXPECT_TRUE(n == -1 || (n >= 1 && n <= 7) || (n >= 33 && n <= 39)) << n;
        // The codes are 1 for "b", 2 for "bb", 3 for "n", 4 for "#" and 5 for "##".
        for (int acc : {int(c.nRootAcc), int(c.nAppliedAcc)})
            EXPECT_TRUE(acc == -1 || (acc >= 1 && acc <= 5)) << acc;
        // Figures fill the slots from the front. After the first -1 the rest must be -1 too, so
        // {6, -1, 4} fails although each value alone is in range.
        bool ended = false;
        for (int d = 0; d < 3; ++d) {
            const int f = h.m_nFigures[i][d];
            EXPECT_TRUE(f == -1 || (f >= 1 && f <= 9)) << f;
            if (ended) {
                EXPECT_EQ(f, -1);
            }
            if (f == -1) ended = true;
        }
    }
}

// Holds no state of its own; it lets the tables below run through one test body, with each row
// reported as a separate test.
class FirstChord : public testing::TestWithParam<ChordCase> {};

// Rows for this test must not contain "P" or "p", since such a letter splits the text and could
// fill the second chord, which is expected to stay absent here.
TEST_P(FirstChord, ParsesEveryField) {
    const ChordCase& c = GetParam();
    auto h = Parsed(c.text);
    EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]), Expected(c));
    EXPECT_TRUE(AllAbsent(*h, 1)) << "a text without a pivot mark has no second chord";
}

// The worked examples, each with every field of the first chord.
INSTANTIATE_TEST_SUITE_P(
    Examples, FirstChord,
    testing::Values(
        ChordCase{"V", A, 37, A, A, A, {A, A, A}}, ChordCase{"V7/V", A, 37, A, 37, A, {7, A, A}},
        ChordCase{"ii6", A, 2, A, A, A, {6, A, A}}, ChordCase{"I64", A, 33, A, A, A, {6, 4, A}},
        ChordCase{"bVI", A, 38, 1, A, A, {A, A, A}}, ChordCase{"#iv7", A, 4, 4, A, A, {7, A, A}},
        ChordCase{"g:iv", 2, 4, A, A, A, {A, A, A}}, ChordCase{"Bb:V7", 34, 37, A, A, A, {7, A, A}},
        ChordCase{"F#m:i", 13, 1, A, A, A, {A, A, A}}, ChordCase{"V65", A, 37, A, A, A, {6, 5, A}},
        ChordCase{"viio7", A, 7, A, A, A, {7, A, A}}, ChordCase{"It6", A, 33, A, A, A, {6, A, A}},
        ChordCase{"N6", A, A, A, A, A, {6, A, A}}));

// Numerals, case and alterations in front of root and applied numerals.
INSTANTIATE_TEST_SUITE_P(
    Numerals, FirstChord,
    testing::Values(
        ChordCase{"v", A, 5, A, A, A, {A, A, A}}, ChordCase{"i", A, 1, A, A, A, {A, A, A}},
        ChordCase{"II", A, 34, A, A, A, {A, A, A}}, ChordCase{"iii", A, 3, A, A, A, {A, A, A}},
        ChordCase{"IV", A, 36, A, A, A, {A, A, A}}, ChordCase{"vi", A, 6, A, A, A, {A, A, A}},
        ChordCase{"VII", A, 39, A, A, A, {A, A, A}},
        ChordCase{"Vi", A, 38, A, A, A, {A, A, A}},  // case from the first letter
        ChordCase{"vI", A, 6, A, A, A, {A, A, A}},
        ChordCase{"IIII", A, A, A, A, A, {A, A, A}},  // no such numeral
        ChordCase{"VIII", A, A, A, A, A, {A, A, A}},
        ChordCase{"IIIIIIIIIIIIII", A, A, A, A, A, {A, A, A}},
        ChordCase{"bbVII", A, 39, 2, A, A, {A, A, A}}, ChordCase{"##iv", A, 4, 5, A, A, {A, A, A}},
        ChordCase{"nVI", A, 38, 3, A, A, {A, A, A}}, ChordCase{"bbbV", A, 37, 2, A, A, {A, A, A}},
        ChordCase{"###V", A, 37, 5, A, A, {A, A, A}},
        ChordCase{"#bV", A, 37, 1, A, A, {A, A, A}},  // only the sign before it
        ChordCase{"b#V", A, 37, 4, A, A, {A, A, A}},
        ChordCase{"b V", A, 37, A, A, A, {A, A, A}},  // not directly before
        ChordCase{"xbV", A, 37, 1, A, A, {A, A, A}},
        ChordCase{"Ger6", A, A, A, A, A, {6, A, A}},  // no numeral letter
        ChordCase{"Fr43", A, A, A, A, A, {4, 3, A}},
        ChordCase{"bVIII", A, A, 1, A, A, {A, A, A}},  // alteration kept alone
        ChordCase{"V/V", A, 37, A, 37, A, {A, A, A}}, ChordCase{"vii/ii", A, 7, A, 2, A, {A, A, A}},
        ChordCase{"V/bII", A, 37, A, 34, 1, {A, A, A}},
        ChordCase{"#ivo7/nV", A, 4, 4, 37, 3, {7, A, A}},
        ChordCase{"bII/##iv", A, 34, 1, 4, 5, {A, A, A}},
        ChordCase{"V/", A, 37, A, A, A, {A, A, A}}, ChordCase{"/V", A, A, A, 37, A, {A, A, A}},
        ChordCase{"V/V/ii", A, 37, A, 37, A, {A, A, A}},  // applied part is V/ii
        ChordCase{"V/x/ii", A, 37, A, 2, A, {A, A, A}},
        ChordCase{"C:V/D:IV", 32, 37, A, 36, A, {A, A, A}},
        ChordCase{"V/C:IV", 32, 37, A, 36, A, {A, A, A}}));  // key from "V/C"

// Key prefixes: every key of the code table, the fallbacks and the case rules.
INSTANTIATE_TEST_SUITE_P(
    Keys, FirstChord,
    testing::Values(
        ChordCase{"C:I", 32, 33, A, A, A, {A, A, A}}, ChordCase{"F:I", 33, 33, A, A, A, {A, A, A}},
        ChordCase{"Bb:I", 34, 33, A, A, A, {A, A, A}},
        ChordCase{"Eb:I", 35, 33, A, A, A, {A, A, A}},
        ChordCase{"Ab:I", 36, 33, A, A, A, {A, A, A}},
        ChordCase{"Db:I", 37, 33, A, A, A, {A, A, A}},
        ChordCase{"Gb:I", 38, 33, A, A, A, {A, A, A}},
        ChordCase{"Cb:I", 39, 33, A, A, A, {A, A, A}}, ChordCase{"G:I", 43, 33, A, A, A, {A, A, A}},
        ChordCase{"D:I", 44, 33, A, A, A, {A, A, A}}, ChordCase{"A:I", 45, 33, A, A, A, {A, A, A}},
        ChordCase{"E:I", 46, 33, A, A, A, {A, A, A}}, ChordCase{"B:I", 47, 33, A, A, A, {A, A, A}},
        ChordCase{"F#:I", 48, 33, A, A, A, {A, A, A}},
        ChordCase{"C#:I", 49, 33, A, A, A, {A, A, A}}, ChordCase{"a:i", 0, 1, A, A, A, {A, A, A}},
        ChordCase{"d:i", 1, 1, A, A, A, {A, A, A}}, ChordCase{"g:i", 2, 1, A, A, A, {A, A, A}},
        ChordCase{"c:i", 3, 1, A, A, A, {A, A, A}}, ChordCase{"f:i", 4, 1, A, A, A, {A, A, A}},
        ChordCase{"bb:i", 5, 1, A, A, A, {A, A, A}}, ChordCase{"eb:i", 6, 1, A, A, A, {A, A, A}},
        ChordCase{"ab:i", 7, 1, A, A, A, {A, A, A}}, ChordCase{"e:i", 11, 1, A, A, A, {A, A, A}},
        ChordCase{"b:i", 12, 1, A, A, A, {A, A, A}}, ChordCase{"f#:i", 13, 1, A, A, A, {A, A, A}},
        ChordCase{"c#:i", 14, 1, A, A, A, {A, A, A}}, ChordCase{"g#:i", 15, 1, A, A, A, {A, A, A}},
        ChordCase{"d#:i", 16, 1, A, A, A, {A, A, A}}, ChordCase{"a#:i", 17, 1, A, A, A, {A, A, A}},
        // B-flat spellings and forced modes
        ChordCase{"Bbm:i", 5, 1, A, A, A, {A, A, A}},
        ChordCase{"BbM:I", 34, 33, A, A, A, {A, A, A}},
        ChordCase{"BB:I", 34, 33, A, A, A, {A, A, A}},
        ChordCase{"bB:i", 34, 1, A, A, A, {A, A, A}},  // an upper-case letter makes it major
        ChordCase{"Bbb:I", 34, 33, A, A, A, {A, A, A}},
        ChordCase{"B#:I", 47, 33, A, A, A, {A, A, A}}, ChordCase{"b#:i", 12, 1, A, A, A, {A, A, A}},
        ChordCase{"Fm:i", 4, 1, A, A, A, {A, A, A}}, ChordCase{"fM:I", 33, 33, A, A, A, {A, A, A}},
        ChordCase{"CMm:I", 32, 33, A, A, A, {A, A, A}},  // "M" wins over "m"
        ChordCase{"C#b:I", 49, 33, A, A, A, {A, A, A}},  // sharp wins over flat
        ChordCase{"Cm#:i", 14, 1, A, A, A, {A, A, A}},   // accidental anywhere in the key
        // accidentals that name no key fall back to a neighbour
        ChordCase{"D#:I", 44, 33, A, A, A, {A, A, A}},
        ChordCase{"E#:I", 46, 33, A, A, A, {A, A, A}},
        ChordCase{"G#:I", 43, 33, A, A, A, {A, A, A}},
        ChordCase{"A#:I", 45, 33, A, A, A, {A, A, A}},
        ChordCase{"Fb:I", 33, 33, A, A, A, {A, A, A}}, ChordCase{"cb:i", 3, 1, A, A, A, {A, A, A}},
        ChordCase{"db:i", 1, 1, A, A, A, {A, A, A}}, ChordCase{"e#:i", 1, 1, A, A, A, {A, A, A}},
        ChordCase{"fb:i", 4, 1, A, A, A, {A, A, A}}, ChordCase{"gb:i", 2, 1, A, A, A, {A, A, A}},
        // prefixes that name no letter
        ChordCase{":V", 0, 37, A, A, A, {A, A, A}}, ChordCase{" G:V", 32, 37, A, A, A, {A, A, A}},
        ChordCase{" g:V", 0, 37, A, A, A, {A, A, A}}, ChordCase{"H:I", 0, 33, A, A, A, {A, A, A}},
        ChordCase{"HM:I", 32, 33, A, A, A, {A, A, A}}, ChordCase{"C:", 32, A, A, A, A, {A, A, A}},
        ChordCase{"C::V", 32, 37, A, A, A, {A, A, A}},  // numeral part is ":V"
        ChordCase{"C:bVI", 32, 38, 1, A, A, {A, A, A}},
        ChordCase{"Eb:V7/V", 35, 37, A, 37, A, {7, A, A}}));

// Figures: the first run of digits 1 to 9 anywhere in the chord text, three at most.
INSTANTIATE_TEST_SUITE_P(
    Figures, FirstChord,
    testing::Values(ChordCase{"V642", A, 37, A, A, A, {6, 4, 2}},
                    ChordCase{"V6432", A, 37, A, A, A, {6, 4, 3}},  // only three
                    ChordCase{"V704", A, 37, A, A, A, {7, A, A}},   // "0" ends the run
                    ChordCase{"V06", A, 37, A, A, A, {6, A, A}},    // leading "0" skipped
                    ChordCase{"V0", A, 37, A, A, A, {A, A, A}},
                    ChordCase{"V6 4", A, 37, A, A, A, {6, A, A}},  // a blank ends the run
                    ChordCase{"V/V7", A, 37, A, 37, A, {7, A, A}},
                    ChordCase{"V7/V9", A, 37, A, 37, A, {7, A, A}},
                    ChordCase{"7V", A, 37, A, A, A, {7, A, A}},
                    ChordCase{"999", A, A, A, A, A, {9, 9, 9}},
                    ChordCase{"1", A, A, A, A, A, {1, A, A}}));

TEST(HarmonyParser, FigureTriplesOfEveryInversionSpelling) {
    struct Case {
        const char* text;
        HarmonyFigures figures;
    };
    // Figures stay as written, neither sorted nor completed: "V6" gives {6, -1, -1} and is not
    // expanded to the {6, 3, -1} of "V63".
    const Case cases[] = {
        {"V", {A, A, A}},    {"V853", {8, 5, 3}}, {"V53", {5, 3, A}}, {"V5", {5, A, A}},
        {"V3", {3, A, A}},   {"V8", {8, A, A}},   {"V63", {6, 3, A}}, {"V6", {6, A, A}},
        {"V863", {8, 6, 3}}, {"V42", {4, 2, A}},  {"V2", {2, A, A}},  {"V642", {6, 4, 2}},
        {"V43", {4, 3, A}},  {"V643", {6, 4, 3}}, {"V7", {7, A, A}},  {"V753", {7, 5, 3}},
        {"V75", {7, 5, A}},  {"V73", {7, 3, A}},  {"V65", {6, 5, A}}, {"V653", {6, 5, 3}},
        {"V64", {6, 4, A}},  {"V864", {8, 6, 4}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHarmonyParser::ParseFigures(c.text), c.figures) << c.text;
        auto h = Parsed(c.text);
        // Checks that ParseSymbol stores the same triple that ParseFigures returns. The
        // parentheses around the braced list keep its commas from splitting the macro arguments.
        EXPECT_EQ(HarmonyFigures({h->m_nFigures[0][0], h->m_nFigures[0][1], h->m_nFigures[0][2]}),
                  c.figures)
            << c.text;
    }
}

// Covers the two helpers that cut a text without interpreting it. A part that is not there comes
// back as an empty string, as for "" or "/".
TEST(HarmonyParser, TextPartsSplitAtFirstSlashAndColon) {
    struct Case {
        const char* text;
        const char* chord;
        const char* applied;
    };
    // The first slash separates the applied part, so in "V/C:V" the colon behind it stays in
    // "C:V". Only the first colon ends the key: "C:V:x" leaves "V:x" as the chord part. The same
    // holds for slashes, so "a/b/c" keeps "b/c" together.
    const Case cases[] = {
        {"Bb:V7/V", "V7", "V"}, {"V", "V", ""},        {"V/C:V", "V", "C:V"},
        {"C:V:x", "V:x", ""},   {":", "", ""},         {"", "", ""},
        {"/", "", ""},          {"a/b/c", "a", "b/c"}, {"C:ii/V", "ii", "V"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CHarmonyParser::ChordPart(c.text), c.chord) << c.text;
        EXPECT_EQ(CHarmonyParser::AppliedPart(c.text), c.applied) << c.text;
    }
}

// The first "P" or "p" is dropped and each side is parsed as a symbol of its own, with its own
// key, applied numeral and figures. A side without anything readable leaves its chord absent, as
// both do for "P".
TEST(HarmonyParser, PivotSymbolsSplitAtTheFirstMark) {
    struct Case {
        const char* text;
        ChordCase first;
        ChordCase second;
    };
    // In "C:IV6pG:I64" the left side "C:IV6" gives key 32, root 36 and figure 6, and the right
    // side "G:I64" gives key 43, root 33 and figures 6 4. In "iipp" the second text is just "p",
    // which names no numeral.
    const Case cases[] = {
        {"C:viPG:ii", {"", 32, 6, A, A, A, {A, A, A}}, {"", 43, 2, A, A, A, {A, A, A}}},
        {"C:IV6pG:I64", {"", 32, 36, A, A, A, {6, A, A}}, {"", 43, 33, A, A, A, {6, 4, A}}},
        {"V7/VPI", {"", A, 37, A, 37, A, {7, A, A}}, {"", A, 33, A, A, A, {A, A, A}}},
        {"IPV/V", {"", A, 33, A, A, A, {A, A, A}}, {"", A, 37, A, 37, A, {A, A, A}}},
        {"e:bVIPG:#iv7", {"", 11, 38, 1, A, A, {A, A, A}}, {"", 43, 4, 4, A, A, {7, A, A}}},
        // the second mark belongs to the second chord text "G:VPD:I"
        {"C:IPG:VPD:I", {"", 32, 33, A, A, A, {A, A, A}}, {"", 43, 37, A, A, A, {A, A, A}}},
        {"P", {"", A, A, A, A, A, {A, A, A}}, {"", A, A, A, A, A, {A, A, A}}},
        {"PV", {"", A, A, A, A, A, {A, A, A}}, {"", A, 37, A, A, A, {A, A, A}}},
        {"V7P", {"", A, 37, A, A, A, {7, A, A}}, {"", A, A, A, A, A, {A, A, A}}},
        {"iipp", {"", A, 2, A, A, A, {A, A, A}}, {"", A, A, A, A, A, {A, A, A}}},
        {"Ger6PV", {"", A, A, A, A, A, {6, A, A}}, {"", A, 37, A, A, A, {A, A, A}}},
        // figures and keys never leak across the mark
        {"I64pV7", {"", A, 33, A, A, A, {6, 4, A}}, {"", A, 37, A, A, A, {7, A, A}}},
        {"IPd:V", {"", A, 33, A, A, A, {A, A, A}}, {"", 1, 37, A, A, A, {A, A, A}}},
    };
    for (const Case& c : cases) {
        auto h = Parsed(c.text);
        EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]), Expected(c.first)) << c.text;
        EXPECT_EQ(Describe(h->m_Chord[1], h->m_nFigures[1]), Expected(c.second)) << c.text;
    }
}

// Goes through all seven numerals in both cases. For "iv" n is 3, so the lower-case code is 4 and
// "IV" gives 36.
TEST(HarmonyParser, UpperAndLowerCaseNumeralsDifferOnlyByThirtyTwo) {
    const char* numerals[] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
    for (int n = 0; n < 7; ++n) {
        std::string lower = numerals[n];
        std::string upper = lower;
        // Plain ASCII arithmetic is enough because the list holds only the letters "i" and "v",
        // and it does not depend on the locale.
        for (char& ch : upper) ch = static_cast<char>(ch - 'a' + 'A');
        EXPECT_EQ(CHarmonyParser::ParseNumeral(lower).nNumeral, n + 1) << lower;
        EXPECT_EQ(CHarmonyParser::ParseNumeral(upper).nNumeral, n + 33) << upper;
    }
}

// Checks the empty text through the whole parser and through each helper. The key is -1 because
// there is no colon, unlike ":V" in the key table, where a colon with nothing before it gives key
// 0.
TEST(HarmonyParser, EmptyTextLeavesEverythingAbsent) {
    auto h = Parsed("");
    EXPECT_TRUE(AllAbsent(*h, 0));
    EXPECT_TRUE(AllAbsent(*h, 1));
    EXPECT_EQ(CHarmonyParser::ParseKey(""), -1);
    EXPECT_EQ(CHarmonyParser::ParseNumeral(""), HARMONYNUMERAL{});
    EXPECT_EQ(CHarmonyParser::ParseFigures(""), (HarmonyFigures{A, A, A}));
}

// Parses a text that fills both chords, then a short one into the same symbol, so any value left
// over from the first parse shows up.
TEST(HarmonyParser, ReparsingReplacesEveryField) {
    auto h = Parsed("C:bVI64/V7PG:#ii65/nV");
    // The "n" before the last "V" gives 3. This proves that the second chord was really filled;
    // otherwise the check that it is absent afterwards would mean nothing.
    ASSERT_EQ(h->m_Chord[1].nAppliedAcc, 3);
    h->m_strSymbol = "ii";
    // ClearParsed is deliberately not called here, so ParseSymbol itself has to reset the fields
    // that "ii" does not mention, such as key 32 and the whole second chord.
    CHarmonyParser::ParseSymbol(*h);
    EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]), Expected({"", A, 2, A, A, A, {A, A, A}}));
    EXPECT_TRUE(AllAbsent(*h, 1));
}

// Shows that the CHarmony constructor parses only through the installed parser. It is removed
// first because an earlier test may have left one in place.
TEST(HarmonyParser, InstalledParserServesCHarmony) {
    CHarmony::SetParser(nullptr);
    CHarmony unparsed("V7/V");
    EXPECT_EQ(unparsed.m_Chord[0].nRoot, -1);

    // Has to come before `symbol` is constructed, since the constructor is what parses the text
    // here.
    InstallHarmonyParser();
    CHarmony symbol("Bb:V7/VPg:iv");
    EXPECT_EQ(symbol.m_strSymbol, "Bb:V7/VPg:iv");
    EXPECT_EQ(Describe(symbol.m_Chord[0], symbol.m_nFigures[0]),
              Expected({"", 34, 37, A, 37, A, {7, A, A}}));
    EXPECT_EQ(Describe(symbol.m_Chord[1], symbol.m_nFigures[1]),
              Expected({"", 2, 4, A, A, A, {A, A, A}}));

    // A replaced text goes through the same parser.
    symbol.m_strSymbol = "N6";
    symbol.ParseSymbol();
    // "N6" holds no numeral letter, so the old key 34 and root 37 must be gone and only the figure
    // 6 remains.
    EXPECT_EQ(Describe(symbol.m_Chord[0], symbol.m_nFigures[0]),
              Expected({"", A, A, A, A, A, {6, A, A}}));
    EXPECT_TRUE(AllAbsent(symbol, 1));
}

// MakeHarmony must fill the fields even when the constructor has no parser to call. The new symbol
// has no owner and stands at time 0.
TEST(HarmonyParser, MakeHarmonyParsesWithoutAnInstalledParser) {
    CHarmony::SetParser(nullptr);
    auto h = MakeHarmony("g:iv6");
    ASSERT_TRUE(h);
    EXPECT_EQ(h->m_pOwner, nullptr);
    EXPECT_EQ(h->m_nAbsTime, 0);
    EXPECT_EQ(h->m_strSymbol, "g:iv6");
    EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]), Expected({"", 2, 4, A, A, A, {6, A, A}}));
    EXPECT_TRUE(AllAbsent(*h, 1));
    // Puts the shared parser back, because tests that run later in the same process would
    // otherwise construct unparsed symbols.
    InstallHarmonyParser();
}

// Where char is signed these bytes are negative, so a range check or character function that
// mishandles them could take them for letters or digits. A key part without a known letter still
// counts as a key and falls back to 0, as in "\xC9:V".
TEST(HarmonyParser, HighBytesAreNeverLetters) {
    // Latin-1 and UTF-8 letters must not pass for key letters, numerals, signs or digits.
    const std::string texts[] = {"\xC9:V",
                                 "\xC3\x89:V",
                                 "\xE9\xE9:i",
                                 "\xCD\xD6\xB2",
                                 "\xB9\xB2",
                                 "b\xA0V",
                                 "\xFF\xFF\xFF:\xFF/\xFF"};
    // Row i belongs to texts[i], and the loop runs over the length of `texts`, so both arrays must
    // grow together. In "b\xA0V" the byte between the two letters keeps the flat from applying to
    // the root.
    const ChordCase expected[] = {
        {"", 0, 37, A, A, A, {A, A, A}}, {"", 0, 37, A, A, A, {A, A, A}},
        {"", 0, 1, A, A, A, {A, A, A}},  {"", A, A, A, A, A, {A, A, A}},
        {"", A, A, A, A, A, {A, A, A}},  {"", A, 37, A, A, A, {A, A, A}},
        {"", 0, A, A, A, A, {A, A, A}},
    };
    for (size_t i = 0; i < std::size(texts); ++i) {
        auto h = Parsed(texts[i]);
        EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]), Expected(expected[i])) << i;
    }
}

TEST(HarmonyParser, EmbeddedZeroBytesDoNotEndTheText) {
    // The length 10 is passed explicitly because a plain C string would end at the first zero
    // byte. The literal is split before "7" because "\07" would be read as one octal escape,
    // losing both the zero and the digit.
    auto h =
        Parsed(std::string("C:\0V\0"
                           "7P\0ii",
                           10));
    EXPECT_EQ(Describe(h->m_Chord[0], h->m_nFigures[0]),
              Expected({"", 32, 37, A, A, A, {7, A, A}}));
    EXPECT_EQ(Describe(h->m_Chord[1], h->m_nFigures[1]), Expected({"", A, 2, A, A, A, {A, A, A}}));
}

// Runs of 2^20 characters would expose recursion per character or work that grows with the square
// of the length, as a crash or a very slow test.
TEST(HarmonyParser, VeryLongTexts) {
    const size_t n = 1 << 20;
    auto numerals = Parsed(std::string(n, 'I'));
    EXPECT_TRUE(AllAbsent(*numerals, 0));  // a run of a million "I" names no numeral

    // The run is far longer than the three slots, so only its first three digits are kept and the
    // rest must not be written anywhere.
    auto digits = Parsed("V" + std::string(n, '7'));
    EXPECT_EQ(Describe(digits->m_Chord[0], digits->m_nFigures[0]),
              Expected({"", A, 37, A, A, A, {7, 7, 7}}));

    auto marks = Parsed(std::string(n, 'P') + "V");  // all but the first mark are chord text
    EXPECT_TRUE(AllAbsent(*marks, 0));
    EXPECT_EQ(Describe(marks->m_Chord[1], marks->m_nFigures[1]),
              Expected({"", A, 37, A, A, A, {A, A, A}}));

    // The first colon ends the key "C", giving 32. The first slash ends the chord part, which
    // holds only the remaining colons and so has no root. The applied part ends its run of "b"
    // with "VII", giving 39 with the double flat 2, and the "#" run after the numeral does not
    // count. Past the mark, "G:ii" gives 43 and 2.
    std::string tail = std::string(n, ':') + std::string(n, '/') + std::string(n, 'b') + "VII";
    auto far = Parsed("C" + tail + std::string(n, '#') + "PG:ii");
    EXPECT_EQ(far->m_Chord[0].nKey, 32);
    EXPECT_EQ(far->m_Chord[0].nRoot, -1);
    EXPECT_EQ(far->m_Chord[0].nApplied, 39);
    EXPECT_EQ(far->m_Chord[0].nAppliedAcc, 2);
    EXPECT_EQ(far->m_Chord[1].nKey, 43);
    EXPECT_EQ(far->m_Chord[1].nRoot, 2);
}

// Tries all 256 one-byte texts, then 20000 random ones. There is no expected result for each text,
// only the rules that hold for all of them.
TEST(HarmonyParser, EverySingleByteAndRandomBytesGiveValidCodes) {
    for (int b = 0; b < 256; ++b) ExpectValidCodes(*Parsed(std::string(1, static_cast<char>(b))));

    // The fixed seed produces the same texts in every run, so a failure can be repeated.
    std::mt19937 rng(20261215);
    // Bias towards the characters the grammar uses so that the rules are exercised.
    const std::string alphabet = "ABCDEFGabcdefgIViv#bnMmPp:/0123456789 \x80\xFF";
    for (int round = 0; round < 20000; ++round) {
        // Lengths run from 0 to 23, so empty texts occur as well. About three in four characters
        // come from the alphabet and the others are arbitrary bytes.
        std::string text(rng() % 24, '\0');
        for (char& ch : text)
            ch = (rng() % 4) ? alphabet[rng() % alphabet.size()] : static_cast<char>(rng() % 256);
        auto h = Parsed(text);
        ExpectValidCodes(*h);
        // Holds in one direction only: a text with a mark may still leave the second chord absent,
        // as "V7P" does.
        if (text.find_first_of("Pp") == std::string::npos) {
            EXPECT_TRUE(AllAbsent(*h, 1)) << text;
        }
        // The reverse is not checked, because the colon may lie in the second chord: "IPd:V" has
        // one, yet its first key stays -1.
        if (text.find(':') == std::string::npos) {
            EXPECT_EQ(h->m_Chord[0].nKey, -1) << text;
        }
        // Stops at the first bad text instead of reporting thousands of similar failures.
        if (::testing::Test::HasFailure()) break;
    }
}

}  // namespace
