// The weak spots of a kind: the categories a student misses most often over his last attempts.
#pragma once
#include <string>
#include <vector>

#include "practice/PracticeRecords.h"

struct CWeakSpot {
    std::string category;
    int seen = 0;
    int missed = 0;
    double Rate() const { return seen > 0 ? static_cast<double>(missed) / seen : 0; }
    // "6th up: 5 of 9 missed"
    std::string Text() const;
};

// The categories of the attempts summed, the most missed first (by misses over one more than
// the items, so that a rate on more items weighs more; then by misses, then by name); only
// categories with at least one miss and enough items (kLevelRule.weakLeastSeen), at most `count` of
// them. `focusOnly` leaves out categories a generator cannot focus on.
std::vector<CWeakSpot> WeakestCategories(const std::vector<CPracticeAttempt>& attempts, int count,
                                         bool focusOnly = false);
