// Sorting of the progress report window.
#include "progress/ReportSort.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>

#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"

namespace {
// a < b without regard to ASCII case.
bool LessNoCase(const std::string& a, const std::string& b) {
    // std::tolower is defined only for EOF and unsigned char values, so the bytes are passed
    // unsigned; a byte above 127 would otherwise be negative where char is signed. A text that is
    // the start of the other sorts first: "ab" before "ABC".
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
            // With an unknown column no record is less than another, so the stable sort leaves the
            // list as it was.
            return false;
    }
}

void SortReportRecords(std::vector<const CProgressNode*>& records, int column) {
    if (column == kColName || column == kColItems) {
        // The texts are lowered once, not at every comparison: a report of 100,000 records
        // sorts in a few hundredths of a second.
        std::vector<std::string> keys(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const std::string& text =
                column == kColName ? records[i]->m_Exercise : records[i]->m_Options;
            // std::string compares its bytes as unsigned, so comparing these lowered keys gives
            // the same order as LessNoCase. A change to one must be made in the other.
            keys[i].resize(text.size());
            std::transform(text.begin(), text.end(), keys[i].begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        }
        std::vector<uint32_t> order(records.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
        // Positions are sorted instead of the keys, which stay where they are. The names "b", "A",
        // "B" give the order 1, 0, 2: "b" and "B" are equal and keep their places.
        std::stable_sort(order.begin(), order.end(),
                         [&keys](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
        std::vector<const CProgressNode*> sorted(records.size());
        for (size_t i = 0; i < order.size(); ++i) sorted[i] = records[order[i]];
        records.swap(sorted);
        return;
    }
    std::stable_sort(records.begin(), records.end(),
                     [column](const CProgressNode* a, const CProgressNode* b) {
                         return ReportRecordLess(*a, *b, column);
                     });
}
