// Texts of the progress report window, the printout and the export.
#include "progress/ReportTexts.h"

#include <charconv>
#include <iomanip>
#include <locale>
#include <sstream>

#include "progress/ProgressNode.h"

namespace {
// Indexed by tm_wday, where 0 is Sunday, so the order is fixed. "%a" copies the first three
// letters of an entry, so no name may be shorter than that.
constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
// Indexed by tm_mon, which counts from 0 for January; "%m" has to add 1 for the same reason.
constexpr const char* kMonths[12] = {"January",   "February", "March",    "April",
                                     "May",       "June",     "July",     "August",
                                     "September", "October",  "November", "December"};

// Appends the last two decimal digits with a leading zero: 7 gives "07". The value must not be
// negative, or the characters would not be digits.
void TwoDigits(std::string& out, int v) {
    out += static_cast<char>('0' + (v / 10) % 10);
    out += static_cast<char>('0' + v % 10);
}
}  // namespace

std::string FormatReportTime(std::time_t time, const char* format) {
    std::tm t{};
    if (!localtime_r(&time, &t)) return {};
    // The codes the report uses are written here, in English whatever the user's locale;
    // any other code goes to the C library in the classic locale.
    std::string out;
    for (const char* p = format; *p; ++p) {
        // A "%" that ends the format is copied as it stands, so the step to the code letter below
        // never passes the terminating zero.
        if (*p != '%' || !p[1]) {
            out += *p;
            continue;
        }
        switch (*++p) {
            case 'a':
                out.append(kDays[t.tm_wday % 7], 3);
                break;
            case 'A':
                out += kDays[t.tm_wday % 7];
                break;
            case 'b':
                out.append(kMonths[t.tm_mon % 12], 3);
                break;
            case 'B':
                out += kMonths[t.tm_mon % 12];
                break;
            case 'd':
                TwoDigits(out, t.tm_mday);
                break;
            case 'm':
                TwoDigits(out, t.tm_mon + 1);
                break;
            case 'Y':
                out += std::to_string(t.tm_year + 1900);
                break;
            case 'I':
                // The 12-hour clock has no hour 0: midnight (0) and noon (12) both give "12", and
                // 13 gives "01".
                TwoDigits(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12);
                break;
            case 'M':
                TwoDigits(out, t.tm_min);
                break;
            case 'p':
                out += t.tm_hour < 12 ? "AM" : "PM";
                break;
            case '%':
                out += '%';
                break;
            default: {
                // Just the one character after "%" is handed on, so a code with an E or O modifier
                // would not be read as a unit.
                const char code[3] = {'%', *p, 0};
                std::ostringstream other;
                other.imbue(std::locale::classic());
                other << std::put_time(&t, code);
                out += other.str();
            }
        }
    }
    return out;
}

std::string FormatReportScore(double score) {
    char buf[400];  // room for the largest double with two decimals
    // to_chars ignores the locale, so the decimal point stays a point: 87.5 gives "87.50". It
    // writes no terminating zero, hence the string is built from the range up to end.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, score, std::chars_format::fixed, 2);
    return ec == std::errc() ? std::string(buf, end) : std::string("0.00");
}

size_t LibraryPrefixLength(const std::string& path, const std::string& defaultPath) {
    // The path must be longer than the folder, so the folder itself gives 0. The comparison is
    // byte by byte and so depends on case.
    if (defaultPath.empty() || path.size() <= defaultPath.size() ||
        path.compare(0, defaultPath.size(), defaultPath) != 0)
        return 0;
    // A folder given with its final separator ("/" or "/srv/lib/") ends where it says.
    const char last = defaultPath.back();
    if (last == '/' || last == '\\') return defaultPath.size();
    // The index is valid because path is longer than the folder. The separator test keeps sibling
    // folders out: with "/srv/lib", "/srv/lib/a" gives 9 and "/srv/library/a" gives 0.
    const char next = path[defaultPath.size()];
    return next == '/' || next == '\\' ? defaultPath.size() + 1 : 0;
}

std::string ReportDisplayName(const std::string& path, const std::string& defaultPath,
                              const std::string& practicePath) {
    size_t prefix = LibraryPrefixLength(path, defaultPath);
    // The practice folder is tried when the default folder does not match. If neither does, or
    // practicePath is empty, the prefix stays 0 and the whole path is shown.
    if (prefix == 0) prefix = LibraryPrefixLength(path, practicePath);
    return path.substr(prefix);
}

std::string ReportColumnText(const CProgressNode& record, int column,
                             const std::string& defaultPath, const std::string& practicePath) {
    switch (column) {
        case kColName:
            return ReportDisplayName(record.m_Exercise, defaultPath, practicePath);
        case kColGrade:
            return FormatReportScore(record.m_dScore);
        case kColDate:
            return FormatReportTime(record.m_Time, kReportDateFormat);
        case kColItems:
            return record.m_Options;
        default:
            return {};
    }
}

std::string BuildPrintText(const std::vector<const CProgressNode*>& records,
                           const std::string& defaultPath, const std::string& userName,
                           std::time_t now, const std::string& practicePath) {
    std::string text = std::string(kReportPrintTitle) + "\n\n";
    text += "Name: " + userName.substr(0, 255) + "\n";
    text += FormatReportTime(now, kReportPrintDateFormat) + "\n\n";
    // The records keep the caller's order, and each pointer must be non-null.
    for (const CProgressNode* r : records) {
        text += ReportDisplayName(r->m_Exercise, defaultPath, practicePath) + "\n";
        text += "\tScore: " + FormatReportScore(r->m_dScore);
        text += "\n\tTime: " + FormatReportTime(r->m_Time, kReportDateFormat);
        text += "\n\tOptions: " + r->m_Options + "\n\n";
    }
    return text;
}

std::string BuildExportText(const std::vector<const CProgressNode*>& records,
                            const std::string& reportName, const std::string& defaultPath) {
    std::string text = kReportExportHeader;
    for (const CProgressNode* r : records) {
        // The fields must follow the column order of kReportExportHeader.
        text += reportName;
        text += '\t';
        // No practice folder is passed, so a practice exercise outside the default folder keeps
        // its whole path here, unlike in BuildPrintText when that is given one.
        text += ReportDisplayName(r->m_Exercise, defaultPath);
        text += '\t';
        text += FormatReportScore(r->m_dScore);
        text += '\t';
        // A time that cannot be converted leaves this field and the next empty, but the tabs are
        // still written, so the later columns stay in place.
        text += FormatReportTime(r->m_Time, kReportExportDateFormat);
        text += '\t';
        text += FormatReportTime(r->m_Time, kReportExportTimeFormat);
        text += '\t';
        text += r->m_Options;
        text += '\n';
    }
    return text;
}
