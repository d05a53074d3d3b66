// The system facts the progress report uses.
#include "progress/ReportEnvironment.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {
// An unset variable gives nullopt, while one set to nothing gives an empty string, so callers must
// test for emptiness themselves. The value is copied because a later change to the environment can
// invalidate getenv's pointer.
std::optional<std::string> Env(const char* name) {
    const char* v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string(v);
}

std::optional<std::string> SystemUserName() {
    // sysconf gives -1 when the system names no limit, hence the fallback size. An entry too large
    // for the buffer makes getpwuid_r fail, which counts as having no user name.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    struct passwd pw {};
    struct passwd* result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and only a null result tells that. The
    // name lies inside buffer, so it is copied out before buffer goes.
    if (::getpwuid_r(::geteuid(), &pw, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_name && *result->pw_name)
        return std::string(result->pw_name);
    return std::nullopt;
}

// The folder when it exists or could be made; nullopt otherwise, with the system's reason.
std::optional<std::string> EnsureFolder(const std::string& folder, std::string& why) {
    std::error_code ec;
    if (fs::is_directory(folder, ec)) return folder;
    // This call overwrites the ec of the first check, so a reported reason comes from the
    // creation.
    fs::create_directories(folder, ec);
    if (!ec && fs::is_directory(folder, ec)) return folder;
    why = ec ? ec.message() : std::string("a file of that name is in the way");
    return std::nullopt;
}
}  // namespace

CReportEnvironment CReportEnvironment::FromSystem(const std::string& exeFolder) {
    CReportEnvironment env;
    env.m_HomeDrive = Env("HOMEDRIVE");
    env.m_HomePath = Env("HOMEPATH");
    env.m_XdgDataHome = Env("XDG_DATA_HOME");
    env.m_Home = Env("HOME");
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    env.m_CurrentDir = ec ? std::string(".") : cwd.string();
    env.m_UserName = SystemUserName();
    env.m_ExeFolder = exeFolder;
    return env;
}

std::string CReportEnvironment::UserFolder(std::string* whyCurrentDir) const {
    if (m_UserFolder) return *m_UserFolder;
    // The joined text is tested, so two empty variables fall through to the next choice while one
    // empty part is accepted. This folder is neither checked nor created here.
    if (m_HomeDrive && m_HomePath && !(*m_HomeDrive + *m_HomePath).empty())
        return *m_HomeDrive + *m_HomePath;

    std::optional<std::string> base;
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    if (m_XdgDataHome && !m_XdgDataHome->empty() && m_XdgDataHome->front() == '/')
        base = *m_XdgDataHome;
    else if (m_Home && !m_Home->empty())
        base = *m_Home + "/.local/share";
    std::string why = "HOME is not set";
    if (base) {
        while (base->size() > 1 && base->back() == '/') base->pop_back();
        const std::string folder = *base + "/" + kUserDataFolderName;
        std::string reason;
        // When this fails, the current directory is next: a folder under XDG_DATA_HOME that cannot
        // be made does not lead to a try under HOME.
        if (auto made = EnsureFolder(folder, reason)) return *made;
        why = "the folder " + folder + " could not be made (" + reason + ")";
    }
    // Written only on this path; the earlier returns leave the caller's string untouched.
    if (whyCurrentDir) *whyCurrentDir = why;
    return m_CurrentDir;
}
