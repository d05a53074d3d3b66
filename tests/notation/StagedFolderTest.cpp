// A folder of files written whole: the old folder stays as it was until the new one takes its
// place in one step, and a set that is not finished leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "notation/StagedFolder.h"

namespace fs = std::filesystem;

namespace {

// Drives a staged folder through Begin, Write and Commit against real directories and compares
// what is on disk at each stage. Every test gets its own temporary folder, plants an old set there
// and reads the result back as sorted listings, so that names and contents compare together. One
// listing looks inside a set; another looks at the folder around it, where leftover staging would
// show. Begin must succeed before the writes, and a set is abandoned by letting its object end
// without Commit.
class StagedFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so the string must be writable and holds the real
        // path afterwards.
        std::string pattern = (fs::temp_directory_path() / "lorvane-staged-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
    }
    void TearDown() override {
        // With an error code, a failed removal does not throw out of the teardown.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    std::string Path(const std::string& name) const { return m_Dir + "/" + name; }
    static void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string Get(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    // The names in a folder with their contents, "name=content" in name order.
    static std::vector<std::string> Contents(const std::string& dir) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string() + "=" + Get(e.path().string()));
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // The iteration includes names that begin with a dot, so hidden staging folders are listed
    // too.
    std::vector<std::string> TopNames() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(m_Dir)) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

    std::string m_Dir;
};

using Listing = std::vector<std::string>;

TEST_F(StagedFolderTest, TheTargetIsUntouchedUntilCommitThenHoldsTheWholeNewSet) {
    struct Case {
        const char* what;
        bool existed;
        bool carryOver;
        Listing after;
    };
    const std::vector<Case> cases = {
        {"a new set", false, true, {"b.lvq=new b", "c.lvq=new c"}},
        {"added to an old set", true, true, {"a.lvq=old a", "b.lvq=new b", "c.lvq=new c"}},
        {"replacing an old set", true, false, {"b.lvq=new b", "c.lvq=new c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string set = Path(std::string(c.what) + ".lvq");
        if (c.existed) {
            Put(set + "/a.lvq", "old a");
            Put(set + "/b.lvq", "old b");
        }
        const Listing before = c.existed ? Contents(set) : Listing{};
        CStagedFolder staged;
        ASSERT_TRUE(staged.Begin(set, c.carryOver)) << staged.Reason();
        EXPECT_EQ(staged.Replaces(), c.existed);
        // Carrying over matters only if there was an old set: the first case asks for it, but
        // a.lvq is not held.
        EXPECT_EQ(staged.Holds("a.lvq"), c.existed && c.carryOver);
        // In the second case b.lvq is already carried over, so this write replaces a file whose
        // old copy must still read "old b" below.
        ASSERT_TRUE(staged.Write("b.lvq", Bytes("new b"))) << staged.Reason();
        ASSERT_TRUE(staged.Write("c.lvq", Bytes("new c"))) << staged.Reason();
        // Nothing of the new set is visible yet, and the old file was not written through.
        if (c.existed)
            EXPECT_EQ(Contents(set), before);
        else
            EXPECT_FALSE(fs::exists(set));
        ASSERT_TRUE(staged.Commit()) << staged.Reason();
        EXPECT_EQ(Contents(set), c.after);
    }
    // No hidden folder is left beside the sets.
    for (const std::string& name : TopNames()) EXPECT_NE(name[0], '.') << name;
}

TEST_F(StagedFolderTest, ASetNotCommittedLeavesTheOldSetAndNothingElse) {
    const std::string set = Path("practice.lvq");
    Put(set + "/a.lvq", "old a");
    {
        // The inner scope destroys the object without Commit before the disk is checked.
        CStagedFolder staged;
        ASSERT_TRUE(staged.Begin(set, true)) << staged.Reason();
        ASSERT_TRUE(staged.Write("a.lvq", Bytes("new a")));
        ASSERT_TRUE(staged.Write("b.lvq", Bytes("new b")));
        // A name no file can have fails that file only.
        EXPECT_FALSE(staged.Write(std::string(300, 'x') + ".lvq", Bytes("long")));
        // The name has 305 characters, above the 255 bytes that common Linux file systems allow.
        EXPECT_TRUE(staged.NameProblem());
        EXPECT_FALSE(staged.Write("sub/c.lvq", Bytes("c")));
        EXPECT_TRUE(staged.NameProblem());
    }
    EXPECT_EQ(Contents(set), Listing{"a.lvq=old a"});
    EXPECT_EQ(TopNames(), Listing{"practice.lvq"});
}

TEST_F(StagedFolderTest, WhatIsNoSetIsRefusedAndLeftAlone) {
    Put(Path("notes.lvq"), "a file");
    Put(Path("nested.lvq/inner/x.lvq"), "x");
    // The link's target does not exist, so the refusal has to come from the link itself.
    fs::create_symlink(Path("elsewhere"), Path("link.lvq"));
    struct Case {
        const char* name;
        bool carryOver;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{{"notes.lvq", true, "it is a file, not a folder"},
                                           {"nested.lvq", true, "it holds inner, which is no file"},
                                           {"link.lvq", false, "it is a link"},
                                           {"", false, "names no folder"}}) {
        SCOPED_TRACE(c.name);
        CStagedFolder staged;
        // An empty name is passed on as it is, because Path would turn it into the temporary
        // folder.
        EXPECT_FALSE(staged.Begin(*c.name ? Path(c.name) : std::string(), c.carryOver));
        EXPECT_NE(staged.Reason().find(c.reason), std::string::npos) << staged.Reason();
    }
    EXPECT_EQ(Get(Path("notes.lvq")), "a file");
    EXPECT_EQ(Get(Path("nested.lvq/inner/x.lvq")), "x");
    EXPECT_EQ(TopNames(), (Listing{"link.lvq", "nested.lvq", "notes.lvq"}));
}

TEST_F(StagedFolderTest, TheHiddenFolderOfAKilledWriterGoesWithTheNextSetBesideIt) {
    const std::string set = Path("practice.lvq");
    Put(set + "/a.lvq", "old a");
    const pid_t child = ::fork();
    if (child == 0) {
        // SIGKILL ends the child without running destructors, so its staging stays on disk.
        CStagedFolder staged;
        staged.Begin(set, true);
        staged.Write("b.lvq", Bytes("new b"));
        ::kill(::getpid(), SIGKILL);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Tells death by the signal from a normal exit.
    ASSERT_TRUE(WIFSIGNALED(status));
    // The killed writer's hidden folder is there; the old set is whole.
    EXPECT_EQ(TopNames().size(), 2u);
    EXPECT_EQ(Contents(set), Listing{"a.lvq=old a"});
    CStagedFolder staged;
    // Had the dead writer's folder survived Begin, there would be three entries: the set and two
    // hidden folders.
    ASSERT_TRUE(staged.Begin(set, true)) << staged.Reason();
    EXPECT_EQ(TopNames().size(), 2u);  // its own hidden folder only
    ASSERT_TRUE(staged.Commit());
    EXPECT_EQ(TopNames(), Listing{"practice.lvq"});
    // Nothing was written this time, so the commit yields just the carried-over file, without the
    // killed writer's b.lvq.
    EXPECT_EQ(Contents(set), Listing{"a.lvq=old a"});
}

}  // namespace
