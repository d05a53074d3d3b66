// Key identification tables: list entries, key indexes, tonic letters and key names.
#include <gtest/gtest.h>

#include "analysis/KeyTables.h"

namespace {

// Checks that a key's index, its place in the tonic list, its tonic and its printed name agree
// with each other. A major index is the number of flats, or 10 plus the number of sharps, and the
// minor key with the same signature is 20 higher, so E-flat major is 3 and C minor is 23. One
// table drives the round trip from index to list entry and back, and the other tests cover the
// lists, the mapping in both modes and values that are no key. Letters count from C as 0 to B as
// 6; accidentals are 0 for none, 1 for flat and 2 for sharp.
struct KeyCase {
    int nKeyIndex;
    const char* tonic;  // the list entry that shows the key
    int nLetter;
    int nAccidental;
    const char* name;
};

// Every key the dialog can produce, with what each table gives for it.
const KeyCase kKeys[] = {
    {0, "C", 0, 0, "Key of C Major"},         {1, "F", 3, 0, "Key of F Major"},
    {2, "Bb", 6, 1, "Key of B-flat Major"},   {3, "Eb", 2, 1, "Key of E-flat Major"},
    {4, "Ab", 5, 1, "Key of A-flat Major"},   {5, "Db", 1, 1, "Key of D-flat Major"},
    {6, "Gb", 4, 1, "Key of G-flat Major"},   {7, "Cb", 0, 1, "Key of C-flat Major"},
    {11, "G", 4, 0, "Key of G Major"},        {12, "D", 1, 0, "Key of D Major"},
    {13, "A", 5, 0, "Key of A Major"},        {14, "E", 2, 0, "Key of E Major"},
    {15, "B", 6, 0, "Key of B Major"},        {16, "F#", 3, 2, "Key of F-sharp Major"},
    {17, "C#", 0, 2, "Key of C-sharp Major"}, {20, "A", 5, 0, "Key of A Minor"},
    {21, "D", 1, 0, "Key of D Minor"},        {22, "G", 4, 0, "Key of G Minor"},
    {23, "C", 0, 0, "Key of C Minor"},        {24, "F", 3, 0, "Key of F Minor"},
    {25, "Bb", 6, 1, "Key of B-flat Minor"},  {26, "Eb", 2, 1, "Key of E-flat Minor"},
    {27, "Ab", 5, 1, "Key of A-flat Minor"},  {31, "E", 2, 0, "Key of E Minor"},
    {32, "B", 6, 0, "Key of B Minor"},        {33, "F#", 3, 2, "Key of F-sharp Minor"},
    {34, "C#", 0, 2, "Key of C-sharp Minor"}, {35, "G#", 4, 2, "Key of G-sharp Minor"},
    {36, "D#", 1, 2, "Key of D-sharp Minor"}, {37, "A#", 5, 2, "Key of A-sharp Minor"},
};

TEST(KeyTables, EveryKeyHasItsEntryTonicAndName) {
    for (const KeyCase& k : kKeys) {
        SCOPED_TRACE(k.nKeyIndex);
        const int mode = CKeyTables::ModeOf(k.nKeyIndex);
        const auto names = CKeyTables::TonicNames(mode);
        const int entry = CKeyTables::KeyIndexToEntry(k.nKeyIndex);
        // These two are assertions that end the test, because `entry` is used as an index into
        // `names` right after them.
        ASSERT_GE(entry, 0);
        ASSERT_LT(entry, static_cast<int>(names.size()));
        EXPECT_EQ(names[entry], k.tonic);
        EXPECT_EQ(CKeyTables::EntryToKeyIndex(entry, mode), k.nKeyIndex);

        // Starts from -1, which is no valid letter or accidental, so an output that UpdateTonic
        // failed to write would be noticed.
        int letter = -1, accidental = -1;
        CKeyTables::UpdateTonic(k.nKeyIndex, letter, accidental);
        EXPECT_EQ(letter, k.nLetter);
        EXPECT_EQ(accidental, k.nAccidental);
        EXPECT_EQ(CKeyTables::MakeKeyName(k.nKeyIndex), k.name);
    }
}

TEST(KeyTables, TonicListsInDialogOrder) {
    EXPECT_STREQ(CKeyTables::TonicList(CKeyTables::kMajorMode),
                 "Cb,C,C#,Db,D,Eb,E,F,F#,Gb,G,Ab,A,Bb,B");
    EXPECT_STREQ(CKeyTables::TonicList(CKeyTables::kMinorMode),
                 "Ab,A,A#,Bb,B,C,C#,D,D#,Eb,E,F,F#,G,G#");
    const std::vector<std::string> minor = CKeyTables::TonicNames(CKeyTables::kMinorMode);
    // Must stop the test on a wrong size, since front() and back() are undefined on an empty
    // vector.
    ASSERT_EQ(minor.size(), 15u);
    EXPECT_EQ(minor.front(), "Ab");
    EXPECT_EQ(minor.back(), "G#");
    EXPECT_EQ(CKeyTables::TonicNames(CKeyTables::kMajorMode).size(), 15u);
}

TEST(KeyTables, EntriesMapToKeysInBothModes) {
    // Indexes of the major keys in list order. Entry 5 is "Eb" with three flats, so 3; the same
    // entry in the minor list is "C", also with three flats, so 23. Both lists are ordered so that
    // equal entries share a signature.
    const int major[15] = {7, 0, 17, 5, 12, 3, 14, 1, 16, 6, 11, 4, 13, 2, 15};
    for (int entry = 0; entry < 15; ++entry) {
        EXPECT_EQ(CKeyTables::EntryToKeyIndex(entry, CKeyTables::kMajorMode), major[entry]);
        EXPECT_EQ(CKeyTables::EntryToKeyIndex(entry, CKeyTables::kMinorMode), major[entry] + 20);
        // Reopening the dialog selects the entry that was chosen.
        EXPECT_EQ(CKeyTables::KeyIndexToEntry(major[entry]), entry);
        EXPECT_EQ(CKeyTables::KeyIndexToEntry(major[entry] + 20), entry);
    }
}

TEST(KeyTables, ExamplesOfTheDialog) {
    // Minor, then "G#".
    const int gSharp = CKeyTables::EntryToKeyIndex(14, CKeyTables::kMinorMode);
    // Entry 14 is "B" in the major list with index 15, and minor adds 20.
    EXPECT_EQ(gSharp, 35);
    EXPECT_EQ(CKeyTables::MakeKeyName(gSharp), "Key of G-sharp Minor");
    // "Cb" in major, and the dialog reopens on "Cb".
    const int cFlat = CKeyTables::EntryToKeyIndex(0, CKeyTables::kMajorMode);
    EXPECT_EQ(cFlat, 7);
    EXPECT_EQ(CKeyTables::MakeKeyName(cFlat), "Key of C-flat Major");
    EXPECT_EQ(CKeyTables::KeyIndexToEntry(cFlat), 0);
    // No key yet: the major list with "C" selected.
    EXPECT_EQ(CKeyTables::ModeOf(CKeyTables::kNoKey), CKeyTables::kMajorMode);
    EXPECT_EQ(CKeyTables::TonicNames(CKeyTables::kMajorMode)[CKeyTables::KeyIndexToEntry(-1)], "C");
}

TEST(KeyTables, OutOfRangeValuesAreSafe) {
    // Covers both sides of the valid entries 0 to 14, including 15, the first one past the end.
    for (int entry : {-1, 15, 100, -1000})
        EXPECT_EQ(CKeyTables::EntryToKeyIndex(entry, CKeyTables::kMajorMode), CKeyTables::kNoKey);
    // 10 and 30 are other spellings of C major and A minor.
    EXPECT_EQ(CKeyTables::KeyIndexToEntry(10), 1);
    // Entry 1 is "A" in the minor list, as it is "C" in the major one.
    EXPECT_EQ(CKeyTables::KeyIndexToEntry(30), 1);
    EXPECT_EQ(CKeyTables::MakeKeyName(30), "Key of A Minor");
    // Takes values from the gaps between the ranges of valid keys as well as from outside them.
    // Each falls back to entry 1 and an empty name.
    for (int index : {-1, -2, 8, 9, 18, 19, 28, 29, 38, 40, 1000, -1000}) {
        SCOPED_TRACE(index);
        EXPECT_FALSE(CKeyTables::IsKeyIndex(index));
        EXPECT_EQ(CKeyTables::KeyIndexToEntry(index), 1);
        EXPECT_EQ(CKeyTables::MakeKeyName(index), "");
        // Even for an index that is no key, UpdateTonic has to replace both -1 values with a
        // letter and an accidental in range.
        int letter = -1, accidental = -1;
        CKeyTables::UpdateTonic(index, letter, accidental);
        EXPECT_GE(letter, 0);
        EXPECT_LE(letter, 6);
        EXPECT_GE(accidental, 0);
        EXPECT_LE(accidental, 2);
    }
}

}  // namespace
