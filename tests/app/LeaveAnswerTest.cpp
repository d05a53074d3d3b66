// Leaving an unfinished answer never loses it: the question before closing has Yes, No and
// Cancel, No keeps the answer as an exercise state; a restored state stays until its answer
// is evaluated or saved again, and each work is listed once.
#include <filesystem>
#include <regex>

#include "evaluate/ExerciseFile.h"
#include "notation/FileIO.h"
#include "progress/ProgressReport.h"
#include "tests/app/DocTestSupport.h"

namespace fs = std::filesystem;

namespace {

// A window that also remembers the status bar's texts.
class CStatusHost : public CTestHost {
  public:
    // Texts pile up in order across a whole test, so a test clears the list just before the step
    // whose messages it counts.
    void SetStatusText(const std::string& text) override { m_Status.push_back(text); }
    std::vector<std::string> m_Status;
};

// The fixture swaps in a recording window and a progress report, so each way of leaving can be
// judged by three traces: state files in the user folder, records in the report and status texts.
class LeaveAnswer : public CDocTest {
  public:
    LeaveAnswer() {
        m_pDoc->m_pHost = &m_StatusHost;
        // Records() reads through this pointer without a check, so the report has to exist before
        // a test evaluates or counts anything.
        m_App.m_pProgressReport = std::make_unique<CProgressReport>();
        m_App.m_pProgressReport->AttachFile(m_strFolder + "/user/student.lvr");
    }
    std::string Folder() const { return m_App.m_strUserFolder; }
    // Bare file names, sorted because a directory iterator gives no fixed order and the tests
    // index the result. The folder must exist, or the iterator throws.
    std::vector<std::string> StateFiles() {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(Folder()))
            if (e.path().extension() == ".lvz") out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    // The answer a state file holds, as a dump.
    std::string SavedAnswer(const std::string& name, std::string* exercise = nullptr) {
        std::string path;
        CMusicDoc saved;
        // A failed read gives a text that matches no dump, so the comparison in the test fails
        // with a readable difference. `exercise` is then left untouched.
        if (!ReadStateFile(Folder() + "/" + name, path, saved, nullptr)) return "unreadable";
        if (exercise) *exercise = path;
        return ModelDump(saved);
    }
    size_t Records() { return m_App.m_pProgressReport->m_Records.size(); }
    // Restores the state listed at `choice` (the chooser shows when there are several).
    bool Restore(size_t choice = 0) {
        // One Yes is queued for the restore question. The choice below counts only when the
        // chooser opens, so with a single state it goes unused.
        m_Prompts.m_Answers = {EPromptAnswer::Yes};
        m_Dialogs.m_StateChoices = {choice};
        return Run(ID_RESTORE_STATE);
    }

    CStatusHost m_StatusHost;
};

TEST_F(LeaveAnswer, TheQuestionHasYesNoAndCancel) {
    // `leaves` is the result of SaveModified(): true lets the caller go on and close, false keeps
    // the document open. `records` and `states` are totals after the question, so each row must
    // start with none of either.
    struct Case {
        const char* name;
        EPromptAnswer answer;
        bool leaves;
        size_t records;
        size_t states;
    };
    const Case cases[] = {
        {"Yes evaluates and stays", EPromptAnswer::Yes, false, 1, 0},
        {"No keeps the answer in a state and leaves", EPromptAnswer::No, true, 0, 1},
        {"Cancel (Escape) stays as it was", EPromptAnswer::Cancel, false, 0, 0},
    };
    const std::string path = Compile(kTwoMeasureMelody, "Melody");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row reopens the exercise for a fresh answer, since the Yes row leaves an evaluated
        // one behind. Opening directly asks nothing, so the prompt list still holds only what
        // SaveModified() asks.
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        Enter({{4, 0}, {4, -1}});
        // Dumped before the question, so that both the untouched answer after Cancel and the saved
        // one after No are compared with what the student had entered.
        const std::string answer = ModelDump(Answer());
        m_Prompts.m_Texts.clear();
        m_StatusHost.m_Status.clear();
        m_Prompts.m_Answers = {c.answer};
        EXPECT_EQ(Doc().SaveModified(), c.leaves);
        EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{kEvaluateQuestion});
        EXPECT_EQ(Records(), c.records);
        const std::vector<std::string> states = StateFiles();
        ASSERT_EQ(states.size(), c.states);
        if (c.answer == EPromptAnswer::Cancel) {
            EXPECT_FALSE(Doc().m_bEvaluated);
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_EQ(ModelDump(Answer()), answer);
            EXPECT_TRUE(Enabled(ID_ADD_NOTE));
        }
        // A name such as "Melody 031504 101523AM.lvz" fits: the title, six digits, six digits with
        // AM or PM, then the extension.
        if (c.answer == EPromptAnswer::No) {
            // The same folder and name form as "Save Exercise State", the same contents.
            EXPECT_TRUE(
                std::regex_match(states[0], std::regex(R"(Melody \d{6} \d{6}(AM|PM)\.lvz)")))
                << states[0];
            std::string exercise;
            EXPECT_EQ(DumpDiff(answer, SavedAnswer(states[0], &exercise)), "");
            EXPECT_EQ(exercise, path);
            EXPECT_TRUE(m_App.m_bStateFilesExist);
            ASSERT_EQ(m_StatusHost.m_Status.size(), 1u);
            // The status text names the state without its extension: cutting the last 4 characters
            // turns "Melody 031504 101523AM.lvz" into "Melody 031504 101523AM".
            EXPECT_NE(m_StatusHost.m_Status[0].find(states[0].substr(0, states[0].size() - 4)),
                      std::string::npos)
                << m_StatusHost.m_Status[0];
            // Searching backwards from position 0 can match only at the very start, so a result of
            // 0 means the text begins with this sentence.
            EXPECT_EQ(m_StatusHost.m_Status[0].rfind("Your unfinished answer was saved", 0), 0u);
            // Removed because the Cancel row, which comes next, expects an empty folder.
            fs::remove(Folder() + "/" + states[0]);
        } else {
            EXPECT_TRUE(m_StatusHost.m_Status.empty());
        }
        // Drops the record made by the Yes row; otherwise the later rows would count 1 where they
        // expect 0.
        m_App.m_pProgressReport->m_Records.clear();
    }
}

TEST_F(LeaveAnswer, AStateThatCannotBeWrittenKeepsTheAnswerOpen) {
    const std::string path = Compile(kTwoMeasureMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    Enter({{4, 0}});
    // "plain" is an ordinary file, so no folder can be made beneath it and saving the state has to
    // fail. The temporary stream closes at the end of this statement, before the path is used.
    std::ofstream(m_strFolder + "/plain") << "x";
    m_App.m_strUserFolder = m_strFolder + "/plain/user";
    m_Prompts.m_Answers = {EPromptAnswer::No};
    EXPECT_FALSE(Doc().SaveModified());
    EXPECT_EQ(TakeTexts(),
              (std::vector<std::string>{kEvaluateQuestion, "Failed to save document."}));
    EXPECT_TRUE(m_StatusHost.m_Status.empty());
    EXPECT_TRUE(Enabled(ID_EVALUATE));
}

// The answer stays tied to the state written on the first No, even though the open that followed
// failed. That tie is what lets the second No replace the file instead of adding another, and lets
// evaluation delete it.
TEST_F(LeaveAnswer, NoThenAFileThatCannotBeOpenedLeavesTheAnswerToWorkOn) {
    const std::string path = Compile(kTwoMeasureMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    Enter({{4, 0}});
    const std::string damaged = m_strFolder + "/damaged.lvq";
    std::ofstream(damaged, std::ios::binary) << "not an exercise";
    // The window asks before it opens; the open then fails.
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Doc().SaveModified());
    EXPECT_FALSE(Doc().OnOpenDocument(damaged));
    ASSERT_EQ(StateFiles().size(), 1u);
    EXPECT_EQ(Doc().GetPathName(), path);
    EXPECT_TRUE(Enabled(ID_ADD_NOTE));
    Enter({{4, -1}});
    // Leaving again replaces the state; evaluating deletes it.
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Doc().SaveModified());
    const std::vector<std::string> states = StateFiles();
    ASSERT_EQ(states.size(), 1u);
    // The state must hold both notes, the one entered before the failed open and the one entered
    // after it.
    EXPECT_EQ(DumpDiff(ModelDump(Answer()), SavedAnswer(states[0])), "");
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_TRUE(StateFiles().empty());
    EXPECT_FALSE(m_App.m_bStateFilesExist);
    EXPECT_EQ(Records(), 1u);
}

// Restoring replaces the open answer, so that answer is first written to a state of its own. The
// chosen state must survive this, and nothing may be graded.
TEST_F(LeaveAnswer, RestoringOverAnUnfinishedAnswerKeepsItAsAState) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(melody));
    Enter({{4, 0}});
    const std::string melodyAnswer = ModelDump(Answer());
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    const std::string saved = StateFiles().at(0);

    Open(kThreeMeasures, "Other");
    Enter({{2, -4}});
    const std::string otherAnswer = ModelDump(Answer());
    m_StatusHost.m_Status.clear();
    ASSERT_TRUE(Restore());
    // The restore question only, no chooser (one state when it was asked for).
    EXPECT_EQ(TakeTexts().size(), 1u);
    EXPECT_TRUE(m_Dialogs.m_StateLists.empty());
    EXPECT_EQ(Doc().GetTitle(), "Melody");
    EXPECT_EQ(DumpDiff(melodyAnswer, ModelDump(Answer())), "");
    const std::vector<std::string> states = StateFiles();
    ASSERT_EQ(states.size(), 2u);
    // "Melody" sorts before "Other", so index 0 is the state saved first and index 1 the one
    // written during the restore.
    EXPECT_EQ(states[0], saved);
    EXPECT_EQ(states[1].rfind("Other ", 0), 0u);
    EXPECT_EQ(DumpDiff(otherAnswer, SavedAnswer(states[1])), "");
    ASSERT_EQ(m_StatusHost.m_Status.size(), 1u);
    EXPECT_NE(m_StatusHost.m_Status[0].find("Other "), std::string::npos);
    EXPECT_EQ(Records(), 0u);
}

// One piece of work goes through repeated saving, restoring and leaving. After each round exactly
// one state may remain, holding the newest answer.
TEST_F(LeaveAnswer, ARestoredStateStaysUntilItsAnswerIsEvaluatedOrSavedAgain) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(melody));
    Enter({{4, 0}});
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    const std::string first = StateFiles().at(0);

    // Restored: the file stays (a crash or quitting now loses nothing).
    ASSERT_TRUE(Restore());
    EXPECT_EQ(StateFiles(), std::vector<std::string>{first});
    EXPECT_TRUE(m_App.m_bStateFilesExist);

    // Saved again: the new state replaces it; the list holds the work once.
    Enter({{4, -1}});
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    ASSERT_TRUE(Run(ID_SAVE_STATE));
    std::vector<std::string> states = StateFiles();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(DumpDiff(ModelDump(Answer()), SavedAnswer(states[0])), "");

    // Restored, changed and left with No: replaced again, still once.
    ASSERT_TRUE(Restore());
    Enter({{4, -2}});
    const std::string third = ModelDump(Answer());
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Doc().SaveModified());
    states = StateFiles();
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(DumpDiff(third, SavedAnswer(states[0])), "");

    // Restoring the very state the open answer came from brings back the newest answer.
    ASSERT_TRUE(Restore());
    Enter({{4, -3}});
    const std::string fourth = ModelDump(Answer());
    // The open answer is kept before the restore, which replaces the very file being restored. The
    // result must therefore be the fourth answer, not the third that the file held when the
    // command began.
    ASSERT_TRUE(Restore());
    EXPECT_EQ(DumpDiff(fourth, ModelDump(Answer())), "");
    ASSERT_EQ(StateFiles().size(), 1u);

    // Evaluated: graded, and the state is gone.
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_TRUE(StateFiles().empty());
    EXPECT_FALSE(m_App.m_bStateFilesExist);
    EXPECT_EQ(Records(), 1u);
    // The record names the exercise itself, not the state file through which the answer came back.
    EXPECT_EQ(m_App.m_pProgressReport->m_Records[0]->m_Exercise, melody);
}

// State names carry the time only to the second, so quick saves of one exercise can want the same
// name. Each pass opens the exercise afresh, which makes it separate work that must not replace
// the one before.
TEST_F(LeaveAnswer, TwoSavesWithinOneSecondKeepBothWorks) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    std::vector<std::string> answers;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(Doc().OnOpenDocument(melody));
        // The second number runs 0, -1, -2, so the three answers differ and a lost or overwritten
        // one shows up.
        Enter({{4, -i}});
        answers.push_back(ModelDump(Answer()));
        m_Prompts.m_Answers = {EPromptAnswer::No};
        ASSERT_TRUE(Doc().SaveModified());
    }
    const std::vector<std::string> states = StateFiles();
    ASSERT_EQ(states.size(), 3u);
    std::vector<std::string> saved;
    for (const std::string& s : states) saved.push_back(SavedAnswer(s));
    // Files are listed by name, which need not follow the order of saving, so both lists are
    // sorted and compared by content alone.
    std::sort(saved.begin(), saved.end());
    std::sort(answers.begin(), answers.end());
    EXPECT_EQ(saved, answers);
}

TEST_F(LeaveAnswer, AStateOpenedFromElsewhereIsNeverDeleted) {
    const std::string melody = Compile(kTwoMeasureMelody, "Melody");
    ASSERT_TRUE(Doc().OnOpenDocument(melody));
    Enter({{4, 0}});
    const std::string outside = m_strFolder + "/handed-in.lvz";
    // Written directly instead of through the save command, so the file stands for a state that
    // came from outside the user folder. Evaluating its answer must leave it in place, unlike a
    // state kept there.
    ASSERT_TRUE(WriteFileAtomic(outside, WriteStateBytes(melody, Answer()), nullptr));
    ASSERT_TRUE(Doc().OnOpenDocument(outside));
    ASSERT_TRUE(Run(ID_EVALUATE));
    EXPECT_TRUE(fs::exists(outside));
}
}  // namespace
