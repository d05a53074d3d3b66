// Best grades per exercise.
#include "progress/BestGrades.h"

#include <algorithm>
#include <cmath>

#include "progress/ProgressNode.h"

// Keeps a running maximum per exercise: the first finite score makes the entry and later ones can
// only raise it, so 70, 85, 60 give 85.
std::map<std::string, double> BestGrades(
    const std::vector<std::unique_ptr<CProgressNode>>& records) {
    std::map<std::string, double> best;
    for (const auto& r : records) {
        if (!r || !std::isfinite(r->m_dScore)) continue;
        auto [it, fresh] = best.emplace(r->m_Exercise, r->m_dScore);
        if (!fresh) it->second = std::max(it->second, r->m_dScore);
    }
    return best;
}
