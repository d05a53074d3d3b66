// The progress report window.
#include "gui/ProgressReportDialog.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextDocument>
#include <QVBoxLayout>
#include <unordered_set>

#include "gui/FilterSheet.h"
#include "gui/ProgressChartView.h"
#include "gui/ReportListModel.h"
#include "gui/SelectRecordsDialog.h"
#include "notation/FileIO.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "progress/ReportSort.h"
#include "progress/ReportTexts.h"

// Lets the student look through, prune, print and export copies of a report's records, and hands
// them back only on saving. m_AllRecords owns the copies and stays in report order, while m_Shown
// holds plain pointers into it, in the order and selection on display. FillList passes m_Shown to
// the list and the chart, so code that frees a copy must first drop it from m_Shown and refill
// afterwards. Questions go through replaceable function members such as m_ChooseFilter, so the
// operations can run without dialogs. m_bChanged decides whether closing asks to save, and
// m_bEnding lets the final close pass without asking again.
CProgressReportDlg::CProgressReportDlg(CProgressReport& report, QWidget* parent)
    : QDialog(parent), m_Report(report) {
    setWindowTitle("Progress Report");
    setSizeGripEnabled(true);
    m_Now = [] { return std::time(nullptr); };
    m_ChooseFilter = [this](const std::vector<std::string>& keys) -> std::optional<CReportFilter> {
        CFilterSheet sheet(keys, this);
        if (sheet.exec() != QDialog::Accepted) return std::nullopt;
        return sheet.Filter();
    };
    m_SelectRecords = [this]() -> std::optional<bool> {
        CSelectRecordsDlg dlg(this);
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.FilteredSet();
    };
    m_ChooseExportFile = [this](const QString& proposed) {
        QFileDialog dialog(this, "Export", proposed, "Text Files (*.txt)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("txt");
        dialog.setOption(QFileDialog::ReadOnly, false);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    m_SetUpPrinter = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle("Print");
        return dialog.exec() == QDialog::Accepted;
    };

    // The copies, in report order, of the records the file holds now: the tool or another
    // window may have added some since the report was read.
    m_Report.Refresh();
    // Cloning keeps deletions in the window: closing without saving drops the copies and leaves
    // the report's own records as they were.
    m_AllRecords.reserve(report.m_Records.size());
    for (const auto& r : report.m_Records) m_AllRecords.push_back(r->Clone());
    // These pointers stay good when m_AllRecords grows or closes a gap, because only the
    // unique_ptrs move, not the records. They die only with the record itself.
    m_Shown.reserve(m_AllRecords.size());
    for (const auto& r : m_AllRecords) m_Shown.push_back(r.get());

    m_pModel = new CReportListModel(report.m_DefaultPath, report.m_PracticePath, this);
    m_pList = new QTableView;
    m_pList->setModel(m_pModel);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setShowGrid(false);
    m_pList->setWordWrap(false);
    m_pList->verticalHeader()->hide();
    // Fixed row heights keep a list of any length as quick as a short one.
    m_pList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pList->verticalHeader()->setDefaultSectionSize(m_pList->fontMetrics().height() + 6);
    QHeaderView* header = m_pList->horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    // The first widths were set for a dialog font whose average character is 5 pixels wide.
    const double scale = std::max(5, m_pList->fontMetrics().averageCharWidth()) / 5.0;
    // An average character of 7 pixels gives a scale of 1.4, so a width of 100 becomes 140. The
    // lower bound of 5 keeps the scale from falling below 1.
    for (int i = 0; i < 4; ++i)
        header->resizeSection(i, static_cast<int>(kReportColumnWidths[i] * scale));
    m_pList->setTextElideMode(Qt::ElideMiddle);
    connect(header, &QHeaderView::sectionClicked, this, [this](int c) { OnColumnClick(c); });
    // The table would otherwise get its key presses first; the filter lets eventFilter take the
    // Delete key before it.
    m_pList->installEventFilter(this);

    m_pChart = new CProgressChartView;
    auto* split = new QSplitter(Qt::Vertical);
    split->addWidget(m_pList);
    split->addWidget(m_pChart);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);

    m_pSaveAndClose = new QPushButton("&Save and Close");
    m_pClose = new QPushButton("&Close");
    m_pExport = new QPushButton("&Export");
    m_pPrint = new QPushButton("&Print...");
    m_pDelete = new QPushButton("&Delete Item");
    m_pFilters = new QPushButton("&Filters...");
    m_pRemoveFilters = new QPushButton("&Remove Filters");
    m_pSaveAndClose->setDefault(true);
    // Dialog buttons are auto-default, and one that has the focus takes over the Enter key.
    // Turning this off leaves Enter with "&Save and Close".
    for (QPushButton* b : {m_pClose, m_pExport, m_pPrint, m_pDelete, m_pFilters, m_pRemoveFilters})
        b->setAutoDefault(false);
    connect(m_pSaveAndClose, &QPushButton::clicked, this, [this] { OnSaveAndClose(); });
    connect(m_pClose, &QPushButton::clicked, this, [this] { OnClose(); });
    connect(m_pExport, &QPushButton::clicked, this, [this] { OnExport(); });
    connect(m_pPrint, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(m_pDelete, &QPushButton::clicked, this, [this] { OnDeleteItem(); });
    connect(m_pFilters, &QPushButton::clicked, this, [this] { OnFilters(); });
    connect(m_pRemoveFilters, &QPushButton::clicked, this, [this] { OnRemoveFilters(); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {m_pSaveAndClose, m_pClose}) buttons->addWidget(b);
    buttons->addSpacing(12);
    for (QPushButton* b : {m_pDelete, m_pFilters, m_pRemoveFilters}) buttons->addWidget(b);
    buttons->addSpacing(12);
    for (QPushButton* b : {m_pPrint, m_pExport}) buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    FillList();
    // The selection model exists only once setModel has run. The records change inside the same
    // model, so this one connection lasts as long as the window.
    connect(m_pList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateDeleteButton(); });
    m_pDelete->setEnabled(false);
    m_pRemoveFilters->setEnabled(false);
    m_pList->setFocus();
    // A first size that shows the four columns and a chart beneath them.
    int columns = 0;
    for (int i = 0; i < 4; ++i) columns += header->sectionSize(i);
    resize(columns + 40 + m_pSaveAndClose->sizeHint().width() + 40, 600);
}

CProgressReportDlg::~CProgressReportDlg() = default;

// Call this after each change to which records m_Shown holds; the list and the chart then agree,
// and neither keeps showing a record that is gone.
void CProgressReportDlg::FillList() {
    m_pModel->SetRecords(m_Shown);
    m_pChart->SetRecords(m_Shown);
    // Resetting the model clears the selection without a selectionChanged signal, so the button
    // must be brought up to date by hand.
    UpdateDeleteButton();
}

void CProgressReportDlg::UpdateDeleteButton() {
    m_pDelete->setEnabled(m_pList->selectionModel() && m_pList->selectionModel()->hasSelection());
}

// Only m_Shown is reordered. Saving and exporting read m_AllRecords and so keep report order. The
// chart is not refilled, as the set of records is the same.
void CProgressReportDlg::OnColumnClick(int column) {
    if (column < 0 || column >= kReportColumnCount) return;
    SortReportRecords(m_Shown, column);
    m_pList->horizontalHeader()->setSortIndicatorShown(true);
    // The sort is given no direction, while a header that shows its arrow flips it on each click.
    // Setting it here keeps the arrow ascending.
    m_pList->horizontalHeader()->setSortIndicator(column, Qt::AscendingOrder);
    m_pModel->SetRecords(m_Shown);
    UpdateDeleteButton();
    m_bChanged = true;
    m_bSorted = true;
}

void CProgressReportDlg::OnDeleteItem() {
    const QModelIndexList rows = m_pList->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    const std::string question = rows.size() == 1 ? kDeleteOne : kDeleteMany;
    if (Prompts().YesNo(question, EPromptIcon::Question, kDeleteItemCaption) != EPromptAnswer::Yes)
        return;
    // Records are matched by address, so two evaluations with equal contents stay distinct. The
    // pointers are collected before anything is erased, while the row numbers still fit the model.
    std::unordered_set<const CProgressNode*> doomed;
    for (const QModelIndex& row : rows)
        if (const CProgressNode* r = m_pModel->Record(row.row())) doomed.insert(r);
    std::erase_if(m_Shown, [&](const CProgressNode* r) { return doomed.count(r) != 0; });
    // This frees the records. Until FillList runs the model still holds their addresses, so
    // nothing in between may read a row.
    std::erase_if(m_AllRecords, [&](const std::unique_ptr<CProgressNode>& r) {
        return doomed.count(r.get()) != 0;
    });
    m_bChanged = true;
    m_pList->clearSelection();
    FillList();
}

void CProgressReportDlg::OnClose() {
    if (m_bChanged && Prompts().YesNo(kSaveChanges, EPromptIcon::Question,
                                      kConfirmChangesCaption) == EPromptAnswer::Yes) {
        OnSaveAndClose();
        return;
    }
    // Set before the base call, so that a close event or reject raised while the dialog ends goes
    // straight through instead of asking a second time.
    m_bEnding = true;
    QDialog::reject();
}

void CProgressReportDlg::OnSaveAndClose() {
    // The report keeps the window's records; saving brings only the deletions to the file, so
    // that records another program added meanwhile stay.
    m_Report.DeleteRecords();
    // Each record goes back in report order, including those a filter hides: with 10 records, 3
    // shown and 1 of these deleted, 9 are appended. Clones are handed over because the list still
    // points at the window's own copies.
    for (const auto& r : m_AllRecords) m_Report.AppendRecord(r->Clone());
    m_Report.Save();
    m_bEnding = true;
    QDialog::accept();
}

void CProgressReportDlg::reject() {
    // Escape and the window's close button close as "&Close" does.
    if (m_bEnding) {
        QDialog::reject();
        return;
    }
    OnClose();
}

void CProgressReportDlg::closeEvent(QCloseEvent* event) {
    if (m_bEnding) {
        QDialog::closeEvent(event);
        return;
    }
    // The event is refused because OnClose ends the dialog itself, after its question. Accepting
    // it here would close the window whatever the answer.
    event->ignore();
    OnClose();
}

bool CProgressReportDlg::eventFilter(QObject* watched, QEvent* event) {
    // The Delete key in the list deletes the selected rows.
    if (watched == m_pList && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        OnDeleteItem();
        // The key is consumed even with no row selected; OnDeleteItem then returns without asking.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The folders offered come from every remaining record, not just those shown. Cancelling leaves
// the list, the buttons and m_bFiltered untouched.
void CProgressReportDlg::OnFilters() {
    std::vector<const CProgressNode*> all;
    all.reserve(m_AllRecords.size());
    for (const auto& r : m_AllRecords) all.push_back(r.get());
    const std::optional<CReportFilter> filter =
        m_ChooseFilter(ReportFolderKeys(all, m_Report.m_DefaultPath));
    if (!filter) return;
    ApplyFilters(*filter);
    m_pFilters->setEnabled(false);
    m_pRemoveFilters->setEnabled(true);
    // RecordsToPrint relies on this flag. It is set here and not in ApplyFilters, which changes
    // only what is shown.
    m_bFiltered = true;
    m_pRemoveFilters->setFocus();
}

void CProgressReportDlg::ApplyFilters(const CReportFilter& filter) {
    std::vector<const CProgressNode*> all;
    all.reserve(m_AllRecords.size());
    for (const auto& r : m_AllRecords) all.push_back(r.get());
    // The filter starts from all records in report order, not from m_Shown, so filters do not add
    // up and an earlier column sort is lost. That is why the sort arrow is hidden next.
    m_Shown = filter.Apply(all, m_Report.m_DefaultPath, m_Now());
    m_pList->horizontalHeader()->setSortIndicatorShown(false);
    FillList();
}

void CProgressReportDlg::OnRemoveFilters() {
    // Rebuilding from m_AllRecords brings back the hidden records but not the ones deleted while
    // the filter was on.
    m_Shown.clear();
    for (const auto& r : m_AllRecords) m_Shown.push_back(r.get());
    m_pList->horizontalHeader()->setSortIndicatorShown(false);
    FillList();
    m_pRemoveFilters->setEnabled(false);
    m_pFilters->setEnabled(true);
    m_bFiltered = false;
    // A disabled button cannot take the focus, so this has to come after m_pFilters is enabled
    // again.
    m_pFilters->setFocus();
}

// With 10 records and a filter showing 3, the student's choice gives 3 or 10, and cancelling gives
// nullopt. The pointers belong to m_AllRecords, so print them before any deletion.
std::optional<std::vector<const CProgressNode*>> CProgressReportDlg::RecordsToPrint() {
    std::vector<const CProgressNode*> all;
    for (const auto& r : m_AllRecords) all.push_back(r.get());
    if (m_bFiltered) {
        const std::optional<bool> filtered = m_SelectRecords();
        if (!filtered) return std::nullopt;
        return *filtered ? m_Shown : all;
    }
    // m_bSorted may still be set after OnRemoveFilters, but m_Shown then lists every record in
    // report order, so both branches give the same printout.
    return m_bSorted ? m_Shown : all;
}

// The records are settled before the printer is set up, and cancelling either question prints
// nothing.
void CProgressReportDlg::OnPrint() {
    const std::optional<std::vector<const CProgressNode*>> records = RecordsToPrint();
    if (!records) return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Lorvane Dictation Progress Report");
    if (!m_SetUpPrinter(printer)) return;
    PrintOn(printer, *records);
}

void CProgressReportDlg::PrintOn(QPrinter& printer,
                                 const std::vector<const CProgressNode*>& records) {
    const std::string user = m_Report.Environment().m_UserName.value_or("");
    const std::string text =
        BuildPrintText(records, m_Report.m_DefaultPath, user, m_Now(), m_Report.m_PracticePath);
    QTextDocument document;
    QFont font("Arial");
    font.setPointSize(10);
    document.setDefaultFont(font);
    document.setPlainText(QString::fromStdString(text));
    // The document has no page size of its own, so it is broken into pages to suit the printer.
    document.print(&printer);
    // The document prints without telling whether it could; the printer keeps the failure.
    if (printer.printerState() == QPrinter::Error)
        Prompts().Message(kPrintFailed, EPromptIcon::Warning);
}

QString CProgressReportDlg::ExportFileName() const {
    return QString::fromStdString(m_Report.m_Name) + kReportExportSuffix;
}

void CProgressReportDlg::OnExport() {
    // Without a report folder only the file name is proposed, which leaves the starting folder to
    // the save dialog.
    const QString proposed = m_Report.m_Folder.empty() ? ExportFileName()
                                                       : QString::fromStdString(m_Report.m_Folder) +
                                                             "/" + ExportFileName();
    const QString path = m_ChooseExportFile(proposed);
    if (path.isEmpty()) return;
    ExportTo(path);
}

bool CProgressReportDlg::ExportTo(const QString& path) {
    // Filters and sorting do not apply: every record in report order.
    std::vector<const CProgressNode*> all;
    for (const auto& r : m_AllRecords) all.push_back(r.get());
    const std::string text = BuildExportText(all, m_Report.m_Name, m_Report.m_DefaultPath);
    const std::string file = path.toStdString();
    // The size is passed along with the data, so the text is written by its length and not up to a
    // terminating zero.
    const CFileResult result =
        ReplaceFileAtomically(file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    if (result.Ok()) return true;
    // Both values go in through one arg call. Chained calls would also replace a marker inside the
    // path, so a file named a%1b.txt would garble the message.
    Prompts().Message(
        QString(kExportFailed).arg(path, QString::fromStdString(result.Reason())).toStdString(),
        EPromptIcon::Warning);
    return false;
}
