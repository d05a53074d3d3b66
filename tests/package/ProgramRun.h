// Runs a program as a user would in a shell and collects its exit status, standard output
// and standard error apart.
#pragma once
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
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

// Runs the command (program and arguments) under a time limit; env is put before it
// ("env -u DISPLAY ...", "VAR=value").
inline ProgramRun RunProgram(const std::vector<std::string>& command, const std::string& env = "") {
    ProgramRun r;
    static int counter = 0;
    const std::filesystem::path errFile =
        std::filesystem::temp_directory_path() /
        ("lorvane-package-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::string cmd = "timeout 120 " + env;
    for (const std::string& word : command) cmd += " " + ShellWord(word);
    cmd += " 2>" + ShellWord(errFile.string()) + " </dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream in(errFile, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    std::error_code ec;
    std::filesystem::remove(errFile, ec);
    return r;
}

// True when the command is on the PATH.
inline bool HaveCommand(const std::string& name) {
    return RunProgram({"sh", "-c", "command -v " + name}).status == 0;
}
