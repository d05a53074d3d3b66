// lorvane grade: a class folder of a dozen states with known errors (tests/data/class),
// saved on another machine, graded into the expected table and the students' reports.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Compiles the class's exercises and answers into `dir`: exercises/NAME.lvq and
// answers/STUDENT/NAME DATE.lvz, each answer naming its exercise by a path of the
// teacher's machine; plus one damaged state.
void MakeClass(const CToolFolder& dir) {
    const fs::path data = fs::path(LORVANE_TEST_DATA) / "class";
    for (const auto& e : fs::directory_iterator(data / "exercises")) {
        const std::string out = dir.Path("exercises/" + e.path().stem().string() + ".lvq");
        fs::create_directories(fs::path(out).parent_path());
        ToolRun r = RunTool("compile " + Quote(e.path().string()) + " -o " + Quote(out));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    for (const auto& e : fs::recursive_directory_iterator(data / "answers")) {
        if (e.path().extension() != ".lvs") continue;
        const fs::path rel = e.path().lexically_relative(data / "answers");
        const std::string out =
            dir.Path("answers/" + rel.parent_path().string() + "/" + rel.stem().string() + ".lvz");
        fs::create_directories(fs::path(out).parent_path());
        const std::string exercise = rel.stem().string().substr(0, rel.stem().string().find(' '));
        ToolRun r =
            RunTool("compile " + Quote(e.path().string()) + " -o " + Quote(out) +
                    " --exercise-path " + Quote("C:\\Class\\Exercises\\" + exercise + ".lvq"));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    dir.Write("answers/zoe/Melody 031604 090000AM.lvz", "not a state file");
}
}  // namespace

TEST(GradeTool, AClassGradedIntoTheExpectedTableAndReports) {
    CToolFolder dir;
    MakeClass(dir);
    fs::create_directories(dir.Path("reports"));
    ToolRun r = RunTool("grade " + Quote(dir.Path("exercises")) + " " + Quote(dir.Path("answers")) +
                        " --csv " + Quote(dir.Path("class.csv")) + " --reports " +
                        Quote(dir.Path("reports")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(ReadFileBytes(dir.Path("class.csv")),
              ReadFileBytes(std::string(LORVANE_TEST_DATA) + "/class/expected.csv"));
    EXPECT_NE(r.out.find("bob: Melody: 93.75% (pitch 1, rhythm 0, root -, inversion -, key -)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(
        r.out.find("zoe: zoe/Melody 031604 090000AM.lvz: not graded: Failed to open document."),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("12 answers, 11 graded, 1 not graded; mean 89.20%, median 87.50%\n"
                         "hardest measures: Melody measure 1 (3 of 8), Melody measure 2 (3 of 8), "
                         "Melody measure 3 (3 of 8), Cadence measure 1 (2 of 3)\n"),
              std::string::npos)
        << r.out;

    // Each student's results went into the student's own report, with the state's date.
    ToolRun dump = RunTool("dump " + Quote(dir.Path("reports/bob.lvr")));
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find("count = 2"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("m_dScore = 91.67"), std::string::npos) << dump.out;
    EXPECT_NE(dump.out.find("m_dScore = 93.75"), std::string::npos) << dump.out;
    EXPECT_FALSE(fs::exists(dir.Path("reports/zoe.lvr")));
}

TEST(GradeTool, MissingFoldersAndUsage) {
    CToolFolder dir;
    ToolRun r = RunTool("grade " + Quote(dir.Path("none")) + " " + Quote(dir.Path("none")));
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find("not a folder"), std::string::npos);
    EXPECT_EQ(RunTool("grade").status, 1);
}

namespace {
// Compiles the class's exercise NAME ("Melody" or "Cadence") into out.
void CompileExercise(const std::string& name, const std::string& out) {
    fs::create_directories(fs::path(out).parent_path());
    ToolRun r = RunTool(
        "compile " + Quote(std::string(LORVANE_TEST_DATA) + "/class/exercises/" + name + ".lvs") +
        " -o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
}
// Compiles a student's answer of the class (e.g. "bob/Melody 031504 102000AM") into out,
// naming the exercise by the path `named`.
void CompileAnswer(const std::string& answer, const std::string& out, const std::string& named) {
    fs::create_directories(fs::path(out).parent_path());
    ToolRun r = RunTool(
        "compile " + Quote(std::string(LORVANE_TEST_DATA) + "/class/answers/" + answer + ".lvs") +
        " -o " + Quote(out) + " --exercise-path " + Quote(named));
    ASSERT_EQ(r.status, 0) << r.out;
}
// Grades the class in dir into dir/class.csv; the command is prefixed with `prefix` (another
// user's identity).
std::string Grade(const CToolFolder& dir, ToolRun* run = nullptr, const std::string& prefix = "") {
    const std::string args = "grade " + Quote(dir.Path("exercises")) + " " +
                             Quote(dir.Path("answers")) + " --csv " + Quote(dir.Path("class.csv"));
    const std::string tool = Quote(std::string(LORVANE_BIN_DIR) + "/lorvane");
    const ToolRun r =
        prefix.empty() ? RunTool(args) : RunShell(prefix + tool + " " + args + " 2>&1");
    if (run) *run = r;
    EXPECT_EQ(r.status, 0) << r.out;
    return r.out;
}
}  // namespace

// A state finds the exercise whose path below the exercises folder ends the path it names;
// an exercise that only shares the file name is used with a warning. A state whose answer does
// not have the found exercise's measures (a melody matched with a chorale: it would score 3 %
// without a word) is not graded.
TEST(GradeTool, StatesFindTheirExerciseByThePathBelowTheExercisesFolder) {
    CToolFolder dir;
    CompileExercise("Melody", dir.Path("exercises/Melody/01.lvq"));
    CompileExercise("Cadence", dir.Path("exercises/Chorale/01.lvq"));
    CompileExercise("Melody", dir.Path("exercises/Practice/02.lvq"));
    CompileAnswer("bob/Melody 031504 102000AM", dir.Path("answers/bob/Melody 031504 102000AM.lvz"),
                  "C:\\Class\\Melody\\01.lvq");
    CompileAnswer("carol/Cadence 031704 092000AM",
                  dir.Path("answers/carol/Cadence 031704 092000AM.lvz"),
                  "/home/teacher/Class/Chorale/01.lvq");
    CompileAnswer("dave/Melody 031504 110000AM",
                  dir.Path("answers/dave/Melody 031504 110000AM.lvz"), "C:\\Class\\Melody\\02.lvq");
    CompileAnswer("erin/Melody 031504 111500AM",
                  dir.Path("answers/erin/Melody 031504 111500AM.lvz"),
                  "C:\\Class\\Chorale\\01.lvq");
    const std::string out = Grade(dir);
    EXPECT_NE(out.find("bob: 01: 93.75% (pitch 1, rhythm 0, root -, inversion -, key -)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("carol: 01: 95.83%"), std::string::npos) << out;
    const std::string warning =
        "dave: 02: warning: graded against " +
        fs::path(dir.Path("exercises/Practice/02.lvq")).lexically_normal().string() +
        ", whose file name is all it shares with the exercise the state names, "
        "C:\\Class\\Melody\\02.lvq\n";
    EXPECT_NE(out.find(warning), std::string::npos) << out;
    EXPECT_NE(out.find("dave: 02: 87.50%"), std::string::npos) << out;
    EXPECT_EQ(out.find("bob: 01: warning"), std::string::npos) << out;
    EXPECT_EQ(out.find("carol: 01: warning"), std::string::npos) << out;
    EXPECT_NE(out.find("erin/Melody 031504 111500AM.lvz: not graded: This exercise state does not "
                       "fit its exercise. (the answer has 3 measures, the exercise 1)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("4 answers, 3 graded, 1 not graded, 1 against an exercise matched by file "
                       "name only; mean"),
              std::string::npos)
        << out;
    // The table carries the warning in the answer's message column.
    const std::string csv = ReadFileBytes(dir.Path("class.csv"));
    EXPECT_NE(csv.find(",dave/Melody 031504 110000AM.lvz,\"graded against "), std::string::npos)
        << csv;
}

// An exercise whose extension is in capitals ("EX1.LVQ", as a system that ignores case may
// write it) is one of the library's exercises, as the browser lists it: the states that
// name it are graded against it.
TEST(GradeTool, AnExerciseNamedInCapitalsIsFound) {
    CToolFolder dir;
    CompileExercise("Melody", dir.Path("exercises/Melody/ex1.lvq"));
    fs::rename(dir.Path("exercises/Melody/ex1.lvq"), dir.Path("exercises/Melody/EX1.LVQ"));
    CompileAnswer("bob/Melody 031504 102000AM", dir.Path("answers/bob/Melody 031504 102000AM.lvz"),
                  "C:\\Class\\Melody\\EX1.LVQ");
    const std::string out = Grade(dir);
    EXPECT_NE(out.find("bob: EX1: 93.75% (pitch 1, rhythm 0, root -, inversion -, key -)\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("warning"), std::string::npos) << out;
}

TEST(GradeTool, AStudentsFolderThatCannotBeReadIsReportedAndCounted) {
    // The superuser reads every folder: as root the tool runs as the user "nobody".
    std::string asUser;
    if (::geteuid() == 0) {
        if (std::system("command -v setpriv >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "the superuser reads every folder";
        asUser = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    CToolFolder dir;
    CompileExercise("Melody", dir.Path("exercises/Melody.lvq"));
    for (const char* student : {"bob", "dave"})
        CompileAnswer(std::string(student) + (student[0] == 'b' ? "/Melody 031504 102000AM"
                                                                : "/Melody 031504 110000AM"),
                      dir.Path(std::string("answers/") + student + "/Melody.lvz"),
                      "/x/exercises/Melody.lvq");
    fs::create_directories(dir.Path("answers/carol/late"));
    fs::permissions(dir.Path("answers/dave"), fs::perms::none);
    fs::permissions(dir.Path("answers/carol/late"), fs::perms::none);
    fs::permissions(dir.Path(""), fs::perms::all);  // the table is written there
    ToolRun r;
    const std::string out = Grade(dir, &r, asUser);
    fs::permissions(dir.Path("answers/dave"), fs::perms::owner_all);
    fs::permissions(dir.Path("answers/carol/late"), fs::perms::owner_all);

    EXPECT_NE(out.find("bob: Melody: 93.75%"), std::string::npos) << out;
    EXPECT_NE(out.find("dave: dave: not graded: the folder could not be read (Permission denied)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("carol: carol/late: not graded: the folder could not be read (Permission "
                       "denied)"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("1 answer, 1 graded, 0 not graded, 2 folders not read; mean 93.75%"),
              std::string::npos)
        << out;
    EXPECT_NE(ReadFileBytes(dir.Path("class.csv"))
                  .find("dave,,,,,,,,,,dave,the folder could not be read (Permission denied)\n"),
              std::string::npos);
}

// Names come from folder and file names the students chose: a spreadsheet must not run them
// as formulas, and a terminal must not obey the control characters in them.
TEST(GradeTool, NamesAreTextInTheTableAndHarmlessOnTheTerminal) {
    CToolFolder dir;
    CompileExercise("Melody", dir.Path("exercises/Melody.lvq"));
    const std::string students[] = {"=HYPERLINK(\"x\",\"y\")", "+1", "-2", "@SUM(A1)",
                                    "e\x1b[2Jvil\nline",       "ok"};
    for (const std::string& s : students)
        CompileAnswer("bob/Melody 031504 102000AM", dir.Path("answers/" + s + "/Melody.lvz"),
                      "/x/Melody.lvq");
    const std::string out = Grade(dir);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << out;
    EXPECT_NE(out.find("e\\x1b[2Jvil\\nline: Melody: 93.75%"), std::string::npos) << out;
    EXPECT_NE(out.find("\nok: Melody: 93.75%"), std::string::npos) << out;

    const std::string csv = ReadFileBytes(dir.Path("class.csv"));
    for (const char* row :
         {"\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\",Melody,93.75,", "\"'+1\",Melody,93.75,",
          "\"'-2\",Melody,93.75,", "\"'@SUM(A1)\",Melody,93.75,", "\nok,Melody,93.75,",
          "\"e\x1b[2Jvil\nline\",Melody,93.75,"})
        EXPECT_NE(csv.find(row), std::string::npos) << row << "\n" << csv;
}

// Grading keeps only a few exercises in memory: six states naming six different exercises of
// 40 MB each (a small exercise with padding after it) are graded in far less than the 240 MB
// that keeping every exercise read would take.
TEST(GradeTool, MemoryDoesNotGrowWithEveryExerciseRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory aside, so the peak measures the sanitizer";
#endif
    CToolFolder dir;
    constexpr uintmax_t kPadded = uintmax_t{40} << 20;
    for (int i = 1; i <= 6; ++i) {
        const std::string exercise = dir.Path("exercises/E" + std::to_string(i) + ".lvq");
        CompileExercise("Melody", exercise);
        fs::resize_file(exercise, kPadded);  // sparse on the disk, read in whole
        CompileAnswer("bob/Melody 031504 102000AM",
                      dir.Path("answers/s" + std::to_string(i) + "/E.lvz"),
                      "/x/E" + std::to_string(i) + ".lvq");
    }
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        const std::string bin = std::string(LORVANE_BIN_DIR) + "/lorvane";
        const std::string ex = dir.Path("exercises"), ans = dir.Path("answers");
        ::execl(bin.c_str(), bin.c_str(), "grade", ex.c_str(), ans.c_str(), nullptr);
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Peak resident memory in kilobytes: one exercise in hand and the small cache at most.
    EXPECT_LT(usage.ru_maxrss, 150 * 1024);
}

// In a flat exercises folder a state finds its exercise by file name alone: said, unless the
// state names it in a folder of the exercises folder's name; and a state whose staves or given
// notes are not the exercise's is said to not fit, however it was matched.
TEST(GradeTool, AMatchByFileNameAloneOrAStateThatDoesNotFitIsWarned) {
    // The class's melody with its first note given: the same measures, other given notes.
    std::string given =
        ReadFileBytes(std::string(LORVANE_TEST_DATA) + "/class/exercises/Melody.lvs");
    given.replace(given.find("soprano: G4:4"), 13, "soprano: G4:4!");
    struct Case {
        const char* folder;  // the flat exercises folder
        const char* exercise;
        std::vector<std::string> says;
        std::vector<std::string> doesNotSay;
    };
    const std::vector<Case> cases = {
        // The melody itself, in a folder whose name is not the one the state names.
        {"flat", "Melody", {"whose file name is all it shares"}, {"does not fit"}},
        // The melody, in a folder of the name the state names: nothing to say.
        {"melody", "Melody", {}, {"warning"}},
        // Another exercise of the melody's shape whose given notes the state does not have.
        {"melody",
         "given",
         {"the state does not fit", "the given notes of measure 1, staff 1 are not the exercise's"},
         {"whose file name"}},
        // A chorale under the melody's name: not graded at all.
        {"flat", "Cadence", {"This exercise state does not fit its exercise."}, {"%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " " + c.exercise);
        CToolFolder dir;
        const std::string exercise = dir.Path(std::string(c.folder) + "/01.lvq");
        if (std::string(c.exercise) == "given") {
            const std::string source = dir.Write("given.lvs", given);
            fs::create_directories(dir.Path(c.folder));
            ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(exercise)).status, 0);
        } else {
            CompileExercise(c.exercise, exercise);
        }
        CompileAnswer("bob/Melody 031504 102000AM",
                      dir.Path("answers/bob/Melody 031504 102000AM.lvz"),
                      "C:\\Class\\Melody\\01.lvq");
        const ToolRun r =
            RunTool("grade " + Quote(dir.Path(c.folder)) + " " + Quote(dir.Path("answers")));
        EXPECT_EQ(r.status, 0) << r.out;
        for (const std::string& s : c.says) EXPECT_TRUE(Contains(r.out, s)) << s << "\n" << r.out;
        for (const std::string& s : c.doesNotSay)
            EXPECT_FALSE(Contains(r.out, s)) << s << "\n" << r.out;
    }
}
