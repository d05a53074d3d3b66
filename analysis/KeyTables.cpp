// CKeyTables: key index tables of key identification.
#include "analysis/KeyTables.h"

#include <string_view>

namespace {

// The two lists run in parallel: entries at the same position are relative keys with one
// signature, such as Eb and C at entry 5. That lets one pair of tables serve both modes, so
// reordering a list means changing the other list and both tables.
constexpr const char* kMajorList = "Cb,C,C#,Db,D,Eb,E,F,F#,Gb,G,Ab,A,Bb,B";
constexpr const char* kMinorList = "Ab,A,A#,Bb,B,C,C#,D,D#,Eb,E,F,F#,G,G#";

// Key index (major, or minor less kMinorOffset) of each list entry.
constexpr int kEntryKey[CKeyTables::kEntryCount] = {7,  0, 17, 5, 12, 3, 14, 1,
                                                    16, 6, 11, 4, 13, 2, 15};
// List entry of each key index 0 to 17 (major, or minor less kMinorOffset); 8 and 9 name no key.
constexpr int kKeyEntry[18] = {1, 7, 13, 5, 11, 3, 9, 0, 1, 1, 1, 10, 4, 12, 6, 14, 8, 2};

constexpr const char* kLetters[7] = {"C", "D", "E", "F", "G", "A", "B"};

}  // namespace

bool CKeyTables::IsKeyIndex(int nKeyIndex) {
    const int last = KeyIndex(KeySignature::Sharps(KeySignature::MaxAccidentals), kMinorMode);
    // Negative values must be turned away before the remainder is taken: -1 % 10 is -1 in C++ and
    // would pass the test below.
    if (nKeyIndex < 0 || nKeyIndex > last) return false;
    // The remainder is the number of accidentals, which rules out the gaps between the groups: 28
    // leaves 8 and is refused, 27 leaves 7 and passes.
    return nKeyIndex % KeySignature::SharpOffset <= KeySignature::MaxAccidentals;
}

int CKeyTables::ModeOf(int nKeyIndex) {
    return nKeyIndex >= kMinorOffset ? kMinorMode : kMajorMode;
}

const char* CKeyTables::TonicList(int nMode) {
    return nMode == kMinorMode ? kMinorList : kMajorList;
}

std::vector<std::string> CKeyTables::TonicNames(int nMode) {
    std::vector<std::string> names;
    std::string_view list = TonicList(nMode);
    while (true) {
        const size_t comma = list.find(',');
        // The name is stored before the test for the end, because the last one has no comma after
        // it; substr with npos then takes all that is left.
        names.emplace_back(list.substr(0, comma));
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return names;
}

int CKeyTables::EntryToKeyIndex(int nEntry, int nMode) {
    if (nEntry < 0 || nEntry >= kEntryCount) return kNoKey;
    // Entry 5 has signature code 3, giving 3 (E-flat major) or, in minor, 23 (C minor).
    return KeyIndex(kEntryKey[nEntry], nMode);
}

// Reverses EntryToKeyIndex: 23 less 20 is 3, which is entry 5. The spellings 10 and 30 do not
// survive the round trip, as they show entry 1 and come back as 0 and 20.
int CKeyTables::KeyIndexToEntry(int nKeyIndex) {
    if (!IsKeyIndex(nKeyIndex)) return kKeyEntry[0];
    return kKeyEntry[nKeyIndex >= kMinorOffset ? nKeyIndex - kMinorOffset : nKeyIndex];
}

void CKeyTables::UpdateTonic(int nKeyIndex, int& nTonicLetter, int& nTonicAccidental) {
    // Finds the letter alone, so keys that differ only in accidental or mode share a case: 1, 16,
    // 24 and 33 are F major, F-sharp major, F minor and F-sharp minor.
    switch (nKeyIndex) {
        case 1:
        case 16:
        case 24:
        case 33:
            nTonicLetter = 3;
            break;
        case 2:
        case 15:
        case 25:
        case 32:
            nTonicLetter = 6;
            break;
        case 3:
        case 14:
        case 26:
        case 31:
            nTonicLetter = 2;
            break;
        case 4:
        case 13:
        case 20:
        case 27:
        case 30:
        case 37:
            nTonicLetter = 5;
            break;
        case 5:
        case 12:
        case 21:
        case 36:
            nTonicLetter = 1;
            break;
        case 6:
        case 11:
        case 22:
        case 35:
            nTonicLetter = 4;
            break;
        default:
            // C is reached here by 0, 7, 10, 17, 23 and 34 as well as by unknown indexes.
            nTonicLetter = 0;
            break;
    }
    // The tonic's own accidental differs from the signature: F major (1) has a flat in its
    // signature but a natural tonic, so the major range starts at 2.
    if ((nKeyIndex >= 2 && nKeyIndex <= 7) || (nKeyIndex >= 25 && nKeyIndex <= 27))
        nTonicAccidental = kTonicFlat;
    else if (nKeyIndex == 16 || nKeyIndex == 17 || (nKeyIndex >= 33 && nKeyIndex <= 37))
        nTonicAccidental = kTonicSharp;
    else
        nTonicAccidental = kTonicNatural;
}

std::string CKeyTables::MakeKeyName(int nKeyIndex) {
    // Needed because UpdateTonic answers C natural for an unknown index, which would otherwise be
    // named as a key. For 34 the result is "Key of C-sharp Minor".
    if (!IsKeyIndex(nKeyIndex)) return {};
    int letter = 0;
    int accidental = 0;
    UpdateTonic(nKeyIndex, letter, accidental);
    std::string name = "Key of ";
    name += kLetters[letter];
    if (accidental == kTonicFlat) name += "-flat";
    if (accidental == kTonicSharp) name += "-sharp";
    name += ' ';
    name += ModeOf(nKeyIndex) == kMajorMode ? "Major" : "Minor";
    return name;
}
