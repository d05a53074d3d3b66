// The filter sheet of the progress report window.
#include "gui/FilterSheet.h"

#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/SpinEdit.h"

// Lets the user set limits on dates, folders and scores and turns them into a CReportFilter. The
// constructor builds the three pages and wires the tabs so that a page can be left only when
// CheckPage accepts its numbers. m_nPage holds the page in front as last accepted; both the tab
// handler and accept switch pages with the tab signals blocked and must keep it in step. OK runs
// the checks again before closing, Cancel skips them, and Filter then reads the controls.
CFilterSheet::CFilterSheet(const std::vector<std::string>& folderKeys, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Filters");
    m_pTabs = new QTabWidget;
    m_pTabs->addTab(MakeDatesPage(), kFilterTitles[0]);
    m_pTabs->addTab(MakeFoldersPage(folderKeys), kFilterTitles[1]);
    m_pTabs->addTab(MakeScorePage(), kFilterTitles[2]);
    // Leaving a page checks its numbers; a refused number keeps the page in front.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int page) {
        if (page == m_nPage) return;
        // Without the block each setCurrentIndex below would call this handler again. Going from
        // Dates to Score, the signal brings page 2, the tabs return to 0, the date numbers are
        // checked, and only then do the tabs and m_nPage move to 2.
        QSignalBlocker block(m_pTabs);
        // The page being left stays in front while its numbers are checked, so that a
        // refusal shows beside the number it refuses.
        m_pTabs->setCurrentIndex(m_nPage);
        if (!CheckPage(m_nPage)) return;
        m_pTabs->setCurrentIndex(page);
        m_nPage = page;
        // From here on Filter reads the folder list. The flag stays unset when the page being left
        // is refused, as the folders then never come into view.
        if (page == 1) m_bFoldersShown = true;
    });

    // Every page's tab in sight: the sheet is as wide as its tabs.
    m_pTabs->tabBar()->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CFilterSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
}

// The index of a radio button is the date mode Filter stores: 0 for any time, then 1 days, 2 weeks
// and 3 months.
QWidget* CFilterSheet::MakeDatesPage() {
    auto* page = new QWidget;
    const char* radios[4] = {"&At any time", "&Within the past", "Within the &past",
                             "W&ithin the past"};
    for (int i = 0; i < 4; ++i) m_pDateModes[i] = new QRadioButton(radios[i]);
    m_pDateModes[0]->setChecked(true);
    m_pDays = new CSpinEdit(1, kFilterMaxDays, 1);
    m_pWeeks = new CSpinEdit(1, kFilterMaxWeeks, 1);
    m_pMonths = new CSpinEdit(1, kFilterMaxMonths, 1);
    auto* grid = new QGridLayout(page);
    grid->addWidget(new QLabel("Show those evaluations created:"), 0, 0, 1, 3);
    grid->addWidget(m_pDateModes[0], 1, 0, 1, 3);
    const std::pair<CSpinEdit*, const char*> rows[3] = {
        {m_pDays, "day(s)"}, {m_pWeeks, "week(s)"}, {m_pMonths, "month(s)"}};
    for (int i = 0; i < 3; ++i) {
        // The first button stands alone above, hence the shifts: i = 0 puts button 1 and the days
        // field on grid row 2.
        grid->addWidget(m_pDateModes[i + 1], i + 2, 0);
        grid->addWidget(rows[i].first, i + 2, 1);
        grid->addWidget(new QLabel(rows[i].second), i + 2, 2);
    }
    // Column 3 and row 5 hold nothing; they take the spare space so that the fields stay at the
    // top left.
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(5, 1);
    return page;
}

QWidget* CFilterSheet::MakeFoldersPage(const std::vector<std::string>& folderKeys) {
    auto* page = new QWidget;
    m_pFolders = new QListWidget;
    QFont font("Arial");
    font.setPointSize(9);
    m_pFolders->setFont(font);
    m_pFolders->setFrameShadow(QFrame::Sunken);
    m_pFolders->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (const std::string& key : folderKeys) {
        // Passing the list as parent both appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(QString::fromStdString(key), m_pFolders);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // Besides including every folder at first, this makes the check box appear: Qt draws none
        // for an item without a check state.
        item->setCheckState(Qt::Checked);
    }
    auto* label = new QLabel("Select the directories/sets you wish to include:");
    label->setBuddy(m_pFolders);
    auto* selectAll = new QPushButton("&Select All");
    auto* clearAll = new QPushButton("&Clear All");
    // Push buttons in a dialog are auto-default, so Enter could press one of these instead of OK.
    for (QPushButton* b : {selectAll, clearAll}) b->setAutoDefault(false);
    auto setAll = [this](Qt::CheckState state) {
        for (int i = 0; i < m_pFolders->count(); ++i) m_pFolders->item(i)->setCheckState(state);
    };
    connect(selectAll, &QPushButton::clicked, this, [setAll] { setAll(Qt::Checked); });
    connect(clearAll, &QPushButton::clicked, this, [setAll] { setAll(Qt::Unchecked); });
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(clearAll);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(m_pFolders, 1);
    row->addLayout(buttons);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(row, 1);
    return page;
}

QWidget* CFilterSheet::MakeScorePage() {
    auto* page = new QWidget;
    m_pFrom = new CSpinEdit(0, kFilterMaxScore, 0);
    // With From at 0 and To at the maximum, an untouched page covers the whole range of scores.
    m_pTo = new CSpinEdit(0, kFilterMaxScore, kFilterMaxScore);
    auto* label = new QLabel("Select only those evaluations having scores of:");
    label->setBuddy(m_pFrom);
    auto* row = new QHBoxLayout;
    row->addWidget(m_pFrom);
    row->addWidget(new QLabel("to"));
    row->addWidget(m_pTo);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(label);
    layout->addLayout(row);
    layout->addStretch();
    return page;
}

// Stops at the first refused number, so one pass reports one problem. The days, weeks and months
// are all checked, whichever radio button is chosen; the folder page has no numbers and passes.
bool CFilterSheet::CheckPage(int page) {
    switch (page) {
        case 0:
            return m_pDays->Check() && m_pWeeks->Check() && m_pMonths->Check();
        case 2:
            return m_pFrom->Check() && m_pTo->Check();
        default:
            return true;
    }
}

void CFilterSheet::accept() {
    // Every page is checked once more; a refused number brings its page to the front.
    for (int page : {m_nPage, 0, 2}) {
        // The list of pages was made before m_nPage changes here, and it starts with the page in
        // front: from the folder page the order is 1, 0, 2.
        if (page != m_nPage) {
            // The tab handler would check the page being left and move the tabs itself, so it is
            // kept out and m_nPage is set by hand.
            QSignalBlocker block(m_pTabs);
            m_pTabs->setCurrentIndex(page);
            m_nPage = page;
        }
        // Returning without the base class call keeps the sheet open on the refused page.
        if (!CheckPage(page)) return;
    }
    QDialog::accept();
}

// Reads the controls as they stand, and a field that yields no integer falls back to the value it
// started with. Folder keys come out in list order, which is the order the constructor received
// them.
CReportFilter CFilterSheet::Filter() const {
    CReportFilter f;
    for (int i = 0; i < 4; ++i)
        if (m_pDateModes[i]->isChecked()) f.m_nDateMode = i;
    f.m_nDays = m_pDays->Integer().value_or(1);
    f.m_nWeeks = m_pWeeks->Integer().value_or(1);
    f.m_nMonths = m_pMonths->Integer().value_or(1);
    if (m_bFoldersShown)
        for (int i = 0; i < m_pFolders->count(); ++i)
            if (m_pFolders->item(i)->checkState() == Qt::Checked)
                f.m_FolderKeys.push_back(m_pFolders->item(i)->text().toStdString());
    f.m_nFrom = m_pFrom->Integer().value_or(0);
    f.m_nTo = m_pTo->Integer().value_or(kFilterMaxScore);
    return f;
}
