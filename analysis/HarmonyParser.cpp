// CHarmonyParser: extraction of key, numerals, alterations and figures from a symbol text.
#include "analysis/HarmonyParser.h"

namespace {

// Zero is itself a key code (A minor), so an absent value has to be negative.
constexpr int8_t kAbsent = -1;
constexpr int8_t kUpperCase = 32;  // added to a numeral written in upper case and to a major key

bool Contains(std::string_view text, char c) {
    return text.find(c) != std::string_view::npos;
}

bool IsNumeralChar(char c) {
    return c == 'I' || c == 'V' || c == 'i' || c == 'v';
}

bool IsKeyLetter(char c) {
    return (c >= 'A' && c <= 'G') || (c >= 'a' && c <= 'g');
}

// Zero is no figure, so it ends a run: "10" gives the single figure 1.
bool IsFigureDigit(char c) {
    return c >= '1' && c <= '9';
}

// Converts by ASCII arithmetic, so no locale is involved and bytes from 0x80 upwards pass
// unchanged.
char ToUpper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Key codes by letter (C D E F G A B) and accidental (natural, sharp, flat), without the
// major offset. Accidentals that name no key fall back to a neighbouring code.
constexpr int8_t kMajorKeys[7][3] = {{0, 17, 7},  {12, 12, 5}, {14, 14, 3}, {1, 16, 1},
                                     {11, 11, 6}, {13, 13, 4}, {15, 15, 2}};
// A minor key has the same code as its relative major, so only the added 32 tells D minor (1) from
// F major (33).
constexpr int8_t kMinorKeys[7][3] = {{3, 14, 3}, {1, 16, 1}, {11, 1, 6}, {4, 13, 4},
                                     {2, 15, 2}, {0, 17, 7}, {12, 12, 5}};

// Row of a letter in the key tables; -1 for anything but A to G.
int LetterRow(char letter) {
    switch (letter) {
        case 'C':
            return 0;
        case 'D':
            return 1;
        case 'E':
            return 2;
        case 'F':
            return 3;
        case 'G':
            return 4;
        case 'A':
            return 5;
        case 'B':
            return 6;
        default:
            return -1;
    }
}

constexpr std::string_view kNumerals[7] = {"I", "II", "III", "IV", "V", "VI", "VII"};

}  // namespace

std::string CHarmonyParser::ChordPart(std::string_view text) {
    // The slash is cut before the colon is sought, so a colon in the applied part has no effect
    // here. "C:V7/V" gives "V7"; without a slash, find returns npos and substr keeps the whole
    // text.
    std::string_view part = text.substr(0, text.find('/'));
    const size_t colon = part.find(':');
    if (colon != std::string_view::npos) part = part.substr(colon + 1);
    return std::string(part);
}

std::string CHarmonyParser::AppliedPart(std::string_view text) {
    // Only the first slash splits: "V/V/ii" leaves "V/ii", from which ParseNumeral then takes the
    // V.
    const size_t slash = text.find('/');
    if (slash == std::string_view::npos) return {};
    return std::string(text.substr(slash + 1));
}

// Settles the mode first, then the letter, then the accidental. "Eb:V" is major by its capital,
// takes row 2 and the flat column, and gives 3 + 32 = 35; "f#:i" gives 13.
int8_t CHarmonyParser::ParseKey(std::string_view text) {
    const size_t colon = text.find(':');
    if (colon == std::string_view::npos) return kAbsent;
    const std::string_view key = text.substr(0, colon);

    bool major;
    // A written M or m decides the mode before the case of the letters does, and M wins when both
    // occur. "Cm" is therefore minor in spite of its capital.
    if (Contains(key, 'M') || Contains(key, 'm')) {
        major = Contains(key, 'M');
    } else {
        major = false;
        for (char c : key)
            if (c >= 'A' && c <= 'G') major = true;
    }

    size_t letters = 0;
    while (letters < key.size() && IsKeyLetter(key[letters])) ++letters;
    const std::string_view lead = key.substr(0, letters);

    // "B" and "b" double as the flat sign, so the B keys are recognised by their spelling.
    if (lead == "bb" || lead == "BB" || lead == "Bb" || lead == "bB")
        return static_cast<int8_t>(major ? 2 + kUpperCase : 5);
    // Without this test the letter would be found again as its own flat sign below, and "b" would
    // give 5 (B-flat minor) instead of 12.
    if (lead == "B" || lead == "b") return static_cast<int8_t>(major ? 15 + kUpperCase : 12);

    int8_t code = 0;
    const int row = lead.empty() ? -1 : LetterRow(ToUpper(lead[0]));
    if (row >= 0) {
        // The whole key text is searched, not just the place after the letter, and a sharp wins
        // over a flat.
        const int accidental = Contains(key, '#') ? 1 : Contains(key, 'b') ? 2 : 0;
        code = major ? kMajorKeys[row][accidental] : kMinorKeys[row][accidental];
    }
    return static_cast<int8_t>(major ? code + kUpperCase : code);
}

HARMONYNUMERAL CHarmonyParser::ParseNumeral(std::string_view text) {
    HARMONYNUMERAL result;
    size_t start = 0;
    while (start < text.size() && !IsNumeralChar(text[start])) ++start;
    // Without a numeral the alteration stays absent too, even if the text holds a "b" or "#".
    if (start == text.size()) return result;

    // Looks back at most two characters from the numeral. "bbVII" starts at 2, finds "b" twice and
    // gives nAcc 2 with numeral 7 + 32 = 39.
    if (start > 0) {
        const char before = text[start - 1];
        const bool doubled = start > 1 && text[start - 2] == before;
        if (before == 'b')
            result.nAcc = doubled ? 2 : 1;
        else if (before == 'n')
            result.nAcc = 3;
        else if (before == '#')
            result.nAcc = doubled ? 5 : 4;
    }

    size_t end = start;
    while (end < text.size() && IsNumeralChar(text[end])) ++end;
    // The first letter alone sets the case, so "Iv" is read as an upper-case IV, 36.
    const bool upper = text[start] == 'I' || text[start] == 'V';
    // Runs longer than "VII" can never name a numeral; no need to copy them.
    if (end - start > 3) return result;
    std::string run;
    for (size_t i = start; i < end; ++i) run += ToUpper(text[i]);
    // A run that matches no entry, such as "VV", leaves nNumeral absent but keeps the alteration
    // found above.
    for (int n = 0; n < 7; ++n) {
        if (run == kNumerals[n]) {
            result.nNumeral = static_cast<int8_t>(n + 1 + (upper ? kUpperCase : 0));
            break;
        }
    }
    return result;
}

HarmonyFigures CHarmonyParser::ParseFigures(std::string_view text) {
    HarmonyFigures figures{kAbsent, kAbsent, kAbsent};
    size_t pos = 0;
    while (pos < text.size() && !IsFigureDigit(text[pos])) ++pos;
    // The digits must be adjacent: "V65" gives 6, 5, -1, but "V6/5" gives 6, -1, -1. A fourth
    // digit is ignored. The size test has to precede the access to text[pos].
    for (size_t n = 0; n < figures.size() && pos < text.size() && IsFigureDigit(text[pos]);
         ++n, ++pos)
        figures[n] = static_cast<int8_t>(text[pos] - '0');
    return figures;
}

// Assigns every output, so nothing of an earlier parse survives. "C:V7/ii" gives key 32, root 37,
// applied 2 and figures 7, -1, -1.
void CHarmonyParser::ParseChord(std::string_view text, HARMONYCHORD& chord,
                                HarmonyFigures& figures) {
    chord.nKey = ParseKey(text);
    const HARMONYNUMERAL root = ParseNumeral(ChordPart(text));
    chord.nRoot = root.nNumeral;
    chord.nRootAcc = root.nAcc;
    const HARMONYNUMERAL applied = ParseNumeral(AppliedPart(text));
    chord.nApplied = applied.nNumeral;
    chord.nAppliedAcc = applied.nAcc;
    // Takes the whole text rather than the chord part, so that figures written after the applied
    // numeral are found, as in "V/V7".
    figures = ParseFigures(text);
}

void CHarmonyParser::ParseSymbol(CHarmony& symbol) {
    const std::string_view text = symbol.m_strSymbol;
    // The first P or p separates the two readings of a pivot. "C:viPG:ii" becomes "C:vi" (key 32,
    // root 6) and "G:ii" (key 43, root 2).
    const size_t marker = text.find_first_of("Pp");
    const std::string_view first = text.substr(0, marker);
    const std::string_view second =
        marker == std::string_view::npos ? std::string_view() : text.substr(marker + 1);

    // Both sides are parsed even without a marker; the empty second text then resets the second
    // chord and its figures to absent. The views point into m_strSymbol, which must stay unchanged
    // during the loop.
    const std::string_view parts[2] = {first, second};
    for (int i = 0; i < 2; ++i) {
        HarmonyFigures figures;
        ParseChord(parts[i], symbol.m_Chord[i], figures);
        for (size_t d = 0; d < figures.size(); ++d) symbol.m_nFigures[i][d] = figures[d];
    }
}

void InstallHarmonyParser() {
    CHarmony::SetParser(&CHarmonyParser::ParseSymbol);
}

// Returns null when TryAllocate reports failure, so callers must test the result; a text with no
// meaning still gives a symbol.
std::unique_ptr<CHarmony> MakeHarmony(const std::string& text) {
    std::unique_ptr<CHarmony> symbol;
    if (!TryAllocate([&] {
            symbol = std::make_unique<CHarmony>();
            symbol->m_strSymbol = text;
        }))
        return nullptr;
    symbol->ClearParsed();
    CHarmonyParser::ParseSymbol(*symbol);
    return symbol;
}
