// CReportFilter: the filters of the progress report window: by the time a record was made,
// by the folder (set) of its exercise and by its score. Each application starts from all
// records; filters do not accumulate.
#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

class CProgressNode;

// The limits of the filter pages' numbers.
inline constexpr int kFilterMaxDays = 365, kFilterMaxWeeks = 52, kFilterMaxMonths = 12;
inline constexpr int kFilterMaxScore = 100;

class CReportFilter {
  public:
    enum EDateMode : int { kAnyTime = 0, kDays, kWeeks, kMonths };

    // True when the record passes all three filters at the time now.
    bool Passes(const CProgressNode& record, const std::string& defaultPath, std::time_t now) const;
    // The records that pass, in the order given.
    std::vector<const CProgressNode*> Apply(const std::vector<const CProgressNode*>& records,
                                            const std::string& defaultPath, std::time_t now) const;
    // The earliest time a record may have to pass the date filter; nullopt for "at any time".
    std::optional<std::time_t> Threshold(std::time_t now) const;

    int m_nDateMode = kAnyTime;  // EDateMode
    int m_nDays = 1, m_nWeeks = 1, m_nMonths = 1;
    std::vector<std::string> m_FolderKeys;     // empty: no folder restriction
    int m_nFrom = 0, m_nTo = kFilterMaxScore;  // either order

  private:
    bool PassesSince(const CProgressNode& record, const std::string& defaultPath,
                     std::optional<std::time_t> threshold) const;
};

// 00:00:00 local time of the same day of the month, months before the month of now (a day
// that the earlier month lacks carries into the next month).
std::time_t MonthsBefore(std::time_t now, int months);
// The folder key of an exercise path: the part before the last separator ("/" or "\"),
// without the default exercise folder when the path lies inside it (the key then starts with
// the separator, "/Melodies"), whole when it lies elsewhere, and without a final ".lvq";
// nullopt for a path without a separator.
std::optional<std::string> ReportFolderKey(const std::string& path, const std::string& defaultPath);
// The distinct folder keys of the records, in the order they first appear.
std::vector<std::string> ReportFolderKeys(const std::vector<const CProgressNode*>& records,
                                          const std::string& defaultPath);
