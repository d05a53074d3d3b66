// Where the window program finds DefaultPath.txt.
#include "gui/ProgramFolders.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
// The error code overload makes a missing or unreadable folder answer false instead of throwing.
bool HoldsDefaultPath(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "DefaultPath.txt", ec);
}
}  // namespace

std::string ProgramDataFolder(const std::string& exeFolder) {
    // An empty folder is returned at once; joined with "..", it would point beside the current
    // directory.
    if (exeFolder.empty() || HoldsDefaultPath(exeFolder)) return exeFolder;
    // The installed layout: PREFIX/bin/lorvane-dictation and PREFIX/share/lorvane-dictation/.
    const fs::path installed =
        (fs::path(exeFolder) / ".." / "share" / "lorvane-dictation").lexically_normal();
    // For "/usr/bin" this is "/usr/share/lorvane-dictation", worked out from the text alone,
    // without following links.
    if (HoldsDefaultPath(installed)) return installed.string();
    return exeFolder;
}
