// lorvane practice: the coach from the command line: the next exercise of a kind at the
// student's level, his levels and weak spots, "Stay at this level" and skipping the placement.
// It shares the coach and the practice history with the window.
#include <cstdio>
#include <string>

#include "app/PracticeExercises.h"
#include "app/ProgramFolders.h"
#include "generate/ExerciseKinds.h"
#include "platform/SqlitePracticeHistory.h"
#include "practice/Coach.h"
#include "practice/PracticeFiles.h"
#include "progress/ProgressReport.h"
#include "repertoire/RealMusicLibrary.h"
#include "tools/Commands.h"

namespace {

// Wrong use prints to standard error and gives 1; --help passes standard output and gives 0.
int PracticeUsage(std::FILE* out = stderr) {
    // The two %s places are filled in order by the constants after the text, the practice folder
    // and then the library folder, so the help follows a change of either name.
    std::fprintf(out,
                 "usage: lorvane practice next KIND [--data DIR] [--library DIR]\n"
                 "       lorvane practice status [--data DIR]\n"
                 "       lorvane practice --stay on|off KIND [--data DIR]\n"
                 "       lorvane practice --skip-placement KIND [--data DIR]\n"
                 "  KIND        rhythm, melody, two-part or chorale\n"
                 "  next        writes the coach's next exercise of KIND into DIR/%s with\n"
                 "              its source beside it, and prints its path, source, level and\n"
                 "              focus; about every third one after the placement is an\n"
                 "              excerpt of the library of real music, where it has some\n"
                 "  status      each kind's level, attempts, last scores and weak spots\n"
                 "  --stay      \"Stay at this level\" on or off for KIND\n"
                 "  --skip-placement  start KIND at level 1 without the placement\n"
                 "  --data DIR  the user's data folder (default: the program's)\n"
                 "  --library DIR  the exercise library holding \"%s\" (default: the\n"
                 "              one DefaultPath.txt beside the program names)\n",
                 kPracticeFolderName, CRealMusicLibrary::kFolder);
    return out == stderr ? 1 : 0;
}

// Reports an unknown name itself, so the caller has nothing more to print and just returns 1.
bool ReadKind(const std::string& name, EExerciseKind& kind) {
    if (KindFromName(name, kind)) return true;
    std::fprintf(stderr,
                 "lorvane practice: unknown kind '%s' (rhythm, melody, two-part, chorale)\n",
                 name.c_str());
    return false;
}

// Joins the scores with single spaces, each rounded to a whole number: 87.6 and 90 give "88 90".
// An empty list gives "none", so the status line never ends in a blank.
std::string Scores(const std::vector<double>& scores) {
    std::string out;
    for (double s : scores) {
        char buf[32];
        // The separator depends on whether anything is in the result yet, which keeps a space from
        // leading the first score.
        std::snprintf(buf, sizeof buf, "%s%.0f", out.empty() ? "" : " ", s);
        out += buf;
    }
    return out.empty() ? "none" : out;
}

// Prints one line per kind, in the order the coach returns them, with that kind's weak spots
// indented beneath. If the coach fails, no partial status is printed.
int PrintStatus(CCoach& coach) {
    std::vector<CKindStatus> status;
    std::string error;
    if (!coach.Status(8, status, error)) {
        std::fprintf(stderr, "lorvane practice: %s\n", error.c_str());
        return 1;
    }
    for (const CKindStatus& s : status) {
        const CExerciseKindInfo& info = KindInfo(s.state.kind);
        // The attempts are cast to long long so that the argument matches %lld whatever integer
        // type the field has.
        std::printf("%s: %s%s, %lld attempts, last scores: %s\n", info.name,
                    LevelText(s.state).c_str(), s.state.stay ? " (staying)" : "",
                    static_cast<long long>(s.attempts), Scores(s.lastScores).c_str());
        for (const CWeakSpot& w : s.weakSpots) std::printf("  weak spot: %s\n", w.Text().c_str());
    }
    return 0;
}

}  // namespace

// Accepts exactly one action, with --data and --library allowed before or after it. The arguments
// are fully read and the kind is checked before the history is opened, so a wrong command line
// does not touch the database.
int RunPractice(const CommandArgs& args) {
    if (AsksForHelp(args)) return PracticeUsage(stdout);
    std::string dataFolder, libraryRoot, action, kindName, stayValue;
    // Flags rather than tests for an empty string: a folder given as "" still counts as given, so
    // it is not replaced by the default and cannot be given twice.
    bool haveData = false, haveLibrary = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--data") {
            if (i + 1 >= args.size() || haveData) return PracticeUsage();
            dataFolder = args[++i];
            haveData = true;
        } else if (a == "--library") {
            if (i + 1 >= args.size() || haveLibrary) return PracticeUsage();
            libraryRoot = args[++i];
            haveLibrary = true;
        } else if (a == "--stay") {
            // Two values must follow. In "--stay on melody" i is 0 and the size 3, so i + 2 is
            // still a valid index; with "--stay on" it is not. An action already chosen is refused
            // as well.
            if (i + 2 >= args.size() || !action.empty()) return PracticeUsage();
            action = "stay";
            stayValue = args[++i];
            kindName = args[++i];
            if (stayValue != "on" && stayValue != "off") return PracticeUsage();
        } else if (a == "--skip-placement") {
            if (i + 1 >= args.size() || !action.empty()) return PracticeUsage();
            action = "skip";
            kindName = args[++i];
        } else if (action.empty() && (a == "next" || a == "status")) {
            // These words count as long as no action is set; a second one falls to the usage
            // below. Just "next" takes a kind after it.
            action = a;
            if (a == "next") {
                if (i + 1 >= args.size()) return PracticeUsage();
                kindName = args[++i];
            }
        } else {
            return PracticeUsage();
        }
    }
    if (action.empty()) return PracticeUsage();
    // A starting value only: status leaves kindName empty, skips ReadKind and does not use the
    // kind.
    EExerciseKind kind = EExerciseKind::Melody;
    if (!kindName.empty() && !ReadKind(kindName, kind)) return 1;
    // The defaults are looked up just for what was not given. The library root is searched from
    // the folder of the running program, not from the current directory.
    if (!haveData) dataFolder = CProgressReport::GetFolder();
    if (!haveLibrary) libraryRoot = ReadLibraryRoot(ProgramDataFolder(RunningProgramFolder()));

    CSqlitePracticeHistory history;
    std::string error;
    if (!history.Open(PracticeDatabasePath(dataFolder), error)) {
        std::fprintf(stderr, "lorvane practice: %s\n", error.c_str());
        return 1;
    }
    // A notice does not stop the command. It goes to standard error, so the results on standard
    // output stay easy for a script to read.
    if (!history.Notice().empty())
        std::fprintf(stderr, "lorvane practice: %s\n", history.Notice().c_str());
    // Declared after the history it works with and therefore destroyed first; keep this order.
    CCoach coach(history, PracticeFolder(dataFolder));
    coach.m_LibraryRoot = libraryRoot;
    // Status returns on its own here, so the code below handles just stay, skip and next, which
    // share ok and error.
    if (action == "status") return PrintStatus(coach);
    bool ok = true;
    if (action == "stay") {
        ok = coach.SetStay(kind, stayValue == "on", error);
        if (ok) std::printf("%s: stay at this level %s\n", KindName(kind), stayValue.c_str());
    } else if (action == "skip") {
        ok = coach.SkipPlacement(kind, error);
        CKindState state;
        // The level is read back from the history after the change, so the line shows what is
        // stored rather than an assumed level 1.
        if (ok && history.ReadState(kind, state, error))
            std::printf("%s: %s\n", KindName(kind), LevelText(state).c_str());
    } else {
        CNextExercise next;
        // The path, source and level are printed for each exercise, one "name: value" per line.
        // The focus and placement lines appear only when they apply, so a reader of this output
        // must not count on a fixed number of lines.
        ok = coach.Next(kind, next, error);
        if (ok) {
            std::printf("exercise: %s\nsource: %s\nlevel: %d\n", next.exercise.path.c_str(),
                        next.sourcePath.c_str(), next.exercise.level);
            if (!next.exercise.focus.empty())
                std::printf("focus: %s\n", next.exercise.focus.c_str());
            if (next.exercise.placement) std::printf("placement: yes\n");
        }
    }
    // The common end of the three actions: whichever coach call failed has left its reason in
    // error, and the success lines above were not printed.
    if (!ok) {
        std::fprintf(stderr, "lorvane practice: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
