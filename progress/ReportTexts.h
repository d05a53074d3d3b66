// The texts of the progress report window: the list's column texts, the printed report and
// the exported tab-separated file. Times are shown in local time with the C library's
// conversion codes in the classic ("C") locale, so day and month names are English.
#pragma once
#include <cstddef>
#include <ctime>
#include <string>
#include <vector>

class CProgressNode;

// The list's column formats.
inline constexpr const char* kReportDateFormat = "%a, %b %d, %Y %I:%M%p";
inline constexpr const char* kReportPrintDateFormat = "%A, %B %d, %Y %I:%M%p";
inline constexpr const char* kReportExportDateFormat = "%m-%d-%Y";
inline constexpr const char* kReportExportTimeFormat = "%I:%M%p";
inline constexpr const char* kReportPrintTitle = "Lorvane Dictation Progress Report";
inline constexpr const char* kReportExportHeader = "Name\tFile\tScore\tDate\tTime\tOptions\n";
// Appended to the report's name for the file name export proposes.
inline constexpr const char* kReportExportSuffix = " Tesmara Progress Report.txt";

// The columns of the list, in order.
enum EReportColumn : int { kColName = 0, kColGrade, kColDate, kColItems, kReportColumnCount };

// A time as local time in the given strftime format (classic locale); empty when the time
// cannot be converted.
std::string FormatReportTime(std::time_t time, const char* format);
// A score with two decimals ("%.2f").
std::string FormatReportScore(double score);
// How many characters of path are the default exercise folder and the separator after it: the
// folder's length + 1 when path lies inside that folder, 0 when it lies elsewhere.
size_t LibraryPrefixLength(const std::string& path, const std::string& defaultPath);
// The exercise path as the report shows it: relative to the default exercise folder when it
// lies inside it, relative to the practice folder when it is a practice exercise, whole when
// it lies elsewhere.
std::string ReportDisplayName(const std::string& path, const std::string& defaultPath,
                              const std::string& practicePath = {});
// The text of one column of the list for a record.
std::string ReportColumnText(const CProgressNode& record, int column,
                             const std::string& defaultPath, const std::string& practicePath = {});

// The printed report: title, user, the time of printing, then each record with its score,
// time and options.
std::string BuildPrintText(const std::vector<const CProgressNode*>& records,
                           const std::string& defaultPath, const std::string& userName,
                           std::time_t now, const std::string& practicePath = {});
// The exported file: a header line, then one tab-separated line per record.
std::string BuildExportText(const std::vector<const CProgressNode*>& records,
                            const std::string& reportName, const std::string& defaultPath);
