// CTesmaraApp: the program-wide state the document uses.
#include "TesmaraApp.h"

#include <filesystem>

#include "ProgressReport.h"

namespace fs = std::filesystem;

CTesmaraApp::CTesmaraApp() = default;
CTesmaraApp::~CTesmaraApp() = default;

std::string CTesmaraApp::UserFolder() const {
    return m_strUserFolder.empty() ? CProgressReport::GetFolder() : m_strUserFolder;
}

void CTesmaraApp::UpdateStateFilesExist() {
    m_bStateFilesExist = false;
    std::error_code ec;
    for (fs::directory_iterator it(UserFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lvz") == 0) {
            m_bStateFilesExist = true;
            return;
        }
    }
}
