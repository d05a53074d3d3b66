// The warnings of an import, sorted and counted by kind.
#include "import/ImportWarnings.h"

#include <algorithm>

namespace {
bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

CImportWarnings::Kind CImportWarnings::KindOf(const SourceError& warning,
                                              const std::string& scoreFile) {
    // Kinds are told by the wording of the message, so rewording a warning elsewhere can move it
    // to another kind.
    const std::string& m = warning.message;
    // The tests run in order and the first match wins: a message with both "pickup" and "left out"
    // counts under Measures, not LeftOut.
    if (warning.file != scoreFile || Has(m, "analysis")) return Kind::Analysis;
    // The space before "meter" keeps longer words that end in it, such as "parameter", from
    // matching.
    if (Has(m, " meter") || Has(m, "pickup") || Has(m, "upbeat")) return Kind::Measures;
    if (Has(m, "left out")) return Kind::LeftOut;
    return Kind::Changed;
}

std::string CImportWarnings::KindName(Kind kind) {
    switch (kind) {
        case Kind::Analysis:
            return "on the analysis";
        case Kind::Measures:
            return "on measures";
        case Kind::LeftOut:
            return "on what is left out";
        case Kind::Changed:
            return "on what is changed";
    }
    return {};
}

void CImportWarnings::Order(ImportResult& result) {
    const std::string& score = result.source.m_strFile;
    // Only the analysis's warnings move; the other kinds stay mixed in the order they came.
    std::stable_partition(result.warnings.begin(), result.warnings.end(),
                          [&](const SourceError& w) { return KindOf(w, score) == Kind::Analysis; });
}

void CImportWarnings::Count(const std::vector<SourceError>& warnings, const std::string& scoreFile,
                            Counts& counts) {
    // The enum's value is the index, so a new Kind needs a larger Counts. Nothing is cleared here;
    // the caller zeroes the counts first.
    for (const SourceError& w : warnings) ++counts[static_cast<size_t>(KindOf(w, scoreFile))];
}

std::string CImportWarnings::Summary(const ImportResult& result) {
    Counts counts{};
    Count(result.warnings, result.source.m_strFile, counts);
    return Summary(counts);
}

std::string CImportWarnings::Summary(const Counts& counts) {
    size_t total = 0;
    for (size_t n : counts) total += n;
    if (total == 0) return {};
    std::string text = std::to_string(total) + (total == 1 ? " warning:" : " warnings:");
    // Marks the first kind printed, not index 0, since empty kinds are skipped: counts 0, 1, 0, 0
    // give "1 warning: 1 on measures".
    bool first = true;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (!counts[k]) continue;
        text +=
            (first ? " " : ", ") + std::to_string(counts[k]) + " " + KindName(static_cast<Kind>(k));
        first = false;
    }
    return text;
}
