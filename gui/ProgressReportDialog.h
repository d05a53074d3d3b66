// CProgressReportDlg: the "Progress Report" window over the current user's report: the
// records in a list (sortable by each column), deletion, filters, printing, export to a
// tab-separated file and a chart of the scores over time. It works on copies of the
// records; the report changes only through "&Save and Close" (or saving when asked on
// closing).
#pragma once
#include <QDialog>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "progress/ProgressNode.h"
#include "progress/ReportFilter.h"

class CProgressReport;
class CReportListModel;
class CProgressChartView;
class QPrinter;
class QPushButton;
class QTableView;

class CProgressReportDlg : public QDialog {
  public:
    CProgressReportDlg(CProgressReport& report, QWidget* parent = nullptr);
    ~CProgressReportDlg() override;
    // The coach's weak spots, one line a kind, beneath the chart (none: nothing shown).
    void SetWeakSpots(const QStringList& lines);

    // ---- the window's operations ---------------------------------------------------
    // Sorts the list by a column (a click on its header).
    void OnColumnClick(int column);
    // Deletes the selected rows after asking.
    void OnDeleteItem();
    // Asks whether to save changes, then ends.
    void OnClose();
    // Replaces the report's records by the window's and saves the report, then ends.
    void OnSaveAndClose();
    // Runs the filter sheet and applies its filter.
    void OnFilters();
    // Shows the records that pass the filter.
    void ApplyFilters(const CReportFilter& filter);
    // Shows every record again.
    void OnRemoveFilters();
    // Prints the chosen records.
    void OnPrint();
    // Writes every record to a tab-separated file.
    void OnExport();
    // Writes the export text to a file through a temporary file; false after telling why.
    bool ExportTo(const QString& path);
    // The records a printout holds now (after Select Records when a filter is in force);
    // nullopt when the student cancelled.
    std::optional<std::vector<const CProgressNode*>> RecordsToPrint();
    // Prints the records onto a set-up printer.
    void PrintOn(QPrinter& printer, const std::vector<const CProgressNode*>& records);

    // ---- state ---------------------------------------------------------------------
    const std::vector<std::unique_ptr<CProgressNode>>& AllRecords() const { return m_AllRecords; }
    const std::vector<const CProgressNode*>& Shown() const { return m_Shown; }
    bool IsChanged() const { return m_bChanged; }
    bool IsFiltered() const { return m_bFiltered; }
    bool IsSorted() const { return m_bSorted; }
    // The proposed name of the exported file.
    QString ExportFileName() const;

    // ---- what the window asks the student (replaceable for tests) ------------------
    // The filter sheet: the filter, or nullopt on Cancel.
    std::function<std::optional<CReportFilter>(const std::vector<std::string>& folderKeys)>
        m_ChooseFilter;
    // Select Records: true for the filtered set, false for all, nullopt on Cancel.
    std::function<std::optional<bool>()> m_SelectRecords;
    // The export file (save dialog): empty on Cancel.
    std::function<QString(const QString& proposed)> m_ChooseExportFile;
    // The print dialog: sets up the printer; false on Cancel.
    std::function<bool(QPrinter& printer)> m_SetUpPrinter;
    // The current time (the filters and the printout's date).
    std::function<std::time_t()> m_Now;

    QTableView* m_pList;
    CReportListModel* m_pModel;
    CProgressChartView* m_pChart;
    QPushButton* m_pSaveAndClose;
    QPushButton* m_pClose;
    QPushButton* m_pExport;
    QPushButton* m_pPrint;
    QPushButton* m_pDelete;
    QPushButton* m_pFilters;
    QPushButton* m_pRemoveFilters;

    void reject() override;

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FillList();
    void UpdateDeleteButton();

    CProgressReport& m_Report;
    std::vector<std::unique_ptr<CProgressNode>> m_AllRecords;
    std::vector<const CProgressNode*> m_Shown;
    bool m_bChanged = false;
    bool m_bFiltered = false;
    bool m_bSorted = false;
    bool m_bEnding = false;
};

// Texts of the window's questions and messages.
inline constexpr const char* kDeleteItemCaption = "Delete Item";
inline constexpr const char* kDeleteOne = "Are you sure you want to delete this item?";
inline constexpr const char* kDeleteMany = "Are you sure you want to delete these items?";
inline constexpr const char* kConfirmChangesCaption = "Confirm Changes";
inline constexpr const char* kSaveChanges =
    "Save your changes? (This will make deletions permanent.)";
// Printing that failed after the printer was chosen (a PDF file that cannot be written, a
// printer gone).
inline constexpr const char* kPrintFailed =
    "I was unable to print your progress report. Check the printer or the file you chose, then "
    "try again.";
// %1: the file, %2: why.
inline constexpr const char* kExportFailed =
    "I was unable to export your progress report to %1 (%2).\nAny file of that name has been "
    "left as it was.";
