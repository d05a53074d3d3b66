// CClassStatistics: what a class's graded answers say together: how many were graded, the
// mean and median percentage, and the measures the most answers got wrong.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/ClassGrader.h"

// A measure of an exercise and how many of the answers to that exercise have an error in it.
struct CHardMeasure {
    std::string exercise;
    int measure = 0;     // from 0
    int withErrors = 0;  // answers with at least one error in the measure
    int answers = 0;     // graded answers to the exercise
};

struct CClassStatistics {
    // The most hardest measures kept.
    static constexpr size_t kHardestKept = 5;

    size_t answers = 0;  // states found (a folder that could not be read is none)
    size_t graded = 0;
    size_t notGraded = 0;      // states that could not be read or matched to an exercise
    size_t byNameOnly = 0;     // graded against an exercise that shares only the file name
    size_t unreadFolders = 0;  // folders of the class that could not be read
    double mean = 0;           // percentages of the graded answers; 0 when none is graded
    double median = 0;
    // The measures with errors in the most answers, most first; among equals the exercise
    // and then the measure first in order. At most kHardestKept.
    std::vector<CHardMeasure> hardest;
};

// The statistics of a class's results.
CClassStatistics ComputeClassStatistics(const std::vector<GradedAnswer>& answers);
