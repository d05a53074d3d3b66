// The statistics of a graded class.
#include "app/ClassStatistics.h"

#include <algorithm>
#include <map>
#include <utility>

// Tallies folders, scores and faulty measures in one pass over the answers, then derives the
// remaining counts, the mean, the median and the hardest measures from those tallies. When nothing
// is graded, the mean and median stay 0 and the list stays empty.
CClassStatistics ComputeClassStatistics(const std::vector<GradedAnswer>& answers) {
    CClassStatistics st;
    std::vector<double> scores;
    std::map<std::pair<std::string, int>, int> hard;  // (exercise, measure) -> answers with errors
    std::map<std::string, int> perExercise;
    for (const GradedAnswer& a : answers) {
        if (a.unreadFolder) ++st.unreadFolders;
        if (!a.graded) continue;
        scores.push_back(a.percent);
        if (!a.warning.empty()) ++st.byNameOnly;
        ++perExercise[a.exercise];
        for (int m : a.measures) ++hard[{a.exercise, m}];
    }
    st.answers = answers.size() - st.unreadFolders;
    st.graded = scores.size();
    st.notGraded = st.answers - st.graded;
    if (!scores.empty()) {
        double sum = 0;
        for (double v : scores) sum += v;
        std::sort(scores.begin(), scores.end());
        const size_t n = scores.size();
        st.mean = sum / static_cast<double>(n);
        // The sort above is needed here: 40, 60, 70 and 90 give (60 + 70) / 2 = 65.
        st.median = n % 2 ? scores[n / 2] : (scores[n / 2 - 1] + scores[n / 2]) / 2;
    }
    std::vector<std::pair<std::pair<std::string, int>, int>> ranked(hard.begin(), hard.end());
    // The map delivers its entries by exercise and then measure, and the stable sort keeps that
    // order among equal counts.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < ranked.size() && i < CClassStatistics::kHardestKept; ++i) {
        const auto& [where, count] = ranked[i];
        st.hardest.push_back({where.first, where.second, count, perExercise[where.first]});
    }
    return st;
}
