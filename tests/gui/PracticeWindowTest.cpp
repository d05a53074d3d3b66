// Practice exercises in the window: File › New Practice Exercise... makes and opens one in
// the Practice folder of the user's data folder, the browser shows it, Ctrl+Shift+N makes
// the next with the same settings and a new seed, and an evaluation records it in the
// progress report like any exercise.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "app/PracticeExercises.h"
#include "app/TesmaraApp.h"
#include "gui/PracticePage.h"
#include "gui/ProgressReportDialog.h"
#include "gui/SettingsCommands.h"
#include "notation/MusicDoc.h"
#include "progress/ProgressReport.h"
#include "progress/ReportTexts.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class PracticeWindowTest : public CWindowTest {
  protected:
    bool MenuEnabled(int id) {
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu()) emit menu->aboutToShow();
        return Frame().Actions().Action(id)->isEnabled();
    }
};

}  // namespace

TEST_F(PracticeWindowTest, ANewExerciseOpensAndTheNextFollowsWithANewSeed) {
    Start();
    EXPECT_TRUE(MenuEnabled(ID_NEW_PRACTICE));
    EXPECT_FALSE(MenuEnabled(ID_NEXT_PRACTICE));
    // The dialog offers a random seed; the student writes his own.
    uint64_t offered = 0;
    Frame().Practice().m_AskSettings = [&offered](CGenerateSettings& s) {
        offered = s.seed;
        s.kind = EExerciseKind::Melody;
        s.level = 3;
        s.key = "G";
        s.seed = 42;
        return true;
    };
    Frame().RunCommand(ID_NEW_PRACTICE);
    QApplication::processEvents();
    const QString folder = QDir(UserFolder()).filePath("Practice");
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath("Melody, level 3, G major (1).lvq")));
    EXPECT_EQ(Frame().windowTitle(), "Melody, level 3, G major (1) - Lorvane Dictation");
    EXPECT_EQ(Doc().m_pAnswer->GetMeasureCount(), 8);
    QTreeWidgetItem* practice = Item({"Practice"});
    ASSERT_NE(practice, nullptr);
    ASSERT_EQ(practice->childCount(), 1);
    EXPECT_EQ(practice->child(0)->text(0), "Melody, level 3, G major (1)");
    EXPECT_TRUE(MenuEnabled(ID_NEXT_PRACTICE));

    // From the menu: the next exercise, same settings, the seed after 42.
    Frame().RunCommand(ID_NEXT_PRACTICE);
    QApplication::processEvents();
    EXPECT_EQ(Frame().windowTitle(), "Melody, level 3, G major (2) - Lorvane Dictation");
    practice = Item({"Practice"});
    ASSERT_NE(practice, nullptr);
    EXPECT_EQ(practice->childCount(), 2);

    // The dialog opens again on the last settings with a new seed.
    Frame().RunCommand(ID_NEW_PRACTICE);
    QApplication::processEvents();
    EXPECT_EQ(offered, CPracticeSession::NextSeed(CPracticeSession::NextSeed(42)));

    // Seed 42 again is the first exercise again, not a third file.
    EXPECT_EQ(Frame().windowTitle(), "Melody, level 3, G major (1) - Lorvane Dictation");
    EXPECT_EQ(Item({"Practice"})->childCount(), 2);

    // Answered and evaluated, it is recorded like any exercise, under its own path.
    Type("5");
    QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    const CProgressReport& report = *m_App->App().m_pProgressReport;
    ASSERT_EQ(report.m_Records.size(), 1u);
    // The practice history keeps it too; at another level than the student's it moves nothing.
    ASSERT_NE(Frame().Summary(), nullptr);
    auto* coach = Frame().Summary()->findChild<QLabel*>("coachLine");
    ASSERT_NE(coach, nullptr);
    EXPECT_EQ(coach->text(), "Placement in melodies: this exercise does not count.");
    EXPECT_NE(report.m_Records[0]->m_Exercise.find("/Practice/Melody, level 3, G major (1)"),
              std::string::npos)
        << report.m_Records[0]->m_Exercise;
    // The report's list names it below the practice folder.
    EXPECT_EQ(ReportColumnText(*report.m_Records[0], kColName, report.m_DefaultPath,
                               report.m_PracticePath),
              "Melody, level 3, G major (1).lvq");
}

TEST_F(PracticeWindowTest, ACancelledDialogMakesNothing) {
    Start();
    Frame().Practice().m_AskSettings = [](CGenerateSettings&) { return false; };
    Frame().RunCommand(ID_NEW_PRACTICE);
    QApplication::processEvents();
    EXPECT_FALSE(QDir(QDir(UserFolder()).filePath("Practice")).exists());
    EXPECT_EQ(Item({"Practice"}), nullptr);
    EXPECT_FALSE(MenuEnabled(ID_NEXT_PRACTICE));
}

TEST_F(PracticeWindowTest, TheBrowserFollowsTheOpenExercise) {
    Start();
    auto selected = [this]() -> QString {
        const QList<QTreeWidgetItem*> items = Frame().Browser()->selectedItems();
        return items.isEmpty() ? QString() : items.front()->text(0);
    };
    OpenFromBrowser(kStepwisePath);
    EXPECT_EQ(selected(), "01 C Major, Stepwise");
    // Scrolled down in this one, the next exercise is still seen from its start.
    QScrollBar* down = View().verticalScrollBar();
    ASSERT_GT(down->maximum(), 0);
    down->setValue(down->maximum());
    // A new practice exercise is the one shown, not the library's.
    Frame().Practice().m_AskSettings = [](CGenerateSettings& s) {
        s.kind = EExerciseKind::Melody;
        s.level = 1;
        s.seed = 5;
        return true;
    };
    Frame().RunCommand(ID_NEW_PRACTICE);
    QApplication::processEvents();
    const QString practice =
        QFileInfo(QString::fromStdString(Doc().GetPathName())).completeBaseName();
    EXPECT_EQ(selected(), practice);
    EXPECT_EQ(View().verticalScrollBar()->value(), 0);
    QTest::keyClick(&View(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    const QString next = QFileInfo(QString::fromStdString(Doc().GetPathName())).completeBaseName();
    EXPECT_NE(next, practice);
    EXPECT_EQ(selected(), next);
    // Cancel at the question before leaving a written answer keeps the open one shown.
    QTest::keyClick(&View(), Qt::Key_C);
    ASSERT_TRUE(Doc().IsModified());
    m_Prompts.m_DefaultYesNoCancel = EPromptAnswer::Cancel;
    OpenFromBrowser(
        {"2 Melodic Dictation", "1 Treble Clef", "02 G Major, Leaps in the Tonic Triad"});
    EXPECT_EQ(QFileInfo(QString::fromStdString(Doc().GetPathName())).completeBaseName(), next);
    EXPECT_EQ(selected(), next);
}

TEST_F(PracticeWindowTest, AnExerciseOpenedFromTheCommandLineIsShownInItsUnreadFolder) {
    Start(
        Library("2 Melodic Dictation/1 Treble Clef.lvq/02 G Major, Leaps in the Tonic Triad.lvq"));
    QApplication::processEvents();
    const QList<QTreeWidgetItem*> items = Frame().Browser()->selectedItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.front()->text(0), "02 G Major, Leaps in the Tonic Triad");
    EXPECT_TRUE(items.front()->parent()->isExpanded());
}

TEST_F(PracticeWindowTest, CtrlShiftNTakesTheCoachsNextExerciseAndTheSummarySaysTheLevel) {
    Start();
    QTest::keyClick(&View(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    QApplication::processEvents();
    // A placement exercise at level 1, written into the practice folder and opened.
    EXPECT_TRUE(Frame().windowTitle().startsWith("Melody, level 1, "))
        << Frame().windowTitle().toStdString();
    EXPECT_TRUE(QFile::exists(QDir(UserFolder()).filePath("practice.sqlite")));
    // Evaluated with hardly anything written (what a typed note does depends on the melody).
    Doc().OnEvaluate();
    QApplication::processEvents();
    ASSERT_NE(Frame().Summary(), nullptr);
    auto* line = Frame().Summary()->findChild<QLabel*>("coachLine");
    ASSERT_NE(line, nullptr);
    // Hardly anything written: the placement ends at level 1.
    EXPECT_EQ(line->text(), "Placement in melodies done: you start at level 1 of 8.");
    // The report has its record as always, and its window shows the weak spots.
    EXPECT_EQ(m_App->App().m_pProgressReport->m_Records.size(), 1u);
    const QStringList weak = CSettingsCommands::WeakSpotLines(m_App->App());
    ASSERT_EQ(weak.size(), 1);
    EXPECT_TRUE(weak[0].startsWith("Melody: ")) << weak[0].toStdString();
    EXPECT_TRUE(weak[0].contains(" missed")) << weak[0].toStdString();
    CProgressReportDlg report(*m_App->App().m_pProgressReport, &Frame());
    report.SetWeakSpots(weak);
    ASSERT_NE(report.findChild<QLabel*>("weakSpots"), nullptr);
    EXPECT_TRUE(report.findChild<QLabel*>("weakSpots")->text().contains("Melody: "));
    // Stay at This Level is checked for melodies after it is chosen.
    Frame().RunCommand(ID_PRACTICE_STAY);
    EXPECT_TRUE(MenuEnabled(ID_PRACTICE_STAY));
    EXPECT_TRUE(Frame().Actions().Action(ID_PRACTICE_STAY)->isChecked());
}

TEST_F(PracticeWindowTest, ThePracticePageGreetsANewAndAReturningStudent) {
    m_bPracticePage = true;
    Start();
    ASSERT_TRUE(Frame().PracticePageShown());
    CPracticePage* page = Frame().PracticePage();
    // A new student: every kind not started, nothing to continue.
    EXPECT_FALSE(page->findChild<QPushButton*>("continue")->isEnabled());
    QGroupBox* melody = page->findChild<QGroupBox*>("kind-melody");
    ASSERT_NE(melody, nullptr);
    EXPECT_TRUE(melody->findChild<QLabel*>("level")->text().startsWith("Not started"));
    ASSERT_NE(page->findChild<QGroupBox*>("kind-chorale"), nullptr);
    // Skipping the chorale placement starts it at level 1.
    QTest::mouseClick(page->findChild<QGroupBox*>("kind-chorale")->findChild<QPushButton*>("skip"),
                      Qt::LeftButton);
    EXPECT_EQ(page->findChild<QGroupBox*>("kind-chorale")->findChild<QLabel*>("level")->text(),
              "Level 1 of 10");
    // Start a melody: the exercise opens in the view.
    QTest::mouseClick(page->findChild<QGroupBox*>("kind-melody")->findChild<QPushButton*>("next"),
                      Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(Frame().PracticePageShown());
    EXPECT_TRUE(Frame().windowTitle().startsWith("Melody, level 1, "));
    // Evaluated with hardly anything written (what a typed note does depends on the melody).
    Doc().OnEvaluate();
    QApplication::processEvents();

    // The next start: the melody's level and its one result, and Continue gives a melody.
    m_App.reset();
    Start();
    ASSERT_TRUE(Frame().PracticePageShown());
    page = Frame().PracticePage();
    melody = page->findChild<QGroupBox*>("kind-melody");
    EXPECT_EQ(melody->findChild<QLabel*>("level")->text(), "Level 1 of 8");
    auto* chart = dynamic_cast<CResultsChart*>(melody->findChild<QWidget*>("chart"));
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->Scores().size(), 1u);
    QPushButton* cont = page->findChild<QPushButton*>("continue");
    ASSERT_TRUE(cont->isEnabled());
    QTest::mouseClick(cont, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(Frame().PracticePageShown());
    // The second melody after the placement comes from the library DefaultPath.txt names: an
    // excerpt of its melodies or bass lines at level 1, opened where it lies.
    const std::string path = Doc().GetPathName();
    EXPECT_NE(path.find("/5 Real Music/"), std::string::npos) << path;
    EXPECT_NE(path.find("/Level 1.lvq/"), std::string::npos) << path;
}

TEST_F(PracticeWindowTest, AFileOnTheCommandLineOpensWithoutThePage) {
    m_bPracticePage = true;
    Start(TestData("score-corpus/seed-rich.lvq"));
    EXPECT_FALSE(Frame().PracticePageShown());
}

TEST_F(PracticeWindowTest, ThePracticePageComesBackFromThePracticeMenu) {
    Start(TestData("score-corpus/seed-rich.lvq"));
    ASSERT_FALSE(Frame().PracticePageShown());
    Frame().RunCommand(ID_PRACTICE_PAGE);
    EXPECT_TRUE(Frame().PracticePageShown());
    EXPECT_TRUE(Frame().Actions().Action(ID_PRACTICE_PAGE)->isEnabled());
    // The open exercise is still there; the command brings its view back.
    Frame().UpdateAllViews();
    EXPECT_TRUE(Frame().PracticePageShown());
    Frame().RunCommand(ID_PRACTICE_PAGE);
    EXPECT_FALSE(Frame().PracticePageShown());
}
