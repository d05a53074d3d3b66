/*
 * Converts between a key's written form and its signature and mode, in both directions, by way of
 * a signed count of fifths: sharps positive, flats negative.
 */
#include "generate/GenerateSettings.h"

#include <cctype>

#include "notation/Key.h"
#include "notation/PitchMath.h"

namespace {

int LetterIndex(char c) {
    switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'c':
            return 0;
        case 'd':
            return 1;
        case 'e':
            return 2;
        case 'f':
            return 3;
        case 'g':
            return 4;
        case 'a':
            return 5;
        case 'b':
            return 6;
        default:
            return -1;
    }
}

}  // namespace

bool ParseGenerateKey(const std::string& text, int& signature, int& mode) {
    if (text.empty() || text.size() > 2) return false;
    const int letter = LetterIndex(text[0]);
    if (letter < 0) return false;
    const bool minor = std::islower(static_cast<unsigned char>(text[0])) != 0;
    // Starts from the major key on the plain letter; an accidental moves it seven fifths. "c#"
    // runs 0 + 7 - 3 = 4 sharps, "bb" 5 - 7 - 3 = 5 flats.
    int fifths = kNaturalMajorFifths[letter];
    if (text.size() == 2) {
        if (text[1] == '#')
            fifths += 7;
        else if (text[1] == 'b')
            fifths -= 7;
        else
            return false;
    }
    // A minor key has the signature of the major key a minor third above: three flats more.
    if (minor) fifths -= 3;
    // Tested after the minor shift, since "g#" (1 + 7 - 3 = 5) is valid although "G#" would need 8
    // sharps. The outputs are written only past this point.
    if (fifths > KeySignature::MaxAccidentals || fifths < -KeySignature::MaxAccidentals)
        return false;
    signature = fifths >= 0 ? KeySignature::Sharps(fifths) : KeySignature::Flats(-fifths);
    mode = minor ? KeyMode::Minor : KeyMode::Major;
    return true;
}

std::string GenerateKeyText(int signature, int mode) {
    int fifths = 0;
    if (KeySignature::IsFlat(signature))
        fifths = -signature;
    else if (KeySignature::IsSharp(signature))
        fifths = signature - KeySignature::SharpOffset;
    // Undoes the minor shift of ParseGenerateKey, so the search below looks for the tonic as if it
    // were major: four sharps in minor become 7, which is C plus 7, "c#".
    if (mode == KeyMode::Minor) fifths += 3;
    // The tonic is the letter whose natural key lies a whole number of sevens of fifths away.
    static const char kLetters[] = "CDEFGAB";
    // The seven natural keys differ modulo 7, so exactly one letter passes the remainder test.
    for (int letter = 0; letter < 7; ++letter) {
        const int diff = fifths - kNaturalMajorFifths[letter];
        if (diff % 7 != 0) continue;
        std::string name(1, kLetters[letter]);
        if (diff == 7)
            name += '#';
        else if (diff == -7)
            name += 'b';
        else if (diff != 0)
            continue;
        if (mode == KeyMode::Minor) name[0] = static_cast<char>(std::tolower(name[0]));
        return name;
    }
    return "C";
}
