// Every command meets files it cannot read or examine (an input/output error, a link loop, a
// name too long) with the program's message and exit status 2, never an abort.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {}  // namespace

TEST(UnexpectedFailure, EveryCommandGivenAFileThatFailsToReadEndsWithAMessage) {
    CToolFolder dir;
    // Reading this link gives an input/output error (the file says it is empty, and reading
    // its first byte fails).
    for (const char* name : {"eio.lvq", "eio.lvz", "eio.lvs", "eio.musicxml", "eio.rntxt"})
        fs::create_symlink("/proc/self/mem", dir.Path(name));
    const std::string source = dir.Write("ex.lvs", kToolMelody);
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(dir.Path("ex.lvq"))).status, 0);
    fs::create_directories(dir.Path("class/anna"));
    // The grade row walks the folder class, so its unreadable answer has to lie in a student's
    // folder there, not beside the other links.
    fs::create_symlink("/proc/self/mem", dir.Path("class/anna/eio.lvz"));
    // A readable exercise and a readable score let a row get past its first file, so that the
    // failure comes from the second one (answer, analysis or options).
    const std::string ex = Quote(dir.Path("ex.lvq"));
    const std::string score = Quote(TestData("musicxml/chorale.musicxml"));
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    // In args, '@name' stands for a file in the test's folder and a bare '@' for the folder
    // itself. Two rows expect a status other than 2: import --check reports the bad analysis with
    // 1, and grade ends with 0 because it names the answer as not graded and goes on.
    const std::vector<Case> cases = {
        {"dump @eio.lvq", 2, "eio.lvq: unexpected end of data"},
        {"evaluate @eio.lvq @eio.lvz", 2, "eio.lvq: unexpected end of data"},
        {"evaluate " + ex + " @eio.lvz", 2, "eio.lvz: unexpected end of data"},
        {"render @eio.lvq -o @out.png", 2, "eio.lvq: unexpected end of data"},
        {"play @eio.lvq -o @out.mid", 2, "eio.lvq: unexpected end of data"},
        {"edit @eio.lvz", 2, "eio.lvz: unexpected end of data"},
        {"import @eio.musicxml -o @out.lvq", 2, "eio.musicxml"},
        {"import " + score + " --analysis @eio.rntxt -o @out.lvq", 2,
         "eio.rntxt: cannot read this analysis file (Input/output error)"},
        {"import " + score + " --options @eio.lvq -o @out.lvq", 2, "eio.lvq"},
        {"import --check " + score + " --analysis @eio.rntxt", 1,
         "eio.rntxt: cannot read this analysis file (Input/output error)"},
        {"check @eio.lvq", 2, "eio.lvq: unexpected end of data"},
        {"grade @ @class", 0, "eio.lvz: not graded"},
    };
    for (const Case& c : cases) {
        std::string args = c.args;
        // Each round expands the first '@' left, until none is found, so the folder's own path
        // must not hold one. In "grade @ @class" the first '@' is at 6 and the space at 7: the
        // name is empty and the folder's path goes in. Next, "class" runs to the end of the text.
        for (size_t at; (at = args.find('@')) != std::string::npos;) {
            const size_t end = args.find(' ', at);
            const std::string name =
                args.substr(at + 1, end == std::string::npos ? end : end - at - 1);
            // The 1 added to the size covers the '@' itself. A name ends at the first space, so
            // names in the table cannot contain one.
            args.replace(at, name.size() + 1, Quote(dir.Path(name)));
        }
        const ToolRun r = RunTool(args);
        EXPECT_EQ(r.status, c.status) << args << "\n" << r.out;
        EXPECT_TRUE(Contains(r.out, c.says)) << args << "\n" << r.out;
        // The C++ runtime prints these words when an exception nobody caught ends the program.
        EXPECT_FALSE(Contains(r.out, "terminate called")) << args << "\n" << r.out;
    }
    // Three of the import rows name this file as their output; none may leave it behind, not even
    // empty.
    EXPECT_FALSE(fs::exists(dir.Path("out.lvq")));
}

TEST(UnexpectedFailure, AScoreWhosePathCannotBeExaminedIsNamedWithTheReason) {
    CToolFolder dir;
    // The target is relative, so the link leads to itself and following it never ends.
    fs::create_symlink("loop.musicxml", dir.Path("loop.musicxml"));
    // With its ending the name has 269 characters, more than the 255 bytes that Linux file systems
    // usually allow, so no such file can be made first.
    const std::string tooLong = dir.Path(std::string(260, 'a') + ".musicxml");
    struct Case {
        std::string args;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {"import " + Quote(dir.Path("loop.musicxml")) + " -o " + Quote(dir.Path("o.lvq")),
              dir.Path("loop.musicxml") + ": Too many levels of symbolic links"},
             {"import " + Quote(dir.Path("loop.musicxml")), "Too many levels of symbolic links"},
             {"import " + Quote(tooLong), "File name too long"},
             {"import --check " + Quote(tooLong), "File name too long"},
         }) {
        const ToolRun r = RunTool(c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.out;
        EXPECT_TRUE(Contains(r.out, c.says)) << c.args << "\n" << r.out;
    }
    // The listing shows the link without following it; anything else here would be output of a
    // failed import.
    EXPECT_EQ(FolderNames(dir.Path("")), std::vector<std::string>{"loop.musicxml"});
}

TEST(UnexpectedFailure, AnImportReplacesOnlyAnExerciseThatMinusONames) {
    CToolFolder dir;
    // The score is copied here because an import without -o writes beside its source.
    fs::copy_file(TestData("musicxml/chorale.musicxml"), dir.Path("S.musicxml"));
    const std::string beside = dir.Path("S.lvq");
    // Another exercise under the name the import would give.
    const std::string source = dir.Write("other.lvs", kToolMelody);
    // It is a valid exercise, so the first row is refused for its content and not for its kind.
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(beside)).status, 0);
    const std::string other = ReadFileBytes(beside);
    const std::string notes = dir.Write("notes.txt", "mine\n");
    struct Case {
        std::string out;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {"", beside + " is there already and holds something else; it is not replaced "
                           "unless -o names it"},
             {" -o " + Quote(notes), notes + " is not an exercise; it is not replaced"},
             {" -o ''", "'' names no file to write"},
             {" -o -", "'-' names no file to write"},
         }) {
        const ToolRun r = RunTool("import " + Quote(dir.Path("S.musicxml")) + c.out);
        EXPECT_EQ(r.status, 1) << c.out << "\n" << r.out;
        EXPECT_TRUE(Contains(r.out, c.says)) << c.out << "\n" << r.out;
    }
    // Compared after all four rows, so a refusal that still wrote to either file would show.
    EXPECT_EQ(ReadFileBytes(beside), other);
    EXPECT_EQ(ReadFileBytes(notes), "mine\n");
    // Named by -o, the exercise is replaced; the same import again changes nothing.
    EXPECT_EQ(RunTool("import " + Quote(dir.Path("S.musicxml")) + " -o " + Quote(beside)).status,
              0);
    EXPECT_NE(ReadFileBytes(beside), other);
    // This is the command the first row saw refused. It passes now only because the run with -o
    // has put this import's own result there, so the order of the two matters.
    EXPECT_EQ(RunTool("import " + Quote(dir.Path("S.musicxml"))).status, 0);
}
