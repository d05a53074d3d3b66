// CAnalysisDlg: "Harmonic Analysis": the text of one analysis symbol.
#pragma once
#include <QDialog>

class QLineEdit;

class CAnalysisDlg : public QDialog {
  public:
    CAnalysisDlg(const QString& text, QWidget* parent = nullptr);
    QString Text() const;

    QLineEdit* m_pEdit;
};
