// Working out the user's folder, the report file, and the default exercise folder,
// with the system facts given by the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "notation/Dialogs.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"
#include "tests/progress/TempFolder.h"

namespace fs = std::filesystem;

// Checks how a report finds its place on disk from a CReportEnvironment filled in by hand.
// GetFolder is tried alone first, against a table of settings; the Identify tests then build whole
// reports, which pick the folder, choose or create the report file in it, load it and read the
// default exercise folder. Scripted prompts and dialogs stand in for the user and record what was
// shown. Destroying a report saves it, so tests that start twice end the first report's scope
// before the second start.
TEST(UserFolder, Rules) {
    CTempFolder dir;
    // A plain file used as the data home below, so that no folder can be made beneath it and the
    // current folder is the fallback.
    WriteText(dir / "file", "x");
    struct Case {
        const char* what;
        // No value means the variable is not set, "" that it is set but empty; both must lead to
        // the same fallback.
        std::optional<std::string> drive, path, xdg, home;
        std::string expected;
        bool created;
    } cases[] = {
        {"drive and path", "C:", "/Users/anna", dir / "xdg0", dir / "home0", "C:/Users/anna",
         false},
        {"drive without path", "C:", std::nullopt, dir / "xdg", dir / "home",
         dir / "xdg/lorvane-dictation", true},
        {"path without drive", std::nullopt, "/x", std::nullopt, dir / "home",
         dir / "home/.local/share/lorvane-dictation", true},
        {"both empty", "", "", std::nullopt, dir / "home2",
         dir / "home2/.local/share/lorvane-dictation", true},
        {"xdg with a final slash", std::nullopt, std::nullopt, dir / "xdg2/", std::nullopt,
         dir / "xdg2/lorvane-dictation", true},
        {"relative xdg is ignored", std::nullopt, std::nullopt, "rel", dir / "home3",
         dir / "home3/.local/share/lorvane-dictation", true},
        {"empty xdg is ignored", std::nullopt, std::nullopt, "", dir / "home4",
         dir / "home4/.local/share/lorvane-dictation", true},
        {"no home", std::nullopt, std::nullopt, std::nullopt, std::nullopt, "/cwd", false},
        {"folder cannot be made", std::nullopt, std::nullopt, dir / "file", std::nullopt, "/cwd",
         false},
    };
    // The order of choice is drive plus path when both are non-empty, then an absolute XDG folder,
    // then .local/share under the home folder, then the current folder. GetFolder also creates the
    // folder in the XDG and home cases.
    for (const Case& c : cases) {
        CReportEnvironment env;
        env.m_HomeDrive = c.drive;
        env.m_HomePath = c.path;
        env.m_XdgDataHome = c.xdg;
        env.m_Home = c.home;
        env.m_CurrentDir = "/cwd";
        EXPECT_EQ(CProgressReport::GetFolder(env), c.expected) << c.what;
        if (c.created) {
            EXPECT_TRUE(fs::is_directory(c.expected)) << c.what;
        }
    }
    // A folder given outright wins over every variable.
    CReportEnvironment given;
    given.m_UserFolder = dir / "given";
    given.m_HomeDrive = "C:";
    given.m_HomePath = "/x";
    EXPECT_EQ(CProgressReport::GetFolder(given), dir / "given");
    // Nothing is made when HOMEDRIVE and HOMEPATH name the folder.
    EXPECT_FALSE(fs::exists(dir / "xdg0"));
    EXPECT_FALSE(fs::exists(dir / "home0"));
}

namespace {
class Identify : public ::testing::Test {
  protected:
    // The data home is the temporary folder, so GetFolder yields m_Folder. It is made here already
    // because tests put report files into it before the first start.
    Identify() {
        m_Env.m_XdgDataHome = m_Dir.Path();
        m_Env.m_CurrentDir = "/nowhere";
        m_Env.m_ExeFolder = m_Dir / "bin";
        m_Folder = m_Dir / "lorvane-dictation";
        fs::create_directories(m_Folder);
        fs::create_directories(m_Env.m_ExeFolder);
    }

    // The constructor does the whole start-up from m_Env, so a test must finish its changes to
    // m_Env, the files and the scripted answers before calling this.
    std::unique_ptr<CProgressReport> Start() { return std::make_unique<CProgressReport>(m_Env); }
    std::string InFolder(const std::string& name) const { return m_Folder + "/" + name; }

    CTempFolder m_Dir;
    std::string m_Folder;
    CReportEnvironment m_Env;
    CScriptedPrompts m_Prompts;
    CPromptsScope m_PromptsScope{&m_Prompts};
    CScriptedDialogs m_Dialogs;
    CDialogsScope m_DialogsScope{&m_Dialogs};
};
}  // namespace

TEST_F(Identify, FirstStartOfANamedUser) {
    m_Env.m_UserName = "anna";
    // Another user's report lies in the folder; the user name decides, so it is neither opened nor
    // offered.
    WriteFileBytes(InFolder("other.lvr"), {});
    {
        auto report = Start();
        EXPECT_EQ(report->m_Folder, m_Folder);
        EXPECT_EQ(report->m_FilePath, InFolder("anna.lvr"));
        EXPECT_EQ(report->m_bNew, 1);
        EXPECT_EQ(report->m_Name, "anna");
        EXPECT_TRUE(fs::exists(InFolder("anna.lvr")));
        EXPECT_EQ(fs::file_size(InFolder("anna.lvr")), 0u);
        report->AddResult("/ex/a.lvq", 75, "pitch");
    }
    // There was no explicit Save: the record read back below was written when the first report was
    // destroyed.
    EXPECT_TRUE(m_Dialogs.m_Shown.empty());
    auto again = Start();
    EXPECT_EQ(again->m_bNew, 0);
    ASSERT_EQ(again->m_Records.size(), 1u);
    EXPECT_EQ(again->m_Records[0]->m_dScore, 75);
}

TEST_F(Identify, NoUserNameAndTwoReports) {
    WriteFileBytes(InFolder("zoe.lvr"), {});
    WriteFileBytes(InFolder("bert.lvr"), {});
    // None of these three may be offered: a backup, a file with another extension, and a folder
    // whose name ends like a report.
    WriteFileBytes(InFolder("old.lvr.bak"), {});
    WriteFileBytes(InFolder("notes.txt"), {});
    fs::create_directory(InFolder("folder.lvr"));

    struct Case {
        std::optional<size_t> answer;
        // The choice is an index into the sorted list bert, zoe, so 1 means zoe. No answer and the
        // out-of-range 7 both fall back to the first entry.
        const char* chosen;
    } cases[] = {{1, "zoe.lvr"}, {0, "bert.lvr"}, {std::nullopt, "bert.lvr"}, {7, "bert.lvr"}};
    for (const Case& c : cases) {
        m_Dialogs.m_ReportLists.clear();
        m_Dialogs.m_ReportChoices = {c.answer};
        auto report = Start();
        ASSERT_EQ(m_Dialogs.m_ReportLists.size(), 1u);
        EXPECT_EQ(m_Dialogs.m_ReportLists[0], (std::vector<std::string>{"bert", "zoe"}));
        EXPECT_EQ(report->m_FilePath, InFolder(c.chosen));
        EXPECT_EQ(report->m_bNew, 0);
    }
}

TEST_F(Identify, NoUserNameAndOneReportNeedsNoChoice) {
    // The extension is matched in either case, and the path keeps the spelling found on disk.
    WriteFileBytes(InFolder("Bert.LVR"), {});
    auto report = Start();
    EXPECT_TRUE(m_Dialogs.m_Shown.empty());
    EXPECT_EQ(report->m_FilePath, InFolder("Bert.LVR"));
}

TEST_F(Identify, NoUserNameAndNoReportAsksForAName) {
    struct Case {
        std::vector<std::optional<std::string>> answers;
        const char* file;
        // One message is due for each refused name: "../escape", "" and "a/b" make three before
        // "Dora" is accepted. An absent answer ends the asking and takes NewUser.
        size_t badPathMessages;
    } cases[] = {
        {{"Clara"}, "Clara.lvr", 0},
        {{std::nullopt}, "NewUser.lvr", 0},
        {{"../escape", "", "a/b", "Dora"}, "Dora.lvr", 3},
        {{"..", std::nullopt}, "NewUser.lvr", 1},
    };
    for (const Case& c : cases) {
        // Each case needs an empty folder, since a report left by the case before would be found
        // and no name asked for.
        CTempFolder fresh;
        m_Env.m_XdgDataHome = fresh.Path();
        m_Dialogs.m_ReportNames = c.answers;
        m_Dialogs.m_ProposedNames.clear();
        m_Prompts.m_Texts.clear();
        {
            auto report = Start();
            const std::string folder = fresh / "lorvane-dictation";
            EXPECT_EQ(report->m_FilePath, folder + "/" + c.file);
            EXPECT_EQ(report->m_bNew, 1);
            EXPECT_TRUE(fs::exists(report->m_FilePath)) << c.file;
            // The chosen report is the sole entry, so the refused names left nothing in the
            // folder.
            EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
        }
        ASSERT_FALSE(m_Dialogs.m_ProposedNames.empty());
        EXPECT_EQ(m_Dialogs.m_ProposedNames[0], "NewUser");
        EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>(c.badPathMessages, kReportBadPath));
    }
    EXPECT_FALSE(fs::exists(m_Dir / "escape.lvr"));
}

TEST_F(Identify, DefaultExerciseFolder) {
    m_Env.m_UserName = "anna";
    struct Case {
        const char* what;
        std::optional<std::string> content;
        std::string expected;
    } cases[] = {
        {"missing file", std::nullopt, "/nowhere"},
        {"empty first line", "\n/second/line\n", "/nowhere"},
        {"first line", "/srv/exercises\n/second\n", "/srv/exercises"},
        {"line ending with CR LF", "/srv/ex lib\r\n", "/srv/ex lib"},
        {"no line end", "/srv/ex", "/srv/ex"},
        {"byte order mark", "\xEF\xBB\xBF/srv/bom\n", "/srv/bom"},
    };
    // Only the first line counts, without its line end or byte order mark; when it is empty or the
    // file is missing, the current folder is used.
    for (const Case& c : cases) {
        const std::string file = m_Env.m_ExeFolder + "/DefaultPath.txt";
        // Removes the file of the case before, so that a case without content really has none.
        fs::remove(file);
        if (c.content) WriteText(file, *c.content);
        auto report = Start();
        EXPECT_EQ(report->m_DefaultPath, c.expected) << c.what;
    }
}

TEST_F(Identify, DamagedReportAtStartUp) {
    m_Env.m_UserName = "anna";
    WriteText(InFolder("anna.lvr"), "not a report");
    {
        auto report = Start();
        EXPECT_TRUE(report->m_Records.empty());
        // The file existed, so the report is not new even though nothing could be read from it.
        EXPECT_EQ(report->m_bNew, 0);
        EXPECT_EQ(report->m_BackupPath, InFolder("anna.lvr.bak"));
        report->AddResult("/ex/a.lvq", 75, "pitch");
    }
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_NE(m_Prompts.m_Texts[0].find(InFolder("anna.lvr.bak")), std::string::npos);
    // The next start finds the new report, and the backup is not offered as a report.
    auto again = Start();
    EXPECT_EQ(again->m_Records.size(), 1u);
    // The 12 bytes of "not a report" are still there: saving the new report and starting again
    // left the backup alone.
    EXPECT_EQ(ReadFileBytes(InFolder("anna.lvr.bak")).size(), 12u);
}
