// CReportEnvironment: what the progress report takes from the system (environment
// variables, the user name, the current and executable folders), gathered in one
// place so that it can also be given by hand.
#pragma once
#include <optional>
#include <string>

class CReportEnvironment {
  public:
    // Everything read from the running system; exeFolder is the folder of the program.
    static CReportEnvironment FromSystem(const std::string& exeFolder = std::string());

    // The user's folder: m_UserFolder when given; else HOMEDRIVE followed by HOMEPATH when both are
    // set; otherwise $XDG_DATA_HOME/lorvane-dictation, or ~/.local/share/lorvane-dictation, created
    // when missing; otherwise (or when it cannot be created) the current directory, and then
    // whyCurrentDir (when given) says why, e.g. "HOME is not set".
    std::string UserFolder(std::string* whyCurrentDir = nullptr) const;

    std::optional<std::string> m_UserFolder;   // when set, the user's folder as given
    std::optional<std::string> m_HomeDrive;    // "HOMEDRIVE"
    std::optional<std::string> m_HomePath;     // "HOMEPATH"
    std::optional<std::string> m_XdgDataHome;  // "XDG_DATA_HOME"
    std::optional<std::string> m_Home;         // "HOME"
    std::string m_CurrentDir;                  // the current directory
    std::optional<std::string> m_UserName;     // the logged-on user, when the system names one
    std::string m_ExeFolder;                   // where the program's executable lies
};

// The folder name used under the user's data folder.
inline constexpr const char* kUserDataFolderName = "lorvane-dictation";
