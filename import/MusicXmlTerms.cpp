// MusicXML's names and numbers in the model's codes.
#include "import/MusicXmlTerms.h"

#include <regex>

#include "notation/Clef.h"
#include "notation/Key.h"

namespace MusicXmlTerms {

int ValueOfType(const std::string& type) {
    static const char* const kTypes[] = {"breve", "whole", "half", "quarter", "eighth",
                                         "16th",  "32nd",  "64th", "128th"};
    // The code is the table index plus one, so "quarter" at index 3 gives 4. The order of the
    // names and the bound of 9 must stay in step.
    for (int i = 0; i < 9; ++i)
        if (type == kTypes[i]) return i + 1;
    if (type == "long" || type == "maxima") return 0;
    return -1;
}

ClefMapping ClefOf(const std::string& sign, int line, int octaveChange) {
    ClefMapping m;
    if (sign == "G") {
        m.code = Clef::Treble;
        m.approximate = line != 2;
    } else if (sign == "F") {
        m.code = line == 3 ? Clef::BaritoneF : Clef::Bass;
        m.approximate = line != 3 && line != 4;
    } else if (sign == "C") {
        // C clefs on lines 1 to 5: soprano, mezzo-soprano, alto, tenor, baritone.
        if (line >= 1 && line <= 5) {
            m.code = Clef::Soprano + line - 1;
        } else {
            m.code = Clef::Alto;
            m.approximate = true;
        }
    } else if (sign == "percussion") {
        m.code = Clef::Percussion;
    } else {
        // TAB, none, jianpu: the notes keep their pitches; they are drawn on a treble staff.
        m.code = Clef::Treble;
        m.approximate = true;
    }
    if (octaveChange != 0) m.approximate = true;
    return m;
}

int KeyCodeOfFifths(int fifths) {
    if (fifths < 0) return -fifths;
    return KeySignature::Sharps(fifths);
}

SourceMeter MeterOf(int upper, int lower) {
    SourceMeter meter;
    meter.upper = upper;
    meter.lower = lower;
    // Ticks of one lower-number unit, with 1920 to a whole note. `lower` must not be 0, and the
    // division drops any remainder.
    const int unit = 1920 / lower;
    // 6/8 has a unit of 240 and becomes two beats of 720; 3/4 and 3/8 stay simple with three
    // beats.
    if (upper % 3 == 0 && upper > 3) {
        meter.type = 1;
        meter.beats.assign(upper / 3, 3 * unit);
    } else {
        meter.beats.assign(upper, unit);
    }
    return meter;
}

bool TupletOf(int actual, int normal, int& code, int& valueShift) {
    if (actual <= 0 || normal <= 0) return false;
    // The model's ratios (duration = written value x ratio) by code.
    struct Ratio {
        int code, num, den;
    };
    static const Ratio kRatios[] = {{3, 2, 3}, {2, 3, 2}, {4, 3, 4}, {5, 4, 5}, {7, 8, 7}};
    // normal / actual = num / den x 2^-shift, for a shift of -2 to 2 value steps.
    for (int shift = 0; shift <= 2; shift = shift > 0 ? -shift : -shift + 1) {
        // Shifts are tried in the order 0, 1, -1, 2, -2, so an unshifted ratio wins: 4:3 takes
        // code 4 before code 2 could match it at shift 1.
        for (const Ratio& r : kRatios) {
            // Cross-multiplied to stay in whole numbers. For 7:4 against 8/7, 4 x 7 = 28 and 7 x 8
            // = 56, which agree at shift 1.
            long long lhs = static_cast<long long>(normal) * r.den;
            long long rhs = static_cast<long long>(actual) * r.num;
            if (shift > 0) lhs <<= shift;
            if (shift < 0) rhs <<= -shift;
            if (lhs == rhs) {
                // 6:4 equals 3:2, so a sextuplet is told apart only by its count of 6.
                code = r.code == 3 && actual == 6 ? 6 : r.code;
                valueShift = shift;
                return true;
            }
        }
        if (shift == -2) break;
    }
    return false;
}

bool IsAnalysisText(const std::string& text) {
    // The numeral is the only required element, so a plain word "I" matches too. "viPG:ii" reads
    // as vi, then the pivot's ii in G. The escaped byte pairs are the UTF-8 degree sign and ø.
    static const std::regex kSymbol(
        "(([A-Ga-g](b|#)?[Mm]?:)?(bb|b|n|##|#)?(VII|VI|V|IV|III|II|I|vii|vi|v|iv|iii|ii|i)"
        "(o|\\+|\xC2\xB0|\xC3\xB8)?[1-9]{0,3}(/"
        "(bb|b|n|##|#)?(VII|VI|V|IV|III|II|I|vii|vi|v|iv|iii|ii|i)"
        "[1-9]{0,3})?)([Pp]([A-Ga-g](b|#)?[Mm]?:)?(bb|b|n|##|#)?(VII|VI|V|IV|III|II|I|vii|vi|v|iv|"
        "iii|ii|i)"
        "(o|\\+|\xC2\xB0|\xC3\xB8)?[1-9]{0,3}(/"
        "(bb|b|n|##|#)?(VII|VI|V|IV|III|II|I|vii|vi|v|iv|iii|ii|i)"
        "[1-9]{0,3})?)?");
    // The limit counts bytes and is tested first, so longer text never reaches the regex.
    return text.size() <= 64 && std::regex_match(text, kSymbol);
}

std::string RomanNumeral(int degree, bool upper) {
    static const char* const kUpper[8] = {"", "I", "II", "III", "IV", "V", "VI", "VII"};
    static const char* const kLower[8] = {"", "i", "ii", "iii", "iv", "v", "vi", "vii"};
    if (degree < 1 || degree > 7) return "";
    return upper ? kUpper[degree] : kLower[degree];
}

}  // namespace MusicXmlTerms
