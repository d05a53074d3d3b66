// lorvane check: the faults of an exercise one per line, the harmony symbols against their
// notes, and the exit status: 0 without faults, 1 with faults, 2 for wrong arguments or a
// file that cannot be read.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {

// Runs the built lorvane tool through the shell and judges its check command by exit status and
// printed text. Most exercises come from this four-voice passage, whose second measure leaves
// soprano and tenor open: Cadence fills them in, and CompileExercise turns the text into an
// exercise file with the tool's own compile command, so a broken compile fails these tests as
// well. Each test works in a CToolFolder of its own. The memory test starts the tool itself
// instead, to read the resource usage of that one process.
const char* const kCadence =
    "meter 3/4\nkey G major\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
    "soprano: B4:4 D5 D5 | %S | B4:2 A4:4 | G4:2. |\n"
    "alto:    G4:4 A4 G4 | G4 G4 A4 | G4:2 F#4:4 | D4:2. |\n"
    "tenor:   D4:4 D4 B3 | %T | D4:2 C4:4 | B3:2. |\n"
    "bass:    G3:4 F#3 G3 | C3 B2 C3 | D3:2 D3:4 | G2:2. |\n"
    "analysis: I:4 V6 I | IV I6 ii6 | I64:2 V7:4 | I:2. |\n";

// Both marks must be present in the text: find would otherwise give npos and replace would throw.
// Each fill is three notes for the 3/4 measure, without bar lines.
std::string Cadence(const std::string& soprano, const std::string& tenor) {
    std::string s = kCadence;
    s.replace(s.find("%S"), 2, soprano);
    s.replace(s.find("%T"), 2, tenor);
    return s;
}

// Compiles a source into an exercise file in the folder and returns its path.
std::string CompileExercise(const CToolFolder& dir, const std::string& name,
                            const std::string& text) {
    const std::string src = dir.Write(name + ".lvs", text);
    const std::string out = dir.Path(name + ".lvq");
    const ToolRun r = RunTool("compile " + Quote(src) + " -o " + Quote(out));
    // EXPECT rather than ASSERT, which cannot be used in a function that returns a value. After a
    // failed compile the test therefore goes on with the path.
    EXPECT_EQ(r.status, 0) << r.out;
    return out;
}

}  // namespace

TEST(CheckTool, ListsFaultsAndHarmonyAndExitsByWhatItFound) {
    CToolFolder dir;
    // The soprano C5 B4 C5 stays two octaves above the bass C3 B2 C3, so both steps of the measure
    // move in parallel octaves.
    const std::string faulty = CompileExercise(dir, "faulty", Cadence("C5 B4 C5", "E4 D4 E4"));
    // Here the soprano starts a third (and two octaves) above the bass and reaches the octave
    // C5/C3 only by contrary motion, D5 down and B2 up.
    const std::string mended = CompileExercise(dir, "mended", Cadence("E5 D5 C5", "C4 D4 E4"));

    ToolRun r = RunTool("check " + Quote(faulty));
    EXPECT_EQ(r.status, 1) << r.out;
    // The place given is the beat where the second octave arrives, beat 2, not the one the motion
    // starts from.
    EXPECT_NE(r.out.find("m. 2 b. 2 soprano\u2013bass: parallel octaves (C5/C3 \u2192 B4/B2)\n"),
              std::string::npos)
        << r.out;
    // A symbol that fits is listed as well, with the sounding notes from the bass up and the chord
    // they form; D in the bass makes it the 6/4 position.
    EXPECT_NE(r.out.find("harmony m. 3 b. 1 I64: matches (D3 D4 G4 B4 = G B D)\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("2 faults\n"), std::string::npos) << r.out;

    r = RunTool("check " + Quote(mended));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("0 faults\n"), std::string::npos) << r.out;
    r = RunTool("check --quiet " + Quote(mended));
    EXPECT_EQ(r.status, 0) << r.out;
    // RunTool joins standard error to the output, so this rules out messages on either stream.
    EXPECT_EQ(r.out, "");

    // Several files: each named before its listing; one faulty file makes the status 1.
    r = RunTool("check " + Quote(mended) + " " + Quote(faulty));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_LT(r.out.find(mended), r.out.find(faulty)) << r.out;

    // A symbol that does not name the notes under it is a fault, with the reason.
    std::string wrongText = Cadence("E5 D5 C5", "C4 D4 E4");
    // Replaces just the two letters of IV and leaves I6 after it. The notes are those of the
    // faultless version, so the symbol alone accounts for status 1.
    wrongText.replace(wrongText.find("IV I6"), 2, "vi");
    const std::string wrong = CompileExercise(dir, "wrong", wrongText);
    r = RunTool("check --quiet " + Quote(wrong));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("harmony m. 2 b. 1 vi: does not match (C3 C4 G4 E5; vi is E G B): C4 is "
                         "not in the chord"),
              std::string::npos)
        << r.out;
}

TEST(CheckTool, ReadsSourcesToo) {
    CToolFolder dir;
    // The same notes as the faulty exercise above, handed to check as source text without a
    // compile step.
    const std::string src = dir.Write("cadence.lvs", Cadence("C5 B4 C5", "E4 D4 E4"));
    const ToolRun r = RunTool("check --quiet " + Quote(src));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("parallel octaves"), std::string::npos) << r.out;
}

TEST(CheckTool, WrongArgumentsAndUnreadableFilesExitTwo) {
    CToolFolder dir;
    // A readable exercise for the unknown option case, so that the option is the only thing wrong
    // there.
    const std::string good = CompileExercise(dir, "melody", kToolMelody);
    const std::string garbage = dir.Write("garbage.lvq", "not an exercise at all");
    const std::string badSource = dir.Write("bad.lvs", "meter 4/4\nsoprano: C4:4 |\n");
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"", "usage: lorvane check"},
        {"--frobnicate " + Quote(good), "unknown option '--frobnicate'"},
        {Quote(dir.Path("missing.lvq")), "missing.lvq"},
        {Quote(garbage), "garbage.lvq"},
        {Quote(badSource), "bad.lvs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const ToolRun r = RunTool("check " + c.args);
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        // Nothing is listed when a file cannot be read.
        EXPECT_EQ(r.out.find("faults\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("harmony m."), std::string::npos) << r.out;
        // The file is named once in its message (not "P: P: ...").
        const size_t first = r.out.find(dir.Path(""));
        EXPECT_TRUE(first == std::string::npos ||
                    r.out.find(dir.Path(""), first + 1) == std::string::npos)
            << r.out;
    }
    const ToolRun help = RunTool("check --help");
    // Asking for the usage is a success, while the empty argument list above prints it with status
    // 2.
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("usage: lorvane check"), std::string::npos);
}

TEST(CheckTool, GoesOnPastAFileItCannotReadAndReportsEach) {
    CToolFolder dir;
    const std::string a = CompileExercise(dir, "a", kToolMelody);
    const std::string b = CompileExercise(dir, "b", kToolMelody);
    const std::string fifo = dir.Path("pipe.lvq");
    // Opening a pipe for reading blocks until a writer comes, and none does here. A tool that
    // simply opened it would hang until RunTool's time limit and end with 124 instead of 2.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string garbage = dir.Write("garbage.lvq", "not an exercise at all");
    const ToolRun r =
        RunTool("check " + Quote(a) + " " + Quote(fifo) + " " + Quote(garbage) + " " + Quote(b));
    // One unreadable file is enough for status 2, even though two others were listed. The file b
    // stands last, so its listing shows that the run went on past both failures.
    EXPECT_EQ(r.status, 2) << r.out;
    EXPECT_NE(r.out.find(a + "\nm. 2 b. 1 soprano: ends on G4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(b + "\nm. 2 b. 1 soprano: ends on G4"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("pipe.lvq\nThis is a device, a pipe or a socket, not a file"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("garbage.lvq"), std::string::npos) << r.out;
}

TEST(CheckTool, ChecksEachFileInTurnWithTheMemoryOfOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer keeps freed memory aside, so the peak measures the sanitizer";
#endif
    CToolFolder dir;
    // Two staves of 2,000 measures: some megabytes once read.
    std::string bars;
    for (int m = 0; m < 2000; ++m) bars += "C4:4 D4 E4 F4 | ";
    std::string low = bars;
    // Puts the bass an octave lower by changing only the digit after the note letter: C4:4 becomes
    // C3:4, its length untouched. Each change removes one match, so the search comes to an end.
    for (const char* from : {"C4", "D4", "E4", "F4"})
        for (size_t at; (at = low.find(from)) != std::string::npos;) low[at + 1] = '3';
    const std::string big =
        CompileExercise(dir, "big",
                        "meter 4/4\nstaff 1 clef treble\nstaff 2 clef bass\nvoices soprano bass\n"
                        "option analysis no\nsoprano: " +
                            bars + "|.\nbass: " + low + "|.\n");
    std::vector<std::string> files = {big};
    for (int i = 0; i < 12; ++i) {
        files.push_back(dir.Path("copy" + std::to_string(i) + ".lvq"));
        std::filesystem::copy_file(big, files.back());
    }
    // The most memory a check of these files takes, in kilobytes.
    auto peak = [](const std::vector<std::string>& paths) {
        // A process of its own for each measurement, so that wait4 reports the peak of that run.
        // The tool is executed directly, with no shell or timeout in between.
        const pid_t child = ::fork();
        if (child == 0) {
            const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
            std::vector<char*> argv = {const_cast<char*>(tool.c_str()), const_cast<char*>("check"),
                                       const_cast<char*>("--quiet")};
            for (const std::string& p : paths) argv.push_back(const_cast<char*>(p.c_str()));
            argv.push_back(nullptr);
            ::freopen("/dev/null", "w", stdout);
            ::execv(tool.c_str(), argv.data());
            ::_exit(127);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        // Faults do not matter here, so 0 and 1 both pass. Status 2 does not, nor does the 127 the
        // child gives when the tool cannot be started.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2);
        return usage.ru_maxrss;
    };
    const long one = peak({big});
    const long thirteen = peak(files);
    // Allows half as much again as a single file needs: with 8000 KB for one, thirteen must stay
    // below 12000 KB. Keeping every file in memory would add the data of twelve more.
    EXPECT_LT(thirteen, one + one / 2)
        << "one file: " << one << " KB, 13 files: " << thirteen << " KB";
}
