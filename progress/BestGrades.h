// The best grade of every exercise in a progress report, for the exercise browser.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CProgressNode;

// The best grades of one exercise: made with the exercise's own options, and made with
// options the student reduced (the record's options text carries the mark).
struct CBestGrade {
    std::optional<double> full;
    std::optional<double> reduced;
    std::string reducedLabel;  // what the best reduced grade left out ("rhythm only")
};

// The best grades recorded for each exercise path (records with a damaged score are left out).
std::map<std::string, CBestGrade> BestGrades(
    const std::vector<std::unique_ptr<CProgressNode>>& records);
