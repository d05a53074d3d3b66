// The folder import over hostile folders: links that loop or lead away, folders too deep or
// unreadable, names that meet, analyses that are no files, an existing set, a killed writer.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

// Builds small folder trees that are awkward to import, runs the built command's import over them,
// and checks three things: its exit status, what it prints, and what lies on disk afterwards. Each
// test starts from its own CToolFolder and puts the set outside the folder being read, so input
// and result can be listed apart. Most runs go through RunTool. The test that kills the import
// forks the process itself, because it needs the child's pid.
TEST(ImportFolderSafety, LinksToFoldersAreNotFollowedAndSaidSo) {
    CToolFolder dir;
    dir.Write("in/a.musicxml", ChoraleScore());
    dir.Write("in/sub/b.musicxml", ChoraleScore());
    // A relative target counts from the folder that holds the link: in/up leads to the test
    // folder, in/self to in itself, and in/sub/back to in again. Following any of these three
    // would reach the same scores over and over, while in/root would lead out to the whole file
    // system.
    fs::create_directory_symlink("..", dir.Path("in/up"));
    fs::create_directory_symlink(".", dir.Path("in/self"));
    fs::create_directory_symlink("..", dir.Path("in/sub/back"));
    fs::create_directory_symlink("/", dir.Path("in/root"));
    // A link to a score is a score.
    fs::create_symlink(dir.Path("in/a.musicxml"), dir.Path("in/c.musicxml"));
    const ToolRun r =
        RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* link : {"in/up", "in/self", "in/sub/back", "in/root"})
        EXPECT_TRUE(Contains(r.out, dir.Path(link) +
                                        ": passed over: it is a link to a folder; links "
                                        "to folders are not followed"))
            << link << "\n"
            << r.out;
    // The three scores are a, sub/b and the file link c; the four passed over are the folder
    // links, which add nothing to the score count.
    EXPECT_TRUE(Contains(r.out,
                         "3 scores: 3 imported, 0 warned (imported with warnings), 0 refused, "
                         "4 passed over; the exercise set is " +
                             dir.Path("set.lvq") + " (3 exercises)"))
        << r.out;
    EXPECT_EQ(FolderNames(dir.Path("set.lvq")),
              (std::vector<std::string>{"a.lvq", "c.lvq", "sub - b.lvq"}));
}

TEST(ImportFolderSafety, WhatCannotBeReadOrLiesTooDeepIsListedWithItsReason) {
    CToolFolder dir;
    dir.Write("in/a.musicxml", ChoraleScore());
    // Nine folders down: one deeper than the import looks.
    dir.Write("in/1/2/3/4/5/6/7/8/deep.musicxml", ChoraleScore());
    // Only folder 9 is reported, since nothing inside it is looked at; this score therefore
    // appears in neither count below.
    dir.Write("in/1/2/3/4/5/6/7/8/9/deeper.musicxml", ChoraleScore());
    // The score is written before the mode is cleared, because afterwards a user other than root
    // could not create it.
    dir.Write("in/locked/hidden.musicxml", ChoraleScore());
    ::chmod(dir.Path("in/locked").c_str(), 0);
    // Analyses beside scores that are no files, and scores that are none either.
    dir.Write("in/p/pipe.musicxml", ChoraleScore());
    // Nothing ever writes to this pipe, so an import that simply opened it for reading would wait
    // forever. Its kind has to be found out before it is opened.
    ASSERT_EQ(::mkfifo(dir.Path("in/p/pipe.rntxt").c_str(), 0600), 0);
    dir.Write("in/q/folder.musicxml", ChoraleScore());
    fs::create_directories(dir.Path("in/q/folder.rntxt"));
    dir.Write("in/q/dangling.musicxml", ChoraleScore());
    fs::create_symlink(dir.Path("nowhere.rntxt"), dir.Path("in/q/dangling.rntxt"));
    ASSERT_EQ(::mkfifo(dir.Path("in/fifo.musicxml").c_str(), 0600), 0);
    fs::create_symlink(dir.Path("nowhere.musicxml"), dir.Path("in/gone.musicxml"));
    const ToolRun r =
        RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ::chmod(dir.Path("in/locked").c_str(), 0755);
    // The mode of in/locked is restored before this check, because a failed ASSERT leaves the test
    // at once and would leave behind a folder that can't be emptied.
    ASSERT_EQ(r.status, 0) << r.out;
    struct Case {
        std::string path;
        std::string reason;
    };
    // Each reason is matched as the beginning of the text after "passed over: ", so some stop
    // partway through the sentence. An unusable analysis costs only the analysis: its score is
    // still imported and counted.
    const std::vector<Case> cases = {
        {"in/1/2/3/4/5/6/7/8/9",
         "it lies more than 8 folders deep; deeper folders are not "
         "looked into"},
        {"in/p/pipe.rntxt",
         "it is a device, a pipe or a socket, not a file; pipe.musicxml is "
         "imported without an analysis"},
        {"in/q/folder.rntxt", "it is a folder, not a file; folder.musicxml is imported without"},
        {"in/q/dangling.rntxt", "it is a link that points nowhere; dangling.musicxml is imported"},
        {"in/fifo.musicxml", "it is a device, a pipe or a socket, not a file"},
        {"in/gone.musicxml", "it is a link that points nowhere"},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Contains(r.out, dir.Path(c.path) + ": passed over: " + c.reason))
            << c.path << "\n"
            << r.out;
    // Root reads every folder; elsewhere the locked folder is listed too.
    const bool root = ::geteuid() == 0;
    if (!root) {
        EXPECT_TRUE(Contains(r.out, dir.Path("in/locked") +
                                        ": passed over: the folder could not be read (Permission "
                                        "denied)"))
            << r.out;
    }
    // The scores are a, deep, pipe, folder and dangling, and hidden as the sixth when root can
    // read it. Passed over are the six cases above, and in/locked as the seventh for other users.
    const int scores = root ? 6 : 5;
    const int passed = root ? 6 : 7;
    EXPECT_TRUE(Contains(r.out, std::to_string(scores) + " scores: " + std::to_string(scores) +
                                    " imported, 0 warned (imported with warnings), 0 refused, " +
                                    std::to_string(passed) + " passed over"))
        << r.out;
    // Eight folders down is the last depth still read, and each folder on the way becomes part of
    // the exercise's name.
    EXPECT_TRUE(fs::exists(dir.Path("set.lvq/1 - 2 - 3 - 4 - 5 - 6 - 7 - 8 - deep.lvq")));
}

TEST(ImportFolderSafety, NamesThatMeetAreNumberedAndEveryExerciseIsKept) {
    CToolFolder dir;
    // Folders are joined with " - ", so a/b and "a - b" both become "a - b"; x.xml and x.musicxml
    // both become x. Only the last ending is dropped, which leaves X.mxl as a name of its own.
    for (const char* name : {"in/a/b.musicxml", "in/a - b.musicxml", "in/x.xml", "in/x.musicxml",
                             "in/X.mxl.musicxml", "in/y.musicxml"})
        dir.Write(name, ChoraleScore());
    // x.mxl.musicxml is no clash; a compressed "x.mxl" that is not one is refused, not numbered.
    dir.Write("in/x.mxl", "not a zip");
    const ToolRun r =
        RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(FolderNames(dir.Path("set.lvq")),
              (std::vector<std::string>{"X.mxl.lvq", "a - b (2).lvq", "a - b.lvq", "x (2).lvq",
                                        "x.lvq", "y.lvq"}));
    EXPECT_TRUE(Contains(r.out, "a - b: imported (")) << r.out;
    // The line of a renumbered score shows both the name it would have had and the one it got. The
    // check before it can't match this line, where "a - b" is followed by " (as".
    EXPECT_TRUE(Contains(r.out, "a - b (as a - b (2)): imported (")) << r.out;
    EXPECT_TRUE(Contains(r.out,
                         "7 scores: 6 imported, 0 warned (imported with warnings), 1 refused; "
                         "the exercise set is " +
                             dir.Path("set.lvq") + " (6 exercises)"))
        << r.out;
}

TEST(ImportFolderSafety, AnExistingSetIsReplacedWholeOnlyWhenMinusONamesIt) {
    CToolFolder dir;
    dir.Write("in/a.musicxml", ChoraleScore());
    dir.Write("in/b.musicxml", ChoraleScore());
    // Without -o the set is written beside the input folder, under its name with .lvq added.
    const std::string set = dir.Path("in.lvq");
    ASSERT_EQ(RunTool("import " + Quote(dir.Path("in"))).status, 0);
    const auto first = FolderContents(set);
    ASSERT_EQ(first.size(), 2u);
    // Without -o, the set that is there stays.
    ToolRun r = RunTool("import " + Quote(dir.Path("in")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, set +
                                    ": it is there already; name it with -o to replace it (nothing "
                                    "written)"))
        << r.out;
    // A folder that holds what is no exercise is not replaced, -o or not.
    dir.Write("other.lvq/notes.txt", "mine");
    r = RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("other.lvq")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, "it holds notes.txt, which is not an exercise (nothing written)"))
        << r.out;
    EXPECT_EQ(FolderNames(dir.Path("other.lvq")), std::vector<std::string>{"notes.txt"});
    // Named by -o, the set is replaced by the new one whole.
    fs::remove(dir.Path("in/b.musicxml"));
    dir.Write("in/c.musicxml", ChoraleScore());
    r = RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(set));
    EXPECT_EQ(r.status, 0) << r.out;
    // b.lvq has to be gone: writing the new exercises into the old folder would have left a, b and
    // c.
    EXPECT_EQ(FolderNames(set), (std::vector<std::string>{"a.lvq", "c.lvq"}));
    // Listing the parent folder shows that the replacement left no working folder beside the set.
    EXPECT_EQ(FolderNames(dir.Path("")), (std::vector<std::string>{"in", "in.lvq", "other.lvq"}));
}

TEST(ImportFolderSafety, ASetKilledAtAnyMomentIsTheOldSetOrTheWholeNewOne) {
    CToolFolder dir;
    // The new scores are s100 to s139 and the old one is s000, so the two sets share no file name
    // and a mixture of them equals neither.
    for (int i = 0; i < 40; ++i)
        dir.Write("in/s" + std::to_string(100 + i) + ".musicxml", ChoraleScore());
    const std::string set = dir.Path("set.lvq");
    dir.Write("old/s000.musicxml", ChoraleScore());
    ASSERT_EQ(RunTool("import " + Quote(dir.Path("old")) + " -o " + Quote(set)).status, 0);
    const auto old = FolderContents(set);
    ASSERT_EQ(
        RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("new.lvq"))).status, 0);
    const auto fresh = FolderContents(dir.Path("new.lvq"));
    ASSERT_EQ(fresh.size(), 40u);
    // The fixed seed repeats the same series of delays, from 0 to 150 ms, on every run.
    std::mt19937 random(11);
    int landed = 0;
    for (int kill = 0; kill < 16; ++kill) {
        const int micros = std::uniform_int_distribution<int>(0, 150000)(random);
        const pid_t child = ::fork();
        // The child becomes the tool itself with no shell between, so SIGKILL strikes the writer
        // directly. If execl fails, _exit ends the child before it can run on into the test's own
        // code.
        if (child == 0) {
            const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
            ::freopen("/dev/null", "w", stdout);
            ::freopen("/dev/null", "w", stderr);
            const std::string in = dir.Path("in");
            ::execl(tool.c_str(), tool.c_str(), "import", in.c_str(), "-o", set.c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(micros));
        ::kill(child, SIGKILL);
        // Waiting comes before the set is read, so the writer is certainly gone. A child that
        // finished early keeps its pid until this wait, so the kill can't hit another process.
        int status = 0;
        ::waitpid(child, &status, 0);
        // An import that ended before the signal came isn't counted, as that round interrupted
        // nothing.
        landed += WIFSIGNALED(status) ? 1 : 0;
        const auto now = FolderContents(set);
        EXPECT_TRUE(now == old || now == fresh)
            << "killed after " << micros << " us: " << now.size() << " files";
        // Once the new set is in place, later rounds would find it there whatever the kill did, so
        // the old one is put back. It is made as o.lvq and renamed, because an import straight to
        // set would clear the leftovers that the last check is about.
        if (now == fresh) {
            fs::remove_all(set);
            ASSERT_EQ(
                RunTool("import " + Quote(dir.Path("old")) + " -o " + Quote(dir.Path("o.lvq")))
                    .status,
                0);
            fs::rename(dir.Path("o.lvq"), set);
        }
    }
    // If no kill struck a running import, the loop has shown nothing, and the test fails.
    EXPECT_GT(landed, 0);
    // The next set written there removes what the killed writers left beside it.
    ASSERT_EQ(RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(set)).status, 0);
    EXPECT_EQ(FolderNames(dir.Path("")),
              (std::vector<std::string>{"in", "new.lvq", "old", "set.lvq"}));
}

TEST(ImportFolderSafety, ControlCharactersInNamesReachTheTerminalEscaped) {
    CToolFolder dir;
    dir.Write("in/bell\x07 \x1b[31mred.musicxml", ChoraleScore());
    const ToolRun r =
        RunTool("import " + Quote(dir.Path("in")) + " -o " + Quote(dir.Path("set.lvq")));
    ASSERT_EQ(r.status, 0) << r.out;
    // The doubled backslashes expect the four visible characters \x07 and \x1b in the output; the
    // two checks that follow make sure the raw bytes are absent from all of it.
    EXPECT_TRUE(Contains(r.out, "bell\\x07 \\x1b[31mred: imported (")) << r.out;
    EXPECT_FALSE(Contains(r.out, "\x1b")) << r.out;
    EXPECT_FALSE(Contains(r.out, "\x07")) << r.out;
}
