// The subcommands of the lorvane command-line tool; each returns the exit code
// (0 success, 1 usage or other error, 2 a file the program cannot read).
#pragma once
#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

// True when the arguments ask for the command's usage (--help or -h anywhere): the
// command then prints its usage on standard output and exits 0.
inline bool AsksForHelp(const CommandArgs& args) {
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") return true;
    return false;
}

int RunDump(const CommandArgs& args);
int RunEvaluate(const CommandArgs& args);
int RunCompile(const CommandArgs& args);
int RunRender(const CommandArgs& args);
int RunPlay(const CommandArgs& args);
int RunEdit(const CommandArgs& args);
int RunImport(const CommandArgs& args);
int RunGrade(const CommandArgs& args);
int RunCheck(const CommandArgs& args);
int RunGenerate(const CommandArgs& args);
int RunPractice(const CommandArgs& args);
