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

// The one rule for the numbers of options (--level, --seed, --count, --measures, --width,
// --countoff): decimal digits only, without a sign, blanks or anything else ("3", not " 3",
// "+3" or "5 "), from lo to hi. False when the text is no such number.
bool ReadWholeNumber(const std::string& text, unsigned long long lo, unsigned long long hi,
                     unsigned long long& value);

// Whether `output` can name a file to write: not empty, not "-" (the tool writes no file to
// standard output), and not a link that points nowhere (writing would make a file where the
// link was); else prints why on standard error and returns false.
bool AcceptsOutputName(const std::string& command, const std::string& output);

// Whether the command may write `bytes` at `path`: where nothing is; where the same bytes
// are already; over a file `-o` names (`named`) that is of the command's own kind
// (`ownKind`); never over anything else, which is refused with the reason on standard error.
bool MayWriteOver(const std::string& command, const std::string& path,
                  const std::vector<uint8_t>& bytes, bool named,
                  bool (*ownKind)(const std::string& path), const char* kindName);

// Whether the file at path reads as an exercise; as an exercise source (a text file whose
// name ends in ".lvs").
bool IsExerciseFile(const std::string& path);
// Whether the file at path reads as a saved state (".lvz").
bool IsStateFile(const std::string& path);
bool IsExerciseSourceFile(const std::string& path);

// Prints a warning about a file that was read (bytes after its end) on standard error, once:
// nothing when the warning is empty.
void PrintReadWarning(const std::string& warning);
