// CAboutDlg: "About Lorvane Dictation": the program's icon, name and version, its copyright
// and licence (GNU GPL version 3 or later) and the music font's.
#pragma once
#include <QDialog>

// The copyright and licence lines the About box shows.
extern const char* const kAboutLicence;

class CAboutDlg : public QDialog {
  public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};
