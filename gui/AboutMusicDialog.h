// CAboutMusicDlg: "About the Music": where the library's real music comes from, its sources,
// analysts and licences, as the library's build wrote them beside the library.
#pragma once
#include <QDialog>
#include <QString>

class CAboutMusicDlg : public QDialog {
  public:
    // libraryRoot: the exercise library's folder, which holds the credits file.
    CAboutMusicDlg(const QString& libraryRoot, QWidget* parent = nullptr);
    // The text shown: the credits file's, or a line saying the library has none.
    static QString CreditsText(const QString& libraryRoot);
};
