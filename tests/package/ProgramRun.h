// Runs a program as a user would in a shell and collects its exit status, standard output
// and standard error apart.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

struct ProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out;  // standard output
    std::string err;  // standard error
};

// A shell word holding s as it is.
inline std::string ShellWord(const std::string& s) {
    std::string w = "'";
    for (char c : s) w += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return w + "'";
}

// The whole content of a file ("" when it cannot be read).
inline std::string SlurpFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the command (program and arguments) under a time limit, with no input; env is put
// before it ("env -u DISPLAY ...", "env VAR=value").
inline ProgramRun RunProgram(const std::vector<std::string>& command, const std::string& env = "") {
    static int counter = 0;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() /
        ("lorvane-package-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    const std::filesystem::path outFile = base.string() + ".out", errFile = base.string() + ".err";
    std::string cmd = "timeout 120 " + env;
    for (const std::string& word : command) cmd += " " + ShellWord(word);
    cmd += " >" + ShellWord(outFile.string()) + " 2>" + ShellWord(errFile.string()) + " </dev/null";
    const int st = std::system(cmd.c_str());
    ProgramRun r;
    r.status = st != -1 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    r.out = SlurpFile(outFile);
    r.err = SlurpFile(errFile);
    std::error_code ec;
    std::filesystem::remove(outFile, ec);
    std::filesystem::remove(errFile, ec);
    return r;
}

// True when the command is on the PATH.
inline bool HaveCommand(const std::string& name) {
    return RunProgram({"sh", "-c", "command -v " + name}).status == 0;
}
