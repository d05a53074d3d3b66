// The subcommands of the lorvane command-line tool; each returns the exit code
// (0 success, 1 usage or other error, 2 a file the program cannot read).
#pragma once
#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

int RunDump(const CommandArgs& args);
int RunEvaluate(const CommandArgs& args);
int RunCompile(const CommandArgs& args);
int RunRender(const CommandArgs& args);
int RunPlay(const CommandArgs& args);
int RunEdit(const CommandArgs& args);
int RunImport(const CommandArgs& args);
int RunGrade(const CommandArgs& args);
