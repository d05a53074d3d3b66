// Note values in words.
#include "import/DurationWords.h"

#include <climits>
#include <utility>
#include <vector>

#include "source/SourceWriter.h"

namespace {
// The name of a value code (1 breve ... 9 128th) with its dots.
std::string ValueWords(int value, int dots) {
    static const char* const kNames[] = {"",       "breve", "whole", "half", "quarter",
                                         "eighth", "16th",  "32nd",  "64th", "128th"};
    const std::string name = value >= 1 && value <= 9 ? kNames[value] : "note";
    const std::string dotted = dots == 1 ? "dotted " : dots == 2 ? "double-dotted " : "";
    // A breve stands alone, while the other values take "note": "a breve", "a quarter note".
    const std::string words = dotted + name + (value == 1 ? "" : " note");
    const char first = words.empty() ? 'x' : words[0];
    // The article follows the first word, dots included: "an eighth note" but "a dotted eighth
    // note".
    const bool vowel = first == 'e' || first == 'a' || first == 'o' || first == 'i' ||
                       first == 'u' || words.rfind("8", 0) == 0;
    return (vowel ? "an " : "a ") + words;
}
}  // namespace

// The range is tested before the cast to int, so a length that does not fit is never narrowed.
// Zero, negative and oversized lengths give no parts and come out as plain ticks, such as "0
// ticks".
std::string DurationWords(long long ticks) {
    const std::vector<std::pair<int, int>> parts =
        ticks > 0 && ticks < INT_MAX ? CSourceWriter::SplitTicks(static_cast<int>(ticks))
                                     : std::vector<std::pair<int, int>>{};
    if (parts.empty()) return std::to_string(ticks) + " ticks";
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += " and ";
        out += ValueWords(parts[i].first, parts[i].second);
    }
    return out;
}

std::string PlaceWords(long long ticks) {
    // Negative times read as the start too; a time without note values gives "7 ticks into the
    // measure".
    if (ticks <= 0) return "the start of the measure";
    return DurationWords(ticks) + " into the measure";
}
