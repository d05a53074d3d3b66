// lorvane compile: builds an exercise (".lvq") or an answer (".lvz") from its source.
#include <cstdio>

#include "notation/FileIO.h"
#include "source/ExerciseCompiler.h"
#include "tools/Commands.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int CompileUsage(std::FILE* out = stderr) {
    std::fprintf(out, "usage: lorvane compile SOURCE [-o OUT] [--exercise-path PATH]\n");
    return out == stderr ? 1 : 0;
}
}  // namespace

int RunCompile(const CommandArgs& args) {
    if (AsksForHelp(args)) return CompileUsage(stdout);
    std::string source, out, exercisePath;
    bool haveOut = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            out = args[++i];
            haveOut = true;
        } else if (args[i] == "--exercise-path" && i + 1 < args.size()) {
            exercisePath = args[++i];
        } else if (source.empty() && !args[i].empty() && args[i][0] != '-') {
            source = args[i];
        } else {
            source.clear();
            break;
        }
    }
    if (source.empty()) return CompileUsage();
    if (haveOut && !AcceptsOutputName("compile", out)) return 1;
    // --exercise-path overrides the exercise path an answer's state file records.
    CompileResult r = CExerciseCompiler::CompileFile(source, exercisePath);
    if (r.unreadable) {
        std::fprintf(stderr, "%s\n", r.errors.front().message.c_str());
        return 2;
    }
    if (!r.ok) {
        for (const SourceError& e : r.errors) std::fprintf(stderr, "%s\n", e.Text().c_str());
        std::fprintf(stderr, "%zu error%s; nothing written\n", r.errors.size(),
                     r.errors.size() == 1 ? "" : "s");
        return 1;
    }
    if (out.empty()) out = CExerciseCompiler::DefaultOutputPath(source, r.answer);
    std::vector<std::string> inputs = r.inputs;
    inputs.insert(inputs.begin(), source);
    if (WritesOverInput("compile", out, inputs)) return 1;
    std::string error;
    if (!WriteFileAtomic(out, r.bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}
