// The window program's command line as read before any window or display exists:
// --help and --version are answered at once and an unknown option is refused, so both
// work without a display; the file to open and the start options are read afterwards by
// ParseCommandLine, and Qt's own options (-platform, -style ...) are left to Qt.
#pragma once
#include <string>
#include <vector>

struct CArgumentAnswer {
    bool bRun = true;    // go on and open the window
    int nExitCode = 0;   // otherwise the program ends at once with this status
    std::string strOut;  // printed on standard output before ending
    std::string strErr;  // printed on standard error before ending
};

// Reads the arguments (the program's name first) and says whether the window opens.
CArgumentAnswer CheckProgramArguments(const std::vector<std::string>& arguments);

// The usage of lorvane-dictation, as --help prints it.
std::string ProgramUsage();
