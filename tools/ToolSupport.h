// Small helpers shared by the subcommands of the lorvane tool.
#pragma once
#include <exception>
#include <memory>
#include <string>
#include <vector>

// Prints the program's message for a file it cannot read on standard error, with the file's
// name and the reason on a second line (as the window shows it); returns exit code 2.
int ReportUnreadable(const std::string& message, const std::string& detail,
                     const std::string& path = {});

// Prints what ended a command that failed where it did not expect to (a file that could not
// be examined or read, a failure of the system): the file's name and the reason when the
// failure names a file ("P: Too many levels of symbolic links"), else the command and the
// reason; returns exit code 2.
int ReportUnexpectedFailure(const std::string& command, const std::exception& failure);

class CEvaluator;
// Prints the results of an evaluation: the summary counts, the items, the percentage and
// one line per error mark.
void PrintEvaluation(const CEvaluator& ev);

// True when writing `output` would replace one of the command's inputs (the same file,
// however its path is spelled: a link, another name of it, a relative path); then it prints
// the refusal for the command on standard error. Inputs that are empty or do not exist are
// passed over.
bool WritesOverInput(const std::string& command, const std::string& output,
                     const std::vector<std::string>& inputs);
