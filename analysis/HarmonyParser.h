// CHarmonyParser: reads the roman-numeral text of a harmony symbol into its parsed fields.
//
// The parse never rejects a text: whatever it does not recognise is left absent (-1).
// Every operation accepts any byte string, embedded zero bytes and bytes >= 0x80 included.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "notation/Harmony.h"

// A roman numeral with the alteration written in front of it; -1 marks an absent value.
struct HARMONYNUMERAL {
    int8_t nNumeral = -1;  // 1 to 7, plus 32 when written in upper case
    int8_t nAcc = -1;      // 1 "b", 2 "bb", 3 "n", 4 "#", 5 "##"
    bool operator==(const HARMONYNUMERAL&) const = default;
};

// Three figured-bass digits 1 to 9 in written order; -1 marks an absent place.
using HarmonyFigures = std::array<int8_t, 3>;

class CHarmonyParser {
  public:
    // Recomputes every chord field and figure of the symbol from its m_strSymbol.
    static void ParseSymbol(CHarmony& symbol);
    // Parses one chord text (one side of a pivot symbol) into a chord and its figures.
    static void ParseChord(std::string_view text, HARMONYCHORD& chord, HarmonyFigures& figures);

    // The numeral part of a chord text: before the first "/", and after the first ":" there.
    static std::string ChordPart(std::string_view text);
    // The applied part of a chord text: after the first "/"; empty when there is none.
    static std::string AppliedPart(std::string_view text);
    // The key code named before the first ":" of a chord text; -1 when it has no ":".
    static int8_t ParseKey(std::string_view text);
    // The first roman numeral of a text and the alteration directly in front of it.
    static HARMONYNUMERAL ParseNumeral(std::string_view text);
    // The first run of digits 1 to 9 of a chord text, at most three of them.
    static HarmonyFigures ParseFigures(std::string_view text);
};

// Installs CHarmonyParser::ParseSymbol as the parser that CHarmony uses.
void InstallHarmonyParser();

// A new free-standing symbol with the given text, parsed by CHarmonyParser.
std::unique_ptr<CHarmony> MakeHarmony(const std::string& text);
