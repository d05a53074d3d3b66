// lorvane: the command-line tool of Lorvane Dictation.
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "analysis/HarmonyParser.h"
#include "generated/LorvaneVersion.h"
#include "notation/Prompts.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
// The tool's usage: on standard output when asked for (--help), on standard error after a
// wrong use.
void PrintUsage(std::FILE* out) {
    // The whole text is the format string and no arguments follow it, so a literal percent sign
    // added here must be written as %%. Adjacent literals are joined with nothing between them:
    // the entries for play and import are each split in mid-line, and every other piece has to end
    // in its own \n.
    std::fprintf(
        out,
        "usage: lorvane COMMAND [ARGUMENTS...]\n"
        "       lorvane COMMAND --help\n"
        "       lorvane --help | --version\n"
        "Commands:\n"
        "  dump FILE                       show every object of a .lvq, .lvz or .lvr file\n"
        "  evaluate EXERCISE.lvq ANSWER.lvz [--report FILE.lvr]\n"
        "  compile SOURCE [-o OUT]         build an exercise or answer from its source\n"
        "  render FILE.lvq [--answer ANSWER.lvz] [--evaluated] -o OUT.png\n"
        "  play FILE.lvq [--answer ANSWER.lvz] [--measures A-B] [--click] [--countoff N]"
        " [--events] -o OUT.wav|OUT.mid\n"
        "  edit FILE.lvq|FILE.lvz [--script SCRIPT] [--report FILE.lvr] [-o OUT.lvz]\n"
        "                                  run the exercise document from a script\n"
        "  import SCORE.musicxml|SCORE.mxl [-o EXERCISE.lvq | --source OUT.lvs] [--options "
        "FROM.lvq]\n"
        "         [--option NAME=VALUE ...]  an exercise from a MusicXML score\n"
        "  grade EXERCISES_DIR ANSWERS_DIR [--csv OUT.csv] [--reports DIR]\n"
        "                                  evaluate the saved states of a class\n"
        "  check EXERCISE.lvq [...]        list the faults of the music rules in exercises\n"
        "  generate KIND --level N [--seed S] [--key K] [--clef C] [--measures M] [--count C]\n"
        "         -o OUT.lvq|DIR           generated practice exercises\n"
        "Options:\n"
        "  -h, --help                      show this help and exit\n"
        "  --version                       show the version and exit\n"
        "Exit status: 0 done; 1 the command failed or its arguments were wrong; 2 a file\n"
        "could not be read, or the command or option is unknown.\n");
}

// A wrong first argument: says what was wrong and where help is; exit status 2.
int Refuse(const char* what, const char* argument) {
    // The user's argument goes through %s, so percent signs in it print as they were typed. For
    // "lorvane foo" the first line reads: lorvane: unknown command 'foo'.
    std::fprintf(stderr, "lorvane: %s '%s'\nTry 'lorvane --help' for more information.\n", what,
                 argument);
    return 2;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return 2;
    }
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        PrintUsage(stdout);
        return 0;
    }
    if (first == "--version") {
        std::printf("lorvane %s\n", LORVANE_VERSION);
        return 0;
    }
    if (first.size() > 1 && first[0] == '-') return Refuse("unknown option", argv[1]);
    const std::map<std::string, int (*)(const CommandArgs&)> commands = {
        {"dump", RunDump},        {"evaluate", RunEvaluate}, {"compile", RunCompile},
        {"render", RunRender},    {"play", RunPlay},         {"edit", RunEdit},
        {"import", RunImport},    {"grade", RunGrade},       {"check", RunCheck},
        {"generate", RunGenerate}};
    auto it = commands.find(first);
    if (it == commands.end()) return Refuse("unknown command", argv[1]);
    InstallHarmonyParser();
    CommandArgs args(argv + 2, argv + argc);
    try {
        return it->second(args);
    } catch (const std::bad_alloc&) {
        // Memory ran out where the command does not expect it: the program's message, and
        // nothing half written (every output is replaced only once it is complete).
        return ReportUnreadable(kGenericMemoryError,
                                "lorvane " + std::string(argv[1]) + " ran out of memory");
    } catch (const std::exception& e) {
        // Whatever failure the command did not handle itself ends it with the program's
        // message and the reason, never with an abort.
        return ReportUnexpectedFailure(argv[1], e);
    }
}
