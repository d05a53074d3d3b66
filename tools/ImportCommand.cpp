// lorvane import: an exercise (or its text source) from a MusicXML score.
#include <cstdio>
#include <filesystem>
#include <map>

#include "evaluate/Evaluator.h"
#include "evaluate/ExerciseFile.h"
#include "import/Excerpt.h"
#include "import/MusicXmlImporter.h"
#include "import/ScoreImport.h"
#include "notation/CodePage.h"
#include "notation/FileIO.h"
#include "notation/MusicDoc.h"
#include "source/ExerciseCompiler.h"
#include "source/SourceWriter.h"
#include "tools/Commands.h"
#include "tools/ImportFolder.h"
#include "tools/TerminalText.h"
#include "tools/ToolSupport.h"

namespace {
// The usage: on standard error after a wrong use (exit 1), on standard output when asked for
// with --help (exit 0).
int ImportUsage(std::FILE* out = stderr) {
    // The text itself is the format string and no arguments follow it, so a percent sign added to
    // it must be doubled.
    std::fprintf(
        out,
        "usage: lorvane import SCORE.musicxml|SCORE.mxl [-o EXERCISE.lvq | --source OUT.lvs]\n"
        "                      [--analysis FILE.rntxt] [--options FROM.lvq] [--option NAME=VALUE "
        "...]\n"
        "                      [--mode major|minor] [--written-pitch]\n"
        "                      [--measures A-B] [--voices melody|bass|outer|piano|choir|all]\n"
        "       lorvane import DIR [-o SET.lvq] [--options FROM.lvq] [--option NAME=VALUE ...]\n"
        "       lorvane import --check SCORE|DIR [--analysis FILE.rntxt]\n"
        "Builds an exercise from a partwise MusicXML score (plain or compressed). Parts and\n"
        "their staves become staffs; the first two voices of a staff become its two layers.\n"
        "Clefs, keys, meters, notes, rests, chords, dots, ties, tuplets, tempo marks, text\n"
        "directions and roman-numeral analysis (<harmony> or a lyric line of numerals) are read.\n"
        "A pickup measure, a short last measure and the parts of a measure divided at a\n"
        "repeat, double bar or invisible barline get meters of their own lengths.\n"
        "Notes coloured in the notation program (any colour but black) at the start of a\n"
        "measure are given: the student's score shows them and they cannot be changed.\n"
        "Warned, and the exercise built from the rest: grace and cue notes, repeats and\n"
        "endings (drawn, played once), notes crossing staffs (kept on their voice's staff),\n"
        "notes longer than a breve (tied breves), clefs the program lacks, slurs, dynamics,\n"
        "lyrics and chord symbols. Refused (nothing written): a third voice on a staff,\n"
        "measures that do not fill their meter, overlapping notes, tuplets or meters the\n"
        "program cannot hold, missing <divisions>, malformed or oversized files.\n"
        "Every staff and layer is evaluated; analysis only when the score has one; --options\n"
        "takes all 29 options of an exercise, --option sets one (as the source's option).\n"
        "--analysis reads a RomanText analysis (measures and beats as RomanText counts them)\n"
        "as the exercise's analysis. A folder imports every score in it and its subfolders\n"
        "(at most 8 folders deep; links to folders are not followed) into an exercise set,\n"
        "each with SCORE.rntxt (or analysis.txt) beside it, one line per score and one for\n"
        "each thing passed over, with the reason; scores whose names meet are numbered\n"
        "(\"a - b (2)\"). The set is written whole, or not at all; a set that is there is\n"
        "replaced only when -o names it and it holds exercises only, and a file only when -o\n"
        "names it and it is an exercise (or the import's source).\n"
        "--check says what would be imported, warned and refused, writing nothing.\n"
        "A key signature without a mode is minor when the music shows it (warned); --mode\n"
        "gives such keys that mode instead. Transposing instruments are imported at concert\n"
        "pitch (warned); --written-pitch reads their notes as written.\n"
        "--measures A-B makes the exercise of the printed measures A to B only (the key,\n"
        "meter, clef and tempo in force at A, a tie into A struck, a tie out of B ended, the\n"
        "analysis of those measures); --voices keeps what the student writes: the melody (top\n"
        "line of the first staff), the bass (lowest line of the last staff), the outer voices\n"
        "on two staffs, the staffs below the first (a song's piano part) with the analysis,\n"
        "four voices on four staffs set as a chorale on two (choir), or all staffs with the\n"
        "analysis (the default).\n");
    return out == stderr ? 1 : 0;
}
}  // namespace

// Runs in stages, each ending the command on failure: the arguments are read, impossible
// combinations refused, the output name checked, and the exercise options gathered into one map.
// Only then does it branch: a folder goes to RunImportFolder, a check to RunImportCheck, and a
// single score through ImportScore to one file written here. Wrong use, a bad --option and a
// failed write exit with 1, an unreadable --options or --analysis file with 2; other import
// failures bring the exit code of their outcome.
int RunImport(const CommandArgs& args) {
    if (AsksForHelp(args)) return ImportUsage(stdout);
    std::string score, out, source, optionsFrom, analysis;
    bool check = false, haveOut = false, haveSource = false;
    std::vector<std::string> options;
    ImportOptions reading;
    ExcerptRequest excerpt;
    bool cut = false, voicesGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Each option that takes a value tests this before reading args[i + 1]. An option left
        // without its value, such as a closing "-o", matches no branch; its leading dash also
        // keeps it from being taken as the score, so it ends in the usage.
        const bool more = i + 1 < args.size();
        // -o and --source shut each other out in either order, and neither may be repeated: the
        // second one falls through to the usage.
        if (a == "-o" && more && !haveOut && !haveSource) {
            out = args[++i];
            haveOut = true;
        } else if (a == "--source" && more && !haveOut && !haveSource) {
            source = args[++i];
            haveSource = true;
        } else if (a == "--options" && more && optionsFrom.empty()) {
            optionsFrom = args[++i];
        } else if (a == "--analysis" && more && analysis.empty()) {
            analysis = args[++i];
        } else if (a == "--check") {
            check = true;
        } else if (a == "--option" && more) {
            // May be given many times; the texts are only collected here and are read after the
            // --options file, whatever their order on the command line.
            options.push_back(args[++i]);
        } else if (a == "--mode" && more && reading.mode < 0 &&
                   (args[i + 1] == "major" || args[i + 1] == "minor")) {
            // The branch looks at the value before consuming it, so "--mode dorian" falls through
            // to the usage. Setting 0 or 1 also ends the "below zero" state that lets --mode in,
            // which refuses a second one.
            reading.mode = args[++i] == "minor" ? 1 : 0;
        } else if (a == "--measures" && more && excerpt.first.empty()) {
            if (!ParseExcerptMeasures(args[++i], excerpt)) return ImportUsage();
            // Set by --measures and by --voices alike, even for "--voices all"; it decides below
            // whether the request carries an excerpt.
            cut = true;
        } else if (a == "--voices" && more && !voicesGiven) {
            if (!ParseExcerptVoices(args[++i], excerpt.voices)) return ImportUsage();
            voicesGiven = cut = true;
        } else if (a == "--written-pitch") {
            reading.writtenPitch = true;
        } else if (score.empty() && !a.empty() && a[0] != '-') {
            // Only the first argument without a leading dash is taken; a second one is wrong use.
            // A score whose name starts with a dash has to be given as "./-name.mxl".
            score = a;
        } else {
            return ImportUsage();
        }
    }
    if (score.empty()) return ImportUsage();
    // A folder of scores is imported as a whole; an exercise set (a folder named NAME.lvq)
    // is no score and is refused as any folder given for a file is.
    std::string named = score;
    while (named.size() > 1 && named.back() == '/') named.pop_back();
    // With an error code passed in, is_directory returns false for a missing path instead of
    // throwing, so such a path goes on as a single score.
    std::error_code ec;
    // The extension is taken from the name without its closing slashes, because "SET.lvq/" as a
    // path has an empty file name and so no extension, and would pass for a folder of scores.
    const bool folder = std::filesystem::is_directory(score, ec) &&
                        std::filesystem::path(named).extension() != ".lvq";
    // A folder takes no --source, --analysis or excerpt, as these belong to one score. A check
    // writes nothing, so it takes no output name, and it takes no excerpt either.
    if ((folder && (haveSource || !analysis.empty() || cut)) || (check && cut) ||
        (check && (haveOut || haveSource)))
        return ImportUsage();
    // The file written: the exercise, its source, or the score's name with ".lvq".
    const std::string target =
        !source.empty() ? source
        : !out.empty()  ? out
                        : std::filesystem::path(score).replace_extension(".lvq").string();
    // Only a name given by the user is tested here, not one derived from the score.
    if ((haveOut || haveSource) && !AcceptsOutputName("import", haveOut ? out : source)) return 1;
    // The derived name needs this test too: a score given as "a.lvq" derives the target "a.lvq",
    // which is the score itself.
    if (WritesOverInput("import", target, {score, optionsFrom, analysis})) return 1;

    // The options first, so a mistake there costs no import.
    std::map<int, int> chosen;
    // The map goes from option index to value. The file fills every index first and the --option
    // texts overwrite single ones, so "--option NAME=VALUE" wins even when it stands before
    // --options.
    if (!optionsFrom.empty()) {
        CMusicDoc ex;
        CEvaluator ev;
        std::string error, detail;
        size_t trailing = 0;
        if (!ReadExerciseFile(optionsFrom, ex, ev, &error, &detail, &trailing)) {
            std::fprintf(
                stderr, "%s\n",
                EscapeLinesForTerminal(UnreadableFileText(error, optionsFrom, detail)).c_str());
            return 2;
        }
        PrintReadWarning(TrailingDataWarning(optionsFrom, trailing, "exercise"));
        // The values are copied out of the evaluator's slots, since ev ends with this block.
        for (int i = 0; i < CEvaluator::kOptionCount; ++i) chosen[i] = *ev.OptionSlot(i);
    }
    for (const std::string& o : options) {
        // The text is split at the first equals sign: "a=b=c" gives the name "a" and the value
        // "b=c".
        const size_t eq = o.find('=');
        const int index =
            eq == std::string::npos ? -1 : CSourceParser::OptionIndex(o.substr(0, eq));
        int value = 0;
        // This wording serves a missing equals sign and an unknown name, where the index is below
        // zero and ParseOptionValue is not called. That short circuit matters: without an equals
        // sign, eq + 1 wraps to 0 and the whole text would be taken as the value.
        std::string problem = "expected --option NAME=VALUE with an option of the exercise source";
        if (index < 0 ||
            !CSourceParser::ParseOptionValue(index, o.substr(eq + 1), value, problem)) {
            std::fprintf(stderr, "lorvane import: --option %s: %s\n", o.c_str(), problem.c_str());
            return 1;
        }
        // When an option is set twice, the later value stays.
        chosen[index] = value;
    }
    // This must come before the check branch, since a folder can be checked too and
    // RunImportFolder is told so by its last argument. It gets the name as given in out, which is
    // empty without -o, and not the derived target.
    if (folder) return RunImportFolder(score, out, reading, chosen, check);
    if (check) return RunImportCheck(score, analysis, reading, chosen);

    CImportRequest request{score, analysis, reading, chosen};
    // Without --measures or --voices the request keeps its own default excerpt.
    if (cut) request.excerpt = excerpt;
    const CImportOutcome o = ImportScore(request);
    // The reader's warnings come first, as it finds them; an analysis that cannot be read
    // refuses the score before any.
    const bool analysisUnread =
        o.kind == EImportOutcome::Refused && o.stage == EImportStage::Analysis;
    if (!analysisUnread)
        for (const SourceError& w : o.warnings) {
            // The outcome is const, so the prefix goes on a copy.
            SourceError shown = w;
            shown.message = "warning: " + w.message;
            std::fprintf(stderr, "%s\n", EscapeLinesForTerminal(shown.Text()).c_str());
        }
    if (!o.Made()) {
        // Errors are printed for each outcome that made no exercise, but the "not imported" line
        // follows only a refusal.
        for (const SourceError& e : o.errors)
            std::fprintf(stderr, "%s\n", EscapeLinesForTerminal(ImportErrorText(o, e)).c_str());
        if (o.kind == EImportOutcome::Refused)
            std::fprintf(stderr, "%s: not imported; nothing written\n",
                         EscapeForTerminal(score).c_str());
        // An analysis file that cannot be read ends the import as any input that cannot be
        // read does.
        return analysisUnread ? 2 : o.ExitCode();
    }
    // The exercise is compiled either way, so a written source is known to compile.
    std::vector<uint8_t> bytes = o.bytes;
    if (!source.empty()) {
        // Only the file name goes into the source's heading, so "scores/tune.mxl" is recorded as
        // "tune.mxl" without its folder.
        const std::string name = std::filesystem::path(score).filename().string();
        const std::string text =
            CSourceWriter::Write(o.source, "Imported from " + name + " by lorvane import.");
        // The source text takes the place of the exercise's bytes in the same buffer, so the
        // overwrite test and the write below serve both kinds of output.
        bytes.assign(text.begin(), text.end());
    }
    // A file the import did not make is replaced only when -o (or --source) names it and
    // it is an exercise (a source).
    if (!MayWriteOver("import", target, bytes, !out.empty() || !source.empty(),
                      source.empty() ? IsExerciseFile : IsExerciseSourceFile,
                      source.empty() ? "an exercise" : "an exercise source"))
        return 1;
    // Reached only after MayWriteOver has agreed to these same bytes and this target; keep the two
    // calls in this order and on the same arguments.
    const CFileResult written = ReplaceFileAtomically(target, bytes.data(), bytes.size());
    if (!written.Ok()) {
        std::fprintf(stderr, "%s: %s\n", EscapeForTerminal(target).c_str(),
                     written.Reason().c_str());
        return 1;
    }
    // Warnings do not change the exit code: a score imported with some of its content passed over
    // still ends with 0.
    return 0;
}
