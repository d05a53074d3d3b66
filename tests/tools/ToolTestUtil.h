// Running the built lorvane tool from the tool tests, and temporary folders for its files.
#pragma once
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

struct ToolOutput {
    int status = -1;
    std::string text;  // standard output and standard error together
};

// Runs "lorvane ARGS" (a shell command line) and collects what it prints.
inline ToolOutput RunLorvane(const std::string& args) {
    ToolOutput r;
    const std::string cmd = std::string(LORVANE_BIN_DIR) + "/lorvane " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.text.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// A path quoted for the shell.
inline std::string Q(const std::string& s) {
    return "'" + s + "'";
}

// A folder of its own for one test, removed at the end.
class CToolFolder {
  public:
    CToolFolder() {
        static int counter = 0;
        m_Path =
            std::filesystem::temp_directory_path() /
            ("lorvane-tool-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_Path);
        std::filesystem::create_directories(m_Path);
    }
    ~CToolFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    std::string Path(const std::string& name) const { return (m_Path / name).string(); }
    std::string Write(const std::string& name, const std::string& text) const {
        const std::filesystem::path p = m_Path / name;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }

  private:
    std::filesystem::path m_Path;
};
