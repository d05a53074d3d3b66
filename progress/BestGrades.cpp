// Best grades per exercise.
#include "progress/BestGrades.h"

#include <cmath>

#include "evaluate/ReducedOptions.h"
#include "progress/ProgressNode.h"

// Keeps two separate maxima per exercise in one pass, chosen by whether the options text yields a
// reduced label. Null records and non-finite scores are skipped before they can create an entry.
std::map<std::string, CBestGrade> BestGrades(
    const std::vector<std::unique_ptr<CProgressNode>>& records) {
    std::map<std::string, CBestGrade> best;
    for (const auto& r : records) {
        if (!r || !std::isfinite(r->m_dScore)) continue;
        CBestGrade& grade = best[r->m_Exercise];
        const std::string label = ReducedLabelOf(r->m_Options);
        if (label.empty()) {
            if (!grade.full || r->m_dScore > *grade.full) grade.full = r->m_dScore;
        } else if (!grade.reduced || r->m_dScore > *grade.reduced) {
            // The label changes together with the score, so it describes the best reduced grade; a
            // tie keeps the earlier record's.
            grade.reduced = r->m_dScore;
            grade.reducedLabel = label;
        }
    }
    return best;
}
