#include "practice/WeakSpots.h"

#include <algorithm>
#include <map>

#include "practice/ErrorCategories.h"
#include "practice/LevelRule.h"

std::string CWeakSpot::Text() const {
    return category + ": " + std::to_string(missed) + " of " + std::to_string(seen) + " missed";
}

std::vector<CWeakSpot> WeakestCategories(const std::vector<CPracticeAttempt>& attempts, int count,
                                         bool focusOnly) {
    std::map<std::string, CWeakSpot> sums;
    for (const CPracticeAttempt& a : attempts)
        for (const CCategoryCount& c : a.categories) {
            CWeakSpot& w = sums[c.category];
            w.category = c.category;
            w.seen += c.seen;
            w.missed += c.missed;
        }
    std::vector<CWeakSpot> spots;
    for (auto& [name, w] : sums)
        if (w.missed > 0 && w.seen >= kLevelRule.weakLeastSeen &&
            (!focusOnly || IsFocusCategory(name)))
            spots.push_back(w);
    std::sort(spots.begin(), spots.end(), [](const CWeakSpot& a, const CWeakSpot& b) {
        // a.missed / (a.seen + 1) > b.missed / (b.seen + 1), without rounding: the one added
        // item weighs a category missed every time it came above one seen as often but
        // missed less, and above one missed once in its only occurrence.
        const long long lhs = static_cast<long long>(a.missed) * (b.seen + 1);
        const long long rhs = static_cast<long long>(b.missed) * (a.seen + 1);
        if (lhs != rhs) return lhs > rhs;
        if (a.missed != b.missed) return a.missed > b.missed;
        return a.category < b.category;
    });
    if (static_cast<int>(spots.size()) > count) spots.resize(std::max(0, count));
    return spots;
}
