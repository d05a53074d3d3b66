#include "app/ReportRecording.h"

#include "progress/ProgressNode.h"
#include "progress/ProgressReport.h"

ERecordOutcome RecordInReport(const std::string& reportPath,
                              std::vector<std::unique_ptr<CProgressNode>> records) {
    CProgressReport report;
    const bool loaded = report.AttachFile(reportPath);
    // A damaged report has been set aside and a new one started: like the program, record the
    // results in the new one. A report that could not be opened at all gets nothing.
    const bool setAside = !loaded && !report.m_BackupPath.empty() && !report.IsSaveBlocked();
    bool saved = false;
    if (loaded || setAside) {
        for (auto& record : records) report.AppendRecord(std::move(record));
        saved = report.Save();
    }
    // Saved (or refused) once here; the report must not try again when it is destroyed.
    report.m_FilePath.clear();
    if (loaded && saved) return ERecordOutcome::Recorded;
    if (loaded && report.HasKeptRecords()) return ERecordOutcome::Kept;
    return ERecordOutcome::Failed;
}
