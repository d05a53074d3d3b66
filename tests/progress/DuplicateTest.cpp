// Adding results: the question about a score for an exercise done before.
#include <gtest/gtest.h>

#include <ctime>

#include "notation/Prompts.h"
#include "progress/ProgressReport.h"

namespace {
// Seeds a report with two results for one exercise and one for another, then adds more through
// AddResult and checks when it asks about replacing, what it says and what the list holds
// afterwards. The answers are scripted through m_Prompts, which also records the text and caption
// of the questions. Paths gives the exercises in list order, so a test can see which record went
// and where the new one landed.
class Duplicate : public ::testing::Test {
  protected:
    Duplicate() {
        m_Report.AppendRecord(std::make_unique<CProgressNode>("/ex/A.lvq", 87.5, 100, "pitch"));
        m_Report.AppendRecord(std::make_unique<CProgressNode>("/ex/b.lvq", 60, 200, "rhythm"));
        m_Report.AppendRecord(std::make_unique<CProgressNode>("/ex/A.lvq", 10, 300, "all"));
    }
    std::vector<std::string> Paths() const {
        std::vector<std::string> out;
        for (const auto& r : m_Report.m_Records) out.push_back(r->m_Exercise);
        return out;
    }

    CScriptedPrompts m_Prompts;
    // Takes the address of m_Prompts, so it must be declared after it; m_Report comes last and is
    // destroyed first, while both still exist.
    CPromptsScope m_Scope{&m_Prompts};
    CProgressReport m_Report;
};
}  // namespace

TEST_F(Duplicate, YesReplacesOnlyTheFirstMatchingRecord) {
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    const std::time_t before = std::time(nullptr);
    m_Report.AddResult("/ex/A.lvq", 95.125, "pitch, rhythm");
    const std::time_t after = std::time(nullptr);

    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0],
              "You have already done this exercise with a score of 87.50.\n"
              "Replace the existing score?");
    EXPECT_EQ(m_Prompts.m_Captions, std::vector<std::string>{"Duplicate Score"});
    // The 87.5 record at index 0 is gone, the others move up and the new one goes to the end; the
    // score of 10 at index 1 shows that the later match stayed.
    EXPECT_EQ(Paths(), (std::vector<std::string>{"/ex/b.lvq", "/ex/A.lvq", "/ex/A.lvq"}));
    EXPECT_EQ(m_Report.m_Records[1]->m_dScore, 10);
    const CProgressNode& added = *m_Report.m_Records[2];
    EXPECT_EQ(added.m_dScore, 95.125);
    EXPECT_EQ(added.m_Options, "pitch, rhythm");
    EXPECT_GE(added.m_Time, before);
    EXPECT_LE(added.m_Time, after);
}

TEST_F(Duplicate, NoKeepsTheOldRecordAndAddsTheNewOne) {
    m_Prompts.m_Answers = {EPromptAnswer::No};
    m_Report.AddResult("/ex/b.lvq", 70, "");
    ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(m_Prompts.m_Texts[0],
              "You have already done this exercise with a score of 60.00.\n"
              "Replace the existing score?");
    EXPECT_EQ(Paths(),
              (std::vector<std::string>{"/ex/A.lvq", "/ex/b.lvq", "/ex/A.lvq", "/ex/b.lvq"}));
}

TEST_F(Duplicate, OnlyAnExactPathIsADuplicate) {
    // These differ from the stored paths and from each other, if only by case or a final space, so
    // four records join the three unasked.
    for (const char* path : {"/ex/a.lvq", "/ex/A.lvq ", "", "/ex/B.lvq"})
        m_Report.AddResult(path, 1, "");
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
    EXPECT_EQ(m_Report.m_Records.size(), 7u);
}

TEST_F(Duplicate, ScoreIsShownWithTwoDecimalsRoundedAsPrintfDoes) {
    // Rounding works on the stored binary value: 1.005 is held slightly below that and shows as
    // 1.00, 12.345 slightly above and shows as 12.35.
    struct Case {
        double score;
        const char* shown;
    } cases[] = {{0, "0.00"},       {100, "100.00"}, {66.666666, "66.67"},
                 {12.345, "12.35"}, {1.005, "1.00"}, {-3.5, "-3.50"}};
    for (const Case& c : cases) {
        CProgressReport report;
        report.AppendRecord(std::make_unique<CProgressNode>("x", c.score, 0, ""));
        m_Prompts.m_Texts.clear();
        report.AddResult("x", 0, "");
        ASSERT_EQ(m_Prompts.m_Texts.size(), 1u);
        EXPECT_EQ(m_Prompts.m_Texts[0], std::string("You have already done this exercise with a "
                                                    "score of ") +
                                            c.shown + ".\nReplace the existing score?")
            << c.score;
    }
}
