// CReportNameDlg: "Progress Report Name": the name of a new progress report.
#pragma once
#include <QDialog>

class QLineEdit;

class CReportNameDlg : public QDialog {
  public:
    CReportNameDlg(const QString& proposed, QWidget* parent = nullptr);
    QString Name() const;

    QLineEdit* m_pEdit;
};
