// Small helpers shared by the subcommands of the lorvane tool.
#pragma once
#include <string>

// Prints the program's message for a file it cannot read (and the reason, when
// known) on standard error; returns exit code 2.
int ReportUnreadable(const std::string& message, const std::string& detail);

class CEvaluator;
// Prints the results of an evaluation: the summary counts, the items, the percentage and
// one line per error mark.
void PrintEvaluation(const CEvaluator& ev);
