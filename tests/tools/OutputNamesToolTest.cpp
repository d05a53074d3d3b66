// Outputs that name no file (an empty name, "-", a link that points nowhere) are refused by
// every command that writes one, and nothing is made in their place.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

// Gives the writing commands outputs that are refused and compares the folder before and after.
// The first test puts three kinds of name that lead to no file into a list of command lines. The
// second turns to edit, which may replace an earlier saved state but no other file. Both first
// compile a small melody, since the later commands need an exercise to work on.
TEST(OutputNames, EveryCommandRefusesAnOutputThatNamesNoFile) {
    CToolFolder dir;
    const std::string source = dir.Write("ex.lvs", kToolMelody);
    const std::string ex = dir.Path("ex.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(ex)).status, 0);
    const std::string script = dir.Write("empty.txt", "");
    // The folder "gone" is never made, so writing through the link has nowhere to land.
    std::filesystem::create_symlink(dir.Path("gone/away"), dir.Path("dangling"));
    // Taken after the set-up files and the link exist, so that later differences come from the
    // commands under test.
    const std::vector<std::string> before = FolderNames(dir.Path(""));
    const std::vector<std::string> commands = {
        "compile " + Quote(source) + " -o @",
        "render " + Quote(ex) + " -o @",
        "play " + Quote(ex) + " --measures 1-1 -o @",
        "edit " + Quote(ex) + " --script " + Quote(script) + " -o @",
        "import " + Quote(TestData("musicxml/chorale.musicxml")) + " -o @",
        "import " + Quote(TestData("musicxml/chorale.musicxml")) + " --source @",
        "generate melody --level 1 -o @",
    };
    for (const std::string& command : commands) {
        // The empty name is written as two quote marks, so the shell passes an empty argument
        // instead of none.
        for (const std::string& out :
             {std::string("''"), std::string("-"), Quote(dir.Path("dangling"))}) {
            std::string args = command;
            args.replace(args.find('@'), 1, out);
            // Run in the test's folder, where an empty name or "-" would land.
            const ToolRun r =
                RunShell("cd " + Quote(dir.Path("")) + " && " +
                         Quote(std::string(LORVANE_BIN_DIR) + "/lorvane") + " " + args + " 2>&1");
            EXPECT_NE(r.status, 0) << args << "\n" << r.out;
            // The wording depends on the command and the kind of name, so one of three messages is
            // enough.
            EXPECT_TRUE(Contains(r.out, "names no file to write") ||
                        Contains(r.out, "which does not exist; nothing written") ||
                        Contains(r.out, "usage: lorvane"))
                << args << "\n"
                << r.out;
        }
    }
    EXPECT_EQ(FolderNames(dir.Path("")), before);
    // The listing compares names, and a regular file put in the link's place would have the same
    // name; this tells them apart.
    EXPECT_TRUE(std::filesystem::is_symlink(dir.Path("dangling")));
}

TEST(OutputNames, EditReplacesOnlyASavedState) {
    CToolFolder dir;
    const std::string source = dir.Write("ex.lvs", kToolMelody);
    const std::string ex = dir.Path("ex.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(ex)).status, 0);
    const std::string script = dir.Write("empty.txt", "");
    // The name ends in .lvz like a real state but the content is plain text, so the ending alone
    // must not be enough to allow replacing it.
    const std::string notes = dir.Write("notes.lvz", "my notes");
    ToolRun r = RunTool("edit " + Quote(ex) + " --script " + Quote(script) + " -o " + Quote(notes));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_TRUE(Contains(r.out, notes + " is not a saved state; it is not replaced")) << r.out;
    EXPECT_EQ(ReadFileBytes(notes), "my notes");
    // A state of another exercise is a state: -o replaces it.
    const std::string other = dir.Path("other.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(source) + " -o " + Quote(other)).status, 0);
    const std::string state = dir.Path("answer.lvz");
    r = RunTool("edit " + Quote(other) + " --script " + Quote(script) + " -o " + Quote(state));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string before = ReadFileBytes(state);
    r = RunTool("edit " + Quote(ex) + " --script " + Quote(script) + " -o " + Quote(state));
    EXPECT_EQ(r.status, 0) << r.out;
    // Equal bytes would mean the second edit left the old state in place. The check relies on the
    // states of the two exercises differing, although both come from the same source and the same
    // empty script.
    EXPECT_NE(ReadFileBytes(state), before);
}
