// The warnings of an import, sorted and counted by kind.
#include "import/ImportWarnings.h"

#include <algorithm>
#include <array>

namespace {
bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}
}  // namespace

CImportWarnings::Kind CImportWarnings::KindOf(const SourceError& warning,
                                              const std::string& scoreFile) {
    const std::string& m = warning.message;
    if (warning.file != scoreFile || Has(m, "analysis")) return Kind::Analysis;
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
    std::stable_partition(result.warnings.begin(), result.warnings.end(),
                          [&](const SourceError& w) { return KindOf(w, score) == Kind::Analysis; });
}

std::string CImportWarnings::Summary(const ImportResult& result) {
    if (result.warnings.empty()) return {};
    std::array<size_t, 4> counts{};
    for (const SourceError& w : result.warnings)
        ++counts[static_cast<size_t>(KindOf(w, result.source.m_strFile))];
    const size_t total = result.warnings.size();
    std::string text = std::to_string(total) + (total == 1 ? " warning:" : " warnings:");
    bool first = true;
    for (size_t k = 0; k < counts.size(); ++k) {
        if (!counts[k]) continue;
        text +=
            (first ? " " : ", ") + std::to_string(counts[k]) + " " + KindName(static_cast<Kind>(k));
        first = false;
    }
    return text;
}
