// CKeyTables: the key indexes of the "Identify Key" choice, their tonic names, letters and
// accidentals, and the order of the tonic lists shown to the student.
//
// A key index is 0 (C major), 1 to 7 (major keys with that many flats), 11 to 17 (major keys
// with that many sharps), and the same plus 20 for the minor keys (20 A minor ... 37 A-sharp
// minor). 10 and 30 are accepted as other spellings of C major and A minor; -1 means no key.
#pragma once
#include <string>
#include <vector>

#include "notation/Key.h"

class CKeyTables {
  public:
    static constexpr int kNoKey = -1;
    static constexpr int kMajorMode = KeyMode::Major;
    static constexpr int kMinorMode = KeyMode::Minor;
    static constexpr int kMinorOffset = 20;  // a minor key's index less its signature code
    // Tonic accidentals of UpdateTonic.
    static constexpr int kTonicNatural = 0;
    static constexpr int kTonicFlat = 1;
    static constexpr int kTonicSharp = 2;

    // The key index of a key signature code (KeySignature) in a mode.
    static constexpr int KeyIndex(int signature, int mode) {
        return signature + (mode == kMinorMode ? kMinorOffset : 0);
    }
    static constexpr int kEntryCount = 15;  // entries of each tonic list

    // True for an index that names a key (0-7, 10-17, 20-27, 30-37).
    static bool IsKeyIndex(int nKeyIndex);
    // The mode of a key index: minor from 20 upwards, major otherwise (also for no key).
    static int ModeOf(int nKeyIndex);

    // The tonic list of a mode as one comma-separated text ("Cb,C,C#,...").
    static const char* TonicList(int nMode);
    // The tonic list of a mode split into its 15 entries.
    static std::vector<std::string> TonicNames(int nMode);

    // The key index chosen by an entry of the mode's list; -1 for an entry outside 0 to 14.
    static int EntryToKeyIndex(int nEntry, int nMode);
    // The list entry that shows a key index; no key or an unknown index shows entry 1 (C or A).
    static int KeyIndexToEntry(int nKeyIndex);

    // The tonic of a key index: letter 0 to 6 (C D E F G A B) and accidental (kTonicNatural,
    // kTonicFlat, kTonicSharp). An unknown index gives C natural.
    static void UpdateTonic(int nKeyIndex, int& nTonicLetter, int& nTonicAccidental);
    // The key's name, such as "Key of B-flat Major"; empty for an index that names no key.
    static std::string MakeKeyName(int nKeyIndex);
};
