// CAboutDlg: "About Lorvane Dictation": the program's icon, name and version.
#pragma once
#include <QDialog>

class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
