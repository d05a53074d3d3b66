// Leaving an unfinished answer in the window, each way a student leaves it (another
// exercise in the browser, a dropped file, File > Exit, a restored state): Cancel stays,
// No keeps the answer as an exercise state and the status bar says so, Yes evaluates.
#include <QFile>
#include <functional>

#include "app/TesmaraApp.h"
#include "gui/SummaryWindow.h"
#include "notation/Measure.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "progress/ProgressReport.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

const QStringList kOther = {"2 Melodic Dictation", "1 Treble Clef",
                            "02 G Major, Leaps in the Tonic Triad"};
const char* kEvaluateQuestion = "Do you wish to evaluate this exercise?";

class LeaveAnswerWindow : public CWindowTest {
  public:
    // The ways of leaving the open exercise toward "02 G Major".
    void LeaveByBrowser() { OpenFromBrowser(kOther); }
    void LeaveByDrop() {
        Drop(Library(
            "2 Melodic Dictation/1 Treble Clef.lvq/02 G Major, Leaps in the Tonic Triad.lvq"));
    }
    void LeaveByExit() {
        Frame().RunCommand(ID_APP_EXIT);
        QApplication::processEvents();
    }
    size_t Records() { return m_App->App().m_pProgressReport->m_Records.size(); }
    int AnswerNotes() {
        int n = 0;
        for (int m = 0; m < Doc().m_pAnswer->GetMeasureCount(); ++m)
            n += static_cast<int>(
                Doc().m_pAnswer->GetMeasure(m)->GetStaff(0)->GetLayer(0)->GetCount());
        return n;
    }
};

TEST_F(LeaveAnswerWindow, EachWayOfLeavingAsksWithCancelAndNoKeepsTheAnswer) {
    struct Way {
        const char* name;
        std::function<void(LeaveAnswerWindow&)> leave;
        bool exits;
    };
    const Way ways[] = {
        {"browser", [](LeaveAnswerWindow& t) { t.LeaveByBrowser(); }, false},
        {"drop", [](LeaveAnswerWindow& t) { t.LeaveByDrop(); }, false},
        {"exit", [](LeaveAnswerWindow& t) { t.LeaveByExit(); }, true},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Start();
        OpenFromBrowser(kStepwisePath);
        Type("UU5DD5");
        const int notes = AnswerNotes();

        // Cancel (the Escape key): nothing happens.
        m_Prompts.m_Texts.clear();
        m_Prompts.m_Answers = {EPromptAnswer::Cancel};
        way.leave(*this);
        EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{kEvaluateQuestion});
        EXPECT_TRUE(Frame().isVisible());
        EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
        EXPECT_EQ(AnswerNotes(), notes);
        EXPECT_TRUE(StateFiles().isEmpty());
        EXPECT_TRUE(Frame().Actions().Action(ID_EVALUATE)->isEnabled());

        // No: the answer waits in a state file, and the status bar says so.
        m_Prompts.m_Texts.clear();
        m_Prompts.m_Answers = {EPromptAnswer::No};
        way.leave(*this);
        EXPECT_EQ(m_Prompts.m_Texts, std::vector<std::string>{kEvaluateQuestion});
        const QStringList states = StateFiles();
        ASSERT_EQ(states.size(), 1);
        EXPECT_TRUE(states[0].startsWith("01 C Major, Stepwise ")) << states[0].toStdString();
        EXPECT_EQ(Records(), 0u);
        if (way.exits) {
            EXPECT_FALSE(Frame().isVisible());
        } else {
            EXPECT_EQ(Frame().windowTitle(),
                      "02 G Major, Leaps in the Tonic Triad - Lorvane Dictation");
            EXPECT_TRUE(StatusText().contains(states[0].chopped(4))) << StatusText().toStdString();
            EXPECT_TRUE(Frame().Actions().Action(ID_RESTORE_STATE)->isEnabled());
        }
        m_App.reset();
        QFile::remove(QDir(UserFolder()).filePath(states[0]));
    }
}

TEST_F(LeaveAnswerWindow, YesEvaluatesAndStays) {
    Start();
    OpenFromBrowser(kStepwisePath);
    Type("UU5DD5");
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    LeaveByBrowser();
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
    EXPECT_TRUE(Doc().m_bEvaluated);
    ASSERT_NE(Frame().Summary(), nullptr);
    EXPECT_EQ(Records(), 1u);
    EXPECT_TRUE(StateFiles().isEmpty());
    // Evaluated: leaving asks nothing more.
    m_Prompts.m_Texts.clear();
    LeaveByDrop();
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
    EXPECT_EQ(Frame().windowTitle(), "02 G Major, Leaps in the Tonic Triad - Lorvane Dictation");
}

TEST_F(LeaveAnswerWindow, RestoringOverAnUnfinishedAnswerKeepsBothWorks) {
    Start();
    OpenFromBrowser(kStepwisePath);
    Type("UU5DD5");
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    Frame().RunCommand(ID_SAVE_STATE);
    const QStringList saved = StateFiles();
    ASSERT_EQ(saved.size(), 1);

    OpenFromBrowser(kOther);
    Type("5");
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    Frame().RunCommand(ID_RESTORE_STATE);
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
    const QStringList states = StateFiles();
    ASSERT_EQ(states.size(), 2);
    EXPECT_TRUE(states.contains(saved[0]));  // kept until the restored answer is evaluated
    const QString other = states[0] == saved[0] ? states[1] : states[0];
    EXPECT_TRUE(other.startsWith("02 G Major")) << other.toStdString();
    EXPECT_TRUE(StatusText().contains(other.chopped(4))) << StatusText().toStdString();

    // Evaluating the restored answer takes its state off the list.
    Frame().RunCommand(ID_EVALUATE);
    EXPECT_EQ(StateFiles(), QStringList{other});
}

}  // namespace
