// The progress report window as a student uses it: sorting by each column, the filters,
// deleting and saving, closing with and without changes, export read back field by field,
// printing to a PDF whose text is read back, and the bad cases: a file that cannot be
// written, numbers out of range, a report of 100,000 records.
#include <unistd.h>

#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "gui/FilterSheet.h"
#include "gui/ProgressChartView.h"
#include "gui/ProgressReportDialog.h"
#include "gui/ReportListModel.h"
#include "gui/SpinEdit.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "progress/ReportSort.h"
#include "tests/dialogs/GuiTestSupport.h"
#include "tests/progress/TempFolder.h"

namespace fs = std::filesystem;

namespace {
constexpr std::time_t kDay = 86400;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A user's report in a temporary folder: the library at /lib, the user "anna".
class ReportWindow : public ::testing::Test {
  protected:
    ReportWindow() : scope(&prompts) {
        setenv("TZ", "UTC", 1);
        tzset();
        std::ofstream(folder / "DefaultPath.txt") << "/lib\n";
        CReportEnvironment env;
        env.m_UserFolder = folder.Path();
        env.m_UserName = "anna";
        env.m_ExeFolder = folder.Path();
        env.m_CurrentDir = folder.Path();
        report = std::make_unique<CProgressReport>(env);
        now = 1717243200;  // Sat, Jun 01, 2024 12:00 UTC
        Add("/lib/Melodies.lvq/02 Minuet.lvq", 85.5, now - 3 * kDay, "pitch, rhythm, sop, bass");
        Add("/lib/Chorales.lvq/01 Hymn.lvq", 62.25, now - 20 * kDay, "pitch, analysis, all");
        Add("/lib/Melodies.lvq/01 Air.lvq", 97, now - 1 * kDay, "Rhythm, all");
        Add("/lib/Rhythm/10 Syncopes.lvq", 40, now - 40 * kDay, "rhythm, all");
        Add("/lib/Chorales.lvq/03 Psalm.lvq", 74, now - 9 * kDay, "analysis, bass");
        report->Save();
    }
    ~ReportWindow() override { report.reset(); }

    void Add(std::string path, double score, std::time_t time, std::string options) {
        report->AppendRecord(std::make_unique<CProgressNode>(path, score, time, options));
    }
    std::unique_ptr<CProgressReportDlg> Open() {
        auto dlg = std::make_unique<CProgressReportDlg>(*report);
        dlg->m_Now = [this] { return now; };
        dlg->show();
        return dlg;
    }
    // The list's column as shown, top to bottom.
    static std::vector<std::string> Column(const CProgressReportDlg& dlg, int column) {
        std::vector<std::string> out;
        const QAbstractItemModel* m = dlg.m_pList->model();
        for (int row = 0; row < m->rowCount(); ++row)
            out.push_back(m->data(m->index(row, column)).toString().toStdString());
        return out;
    }
    // The records of the report file as it is on the disk.
    std::vector<std::string> FileRecords() {
        std::vector<uint8_t> bytes = ReadFileBytes(report->m_FilePath);
        CProgressReport::Records records;
        EXPECT_TRUE(CProgressReport::ReadBytes(bytes.data(), bytes.size(), records));
        std::vector<std::string> out;
        for (const auto& r : records) out.push_back(r->m_Exercise);
        return out;
    }
    void ClickHeader(CProgressReportDlg& dlg, int column) {
        QHeaderView* h = dlg.m_pList->horizontalHeader();
        const int x = h->sectionViewportPosition(column) + h->sectionSize(column) / 2;
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(x, h->height() / 2));
    }

    CScriptedPrompts prompts;
    CPromptsScope scope;
    CTempFolder folder;
    std::unique_ptr<CProgressReport> report;
    std::time_t now;
};
}  // namespace

TEST_F(ReportWindow, OpensWithTheRecordsInReportOrder) {
    auto dlg = Open();
    EXPECT_EQ(dlg->windowTitle(), "Progress Report");
    const QAbstractItemModel* m = dlg->m_pList->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), "Name");
    EXPECT_EQ(m->headerData(3, Qt::Horizontal).toString(), "Items Evaluated");
    EXPECT_GE(dlg->m_pList->horizontalHeader()->sectionSize(0), 212);
    EXPECT_EQ(Column(*dlg, 0)[0], "Melodies.lvq/02 Minuet.lvq");
    EXPECT_EQ(Column(*dlg, 1)[1], "62.25");
    EXPECT_EQ(Column(*dlg, 2)[0], "Wed, May 29, 2024 12:00PM");
    EXPECT_EQ(Column(*dlg, 3)[4], "analysis, bass");
    EXPECT_FALSE(dlg->m_pDelete->isEnabled());
    EXPECT_FALSE(dlg->m_pRemoveFilters->isEnabled());
    EXPECT_TRUE(dlg->m_pSaveAndClose->isDefault());
    EXPECT_EQ(dlg->m_pChart->Chart().m_Points.size(), 5u);
    // Without changes Escape closes at once and the file stays as it was.
    const std::vector<uint8_t> before = ReadFileBytes(report->m_FilePath);
    Key(dlg.get(), Qt::Key_Escape);
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_TRUE(prompts.m_Texts.empty());
    EXPECT_EQ(ReadFileBytes(report->m_FilePath), before);
}

TEST_F(ReportWindow, SortsByEachColumnAndAsksBeforeClosing) {
    auto dlg = Open();
    struct Case {
        int column;
        std::vector<std::string> names;
    } cases[] = {
        {0,
         {"Chorales.lvq/01 Hymn.lvq", "Chorales.lvq/03 Psalm.lvq", "Melodies.lvq/01 Air.lvq",
          "Melodies.lvq/02 Minuet.lvq", "Rhythm/10 Syncopes.lvq"}},
        {1,
         {"Rhythm/10 Syncopes.lvq", "Chorales.lvq/01 Hymn.lvq", "Chorales.lvq/03 Psalm.lvq",
          "Melodies.lvq/02 Minuet.lvq", "Melodies.lvq/01 Air.lvq"}},
        {2,
         {"Rhythm/10 Syncopes.lvq", "Chorales.lvq/01 Hymn.lvq", "Chorales.lvq/03 Psalm.lvq",
          "Melodies.lvq/02 Minuet.lvq", "Melodies.lvq/01 Air.lvq"}},
        // Equal texts keep the order of the last sort (by date).
        {3,
         {"Chorales.lvq/03 Psalm.lvq", "Chorales.lvq/01 Hymn.lvq", "Melodies.lvq/02 Minuet.lvq",
          "Rhythm/10 Syncopes.lvq", "Melodies.lvq/01 Air.lvq"}},
    };
    for (const Case& c : cases) {
        ClickHeader(*dlg, c.column);
        EXPECT_EQ(Column(*dlg, 0), c.names) << "column " << c.column;
    }
    EXPECT_TRUE(dlg->IsSorted());
    // Closing after a sort asks; No leaves the file as it was.
    const std::vector<uint8_t> before = ReadFileBytes(report->m_FilePath);
    prompts.m_Answers = {EPromptAnswer::No};
    dlg->m_pClose->click();
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_EQ(prompts.m_Texts[0], "Save your changes? (This will make deletions permanent.)");
    EXPECT_EQ(prompts.m_Captions[0], "Confirm Changes");
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(ReadFileBytes(report->m_FilePath), before);

    // Yes saves, and saving keeps the report's order, not the sorted one.
    auto again = Open();
    ClickHeader(*again, 1);
    prompts.m_Answers = {EPromptAnswer::Yes};
    Key(again.get(), Qt::Key_Escape);
    EXPECT_EQ(FileRecords()[0], "/lib/Melodies.lvq/02 Minuet.lvq");
    EXPECT_EQ(FileRecords().size(), 5u);
}

TEST_F(ReportWindow, DeletingRowsThenSaveAndClose) {
    auto dlg = Open();
    dlg->m_pList->setFocus();
    dlg->m_pList->selectRow(1);
    EXPECT_TRUE(dlg->m_pDelete->isEnabled());
    // One row: the singular question; No keeps it.
    prompts.m_Answers = {EPromptAnswer::No};
    Key(dlg->m_pList, Qt::Key_Delete);
    EXPECT_EQ(prompts.m_Texts.back(), "Are you sure you want to delete this item?");
    EXPECT_EQ(prompts.m_Captions.back(), "Delete Item");
    EXPECT_EQ(dlg->AllRecords().size(), 5u);
    // Two rows: the plural question; Yes removes both from the list.
    QTest::mouseClick(dlg->m_pList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      dlg->m_pList->visualRect(dlg->m_pList->model()->index(3, 0)).center());
    prompts.m_Answers = {EPromptAnswer::Yes};
    dlg->m_pDelete->click();
    EXPECT_EQ(prompts.m_Texts.back(), "Are you sure you want to delete these items?");
    EXPECT_EQ(Column(*dlg, 0),
              (std::vector<std::string>{"Melodies.lvq/02 Minuet.lvq", "Melodies.lvq/01 Air.lvq",
                                        "Chorales.lvq/03 Psalm.lvq"}));
    EXPECT_EQ(FileRecords().size(), 5u);  // nothing saved yet
    EXPECT_EQ(report->m_Records.size(), 5u);
    dlg->m_pSaveAndClose->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(FileRecords(), (std::vector<std::string>{"/lib/Melodies.lvq/02 Minuet.lvq",
                                                       "/lib/Melodies.lvq/01 Air.lvq",
                                                       "/lib/Chorales.lvq/03 Psalm.lvq"}));
    EXPECT_EQ(report->m_Records.size(), 3u);
}

TEST_F(ReportWindow, FiltersThroughTheSheetByDateFolderAndScore) {
    auto dlg = Open();
    // The last 2 weeks, scores from 90 to 70 (either order), every folder.
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CFilterSheet*>(w);
        EXPECT_EQ(s->windowTitle(), "Filters");
        EXPECT_TRUE(s->m_pDateModes[0]->isChecked());
        EXPECT_EQ(s->m_pWeeks->text(), "1");
        s->m_pDateModes[2]->click();
        s->m_pWeeks->setFocus();
        Key(s->m_pWeeks, Qt::Key_Up);
        s->m_pTabs->setCurrentIndex(2);
        EXPECT_EQ(s->m_pTo->text(), "100");
        s->m_pFrom->SetValue(90);
        s->m_pTo->SetValue(70);
        Button(s, "OK")->click();
    });
    dlg->m_pFilters->click();
    EXPECT_EQ(Column(*dlg, 0), (std::vector<std::string>{"Melodies.lvq/02 Minuet.lvq",
                                                         "Chorales.lvq/03 Psalm.lvq"}));
    EXPECT_TRUE(dlg->IsFiltered());
    EXPECT_FALSE(dlg->m_pFilters->isEnabled());
    EXPECT_TRUE(dlg->m_pRemoveFilters->isEnabled());
    EXPECT_EQ(dlg->m_pChart->Chart().m_Points.size(), 2u);  // the chart shows the filtered set
    dlg->m_pRemoveFilters->click();
    EXPECT_EQ(Column(*dlg, 0).size(), 5u);
    EXPECT_TRUE(dlg->m_pFilters->isEnabled());

    // Folders: the page lists each set once, all checked; only "/Chorales" kept.
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CFilterSheet*>(w);
        s->m_pTabs->setCurrentIndex(1);
        ASSERT_EQ(s->m_pFolders->count(), 3);
        EXPECT_EQ(s->m_pFolders->item(0)->text(), "/Melodies");
        EXPECT_EQ(s->m_pFolders->item(1)->text(), "/Chorales");
        EXPECT_EQ(s->m_pFolders->item(2)->text(), "/Rhythm");
        Button(s, "&Clear All")->click();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(s->m_pFolders->item(i)->checkState(), Qt::Unchecked);
        s->m_pFolders->item(1)->setCheckState(Qt::Checked);
        Key(s, Qt::Key_Return);
    });
    dlg->m_pFilters->click();
    EXPECT_EQ(Column(*dlg, 0),
              (std::vector<std::string>{"Chorales.lvq/01 Hymn.lvq", "Chorales.lvq/03 Psalm.lvq"}));
    dlg->m_pRemoveFilters->click();

    // Every folder unchecked: no folder restriction; the months filter at 1 month.
    WhenModal([](QWidget* w) {
        auto* s = static_cast<CFilterSheet*>(w);
        s->m_pDateModes[3]->click();
        s->m_pTabs->setCurrentIndex(1);
        Button(s, "&Clear All")->click();
        Key(s, Qt::Key_Return);
    });
    dlg->m_pFilters->click();
    EXPECT_EQ(Column(*dlg, 0).size(), 4u);  // all but the record of 40 days ago
}

// Prompts that note which page of a sheet is in front when a message shows.
struct PageNotingPrompts : CScriptedPrompts {
    void Message(const std::string& text, EPromptIcon icon) override {
        m_Pages.push_back(m_pTabs ? m_pTabs->currentIndex() : -1);
        CScriptedPrompts::Message(text, icon);
    }
    QTabWidget* m_pTabs = nullptr;
    std::vector<int> m_Pages;
};

TEST_F(ReportWindow, FilterNumbersOutOfRangeAreRefused) {
    CFilterSheet s({});
    s.show();
    PageNotingPrompts noting;
    noting.m_pTabs = s.m_pTabs;
    CPromptsScope scope(&noting);
    struct Case {
        CSpinEdit* edit;
        int page;
        const char* text;
        const char* message;
    } cases[] = {
        {s.m_pDays, 0, "366", "Please enter an integer between 1 and 365."},
        {s.m_pWeeks, 0, "0", "Please enter an integer between 1 and 52."},
        {s.m_pMonths, 0, "13", "Please enter an integer between 1 and 12."},
        {s.m_pMonths, 0, "", "Please enter an integer."},
        {s.m_pFrom, 2, "-1", "Please enter an integer between 0 and 100."},
        {s.m_pTo, 2, "101", "Please enter an integer between 0 and 100."},
        {s.m_pTo, 2, "ten", "Please enter an integer."},
    };
    for (const Case& c : cases) {
        s.m_pTabs->setCurrentIndex(c.page);
        c.edit->SetText(c.text);
        noting.m_Texts.clear();
        noting.m_Pages.clear();
        // Leaving the page refuses the number and keeps the page in front, also while the
        // message shows; so does OK.
        s.m_pTabs->setCurrentIndex(1);
        EXPECT_EQ(s.m_pTabs->currentIndex(), c.page) << c.text;
        s.accept();
        EXPECT_TRUE(s.isVisible());
        ASSERT_EQ(noting.m_Texts.size(), 2u) << c.text;
        EXPECT_EQ(noting.m_Texts[0], c.message);
        EXPECT_EQ(noting.m_Pages, std::vector<int>({c.page, c.page})) << c.text;
        c.edit->SetValue(c.page == 2 ? 50 : 1);
    }
    s.accept();
    EXPECT_EQ(s.result(), QDialog::Accepted);
    // A directory page that was never opened hands over no folders.
    EXPECT_TRUE(s.Filter().m_FolderKeys.empty());
}

TEST_F(ReportWindow, ExportWritesEveryRecordInReportOrder) {
    auto dlg = Open();
    ClickHeader(*dlg, 1);  // sorting and filters do not apply to the export
    dlg->ApplyFilters([] {
        CReportFilter f;
        f.m_nFrom = 90;
        return f;
    }());
    const std::string target = folder / "out.txt";
    QString proposed;
    dlg->m_ChooseExportFile = [&](const QString& p) {
        proposed = p;
        return QString::fromStdString(target);
    };
    dlg->m_pExport->click();
    EXPECT_EQ(proposed.toStdString(), folder / "anna Tesmara Progress Report.txt");
    const std::vector<std::string> lines = Lines(ReadText(target));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(Fields(lines[0]),
              (std::vector<std::string>{"Name", "File", "Score", "Date", "Time", "Options"}));
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{"anna", "Melodies.lvq/02 Minuet.lvq", "85.50", "05-29-2024",
                                        "12:00PM", "pitch, rhythm, sop, bass"}));
    EXPECT_EQ(Fields(lines[4]), (std::vector<std::string>{"anna", "Rhythm/10 Syncopes.lvq", "40.00",
                                                          "04-22-2024", "12:00PM", "rhythm, all"}));
    EXPECT_EQ(Fields(lines[5])[1], "Chorales.lvq/03 Psalm.lvq");
    // Cancel in the file dialog writes nothing.
    fs::remove(target);
    dlg->m_ChooseExportFile = [](const QString&) { return QString(); };
    dlg->m_pExport->click();
    EXPECT_FALSE(fs::exists(target));
}

TEST_F(ReportWindow, ExportThatCannotBeWrittenLeavesTheOldFile) {
    auto dlg = Open();
    // A folder in the way of the file: refused, the folder and its content stay.
    fs::create_directory(folder / "taken.txt");
    std::ofstream(folder / "taken.txt/keep") << "kept";
    EXPECT_FALSE(dlg->ExportTo(QString::fromStdString(folder / "taken.txt")));
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_NE(prompts.m_Texts[0].find("I was unable to export your progress report to"),
              std::string::npos);
    EXPECT_NE(prompts.m_Texts[0].find("left as it was"), std::string::npos);
    EXPECT_EQ(ReadText(folder / "taken.txt/keep"), "kept");
    // A folder that does not exist.
    prompts.m_Texts.clear();
    EXPECT_FALSE(dlg->ExportTo(QString::fromStdString(folder / "missing/out.txt")));
    EXPECT_EQ(prompts.m_Texts.size(), 1u);
    // A folder the user may not write (root may write anywhere, so only for other users).
    if (geteuid() != 0) {
        const std::string ro = folder / "ro";
        fs::create_directory(ro);
        std::ofstream(ro + "/old.txt") << "old report";
        fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
        prompts.m_Texts.clear();
        EXPECT_FALSE(dlg->ExportTo(QString::fromStdString(ro + "/old.txt")));
        EXPECT_EQ(prompts.m_Texts.size(), 1u);
        fs::permissions(ro, fs::perms::owner_all);
        EXPECT_EQ(ReadText(ro + "/old.txt"), "old report");
        EXPECT_EQ(std::distance(fs::directory_iterator(ro), fs::directory_iterator()), 1);
    }
}

TEST_F(ReportWindow, PrintsToAPdfWhoseTextReadsBack) {
    const QString pdftotext = "pdftotext";
    auto print = [&](CProgressReportDlg& dlg, const std::string& pdf) {
        dlg.m_SetUpPrinter = [pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf));
            return true;
        };
        dlg.m_pPrint->click();
        QProcess p;
        p.start(pdftotext, {"-layout", QString::fromStdString(pdf), "-"});
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0) << "pdftotext (poppler-utils) is needed";
        return p.readAllStandardOutput().toStdString();
    };
    auto dlg = Open();
    const std::string all = print(*dlg, folder / "all.pdf");
    EXPECT_NE(all.find("Lorvane Dictation Progress Report"), std::string::npos);
    EXPECT_NE(all.find("Name: anna"), std::string::npos);
    EXPECT_NE(all.find("Saturday, June 01, 2024 12:00PM"), std::string::npos);
    for (const char* text : {"Melodies.lvq/02 Minuet.lvq", "Score: 85.50",
                             "Time: Wed, May 29, 2024 12:00PM", "Options: pitch, rhythm, sop, bass",
                             "Rhythm/10 Syncopes.lvq", "Score: 40.00", "Chorales.lvq/03 Psalm.lvq"})
        EXPECT_NE(all.find(text), std::string::npos) << text;
    // Report order without a sort.
    EXPECT_LT(all.find("02 Minuet"), all.find("01 Hymn"));

    // With a filter in force the student chooses; "&Filtered Set" prints the listed rows.
    CReportFilter f;
    f.m_nFrom = 80;
    int asked = 0;
    dlg->m_SelectRecords = [&]() -> std::optional<bool> {
        ++asked;
        return true;
    };
    dlg->m_ChooseFilter = [f](const std::vector<std::string>&) { return std::optional(f); };
    dlg->OnFilters();
    const std::string filtered = print(*dlg, folder / "filtered.pdf");
    EXPECT_EQ(asked, 1);
    EXPECT_NE(filtered.find("01 Air"), std::string::npos);
    EXPECT_NE(filtered.find("02 Minuet"), std::string::npos);
    EXPECT_EQ(filtered.find("Syncopes"), std::string::npos);
    // Cancel in Select Records prints nothing.
    dlg->m_SelectRecords = [] { return std::optional<bool>(); };
    bool printerAsked = false;
    dlg->m_SetUpPrinter = [&](QPrinter&) { return printerAsked = true; };
    dlg->m_pPrint->click();
    EXPECT_FALSE(printerAsked);

    // A PDF that cannot be written (its folder is a file) is reported, not passed over.
    std::ofstream(folder / "plain") << "x";
    dlg->m_SelectRecords = [] { return std::optional<bool>(false); };
    dlg->m_SetUpPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(folder / "plain/report.pdf"));
        return true;
    };
    prompts.m_Texts.clear();
    dlg->m_pPrint->click();
    ASSERT_EQ(prompts.m_Texts.size(), 1u);
    EXPECT_EQ(prompts.m_Texts[0], kPrintFailed);
}

TEST(ReportWindowLarge, AHundredThousandRecordsOpenAndSort) {
    CScriptedPrompts prompts;
    CPromptsScope scope(&prompts);
    CProgressReport report;
    report.m_DefaultPath = "/lib";
    const int n = 100000;
    for (int i = 0; i < n; ++i) {
        const int k = (i * 7919) % n;  // scrambled
        report.AppendRecord(std::make_unique<CProgressNode>(
            "/lib/Set" + std::to_string(k % 37) + ".lvq/Ex " + std::to_string(k) + ".lvq",
            (k % 1000) / 10.0, 1600000000 + k * 60, k % 2 ? "pitch, all" : "Rhythm, sop"));
    }
    CProgressReportDlg dlg(report);
    dlg.show();
    EXPECT_EQ(dlg.m_pList->model()->rowCount(), n);
    for (int column = 0; column < 4; ++column) {
        dlg.OnColumnClick(column);
        const auto& shown = dlg.Shown();
        ASSERT_EQ(shown.size(), static_cast<size_t>(n));
        for (size_t i = 1; i < shown.size(); i += 997)
            EXPECT_FALSE(ReportRecordLess(*shown[i], *shown[i - 1], column));
    }
    EXPECT_EQ(dlg.m_pChart->Chart().m_Points.size(), static_cast<size_t>(n));
}

// The tool (or a second window) records results in the same report file: the window lists
// those recorded before it opened, and saving its deletions keeps those recorded while it
// was open.
TEST_F(ReportWindow, RecordsOfOtherWritersAreShownAndKeptWhenSaving) {
    auto otherWriter = [&](const std::string& exercise) {
        CProgressReport tool;
        ASSERT_TRUE(tool.AttachFile(report->m_FilePath));
        tool.AppendRecord(std::make_unique<CProgressNode>(exercise, 55, now, "pitch"));
        ASSERT_TRUE(tool.Save());
        tool.m_FilePath.clear();
    };
    otherWriter("/lib/Tool/before.lvq");
    auto dlg = Open();
    ASSERT_EQ(dlg->AllRecords().size(), 6u);
    EXPECT_EQ(Column(*dlg, 0).back(), "Tool/before.lvq");

    otherWriter("/lib/Tool/while.lvq");
    dlg->m_pList->selectRow(0);
    prompts.m_Answers = {EPromptAnswer::Yes};
    dlg->m_pDelete->click();
    dlg->m_pSaveAndClose->click();
    EXPECT_EQ(FileRecords(), (std::vector<std::string>{
                                 "/lib/Chorales.lvq/01 Hymn.lvq", "/lib/Melodies.lvq/01 Air.lvq",
                                 "/lib/Rhythm/10 Syncopes.lvq", "/lib/Chorales.lvq/03 Psalm.lvq",
                                 "/lib/Tool/before.lvq", "/lib/Tool/while.lvq"}));
    EXPECT_EQ(report->m_Records.size(), 6u);
}

// A record of an exercise outside the library is listed, printed and exported with its whole
// path; those inside keep their path below the library.
TEST_F(ReportWindow, AnExerciseOutsideTheLibraryKeepsItsWholePath) {
    Add("/some/other/folder/long.lvq", 88, now, "pitch");
    auto dlg = Open();
    EXPECT_EQ(Column(*dlg, 0).back(), "/some/other/folder/long.lvq");
    EXPECT_EQ(Column(*dlg, 0).front(), "Melodies.lvq/02 Minuet.lvq");
    const std::string file = folder / "export.txt";
    ASSERT_TRUE(dlg->ExportTo(QString::fromStdString(file)));
    const std::vector<std::string> lines = Lines(ReadText(file));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(Fields(lines[6])[1], "/some/other/folder/long.lvq");
    EXPECT_EQ(Fields(lines[1])[1], "Melodies.lvq/02 Minuet.lvq");
}
