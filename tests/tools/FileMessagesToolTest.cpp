// What the tool says about files it cannot use, as the window says it: the program's
// message with the file's name and the reason on a second line; an exercise without a
// single measure is refused and nothing is recorded. And the document's ways through
// `lorvane edit`: a restore keeps the unfinished answer as a state, a MusicXML score opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a sound pair of files to damage, replace or restore: the compiled melody and an
// answer to it that the edit command wrote after entering one note. Tests take the bytes of these
// files or copy them, and look into the states folder to see what a session left there.
class FileMessagesTool : public ::testing::Test {
  protected:
    // A skip or a failed ASSERT leaves SetUp early, and gtest then does not run the test body, so
    // the bodies can rely on both files being there.
    void SetUp() override {
        if (!fs::exists(std::string(LORVANE_BIN_DIR) + "/lorvane")) GTEST_SKIP() << "no lorvane";
        // The student's states live under this test's folder.
        setenv("XDG_DATA_HOME", m_Folder.Path("data").c_str(), 1);
        // Cleared so that a value from the caller's environment is not handed on to the tool.
        unsetenv("HOMEDRIVE");
        m_Exercise = m_Folder.Path("Melody.lvq");
        ToolRun r = RunTool("compile " + Quote(m_Folder.Write("Melody.lvs", kToolMelody)) + " -o " +
                            Quote(m_Exercise));
        ASSERT_EQ(r.status, 0) << r.out;
        m_Answer = m_Folder.Path("answer.lvz");
        r = RunTool("edit " + Quote(m_Exercise) + " --script " +
                    Quote(m_Folder.Write("enter.txt", "6003\n")) + " -o " + Quote(m_Answer));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    // Binary mode keeps the bytes as they are, and the empty braces are the end-of-stream
    // iterator. A file that cannot be opened gives an empty string.
    std::string Bytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string StatesFolder() { return m_Folder.Path("data/lorvane-dictation"); }
    // Lists the names of the saved states. If the folder does not exist, the constructor sets ec
    // instead of throwing, the loop never starts and the list is empty. Directory order is
    // unspecified, so compare the count or search for a name rather than rely on positions.
    std::vector<std::string> States() {
        std::vector<std::string> out;
        std::error_code ec;
        for (fs::directory_iterator it(StatesFolder(), ec), end; !ec && it != end; ++it)
            if (it->path().extension() == ".lvz") out.push_back(it->path().filename().string());
        return out;
    }
    CToolFolder m_Folder;
    std::string m_Exercise, m_Answer;
};

TEST_F(FileMessagesTool, DamagedFilesAreNamedWithTheReason) {
    // Both files start out well formed and are cut short, the exercise to 60 bytes and the state
    // to 30. The state's cut falls inside a string, which is why its reason differs from the
    // exercise's.
    const std::string cut = m_Folder.Write("cut.lvq", Bytes(m_Exercise).substr(0, 60));
    const std::string cutState = m_Folder.Write("cut.lvz", Bytes(m_Answer).substr(0, 30));
    struct Case {
        std::string args;
        std::string out;
        int status;
    };
    const std::string format = "Unexpected file format.\n" + cut + ": unexpected end of data\n";
    const std::string state =
        "Failed to open document.\n" + cutState + ": string runs past the end of the data\n";
    // The message follows the damaged file and not the command: evaluate reports the exercise or
    // the state, whichever is cut, in the same words as dump.
    const Case cases[] = {
        {"dump " + Quote(cut), format, 2},
        {"evaluate " + Quote(cut) + " " + Quote(m_Answer), format, 2},
        {"render " + Quote(cut) + " -o " + Quote(m_Folder.Path("x.png")), format, 2},
        {"dump " + Quote(cutState), state, 2},
        {"evaluate " + Quote(m_Exercise) + " " + Quote(cutState), state, 2},
    };
    for (const Case& c : cases) {
        const ToolRun r = RunTool(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(r.out, c.out) << c.args;
    }
    // The document says it the same way, on standard error as the failure of the session.
    const std::string edit = Quote(std::string(LORVANE_BIN_DIR) + "/lorvane") + " edit " +
                             Quote(cut) + " --script " + Quote(m_Folder.Write("empty.txt", ""));
    ToolRun r = RunShell(edit + " 2>&1");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "Unexpected file format.\n" + cut + ": unexpected end of data\n");
    // With standard error thrown away nothing may remain, which proves that the message did not go
    // to standard output.
    r = RunShell(edit + " 2>/dev/null");
    EXPECT_EQ(r.out, "");
}

TEST_F(FileMessagesTool, AnExerciseWithoutMeasuresIsRefusedAndNotRecorded) {
    // Unlike the cut file above, these zeros do not end in an end-of-data error: they are refused
    // for having no measures.
    const std::string zeros = m_Folder.Write("z.lvq", std::string(124, '\0'));
    const std::string report = m_Folder.Path("student.lvr");
    ToolRun r =
        RunTool("evaluate " + Quote(zeros) + " " + Quote(m_Answer) + " --report " + Quote(report));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "This exercise has no measures.\n" + zeros + "\n");
    EXPECT_FALSE(fs::exists(report));

    // The script asks for Evaluate, but the session ends with the refusal, and the exact output
    // shows that the command printed nothing.
    r = RunTool("edit " + Quote(zeros) + " --report " + Quote(report) + " --script " +
                Quote(m_Folder.Write("evaluate.txt", "9000\n")));
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "This exercise has no measures.\n" + zeros + "\n");
    // Looks for a record inside the report instead of testing whether the file exists, so a report
    // without any record passes too.
    r = RunTool("dump " + Quote(report));
    EXPECT_EQ(r.out.find("CProgressNode"), std::string::npos) << r.out;
}

TEST_F(FileMessagesTool, ARestoreKeepsTheUnfinishedAnswerAndItsOwnState) {
    fs::create_directories(StatesFolder());
    // The state must be in place before the session starts, and copy_file does not create folders,
    // hence the line above. The name begins with the exercise's own name, Melody.
    fs::copy_file(m_Answer, StatesFolder() + "/Melody 010203 040506PM.lvz");
    // The half note from 6002 makes the answer unfinished, so the restore has something to save.
    // The yes stands before 32798 because an answer must be waiting when the command asks its
    // question.
    const ToolRun r = RunTool("edit " + Quote(m_Exercise) + " --script " +
                              Quote(m_Folder.Write("restore.txt",
                                                   "6002\n"
                                                   "answer yes\n"
                                                   "32798\n"
                                                   "state 9000\n")));
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> states = States();
    // One state was copied in and one was saved by the restore, so two also shows that the
    // restored file was not used up.
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(r.out.find("status bar: Your unfinished answer was saved as the exercise state "
                         "\"Melody "),
              std::string::npos)
        << r.out;
    // Evaluate is disabled in a fresh exercise, so being enabled here shows that the session goes
    // on with an answer that has notes.
    EXPECT_NE(r.out.find("9000 enabled"), std::string::npos) << r.out;
}

TEST_F(FileMessagesTool, AMusicXmlScoreOpensInTheDocumentWithItsWarnings) {
    const std::string score = std::string(LORVANE_TEST_DATA) + "/musicxml/repeats-grace.musicxml";
    const std::string answer = m_Folder.Path("score-answer.lvz");
    ToolRun r = RunTool("edit " + Quote(score) + " --script " +
                        Quote(m_Folder.Write("score.txt", "6003\n")) + " -o " + Quote(answer));
    ASSERT_EQ(r.status, 0) << r.out;
    // The score is opened directly, without a compile step. Entering the note prints nothing, so
    // the four warnings are the whole output.
    EXPECT_EQ(r.out,
              "warning: measure 1: the repeat is drawn but played once\n"
              "warning: measure 2: the ending (volta bracket) is read as plain measures\n"
              "warning: measure 2: grace notes are left out\n"
              "warning: measure 2: the repeat is drawn but played once\n");
    r = RunTool("dump " + Quote(answer));
    // The saved answer names the score itself as its exercise, and that line must come first in
    // the dump.
    EXPECT_EQ(r.out.rfind("exercise = \"" + score + "\"\n", 0), 0u) << r.out.substr(0, 200);
    // Refused scores say why, in the importer's words.
    r = RunTool("edit " +
                Quote(std::string(LORVANE_TEST_DATA) + "/musicxml/three-voices.musicxml") +
                " --script " + Quote(m_Folder.Write("empty.txt", "")));
    EXPECT_EQ(r.status, 2);
    // The refusal must not carry the prefix that edit puts before messages shown during a session.
    EXPECT_EQ(r.out.find("message: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("third voice"), std::string::npos) << r.out;
}
}  // namespace
