// Practice exercises in the window: File › New Practice Exercise... makes and opens one in
// the Practice folder of the user's data folder, the browser shows it, Ctrl+Shift+N makes
// the next with the same settings and a new seed, and an evaluation records it in the
// progress report like any exercise.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "app/PracticeExercises.h"
#include "app/TesmaraApp.h"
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

    // Its own key: the next exercise, same settings, the seed after 42.
    QTest::keyClick(&View(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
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
