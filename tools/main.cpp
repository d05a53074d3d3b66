// lorvane: the command-line tool of Lorvane Dictation.
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>

#include "Commands.h"
#include "HarmonyParser.h"
#include "Prompts.h"
#include "ToolSupport.h"

namespace {
int Usage() {
    std::fprintf(
        stderr,
        "usage: lorvane COMMAND ...\n"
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
        "                                  evaluate the saved states of a class\n");
    return 1;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::map<std::string, int (*)(const CommandArgs&)> commands = {
        {"dump", RunDump},     {"evaluate", RunEvaluate}, {"compile", RunCompile},
        {"render", RunRender}, {"play", RunPlay},         {"edit", RunEdit},
        {"import", RunImport}, {"grade", RunGrade}};
    auto it = commands.find(argv[1]);
    if (it == commands.end()) return Usage();
    InstallHarmonyParser();
    CommandArgs args(argv + 2, argv + argc);
    try {
        return it->second(args);
    } catch (const std::bad_alloc&) {
        // Memory ran out where the command does not expect it: the program's message, and
        // nothing half written (every output is replaced only once it is complete).
        return ReportUnreadable(kGenericMemoryError,
                                "lorvane " + std::string(argv[1]) + " ran out of memory");
    }
}
