// Files the window opens besides its own exercises, and files it cannot use: MusicXML
// scores become new exercises (from File > Open, the command line and a drop), their
// warnings listed once; a refused score, a damaged exercise and an exercise without
// measures are reported with the file's name and the reason, and what was open stays.
#include <QFile>
#include <QListWidget>

#include "app/TesmaraApp.h"
#include "evaluate/ExerciseFile.h"
#include "gui/ImportWarningsDialog.h"
#include "notation/Measure.h"
#include "progress/ProgressReport.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

const char* kMelodyTitle = "01 C Major, Stepwise - Lorvane Dictation";

class OpenScoreWindow : public CWindowTest {
  protected:
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(m_Dir.path()).filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    std::vector<std::string> TakeTexts() {
        std::vector<std::string> t = std::move(m_Prompts.m_Texts);
        m_Prompts.m_Texts.clear();
        return t;
    }
};

TEST_F(OpenScoreWindow, AScoreWithWarningsOpensAsANewExerciseAndListsThemOnce) {
    Start();
    OpenFromBrowser(kStepwisePath);
    Type("UU5");  // a changed answer: the student is asked first
    m_Prompts.m_Answers = {EPromptAnswer::No};
    ASSERT_TRUE(Frame().OpenDocumentFile(TestData("musicxml/repeats-grace.musicxml")));
    EXPECT_EQ(Frame().windowTitle(), "repeats-grace - Lorvane Dictation");
    EXPECT_GT(Doc().m_pAnswer->GetMeasureCount(), 0);
    EXPECT_FALSE(Doc().IsModified());
    CImportWarningsDlg* list = Frame().ImportWarnings();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(list->Lines(),
              (QStringList{"measure 1: the repeat is drawn but played once",
                           "measure 2: the ending (volta bracket) is read as plain measures",
                           "measure 2: grace notes are left out",
                           "measure 2: the repeat is drawn but played once"}));
    // No message box besides the question: the warnings are in the list only.
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{"Do you wish to evaluate this exercise?"});
    // Long lines wrap inside the list: nothing runs out of sight.
    EXPECT_TRUE(list->findChild<QListWidget*>()->wordWrap());
    EXPECT_EQ(list->findChild<QListWidget*>()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    list->close();
    QApplication::processEvents();
    EXPECT_EQ(Frame().ImportWarnings(), nullptr);
    // The student writes and evaluates it as any exercise.
    Type("5");
    Frame().RunCommand(ID_EVALUATE);
    EXPECT_TRUE(Doc().m_bEvaluated);
}

TEST_F(OpenScoreWindow, ScoresOpenFromTheCommandLineAndByDropping) {
    Start(TestData("musicxml/chorale.musicxml"));
    EXPECT_EQ(Frame().windowTitle(), "chorale - Lorvane Dictation");
    EXPECT_TRUE(TakeTexts().empty());
    EXPECT_EQ(Frame().ImportWarnings(), nullptr);  // nothing was changed
    Drop(TestData("musicxml/clefs.mxl"));
    EXPECT_EQ(Frame().windowTitle(), "clefs - Lorvane Dictation");
    EXPECT_EQ(Doc().m_pExercise->GetMeasure(0)->GetSize(), 2);
}

TEST_F(OpenScoreWindow, FilesThatCannotBeUsedAreReportedAndTheOpenExerciseStays) {
    const QString zeros = WriteFile("z.lvq", QByteArray(124, '\0'));
    const QString melody =
        Library("2 Melodic Dictation/1 Treble Clef.lvq/01 C Major, Stepwise.lvq");
    QFile original(melody);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    const QString cut = WriteFile("cut.lvq", original.read(60));
    std::string error, reason;
    CMusicDoc scratch;
    CEvaluator options;
    ASSERT_FALSE(ReadExerciseFile(cut.toStdString(), scratch, options, &error, &reason));
    ASSERT_FALSE(reason.empty());

    struct Case {
        QString file;
        std::string text;
    };
    const Case cases[] = {
        {TestData("musicxml/three-voices.musicxml"),
         TestData("musicxml/three-voices.musicxml").toStdString() +
             ":108:8: measure 1: staff 1 has a third voice (voice 3); the program's staffs "
             "hold two layers"},
        {cut, "Unexpected file format.\n" + cut.toStdString() + ": " + reason},
        {zeros, "This exercise has no measures.\n" + zeros.toStdString()},
    };
    Start();
    OpenFromBrowser(kStepwisePath);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        TakeTexts();
        EXPECT_FALSE(Frame().OpenDocumentFile(c.file));
        EXPECT_EQ(TakeTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(Frame().windowTitle(), kMelodyTitle);
        Drop(c.file);
        EXPECT_EQ(TakeTexts(), std::vector<std::string>{c.text});
        EXPECT_EQ(Frame().windowTitle(), kMelodyTitle);
        EXPECT_TRUE(Frame().Actions().Action(ID_ADD_NOTE)->isEnabled());
    }
    // Nothing was recorded for the empty exercise.
    EXPECT_TRUE(m_App->App().m_pProgressReport->m_Records.empty());
}

TEST_F(OpenScoreWindow, FileOpenScoreOpensAScoreAndTheAnalysisStepCanBeLeftOut) {
    Start();
    QStringList answers;
    QStringList titles;
    Frame().m_ChooseFile = [&](const QString& title, const QString&) {
        titles << title;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    };
    // File > Open Score... asks for a score alone.
    answers = {TestData("musicxml/chorale.musicxml")};
    Frame().RunCommand(ID_OPEN_SCORE);
    EXPECT_EQ(Frame().windowTitle(), "chorale - Lorvane Dictation");
    EXPECT_EQ(titles, QStringList{"Open Score"});
    // Cancel at the analysis opens the score without one.
    titles.clear();
    answers = {TestData("musicxml/clefs.mxl"), QString()};
    Frame().RunCommand(ID_OPEN_SCORE_ANALYSIS);
    EXPECT_EQ(titles.size(), 2);
    EXPECT_EQ(Frame().windowTitle(), "clefs - Lorvane Dictation");
    // Cancel at the score opens nothing.
    answers.clear();
    Frame().RunCommand(ID_OPEN_SCORE_ANALYSIS);
    EXPECT_EQ(Frame().windowTitle(), "clefs - Lorvane Dictation");
}

}  // namespace
