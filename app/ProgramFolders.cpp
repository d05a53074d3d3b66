// Where the programs find DefaultPath.txt and the library it names.
#include "app/ProgramFolders.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {
bool HoldsDefaultPath(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "DefaultPath.txt", ec);
}
}  // namespace

std::string ProgramDataFolder(const std::string& exeFolder) {
    if (exeFolder.empty() || HoldsDefaultPath(exeFolder)) return exeFolder;
    // The installed layout: PREFIX/bin/lorvane-dictation and PREFIX/share/lorvane-dictation/.
    const fs::path installed =
        (fs::path(exeFolder) / ".." / "share" / "lorvane-dictation").lexically_normal();
    if (HoldsDefaultPath(installed)) return installed.string();
    return exeFolder;
}

std::string RunningProgramFolder() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.parent_path().string();
}

std::string ReadLibraryRoot(const std::string& dataFolder) {
    if (dataFolder.empty()) return {};
    std::ifstream in(fs::path(dataFolder) / "DefaultPath.txt", std::ios::binary);
    // One folder name: only the start of a longer file is read.
    std::string line(4096, '\0');
    if (!in) return {};
    in.read(line.data(), static_cast<std::streamsize>(line.size()));
    line.resize(static_cast<size_t>(in.gcount()));
    line.erase(std::min(line.find('\n'), line.size()));
    // As the window reads it: a byte-order mark and surrounding spaces are not part of it.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const size_t last = line.find_last_not_of(" \t\r");
    return line.substr(first, last - first + 1);
}
