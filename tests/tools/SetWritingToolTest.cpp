// What lorvane generate and the folder import write: a set whole or not at all (also when the
// writer is killed), and no file replaced that the command did not make unless -o names it and
// it is of the command's kind.
#include <gtest/gtest.h>
#include <signal.h>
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

namespace {

// Runs "lorvane ARGS..." in a child process, kills it with SIGKILL after `micros` (unless it
// ended before) and returns whether the kill landed.
bool KillToolAfter(const std::vector<std::string>& args, int micros) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string tool = std::string(LORVANE_BIN_DIR) + "/lorvane";
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(tool.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::freopen("/dev/null", "w", stdout);
        ::freopen("/dev/null", "w", stderr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(micros));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status);
}

}  // namespace

TEST(SetWritingTool, ASeedThatFailsTheRulesIsPassedOverAndTheSetWrittenWhole) {
    CToolFolder folder;
    // Seed 423 gives no two-part exercise at level 7 that keeps the rules.
    const std::string set = folder.Path("two.lvq");
    const ToolRun r = RunTool("generate two-part --level 7 --seed 420 --count 6 -o " + Quote(set));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("1 seed gave no exercise that keeps the rules"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("two.lvq: 6 exercises"), std::string::npos) << r.out;
    const auto names = FolderNames(set);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.ends_with("-s423.lvq"); }),
              0);
    EXPECT_TRUE(
        fs::exists(set + "/" + names.back().substr(0, names.back().find("-s")) + "-s426.lvq"));
    // One exercise from that seed says which seed it used.
    const ToolRun one =
        RunTool("generate two-part --level 7 --seed 423 -o " + Quote(folder.Path("one.lvq")));
    EXPECT_EQ(one.status, 0) << one.out;
    EXPECT_NE(one.out.find("seed 423 gives no exercise that keeps the rules; seed 424 is used"),
              std::string::npos)
        << one.out;
}

TEST(SetWritingTool, AGenerateSetThatFailsMidWayLeavesTheOldSetAsItWas) {
    CToolFolder folder;
    const std::string set = folder.Path("practice.lvq");
    ASSERT_EQ(RunTool("generate melody --level 1 --seed 1 --count 3 -o " + Quote(set)).status, 0);
    // The fifth exercise's name holds another exercise: the set fails when it gets there.
    const auto before = FolderContents(set);
    ASSERT_EQ(
        RunTool("generate melody --level 1 --seed 5 -o " + Quote(folder.Path("s5.lvq"))).status, 0);
    const std::string fifth = folder.Path("practice.lvq/melody-L1-C-major-s5.lvq");
    ASSERT_EQ(RunTool("generate melody --level 2 --seed 9 -o " + Quote(fifth)).status, 0);
    auto withOther = FolderContents(set);
    const ToolRun r = RunTool("generate melody --level 1 --seed 2 --count 6 -o " + Quote(set));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("already holds melody-L1-C-major-s5.lvq, another exercise of this name; "
                         "nothing written"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(FolderContents(set), withOther);
    EXPECT_EQ(FolderNames(folder.Path("")), (std::vector<std::string>{"practice.lvq", "s5.lvq"}));
    // The same exercises again change nothing and are refused by nothing; new ones are added.
    fs::remove(fifth);
    const ToolRun again = RunTool("generate melody --level 1 --seed 1 --count 4 -o " + Quote(set));
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(FolderContents(set).size(), before.size() + 1);
    for (const auto& [name, bytes] : before) EXPECT_EQ(FolderContents(set)[name], bytes) << name;
}

TEST(SetWritingTool, AGenerateSetKilledAtAnyMomentIsTheOldSetOrTheWholeNewOne) {
    CToolFolder folder;
    const std::string set = folder.Path("practice.lvq");
    ASSERT_EQ(RunTool("generate rhythm --level 2 --seed 1 --count 5 -o " + Quote(set)).status, 0);
    const auto old = FolderContents(set);
    // The whole new set, made once elsewhere: the old exercises and 60 more.
    const std::string whole = folder.Path("whole.lvq");
    fs::copy(set, whole);
    ASSERT_EQ(RunTool("generate rhythm --level 3 --seed 1 --count 60 -o " + Quote(whole)).status,
              0);
    const auto fresh = FolderContents(whole);
    std::mt19937 random(7);
    int landed = 0;
    for (int kill = 0; kill < 24; ++kill) {
        const int micros = std::uniform_int_distribution<int>(0, 60000)(random);
        landed += KillToolAfter(
            {"generate", "rhythm", "--level", "3", "--seed", "1", "--count", "60", "-o", set},
            micros);
        const auto now = FolderContents(set);
        EXPECT_TRUE(now == old || now == fresh)
            << "killed after " << micros << " us: " << now.size() << " files";
        if (now == fresh) {
            fs::remove_all(set);
            fs::copy(whole, set);
            for (const auto& [name, bytes] : fresh)
                if (!old.count(name)) fs::remove(set + "/" + name);
        }
    }
    EXPECT_GT(landed, 0);
    // What the killed writers left beside the set goes with the next set written there.
    ASSERT_EQ(RunTool("generate rhythm --level 3 --seed 1 --count 60 -o " + Quote(set)).status, 0);
    EXPECT_EQ(FolderNames(folder.Path("")),
              (std::vector<std::string>{"practice.lvq", "whole.lvq"}));
    EXPECT_EQ(FolderContents(set), fresh);
}

TEST(SetWritingTool, GenerateReplacesOnlyAnExerciseThatMinusONames) {
    CToolFolder folder;
    const std::string notes = folder.Write("notes.txt", "my notes\n");
    const std::string into = folder.Path("into");
    fs::create_directories(into);
    // The exercise the folder would get, but holding another exercise.
    ASSERT_EQ(RunTool("generate melody --level 2 --seed 8 -o " +
                      Quote(into + "/melody-L1-C-major-s5.lvq"))
                  .status,
              0);
    const std::string other = ReadFileBytes(into + "/melody-L1-C-major-s5.lvq");
    struct Case {
        std::string out;
        int status;
        std::string says;
    };
    for (const Case& c : std::vector<Case>{
             {notes, 1, "notes.txt is not an exercise; it is not replaced"},
             {into, 1, "melody-L1-C-major-s5.lvq is there already and holds something else"},
         }) {
        const ToolRun r = RunTool("generate melody --level 1 --seed 5 -o " + Quote(c.out));
        EXPECT_EQ(r.status, c.status) << c.out << "\n" << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
    }
    EXPECT_EQ(ReadFileBytes(notes), "my notes\n");
    EXPECT_EQ(ReadFileBytes(into + "/melody-L1-C-major-s5.lvq"), other);
    // An exercise -o names is replaced.
    const std::string named = into + "/melody-L1-C-major-s5.lvq";
    EXPECT_EQ(RunTool("generate melody --level 1 --seed 5 -o " + Quote(named)).status, 0);
    EXPECT_NE(ReadFileBytes(named), other);
}

// On a disk that fills up while a set is written (a small file system of its own, where the
// system allows one), the old set stays as it was and the message gives the reason once; a
// read-only one gives its reason too.
TEST(SetWritingTool, AFullOrReadOnlyDiskLeavesTheOldSetAndSaysWhy) {
    if (RunShell("unshare -m true 2>/dev/null").status != 0)
        GTEST_SKIP() << "no mount namespace here to make a small file system in";
    CToolFolder dir;
    for (int i = 0; i < 30; ++i)
        dir.Write("in/s" + std::to_string(i) + ".musicxml", ChoraleScore());
    fs::create_directories(dir.Path("mnt"));
    const std::string tool = Quote(std::string(LORVANE_BIN_DIR) + "/lorvane");
    const std::string set = Quote(dir.Path("mnt/set.lvq"));
    const std::string list = "ls -a " + set + "; cat " + set + "/* | cksum; ";
    const std::string script = dir.Write(
        "full.sh", "mount -t tmpfs -o size=64k tmpfs " + Quote(dir.Path("mnt")) + " || exit 99\n" +
                       tool + " generate melody --level 1 --seed 1 --count 3 -o " + set +
                       " >/dev/null\n" + "echo BEFORE; " + list + "\n" + tool +
                       " generate chorale --level 5 --seed 1 --count 200 -o " + set +
                       "; echo status=$?\n" + tool + " import " + Quote(dir.Path("in")) + " -o " +
                       set + " >/dev/null; echo status=$?\n" + "echo AFTER; " + list + "\n" +
                       "mount -o remount,ro " + Quote(dir.Path("mnt")) + "\n" + tool +
                       " generate melody --level 1 --count 2 -o " + Quote(dir.Path("mnt/new.lvq")) +
                       "; echo status=$?\n");
    const ToolRun r = RunShell("unshare -m sh " + Quote(script) + " 2>&1");
    if (r.status == 99) GTEST_SKIP() << "no tmpfs can be mounted here: " << r.out;
    const size_t before = r.out.find("BEFORE\n"), after = r.out.find("AFTER\n");
    ASSERT_NE(before, std::string::npos) << r.out;
    ASSERT_NE(after, std::string::npos) << r.out;
    const std::string old = r.out.substr(before + 7, r.out.find("lorvane", before) - before - 7);
    EXPECT_EQ(r.out.substr(after + 6, old.size()), old) << r.out;
    EXPECT_TRUE(Contains(r.out, "could not be written (No space left on device); nothing written"))
        << r.out;
    EXPECT_TRUE(Contains(r.out,
                         "the exercise set could not be written (No space left on device); "
                         "nothing written, what was there is as it was"))
        << r.out;
    EXPECT_TRUE(Contains(r.out, "cannot make the exercise set here (Read-only file system)"))
        << r.out;
    EXPECT_EQ(CountOf(r.out, "status=1"), 3u) << r.out;
    // The disk's path is said once in each message.
    EXPECT_FALSE(Contains(r.out, dir.Path("mnt/set.lvq") + ": " + dir.Path("mnt"))) << r.out;
}
