// CImportWarningsDlg: what the import of a score changed or left out, listed once for the
// student to read and close; it stays open beside the score until closed.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;

class CImportWarningsDlg : public QDialog {
  public:
    // title: the exercise's name; warnings: one line each.
    CImportWarningsDlg(const QString& title, const std::vector<std::string>& warnings,
                       QWidget* parent = nullptr);
    // The lines listed, in order.
    QStringList Lines() const;

  private:
    QListWidget* m_pList;
};
