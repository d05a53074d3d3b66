// The statistics of a graded class: what counts as an answer, the mean and median of the
// graded ones, and the hardest measures in their order.
#include <gtest/gtest.h>

#include "app/ClassStatistics.h"

namespace {
GradedAnswer Graded(const std::string& exercise, double percent, std::vector<int> measures = {},
                    const std::string& warning = "") {
    GradedAnswer a;
    a.exercise = exercise;
    a.graded = true;
    a.percent = percent;
    a.measures = std::move(measures);
    a.warning = warning;
    return a;
}
GradedAnswer NotGraded() {
    GradedAnswer a;
    a.message = "Failed to open document.";
    return a;
}
GradedAnswer UnreadFolder() {
    GradedAnswer a;
    a.unreadFolder = true;
    return a;
}
std::string Hardest(const CClassStatistics& st) {
    std::string s;
    for (const CHardMeasure& h : st.hardest)
        s += h.exercise + " " + std::to_string(h.measure) + " " + std::to_string(h.withErrors) +
             "/" + std::to_string(h.answers) + "; ";
    return s;
}
}  // namespace

TEST(ClassStatistics, CountsMeanAndMedian) {
    struct Case {
        std::vector<GradedAnswer> answers;
        size_t count, graded, notGraded, byName, folders;
        double mean, median;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 0, 0, 0, 0},
        {{NotGraded(), UnreadFolder()}, 1, 0, 1, 0, 1, 0, 0},
        // An odd count: the middle one; an even count: the mean of the middle two.
        {{Graded("A", 90), Graded("A", 50), Graded("B", 70)}, 3, 3, 0, 0, 0, 70, 70},
        {{Graded("A", 100), Graded("A", 40), Graded("B", 60, {}, "by name"), NotGraded(),
          Graded("B", 90), UnreadFolder(), UnreadFolder()},
         5,
         4,
         1,
         1,
         2,
         72.5,
         75},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const CClassStatistics st = ComputeClassStatistics(c.answers);
        EXPECT_EQ(st.answers, c.count) << i;
        EXPECT_EQ(st.graded, c.graded) << i;
        EXPECT_EQ(st.notGraded, c.notGraded) << i;
        EXPECT_EQ(st.byNameOnly, c.byName) << i;
        EXPECT_EQ(st.unreadFolders, c.folders) << i;
        EXPECT_DOUBLE_EQ(st.mean, c.mean) << i;
        EXPECT_DOUBLE_EQ(st.median, c.median) << i;
    }
}

TEST(ClassStatistics, TheHardestMeasuresMostErrorsFirstThenInOrderAtMostFive) {
    const std::vector<GradedAnswer> answers = {
        Graded("Melody", 80, {0, 2, 3}),
        Graded("Melody", 70, {2, 3, 4}),
        Graded("Melody", 100),
        Graded("Cadence", 50, {1, 5}),
        Graded("Cadence", 60, {1}),
        Graded("Cadence", 55, {1, 6}),
        NotGraded(),
    };
    // Measure 1 of the cadence is wrong in all three of its answers; then the ties in the
    // order of exercise and measure; the sixth and later are left out.
    EXPECT_EQ(Hardest(ComputeClassStatistics(answers)),
              "Cadence 1 3/3; Melody 2 2/3; Melody 3 2/3; Cadence 5 1/3; Cadence 6 1/3; ");
    EXPECT_TRUE(ComputeClassStatistics({Graded("Melody", 100)}).hardest.empty());
}
