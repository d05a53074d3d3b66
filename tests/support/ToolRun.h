// Runs the built lorvane tool as a user would and collects its exit status and output.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ToolRun {
    int status = -1;  // the exit status; -1 when the tool did not exit by itself
    std::string out;  // standard output and standard error together
};

// A shell word holding s as it is (s holds no single quote).
inline std::string Quote(const std::string& s) {
    return "'" + s + "'";
}

// Runs a shell command line and collects its exit status and output.
inline ToolRun RunShell(const std::string& cmd) {
    ToolRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

// Runs "lorvane ARGS" with a time limit, so a command that never ends fails the test
// instead of hanging it (timeout's exit status 124 tells).
inline ToolRun RunTool(const std::string& args) {
    return RunShell("timeout 120 " + Quote(std::string(LORVANE_BIN_DIR) + "/lorvane") + " " + args +
                    " 2>&1");
}
