// The progress report's last save when the program ends: results that could be neither saved
// nor kept beside the report are dropped only when the student says so; kept ones are
// mentioned once; with nothing at stake nothing is asked.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/TesmaraApp.h"
#include "notation/Prompts.h"
#include "progress/ProgressReport.h"

namespace fs = std::filesystem;

namespace {
// Scripted answers, and something done when each question is asked (the disk made free).
class CExitPrompts : public CScriptedPrompts {
  public:
    EPromptAnswer YesNoCancel(const std::string& text, EPromptIcon icon) override {
        if (m_OnQuestion) m_OnQuestion();
        return CScriptedPrompts::YesNoCancel(text, icon);
    }
    std::function<void()> m_OnQuestion;
};

class ReportAtExit : public ::testing::Test {
  protected:
    // The report of a folder that is gone, with one evaluation that could not be saved: the
    // side file cannot be written either.
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "lorvane-exit-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        m_Folder = m_Dir + "/gone";
        m_App.m_pProgressReport = std::make_unique<CProgressReport>();
        Report().m_FilePath = m_Folder + "/anna.lvr";
        Report().AddResult("/lib/a.lvq", 90, "pitch");
        m_Prompts.m_Texts.clear();
    }
    void TearDown() override {
        m_App.m_pProgressReport.reset();
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    CProgressReport& Report() { return *m_App.m_pProgressReport; }

    std::string m_Dir;
    std::string m_Folder;
    CExitPrompts m_Prompts;
    CPromptsScope m_Scope{&m_Prompts};
    CTesmaraApp m_App;
};
}  // namespace

TEST_F(ReportAtExit, CancelGoesBackAndNoClosesWithoutTheResults) {
    const std::string failed =
        "I was unable to save your progress report " + m_Folder +
        "/anna.lvr (No such file or directory).\nNo report file has been left there.\nYour new "
        "results could not be kept beside it either (No such file or directory).";
    // Cancel: the program goes on, the result still waiting.
    m_Prompts.m_Answers = {EPromptAnswer::Cancel};
    EXPECT_FALSE(m_App.SaveReportBeforeExit());
    EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{failed + "\n" + kReportRetryAtExit});
    EXPECT_TRUE(Report().HasUnsavedChanges());

    // No: the program may end; the result is dropped, and the report's end says nothing more.
    m_Prompts.m_Texts.clear();
    m_Prompts.m_Answers = {EPromptAnswer::No};
    EXPECT_TRUE(m_App.SaveReportBeforeExit());
    EXPECT_FALSE(Report().HasUnsavedChanges());
    EXPECT_TRUE(Report().m_Records.empty());
    m_App.m_pProgressReport.reset();
    EXPECT_EQ(m_Prompts.m_Texts.size(), 1u);
}

TEST_F(ReportAtExit, YesTriesAgainAndASuccessEndsWithoutAWord) {
    // The folder comes back while the question is asked: the second try saves.
    m_Prompts.m_OnQuestion = [&] { fs::create_directory(m_Folder); };
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    EXPECT_TRUE(m_App.SaveReportBeforeExit());
    EXPECT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_FALSE(Report().HasUnsavedChanges());
    EXPECT_TRUE(fs::exists(m_Folder + "/anna.lvr"));
    ASSERT_EQ(Report().m_Records.size(), 1u);
    // Nothing at stake any more: nothing asked.
    m_Prompts.m_Texts.clear();
    EXPECT_TRUE(m_App.SaveReportBeforeExit());
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
}

TEST_F(ReportAtExit, ResultsKeptBesideTheReportAreMentionedAndTheProgramEnds) {
    fs::create_directory(m_Folder);
    // A folder entry in the report's place: the report cannot be replaced, the side file can.
    fs::create_directory(m_Folder + "/anna.lvr");
    EXPECT_TRUE(m_App.SaveReportBeforeExit());
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_NE(m_Prompts.m_Texts[0].find("anna.lvr.unsaved-"), std::string::npos)
        << m_Prompts.m_Texts[0];
    EXPECT_FALSE(Report().HasUnsavedChanges());
    EXPECT_TRUE(Report().HasKeptRecords());
}
