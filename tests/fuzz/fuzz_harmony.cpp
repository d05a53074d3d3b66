// Fuzz entry point: parses arbitrary bytes as a harmony symbol and checks every parsed code.
#include <cstddef>
#include <cstdint>
#include <string>

#include "analysis/HarmonyParser.h"

namespace {

// Accepts -1 as unset, then the signature codes 0 to 7 and 11 to 17, and the same codes raised by
// 32, giving 32 to 39 and 43 to 49. Values in the gaps, such as 8 or 42, are rejected.
bool ValidKey(int k) {
    return k == -1 || (k >= 0 && k <= 7) || (k >= 11 && k <= 17) || (k >= 32 && k <= 39) ||
           (k >= 43 && k <= 49);
}
// Accepts -1, 1 to 7, or the same seven raised by 32, which gives 33 to 39; 0 and 32 are rejected.
bool ValidNumeral(int n) {
    return n == -1 || (n >= 1 && n <= 7) || (n >= 33 && n <= 39);
}
bool ValidAlteration(int a) {
    return a == -1 || (a >= 1 && a <= 5);
}

// Traps rather than using assert, so the checks still stop the run when NDEBUG is defined.
void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    CHarmony symbol;
    symbol.m_strSymbol = text;
    symbol.ClearParsed();
    CHarmonyParser::ParseSymbol(symbol);
    Check(symbol.m_strSymbol == text);
    for (int i = 0; i < 2; ++i) {
        const HARMONYCHORD& c = symbol.m_Chord[i];
        Check(ValidKey(c.nKey));
        Check(ValidNumeral(c.nRoot) && ValidNumeral(c.nApplied));
        Check(ValidAlteration(c.nRootAcc) && ValidAlteration(c.nAppliedAcc));
        bool ended = false;
        for (int d = 0; d < 3; ++d) {
            const int f = symbol.m_nFigures[i][d];
            Check(f == -1 || (f >= 1 && f <= 9));
            // Figures fill from the front: after the first -1 the rest must be -1 too, so 6, 5, -1
            // passes and 6, -1, 5 traps.
            Check(!ended || f == -1);
            ended = ended || f == -1;
        }
    }

    // The extraction operations on their own, on the whole text.
    Check(ValidKey(CHarmonyParser::ParseKey(text)));
    const HARMONYNUMERAL numeral = CHarmonyParser::ParseNumeral(text);
    Check(ValidNumeral(numeral.nNumeral) && ValidAlteration(numeral.nAcc));
    Check(CHarmonyParser::ChordPart(text).size() <= text.size());
    Check(CHarmonyParser::AppliedPart(text).size() <= text.size());
    CHarmonyParser::ParseFigures(text);
    return 0;
}
