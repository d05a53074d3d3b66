// The progress report's filters.
#include "progress/ReportFilter.h"

#include <algorithm>
#include <unordered_set>

#include "evaluate/FileExtensions.h"
#include "progress/ProgressNode.h"
#include "progress/ReportTexts.h"

// Days and weeks are fixed spans counted back from the second of now, so 2 days is 172800 seconds,
// whereas months go back to a local midnight. An unknown mode sets no limit.
std::optional<std::time_t> CReportFilter::Threshold(std::time_t now) const {
    switch (m_nDateMode) {
        case kDays:
            return now - static_cast<std::time_t>(m_nDays) * 86400;
        case kWeeks:
            return now - static_cast<std::time_t>(m_nWeeks) * 604800;
        case kMonths:
            return MonthsBefore(now, m_nMonths);
        default:
            return std::nullopt;
    }
}

bool CReportFilter::Passes(const CProgressNode& record, const std::string& defaultPath,
                           std::time_t now) const {
    return PassesSince(record, defaultPath, Threshold(now));
}

bool CReportFilter::PassesSince(const CProgressNode& record, const std::string& defaultPath,
                                std::optional<std::time_t> threshold) const {
    // A record made exactly at the threshold passes.
    if (threshold && record.m_Time < *threshold) return false;
    if (!m_FolderKeys.empty()) {
        const std::optional<std::string> key = ReportFolderKey(record.m_Exercise, defaultPath);
        // A record whose path has no separator has no key and passes whatever folders are chosen.
        if (key && std::find(m_FolderKeys.begin(), m_FolderKeys.end(), *key) == m_FolderKeys.end())
            return false;
    }
    // The limits may come in either order and both are included: 80 and 20 accept 20 to 80.
    const double low = std::min(m_nFrom, m_nTo), high = std::max(m_nFrom, m_nTo);
    return low <= record.m_dScore && record.m_dScore <= high;
}

std::vector<const CProgressNode*> CReportFilter::Apply(
    const std::vector<const CProgressNode*>& records, const std::string& defaultPath,
    std::time_t now) const {
    // Worked out once, so that the whole list is judged against the same moment.
    const std::optional<std::time_t> threshold = Threshold(now);
    std::vector<const CProgressNode*> shown;
    for (const CProgressNode* r : records)
        if (PassesSince(*r, defaultPath, threshold)) shown.push_back(r);
    return shown;
}

std::time_t MonthsBefore(std::time_t now, int months) {
    std::tm t{};
    if (!localtime_r(&now, &t)) return now;
    t.tm_mon -= months;  // mktime carries negative months into earlier years
    t.tm_hour = t.tm_min = t.tm_sec = 0;
    // The earlier date may lie on the other side of a clock change, so mktime must decide on
    // daylight saving itself; keeping now's flag could move the result an hour off midnight.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

std::optional<std::string> ReportFolderKey(const std::string& path,
                                           const std::string& defaultPath) {
    const size_t sep = path.find_last_of("/\\");
    if (sep == std::string::npos) return std::nullopt;
    // Inside the library the key keeps the separator after the library's folder.
    const size_t prefix = LibraryPrefixLength(path, defaultPath);
    // For "/ex/Melodies/a.lvq" with a prefix of 4, from is 3 and sep is 12, giving "/Melodies".
    // The min keeps from at or below sep, since sep - from is unsigned and would wrap round.
    const size_t from = prefix ? std::min(prefix - 1, sep) : 0;
    std::string key = path.substr(from, sep - from);
    if (key.ends_with(kExerciseExtension)) key.resize(key.size() - kLibraryExtensionLength);
    return key;
}

std::vector<std::string> ReportFolderKeys(const std::vector<const CProgressNode*>& records,
                                          const std::string& defaultPath) {
    std::vector<std::string> keys;
    // The set only detects repeats; the vector keeps the order of first appearance. insert copies
    // the key, so it can still be moved into the vector afterwards.
    std::unordered_set<std::string> seen;
    for (const CProgressNode* r : records)
        if (std::optional<std::string> key = ReportFolderKey(r->m_Exercise, defaultPath))
            if (seen.insert(*key).second) keys.push_back(std::move(*key));
    return keys;
}
