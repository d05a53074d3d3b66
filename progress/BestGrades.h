// The best grade of every exercise in a progress report, for the exercise browser.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

class CProgressNode;

// The highest score recorded for each exercise path (records with a damaged score are
// left out).
std::map<std::string, double> BestGrades(
    const std::vector<std::unique_ptr<CProgressNode>>& records);
