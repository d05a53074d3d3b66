// Texts of the progress report window, the printout and the export.
#include "ReportTexts.h"

#include <iomanip>
#include <locale>
#include <sstream>

#include "ProgressNode.h"

std::string FormatReportTime(std::time_t time, const char* format) {
    std::tm local{};
    if (!localtime_r(&time, &local)) return {};
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::put_time(&local, format);
    return out.str();
}

std::string FormatReportScore(double score) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(2) << score;
    return out.str();
}

std::string ReportDisplayName(const std::string& path, const std::string& defaultPath) {
    const size_t cut = defaultPath.size() + 1;
    return cut >= path.size() ? std::string() : path.substr(cut);
}

std::string ReportColumnText(const CProgressNode& record, int column,
                             const std::string& defaultPath) {
    switch (column) {
        case kColName:
            return ReportDisplayName(record.m_Exercise, defaultPath);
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
                           std::time_t now) {
    std::string text = std::string(kReportPrintTitle) + "\n\n";
    text += "Name: " + userName.substr(0, 255) + "\n";
    text += FormatReportTime(now, kReportPrintDateFormat) + "\n\n";
    for (const CProgressNode* r : records) {
        text += ReportDisplayName(r->m_Exercise, defaultPath) + "\n";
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
        text += reportName;
        text += '\t';
        text += ReportDisplayName(r->m_Exercise, defaultPath);
        text += '\t';
        text += FormatReportScore(r->m_dScore);
        text += '\t';
        text += FormatReportTime(r->m_Time, kReportExportDateFormat);
        text += '\t';
        text += FormatReportTime(r->m_Time, kReportExportTimeFormat);
        text += '\t';
        text += r->m_Options;
        text += '\n';
    }
    return text;
}
