// CChooserDlg: a list of found files to pick one from ("Choose Exercise State File",
// "Choose Progress Report"): OK is enabled once a click lands on an item, and a double
// click on an item chooses it.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;

class CChooserDlg : public QDialog {
  public:
    CChooserDlg(const QString& title, const QString& text, const std::vector<std::string>& names,
                QWidget* parent = nullptr);
    // The chosen index, -1 when none.
    int Chosen() const;

    QListWidget* m_pList;
    QPushButton* m_pOk;
};
