// RomanText keys and chords in the program's harmony syntax.
#include "import/RomanTextSymbol.h"

#include <array>
#include <cctype>
#include <string_view>

#include "analysis/HarmonyParser.h"

namespace {
constexpr int kUpper = 32;  // the parser's mark of an upper-case numeral or a major key
const std::array<std::string_view, 7> kNumerals = {"I", "II", "III", "IV", "V", "VI", "VII"};

bool IsNumeralChar(char c) {
    return c == 'I' || c == 'V' || c == 'i' || c == 'v';
}

// The key code the parser gives a key: flats 1-7, 10 + sharps, 0 none; + 32 for major.
int KeyCode(int fifths, bool minor) {
    const int code = fifths > 0 ? 10 + fifths : -fifths;
    return minor ? code : code + kUpper;
}

// An alteration written before a numeral ("b", "bb", "#", "##"), as the parser codes it;
// 0 when there is none, -1 when the text is no alteration the syntax has.
int AlterationCode(std::string_view acc) {
    if (acc.empty()) return 0;
    if (acc == "b") return 1;
    if (acc == "bb") return 2;
    if (acc == "#") return 4;
    if (acc == "##") return 5;
    return -1;
}

// A numeral with its alteration at the start of `s`: consumes them and gives the parser's
// numeral code (with +32 for upper case) and alteration code; false when there is none.
bool TakeNumeral(std::string_view& s, int& numeral, int& acc, std::string& written,
                 std::string& problem) {
    size_t i = 0;
    while (i < s.size() && (s[i] == 'b' || s[i] == '#')) ++i;
    const std::string_view alteration = s.substr(0, i);
    size_t j = i;
    while (j < s.size() && IsNumeralChar(s[j])) ++j;
    if (j == i) {
        problem = "no roman numeral";
        return false;
    }
    acc = AlterationCode(alteration);
    if (acc < 0) {
        problem = "the alteration '" + std::string(alteration) + "' is not one the syntax has";
        return false;
    }
    std::string run(s.substr(i, j - i));
    const bool upper = run[0] == 'I' || run[0] == 'V';
    for (char& c : run) {
        const bool isUpper = c == 'I' || c == 'V';
        if (isUpper != upper) {
            problem = "the numeral mixes upper and lower case";
            return false;
        }
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    numeral = 0;
    for (size_t k = 0; k < kNumerals.size(); ++k)
        if (run == kNumerals[k]) numeral = static_cast<int>(k) + 1 + (upper ? kUpper : 0);
    if (!numeral) {
        problem = "'" + std::string(s.substr(i, j - i)) + "' is not a roman numeral I to VII";
        return false;
    }
    written += std::string(s.substr(0, j));
    s.remove_prefix(j);
    return true;
}
}  // namespace

bool CRomanTextSymbol::Key(const std::string& token, std::string& prefix, bool& minor,
                           std::string& problem) {
    // Letter, an optional accidental ("b", "#", or "-" as some analysts write flat), ":".
    std::string_view s = token;
    if (s.empty() || s.back() != ':') {
        problem = "not a key";
        return false;
    }
    s.remove_suffix(1);
    static const std::array<int, 7> kLetterFifths = {3, 5, 0, 2, 4, -1, 1};  // A..G
    if (s.empty() || std::toupper(static_cast<unsigned char>(s[0])) < 'A' ||
        std::toupper(static_cast<unsigned char>(s[0])) > 'G') {
        problem = "'" + token + "' is not a key";
        return false;
    }
    const char letter = s[0];
    minor = std::islower(static_cast<unsigned char>(letter)) != 0;
    std::string_view acc = s.substr(1);
    int fifths = kLetterFifths[std::toupper(static_cast<unsigned char>(letter)) - 'A'];
    std::string accText;
    if (acc == "b" || acc == "-") {
        fifths -= 7;
        accText = "b";
    } else if (acc == "#") {
        fifths += 7;
        accText = "#";
    } else if (!acc.empty()) {
        problem = "the key '" + token + "' is not one the harmony syntax can name";
        return false;
    }
    if (minor) fifths -= 3;
    if (fifths < -7 || fifths > 7) {
        problem = "the key '" + token + "' needs more than seven sharps or flats";
        return false;
    }
    prefix = std::string(1, letter) + accText + ":";
    if (CHarmonyParser::ParseKey(prefix) != KeyCode(fifths, minor)) {
        problem = "the key '" + token + "' is not one the harmony syntax can name";
        return false;
    }
    return true;
}

bool CRomanTextSymbol::Chord(const std::string& token, bool minor, std::string& text,
                             std::string& dropped, std::string& problem, std::string* reading) {
    text.clear();
    dropped.clear();
    if (reading) reading->clear();
    std::string_view s = token;
    // Chords named by a word: the Neapolitan is the lowered second degree; the cadential
    // six-four is the tonic six-four; the augmented sixths have no numeral in the syntax.
    std::string body;
    if (s.rfind("Cad64", 0) == 0 && s.size() == 5) {
        body = minor ? "i" : "I";
        s.remove_prefix(3);
    } else if (s.rfind("It", 0) == 0 || s.rfind("Ger", 0) == 0 || s.rfind("Fr", 0) == 0) {
        problem = "augmented sixth chords have no roman numeral in the harmony syntax";
        return false;
    } else if (!s.empty() && s[0] == 'N' &&
               (s.size() == 1 || std::isdigit(static_cast<unsigned char>(s[1])))) {
        body = "bII";
        s.remove_prefix(1);
    }
    int root = -1, rootAcc = 0;
    if (body.empty()) {
        if (!TakeNumeral(s, root, rootAcc, body, problem)) return false;
    } else {
        root = 2 + kUpper;
        rootAcc = body == "bII" ? 1 : 0;
        if (body != "bII") root = minor ? 1 : 1 + kUpper;
    }
    // Quality: diminished "o", half-diminished "ø" (or "/o"), augmented "+".
    if (s.rfind("o", 0) == 0 || s.rfind("+", 0) == 0) {
        body += s[0];
        s.remove_prefix(1);
    } else if (s.rfind("\xC3\xB8", 0) == 0) {
        body += "\xC3\xB8";
        s.remove_prefix(2);
    } else if (s.rfind("/o", 0) == 0) {
        body += "\xC3\xB8";
        s.remove_prefix(2);
    }
    // A major seventh named ("maj7", "M7", "maj6/5"): the syntax has no mark for it.
    bool majorSeventh = false;
    if (body.find_first_of("o+\xC3") == std::string::npos) {
        for (std::string_view mark : {"maj", "M"})
            if (s.rfind(mark, 0) == 0 && s.size() > mark.size() &&
                std::isdigit(static_cast<unsigned char>(s[mark.size()]))) {
                majorSeventh = true;
                s.remove_prefix(mark.size());
                break;
            }
    }
    // Figures: digits, possibly written with slashes between them ("4/3", "6/4").
    std::string figures;
    while (!s.empty()) {
        if (std::isdigit(static_cast<unsigned char>(s[0]))) {
            figures += s[0];
            s.remove_prefix(1);
        } else if (s.size() > 1 && s[0] == '/' && !figures.empty() &&
                   std::isdigit(static_cast<unsigned char>(s[1]))) {
            s.remove_prefix(1);
        } else {
            break;
        }
    }
    if (figures == "2") figures = "42";  // the third inversion of a seventh, written short
    if (figures.size() > 3 || figures.find('0') != std::string::npos) {
        problem = "the figures '" + figures + "' are not one to three digits 1 to 9";
        return false;
    }
    body += figures;
    // Additions in brackets are not part of the syntax; the chord itself is.
    while (!s.empty() && s[0] == '[') {
        const size_t close = s.find(']');
        if (close == std::string_view::npos) {
            problem = "an unclosed '['";
            return false;
        }
        dropped += std::string(s.substr(0, close + 1));
        s.remove_prefix(close + 1);
    }
    // One applied numeral ("V7/IV"); a chain of them ("V/V/V") has no place in the syntax.
    int applied = -1, appliedAcc = 0;
    if (!s.empty() && s[0] == '/') {
        s.remove_prefix(1);
        std::string appliedText;
        if (!TakeNumeral(s, applied, appliedAcc, appliedText, problem)) {
            problem = "after '/': " + problem;
            return false;
        }
        if (!s.empty() && s[0] == '/') {
            problem = "a chain of applied numerals has only its first in the harmony syntax";
            return false;
        }
        body += "/" + appliedText;
    }
    if (!s.empty()) {
        problem = "'" + std::string(s) + "' after the numeral is not in the harmony syntax";
        return false;
    }
    if (majorSeventh) {
        // The same chord as the plain seventh exactly where the seventh the key (or the
        // key the chord is applied to) gives that root is major: I and IV in major, III and
        // VI in minor, each upper case and unaltered.
        const bool inMinor = applied > 0 ? applied < kUpper : minor;
        const int degree = root > kUpper ? root - kUpper : 0;
        const bool seventh =
            figures == "7" || figures == "65" || figures == "43" || figures == "42";
        const bool diatonic = rootAcc == 0 && degree > 0 &&
                              (inMinor ? degree == 3 || degree == 6 : degree == 1 || degree == 4);
        if (!seventh || !diatonic) {
            problem = seventh ? std::string(
                                    "a major seventh on this degree has no mark in the "
                                    "harmony syntax (its seventh would read as the key's)")
                              : "'" + token + "' is not a seventh chord the harmony syntax has";
            return false;
        }
        if (reading)
            *reading = "a major seventh is the key's own seventh on this degree; stored as " + body;
    }
    // Read back by the program's parser: it must give exactly what the analysis wrote.
    HARMONYCHORD chord;
    HarmonyFigures parsed;
    CHarmonyParser::ParseChord(body, chord, parsed);
    bool same = chord.nKey == -1 && chord.nRoot == root &&
                chord.nRootAcc == (rootAcc ? rootAcc : -1) && chord.nApplied == applied &&
                chord.nAppliedAcc == (appliedAcc ? appliedAcc : -1);
    for (size_t d = 0; d < parsed.size(); ++d)
        same = same && parsed[d] == (d < figures.size() ? figures[d] - '0' : -1);
    if (!same) {
        problem = "the harmony syntax would read '" + body + "' differently";
        return false;
    }
    text = body;
    return true;
}
