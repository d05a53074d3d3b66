// lorvane-dictation: the desktop program.
#include <QApplication>

#include "DictationApp.h"
#include "MusicFont.h"

int main(int argc, char* argv[]) {
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lorvane Dictation");
    QApplication::setOrganizationName("Lorvane Suite");
    QApplication::setDesktopFileName("lorvane-dictation");
    CMusicFont::Load();
    int rc = 0;
    {
        CDictationApp app(ParseCommandLine(QApplication::arguments()));
        rc = QApplication::exec();
    }
    return rc;
}
