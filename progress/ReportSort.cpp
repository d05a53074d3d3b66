// Sorting of the progress report window.
#include "ReportSort.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "ProgressNode.h"
#include "ReportTexts.h"

namespace {
// a < b without regard to ASCII case.
bool LessNoCase(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) < std::tolower(y); });
}
}  // namespace

bool ReportRecordLess(const CProgressNode& a, const CProgressNode& b, int column) {
    switch (column) {
        case kColName:
            return LessNoCase(a.m_Exercise, b.m_Exercise);
        case kColGrade:
            return a.m_dScore < b.m_dScore;
        case kColDate:
            return a.m_Time < b.m_Time;
        case kColItems:
            return LessNoCase(a.m_Options, b.m_Options);
        default:
            return false;
    }
}

void SortReportRecords(std::vector<const CProgressNode*>& records, int column) {
    std::stable_sort(records.begin(), records.end(),
                     [column](const CProgressNode* a, const CProgressNode* b) {
                         return ReportRecordLess(*a, *b, column);
                     });
}
