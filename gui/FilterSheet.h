// CFilterSheet: the "Filters" sheet of the progress report window with its three pages:
// "Dates" (any time, or within the past days, weeks or months), "Directories and Sets"
// (the folders of the report's exercises, each checked to include it) and "Score" (from
// and to). A number outside its range is refused, with the range message, when its page
// is left or the sheet ends with OK.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

#include "progress/ReportFilter.h"

class QListWidget;
class QRadioButton;
class QTabWidget;
class CSpinEdit;

class CFilterSheet : public QDialog {
  public:
    // folderKeys: the distinct folder keys of the report's records, in order.
    CFilterSheet(const std::vector<std::string>& folderKeys, QWidget* parent = nullptr);
    // The filter after OK; a directory page that was never opened hands over no folders.
    CReportFilter Filter() const;

    // Pages: 0 Dates, 1 Directories and Sets, 2 Score.
    QTabWidget* m_pTabs;
    QRadioButton* m_pDateModes[4];
    CSpinEdit* m_pDays;
    CSpinEdit* m_pWeeks;
    CSpinEdit* m_pMonths;
    QListWidget* m_pFolders;
    CSpinEdit* m_pFrom;
    CSpinEdit* m_pTo;

    void accept() override;

  private:
    QWidget* MakeDatesPage();
    QWidget* MakeFoldersPage(const std::vector<std::string>& folderKeys);
    QWidget* MakeScorePage();
    // Checks the numbers of a page; false (after the message) when one is refused.
    bool CheckPage(int page);

    int m_nPage = 0;  // the page shown
    bool m_bFoldersShown = false;
};

// Sheet and page titles.
inline constexpr const char* kFilterTitles[3] = {"Dates", "Directories and Sets", "Score"};
