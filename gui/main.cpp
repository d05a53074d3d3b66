// lorvane-dictation: the desktop program.
#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "gui/DictationApp.h"
#include "gui/ProgramArguments.h"
#include "platform/InterfaceFont.h"
#include "platform/MusicFont.h"
#include "platform/SessionBus.h"

int main(int argc, char* argv[]) {
    // --help, --version and a wrong option are answered before Qt needs a display.
    const CArgumentAnswer answer =
        CheckProgramArguments(std::vector<std::string>(argv, argv + argc));
    // Each text goes to its own stream, and the answer's code becomes the exit status.
    if (!answer.bRun) {
        std::fputs(answer.strOut.c_str(), stdout);
        std::fputs(answer.strErr.c_str(), stderr);
        return answer.nExitCode;
    }
    AvoidSessionBusAutolaunch();
    // False leaves native dialogs allowed.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs, false);
    QApplication application(argc, argv);
    QApplication::setApplicationName("Lorvane Dictation");
    QApplication::setOrganizationName("Lorvane Suite");
    QApplication::setDesktopFileName("lorvane-dictation");
    // Fonts are set up once the application object exists and before the program's windows need
    // them.
    UseInterfaceFont();
    CMusicFont::Load();
    int rc = 0;
    {
        // QApplication::arguments() omits the options Qt took for itself, unlike the raw argv
        // checked above. The block destroys app before main returns rc.
        CDictationApp app(ParseCommandLine(QApplication::arguments()));
        rc = QApplication::exec();
    }
    return rc;
}
