// The reduced-options mark of a record's options text.
#include "evaluate/ReducedOptions.h"

#include "evaluate/Evaluator.h"

namespace {
// Written by RecordOptionsText and searched for by ReducedLabelOf, so a changed character, even
// the leading space, leaves stored records unrecognized.
constexpr const char* kMarkStart = " (reduced options: ";
}  // namespace

std::string RecordOptionsText(const CEvaluator& evaluator) {
    if (evaluator.m_ReducedLabel.empty()) return evaluator.m_OptionsText;
    return evaluator.m_OptionsText + kMarkStart + evaluator.m_ReducedLabel + ")";
}

std::string ReducedLabelOf(const std::string& optionsText) {
    // For "rhythm (reduced options: rhythm only)", 37 characters, start is 6 and from is 25,
    // leaving 11 characters before the closing parenthesis.
    const size_t start = optionsText.rfind(kMarkStart);
    if (start == std::string::npos || optionsText.empty() || optionsText.back() != ')') return {};
    const size_t from = start + std::char_traits<char>::length(kMarkStart);
    if (from >= optionsText.size() - 1) return {};
    return optionsText.substr(from, optionsText.size() - 1 - from);
}

std::string ReducedGradeText(const std::string& label) {
    return "Graded with reduced options: " + label + ".";
}
