// Every command of the tool as a hostile user runs it: inputs that are pipes, devices,
// folders or links to them are refused at once, and every output file is replaced through
// a rename, so the old file is never written into.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/support/ToolRun.h"

namespace fs = std::filesystem;

namespace {

// Runs the built tool as a separate process inside a fresh temporary folder and judges it by exit
// status, printed text and what is left on disk. The fixture compiles one exercise and one answer
// state before each test, and the tests then build command lines from those paths and from pipes,
// links, folders and device paths made on the spot. Two tests fill a "@" in command templates, so
// that one table covers many commands. File contents, hard links and whole-folder snapshots taken
// before a run are compared afterwards to show which files were touched.
std::string Get(const std::string& path) {
    // A file that cannot be opened reads as an empty string and reports no error, so a caller that
    // needs the file to exist has to check that separately.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets its own folder holding pivot.lvs, ex.lvq and ans.lvz, so a test may overwrite or
// link these files without affecting another test.
class FileSafety : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip here also skips the test body, but TearDown still runs, with m_Dir still empty.
        if (!fs::exists(fs::path(LORVANE_BIN_DIR) / "lorvane")) GTEST_SKIP() << "no lorvane";
        std::string pattern = (fs::temp_directory_path() / "lorvane-safety-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so it needs the string's own writable
        // buffer. m_Dir is set only after this succeeds, so TearDown cannot remove a folder that
        // was not made.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        const std::string source = std::string(LORVANE_SOURCE_DIR) +
                                   "/exercises/library/4 Chorale Dictation/Four-Part Chorales.lvq/"
                                   "04 Pivot-Chord Modulation, C to G.lvs";
        m_Source = Path("pivot.lvs");
        // Copied because one test names this source as the output of its own compilation; the
        // original in the source tree stays out of reach.
        fs::copy_file(source, m_Source);
        m_AnswerSource = std::string(LORVANE_TEST_DATA) + "/answers/errors-pivot.lvs";
        ToolRun r = RunTool("compile " + Quote(m_Source) + " -o " + Quote(Path("ex.lvq")));
        ASSERT_EQ(r.status, 0) << r.out;
        // The state is given the path of ex.lvq as its exercise. The cases that edit ans.lvz alone
        // depend on this link between the two files.
        r = RunTool("compile " + Quote(m_AnswerSource) + " -o " + Quote(Path("ans.lvz")) +
                    " --exercise-path " + Quote(Path("ex.lvq")));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        if (!m_Dir.empty()) fs::remove_all(m_Dir, ec);
    }
    // An empty name gives the test folder itself with a trailing slash, which the grade command
    // below uses for both of its folders.
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }
    // Names in the test folder that look like temporary files.
    std::vector<std::string> TemporaryFiles() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Dir)) {
            const std::string name = e.path().filename();
            // The marker may stand anywhere in the name, since a temporary name may carry more
            // characters after it. Subfolders are not searched.
            if (name.find(".lvtmp") != std::string::npos || name.find(".tmp") != std::string::npos)
                names.push_back(name);
        }
        return names;
    }

    // m_AnswerSource points into the shared test data, not into the test folder, so it must be
    // used only as an input.
    std::string m_Dir, m_Source, m_AnswerSource;
};

TEST_F(FileSafety, InputsThatAreNotFilesAreRefusedAtOnceByEveryCommand) {
    // Nothing ever opens the writing end, so a command that simply opened this pipe for reading
    // would block and the test would hang instead of failing.
    ASSERT_EQ(::mkfifo(Path("pipe.lvq").c_str(), 0600), 0);
    std::ofstream(Path("empty.script")).flush();
    fs::create_directory(Path("folder.lvq"));
    // The link has an exercise's extension, so neither its name nor the fact that it is a link
    // gives the device away; the check has to look at what the link leads to.
    fs::create_symlink("/dev/full", Path("full.lvq"));
    fs::create_symlink(Path("nowhere.lvq"), Path("dangling.lvq"));
    struct Input {
        std::string path, message;
    };
    // /dev/zero is named directly and has no end, so a command that tried to read it whole would
    // not finish. The dangling link must be reported as a missing file, not as a device.
    const std::vector<Input> inputs = {
        {Path("pipe.lvq"), "a device, a pipe or a socket, not a file"},
        {"/dev/zero", "a device, a pipe or a socket, not a file"},
        {Path("full.lvq"), "a device, a pipe or a socket, not a file"},
        {Path("folder.lvq"), "This is a folder, not a file."},
        {Path("dangling.lvq"), "Cannot find this file."},
    };
    const std::string ex = Quote(Path("ex.lvq")), ans = Quote(Path("ans.lvz"));
    // "@" stands for the unreadable input.
    const std::vector<std::string> commands = {
        "dump @",
        "evaluate @ " + ans,
        "evaluate " + ex + " @",
        "render @ -o " + Quote(Path("out.png")),
        "render " + ex + " --answer @ -o " + Quote(Path("out.png")),
        "play @ -o " + Quote(Path("out.wav")),
        "compile @ -o " + Quote(Path("out.lvq")),
        "edit @ --script " + Quote(Path("empty.script")),
        "edit " + ex + " --script @",
        "play @ -o " + Quote(Path("out.mid")),
        "import @ -o " + Quote(Path("out.lvq")),
        "import " + Quote(std::string(LORVANE_TEST_DATA) + "/musicxml/chorale.musicxml") +
            " --options @ -o " + Quote(Path("out.lvq")),
    };
    // Twelve commands with five inputs each make 60 runs.
    for (const std::string& command : commands) {
        for (const Input& input : inputs) {
            std::string args = command;
            // Only the first "@" is replaced, so each template needs one and no path before it may
            // contain that character. A template without one would make replace throw.
            args.replace(args.find('@'), 1, Quote(input.path));
            SCOPED_TRACE(args);
            const ToolRun r = RunTool(args);
            // A refused input exits with 2, whereas render and compile exit with 1 when their
            // output is refused, as a later test expects.
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.out.find(input.message), std::string::npos) << r.out;
        }
    }
    // One check after the loops covers every run, because nothing removes these outputs in
    // between.
    EXPECT_FALSE(fs::exists(Path("out.png")) || fs::exists(Path("out.wav")) ||
                 fs::exists(Path("out.lvq")) || fs::exists(Path("out.mid")));
}

TEST_F(FileSafety, AReportThatIsADeviceOrAFolderIsRefusedAndLeftAlone) {
    fs::create_symlink("/dev/full", Path("full.lvr"));
    fs::create_directory(Path("folder.lvr"));
    const std::string run = "evaluate " + Quote(Path("ex.lvq")) + " " + Quote(Path("ans.lvz"));
    ToolRun r = RunTool(run + " --report " + Quote(Path("full.lvr")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("is a device, a pipe or a socket, not a file"), std::string::npos)
        << r.out;
    // A rename onto this path would have put a regular file in the link's place, so the link must
    // still be a link.
    EXPECT_TRUE(fs::is_symlink(Path("full.lvr")));
    r = RunTool(run + " --report " + Quote(Path("folder.lvr")));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("folder.lvr is a folder, not a file"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_directory(Path("folder.lvr")));
    // A default-constructed directory_iterator is the end iterator, so equality means the folder
    // is empty and no report or temporary file was put inside it.
    EXPECT_EQ(fs::directory_iterator(Path("folder.lvr")), fs::directory_iterator());
}

TEST_F(FileSafety, EveryOutputReplacesTheOldFileThroughARename) {
    const std::string ex = Quote(Path("ex.lvq")), ans = Quote(Path("ans.lvz"));
    // The report gets a first record, so the second evaluation adds to a sound report.
    std::ofstream(Path("empty.script")).flush();
    // This also makes r.lvr exist before the loop, which therefore does not fill it with
    // placeholder text that is no report.
    ASSERT_EQ(RunTool("evaluate " + ex + " " + ans + " --report " + Quote(Path("r.lvr"))).status,
              0);
    struct Case {
        std::string args, output;
    };
    // Here "@" stands for the output, and the second member is the file name in the test folder
    // that replaces it.
    const std::vector<Case> cases = {
        {"compile " + Quote(m_Source) + " -o @", "out.lvq"},
        {"compile " + Quote(m_AnswerSource) + " --exercise-path " + ex + " -o @", "out.lvz"},
        {"render " + ex + " --answer " + ans + " --evaluated -o @", "out.png"},
        {"play " + ex + " --measures 1-1 -o @", "out.wav"},
        {"evaluate " + ex + " " + ans + " --report @", "r.lvr"},
        {"edit " + ex + " --script " + Quote(Path("empty.script")) + " -o @", "edited.lvz"},
        {"play " + ex + " --measures 1-1 -o @", "out.mid"},
        {"import " + Quote(std::string(LORVANE_TEST_DATA) + "/musicxml/chorale.musicxml") + " -o @",
         "imported.lvq"},
        {"import " + Quote(std::string(LORVANE_TEST_DATA) + "/musicxml/chorale.musicxml") +
             " --source @",
         "imported.lvs"},
        {"grade " + Quote(Path("")) + " " + Quote(Path("")) + " --csv @", "class.csv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string out = Path(c.output);
        // The import replaces only an exercise that -o names, the edit only a state: the old
        // file is one.
        if (c.output == "imported.lvq") fs::copy_file(Path("ex.lvq"), out);
        if (c.output == "edited.lvz") fs::copy_file(Path("ans.lvz"), out);
        // Any output without a prepared old file gets plain text, so that every case has something
        // to replace.
        if (!fs::exists(out)) std::ofstream(out) << "old contents";
        const std::string old = Get(out);
        // Both names share one file on disk. Writing in place would change what both show, while a
        // rename moves only the output's name to a new file. For out.png, old-out.png must still
        // read "old contents" after the run.
        fs::create_hard_link(out, Path("old-" + c.output));
        std::string args = c.args;
        args.replace(args.find('@'), 1, Quote(out));
        const ToolRun r = RunTool(args);
        // A command whose feature was left out of the build says so, and its case is passed over
        // without checking the output.
        if (r.out.find("not part of this build") != std::string::npos) continue;
        // A failure here ends the whole test, so the cases after it do not run.
        ASSERT_EQ(r.status, 0) << r.out;
        // The old file was never written into: its second name still holds its bytes.
        EXPECT_EQ(Get(Path("old-" + c.output)), old);
        // The old bytes surviving under the second name would also be true if nothing had been
        // written, so the output itself must have changed.
        EXPECT_NE(Get(out), old);
        EXPECT_GT(fs::file_size(out), 0u);
    }
    // Leftovers of any case are still there at this point, since nothing clears the folder between
    // cases.
    EXPECT_EQ(TemporaryFiles(), std::vector<std::string>{});
}

TEST_F(FileSafety, OutputsOverDevicesAndFoldersAreRefused) {
    fs::create_symlink("/dev/null", Path("null.png"));
    fs::create_directory(Path("folder.lvq"));
    const std::string ex = Quote(Path("ex.lvq"));
    ToolRun r = RunTool("render " + ex + " -o " + Quote(Path("null.png")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("not a regular file"), std::string::npos) << r.out;
    r = RunTool("compile " + Quote(m_Source) + " -o " + Quote(Path("folder.lvq")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("it is a folder, not a file"), std::string::npos) << r.out;
    EXPECT_TRUE(fs::is_symlink(Path("null.png")));
    // With enough rights, a rename onto the link's target would replace the device node for the
    // whole system, so the device is checked as well as the link.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_directory(Path("folder.lvq")));
}

}  // namespace

namespace {
// Every file under a folder with its bytes.
std::map<std::string, std::string> Snapshot(const std::string& dir) {
    std::map<std::string, std::string> files;
    // Links are tested first because is_regular_file follows them. Recording a link by its target
    // shows when a regular file has taken its place. Folders themselves are not recorded, so a new
    // empty one goes unnoticed.
    for (const auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_symlink())
            files[e.path().string()] = "-> " + fs::read_symlink(e.path()).string();
        else if (e.is_regular_file())
            files[e.path().string()] = Get(e.path().string());
    return files;
}
}  // namespace

// No command writes over a file it reads, however the output's path names it: the same
// path, another spelling of it, a symbolic or a hard link. The command says so, exits with
// 1 and every file stays as it was (a report path is not even read, so an exercise named as
// the report is not set aside as a damaged report).
TEST_F(FileSafety, NoCommandWritesOverOneOfItsOwnInputs) {
    const std::string chorale = std::string(LORVANE_TEST_DATA) + "/musicxml/chorale.musicxml";
    fs::copy_file(chorale, Path("song.lvq"));  // a MusicXML score with an exercise's name
    fs::copy_file(chorale, Path("score.musicxml"));
    fs::copy_file(m_Source, Path("source.lvq"));  // an exercise source with an exercise's name
    // The source names ex.lvq inside its text, so the compile case that writes to ex.lvq must
    // count it as an input although the command line gives it only as the output. The temporary
    // stream closes at the end of the statement, before the tool runs.
    std::ofstream(Path("answer.lvs")) << "answer \"ex.lvq\"\nsoprano: C5:4!\n";
    std::ofstream(Path("script.txt")) << "6003\n";
    ASSERT_EQ(RunTool("evaluate " + Quote(Path("ex.lvq")) + " " + Quote(Path("ans.lvz")) +
                      " --report " + Quote(Path("r.lvr")))
                  .status,
              0);
    fs::create_symlink(Path("ans.lvz"), Path("link.png"));
    // A hard link has no target to resolve, so comparing paths cannot reveal it; only the identity
    // of the file on disk can.
    fs::create_hard_link(Path("ex.lvq"), Path("second-name.mid"));
    fs::create_directories(Path("exercises"));
    fs::create_directories(Path("class/anna"));
    fs::copy_file(Path("ex.lvq"), Path("exercises/ex.lvq"));
    fs::copy_file(Path("ans.lvz"), Path("class/anna/ans.lvz"));
    // The same file through a path with a detour.
    const std::string detour = m_Dir + "/../" + fs::path(m_Dir).filename().string() + "/";
    const std::string ex = Quote(Path("ex.lvq")), ans = Quote(Path("ans.lvz"));
    struct Case {
        std::string args, overwritten;
    };
    // The second member is the input that the message must name, even when the output is spelled
    // otherwise: link.png has to be reported as ans.lvz. Cases without an output option rely on
    // the default name, which for song.lvq is song.lvq again.
    const std::vector<Case> cases = {
        {"import " + Quote(Path("song.lvq")), "song.lvq"},
        {"import " + Quote(Path("score.musicxml")) + " -o " + Quote(detour + "score.musicxml"),
         "score.musicxml"},
        {"import " + Quote(Path("score.musicxml")) + " --source " + Quote(Path("score.musicxml")),
         "score.musicxml"},
        {"import " + Quote(Path("score.musicxml")) + " --options " + ex + " -o " + ex, "ex.lvq"},
        {"render " + ex + " -o " + ex, "ex.lvq"},
        {"render " + ex + " --answer " + ans + " -o " + Quote(Path("link.png")), "ans.lvz"},
        {"play " + ex + " -o " + Quote(Path("second-name.mid")), "ex.lvq"},
        {"play " + ex + " --answer " + ans + " --events -o " + ans, "ans.lvz"},
        {"compile " + Quote(m_Source) + " -o " + Quote(m_Source), "pivot.lvs"},
        {"compile " + Quote(Path("source.lvq")), "source.lvq"},
        {"compile " + Quote(Path("answer.lvs")) + " -o " + Quote(detour + "ex.lvq"), "ex.lvq"},
        {"evaluate " + ex + " " + ans + " --report " + ex, "ex.lvq"},
        {"evaluate " + ex + " " + ans + " --report " + Quote(detour + "ans.lvz"), "ans.lvz"},
        {"edit " + ex + " --script " + Quote(Path("script.txt")) + " -o " + ex, "ex.lvq"},
        {"edit " + ex + " --script " + Quote(Path("script.txt")) + " -o " +
             Quote(Path("script.txt")),
         "script.txt"},
        {"edit " + ex + " --script " + Quote(Path("script.txt")) + " --report " +
             Quote(Path("r.lvr")) + " -o " + Quote(Path("r.lvr")),
         "r.lvr"},
        {"edit " + ex + " --script " + Quote(Path("script.txt")) + " --report " + ex, "ex.lvq"},
        // A state file names its exercise, which the document reads as well.
        {"edit " + ans + " --script " + Quote(Path("script.txt")) + " -o " + ex, "ex.lvq"},
        {"edit " + ans + " --script " + Quote(Path("script.txt")) + " --report " + ex, "ex.lvq"},
        // grade reads every exercise below its exercises folder and every state it finds.
        {"grade " + Quote(Path("exercises")) + " " + Quote(Path("class")) + " --csv " +
             Quote(Path("exercises/ex.lvq")),
         "ex.lvq"},
        {"grade " + Quote(Path("exercises")) + " " + Quote(Path("class")) + " --csv " +
             Quote(detour + "class/anna/ans.lvz"),
         "ans.lvz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // Taken anew for each case, so a case that did change a file does not make the following
        // ones fail too.
        const std::map<std::string, std::string> before = Snapshot(m_Dir);
        const ToolRun r = RunTool(c.args);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find("nothing written"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.overwritten), std::string::npos) << r.out;
        // Comparing the whole folder also catches added files, such as a leftover temporary file
        // or a report set aside under another name.
        EXPECT_EQ(Snapshot(m_Dir), before);
    }
    // A new output is written as before.
    const ToolRun r = RunTool("import " + Quote(Path("score.musicxml")));
    EXPECT_EQ(r.status, 0) << r.out;
    // The default output is the input's name with the extension .lvq, here score.lvq. That name is
    // free, which shows that the refusals above come from the clash and not from importing without
    // -o.
    EXPECT_TRUE(fs::exists(Path("score.lvq")));
}
