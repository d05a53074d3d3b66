// Feedback a student reads in the window: error marks beside the notes with tooltips that
// name the error and what the exercise has there, the summary's legend and its line for a
// staff written in the other layer, reasons in the status bar and on the Evaluate button
// when nothing can happen, and the browser's best grades, width and open folders kept.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QSplitter>
#include <QTest>
#include <QToolTip>
#include <filesystem>

#include "app/TesmaraApp.h"
#include "gui/CommandActions.h"
#include "gui/SummaryPlacement.h"
#include "gui/SummaryWindow.h"
#include "notation/Measure.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "progress/ProgressNode.h"
#include "progress/ProgressReport.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

bool Meets(const CRect& a, const CRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

class FeedbackWindowTest : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
    }

    // Writes a few wrong quarter notes after the given ones and evaluates.
    void AnswerWronglyAndEvaluate() {
        Type("UU5 U5 D5 D5 5 5");
        Frame().RunCommand(ID_EVALUATE);
        QApplication::processEvents();
        View().viewport()->repaint();  // the evaluated page as the student sees it
        QApplication::processEvents();
    }

    // The noteheads of the student's score, in score coordinates.
    std::vector<CRect> AnswerHeads() {
        std::vector<CRect> heads;
        const CMusicDoc& answer = *Doc().m_pAnswer;
        for (int i = 0; i < answer.GetMeasureCount(); ++i) {
            const CMeasure* m = answer.GetMeasure(i);
            for (int s = 0; s < m->GetSize(); ++s)
                for (const CNoteTrack* t : m->GetStaff(s)->Layers())
                    for (POSITION p = t->GetHeadPosition(); p; p = p->pNext) {
                        const auto* n = static_cast<const CNote*>(p->pObject);
                        const int x = m->m_nLoc[0].x + n->m_Loc.x;
                        const int y = m->m_nLoc[0].y + m->GetStaff(s)->m_nTop[0] + n->m_Loc.y;
                        heads.push_back(CRect{x, y - 4, x + 10, y + 4});
                    }
        }
        return heads;
    }

    QString ToolTipOfEvaluate() { return Frame().Actions().Action(ID_EVALUATE)->toolTip(); }
};

TEST_F(FeedbackWindowTest, MarksStandBesideTheNotesAndTheirTooltipsExplainThem) {
    Start();
    OpenFromBrowser(kStepwisePath);
    // Nothing written yet: Evaluate says why it is off, on its button and when tried.
    Frame().UpdateCommandUI();
    EXPECT_TRUE(ToolTipOfEvaluate().contains("Nothing to evaluate yet"))
        << ToolTipOfEvaluate().toStdString();
    EXPECT_TRUE(Frame().Actions().Action(ID_EVALUATE)->statusTip().contains("Nothing to evaluate"));
    Frame().RunCommand(ID_EVALUATE);
    EXPECT_TRUE(StatusText().contains("Nothing to evaluate yet")) << StatusText().toStdString();
    EXPECT_EQ(Frame().Summary(), nullptr);

    AnswerWronglyAndEvaluate();
    ASSERT_TRUE(Doc().m_bEvaluated);
    const auto& placed = View().PlacedMarks();
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.size(), Doc().m_Evaluator.m_Errors.size());
    const std::vector<CRect> heads = AnswerHeads();
    ASSERT_FALSE(heads.empty());
    for (const CPlacedMark& mark : placed) {
        for (const CRect& head : heads) EXPECT_FALSE(Meets(mark.rcTag, head));
        // Pointing at the tag shows what kind of error it is and what the exercise has.
        const CPoint centre{(mark.rcTag.left + mark.rcTag.right) / 2,
                            (mark.rcTag.top + mark.rcTag.bottom) / 2};
        const QString tip = View().MarkToolTipAt(View().ToWindow(centre));
        const QString kind = mark.nKind == 0 ? "Pitch: " : "Rhythm: ";
        EXPECT_TRUE(tip.startsWith(kind)) << tip.toStdString();
        EXPECT_TRUE(tip.contains("the exercise has")) << tip.toStdString();
    }
    // The tooltip event of the viewport shows the same text.
    const CRect& tag = placed.front().rcTag;
    const QPoint at = View().ToWindow(CPoint{tag.left + 2, tag.top + 2});
    QHelpEvent help(QEvent::ToolTip, at, View().viewport()->mapToGlobal(at));
    QApplication::sendEvent(View().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), View().MarkToolTipAt(at));
    EXPECT_TRUE(View().MarkToolTipAt(QPoint(2, 2)).isEmpty());  // no mark in the corner

    // Typing into the evaluated answer says why nothing happens; Evaluate says it is done.
    const int notes = Doc().m_pAnswer->GetMeasure(0)->GetStaff(0)->GetLayer(0)->GetCount();
    Frame().statusBar()->clearMessage();
    Type("5");
    EXPECT_TRUE(StatusText().contains("has been evaluated")) << StatusText().toStdString();
    Frame().statusBar()->clearMessage();
    QTest::keyClick(&View(), Qt::Key_X);
    EXPECT_TRUE(StatusText().contains("has been evaluated")) << StatusText().toStdString();
    QTest::keyClick(&View(), Qt::Key_Return);
    EXPECT_EQ(Doc().m_pAnswer->GetMeasure(0)->GetStaff(0)->GetLayer(0)->GetCount(), notes);
    Frame().UpdateCommandUI();
    EXPECT_TRUE(ToolTipOfEvaluate().contains("evaluated already"))
        << ToolTipOfEvaluate().toStdString();

    // The summary explains the marks.
    ASSERT_NE(Frame().Summary(), nullptr);
    const QStringList legend = Frame().Summary()->LegendLines();
    ASSERT_EQ(legend.size(), 5);
    EXPECT_TRUE(legend[0].startsWith("Pitch (")) << legend[0].toStdString();
    EXPECT_TRUE(legend[4].startsWith("Key (")) << legend[4].toStdString();
    EXPECT_TRUE(Frame().Summary()->LayerLines().isEmpty());
    // Under the percentage: the notes the student had to write, beside the two given ones.
    const QStringList notesLines = Frame().Summary()->NotesLines();
    ASSERT_EQ(notesLines.size(), 1);
    EXPECT_TRUE(notesLines[0].contains("of 22 notes you had to write are right; 2 were given"))
        << notesLines[0].toStdString();
    // The library's options are the teacher's: the sheet stays closed.
    EXPECT_FALSE(Doc().GetCommandState(ID_EVALUATION_OPTIONS).bEnabled);
}

TEST_F(FeedbackWindowTest, TheSummaryOpensClearOfTheScoreAndLeavesTheWindowTheKeys) {
    Start();
    OpenFromBrowser(kStepwisePath);
    AnswerWronglyAndEvaluate();
    ASSERT_NE(Frame().Summary(), nullptr);
    QApplication::processEvents();
    // The window stays active, so pointing at a mark shows its tooltip at once.
    EXPECT_EQ(QApplication::activeWindow(), &Frame());
    EXPECT_TRUE(View().hasFocus());
    EXPECT_TRUE(View().viewport()->testAttribute(Qt::WA_AlwaysShowToolTips));
    const QRect score = View().ScoreScreenRect();
    const QRect summary = Frame().Summary()->frameGeometry();
    // The small offscreen screen has no room beside or below: the summary keeps to the left,
    // over the browser, and hides only a strip of the score.
    EXPECT_LT(summary.intersected(score).width(), summary.width() / 3)
        << summary.x() << " " << score.x();
}

TEST(SummaryPlacement, BesideTheScoreElseBelowElseLeftOfTheView) {
    const QRect work(0, 0, 1600, 1000);
    const QSize frame(300, 400);
    struct Case {
        const char* name;
        QRect score, view;
        QPoint at;
    };
    const Case cases[] = {
        {"room on the right", QRect(300, 100, 800, 500), QRect(250, 90, 1350, 880),
         QPoint(1112, 100)},
        {"room below", QRect(300, 100, 1290, 400), QRect(250, 90, 1350, 880), QPoint(300, 512)},
        {"left of the view", QRect(350, 100, 1240, 800), QRect(340, 90, 1260, 880),
         QPoint(28, 546)},
        {"at the screen's left edge", QRect(200, 100, 1390, 800), QRect(190, 90, 1400, 880),
         QPoint(0, 546)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryPlacement(frame, c.score, c.view, work), c.at) << c.name;
}

TEST_F(FeedbackWindowTest, TheSummarySaysWhenTheNotesAreInTheOtherLayer) {
    Start();
    OpenFromBrowser(kStepwisePath);
    Frame().RunCommand(ID_LAYER_2);
    AnswerWronglyAndEvaluate();
    ASSERT_NE(Frame().Summary(), nullptr);
    EXPECT_EQ(Frame().Summary()->LayerLines(),
              QStringList{"Staff 1: your notes are in Layer 2 (lower); the exercise has them in "
                          "Layer 1 (upper)."});
    // The grade is the one the options compute.
    char grade[32];
    std::snprintf(grade, sizeof grade, "%.2f", Doc().m_Evaluator.m_dScore);
    EXPECT_EQ(Frame().Summary()->FieldText(1049), grade);
}

TEST_F(FeedbackWindowTest, TheBrowserShowsBestGradesAndKeepsItsWidthAndOpenFolders) {
    Start();
    QTreeWidgetItem* melody = Item(kStepwisePath);
    ASSERT_NE(melody, nullptr);
    EXPECT_EQ(CDriveView::GradeText(melody), "");
    // Readable at the default width: the names of an open set show whole.
    CDriveView& tree = *Frame().Browser();
    tree.doItemsLayout();
    QApplication::processEvents();
    for (int i = 0; i < melody->parent()->childCount(); ++i) {
        QTreeWidgetItem* item = melody->parent()->child(i);
        const QRect rc = tree.visualItemRect(item);
        EXPECT_LE(rc.left() + 20 + tree.fontMetrics().horizontalAdvance(item->text(0)),
                  tree.viewport()->width())
            << item->text(0).toStdString();
    }

    OpenFromBrowser(kStepwisePath);
    AnswerWronglyAndEvaluate();
    const CProgressReport& report = *m_App->App().m_pProgressReport;
    ASSERT_EQ(report.m_Records.size(), 1u);
    const QString first = QString::number(report.m_Records[0]->m_dScore, 'f', 0) + "%";
    melody = Item(kStepwisePath);
    EXPECT_EQ(CDriveView::GradeText(melody), first);
    EXPECT_EQ(CDriveView::GradeText(melody->parent()->child(1)), "");
    EXPECT_TRUE(melody->toolTip(1).contains("best grade")) << melody->toolTip(1).toStdString();

    // A better grade made with reduced options (the report of an exercise that leaves its
    // options open) is not the best one; while an exercise has no other, it shows marked.
    CProgressReport& records = *m_App->App().m_pProgressReport;
    const std::string path = records.m_Records[0]->m_Exercise;
    const std::string other = (std::filesystem::path(path).parent_path() /
                               (melody->parent()->child(1)->text(0).toStdString() + ".lvq"))
                                  .string();
    const std::string reduced = "rhythm, sop (reduced options: rhythm only)";
    records.AppendRecord(std::make_unique<CProgressNode>(path, 100.0, 0, reduced));
    records.AppendRecord(std::make_unique<CProgressNode>(other, 100.0, 0, reduced));
    Frame().RefreshGrades();
    melody = Item(kStepwisePath);
    EXPECT_EQ(CDriveView::GradeText(melody), first);
    EXPECT_TRUE(melody->toolTip(1).contains("100.00 % with reduced options (rhythm only)"))
        << melody->toolTip(1).toStdString();
    EXPECT_EQ(CDriveView::GradeText(melody->parent()->child(1)), "100% (rhythm only)");
    records.m_Records.resize(1);
    Frame().RefreshGrades();

    // Width and open folders go to the settings at exit and come back at the next start.
    auto* splitter = Frame().findChild<QSplitter*>();
    ASSERT_NE(splitter, nullptr);
    splitter->setSizes({300, Frame().width() - 300});
    Item({"4 Chorale Dictation"});  // opened
    Item({"2 Melodic Dictation"})->setExpanded(false);
    QApplication::processEvents();
    m_App.reset();
    EXPECT_EQ((m_Settings.m_Values[{"Browser", "Width"}]), 300);
    const QStringList open =
        QString::fromStdString(m_Settings.m_Texts[{"Browser", "OpenFolders"}]).split('\n');
    EXPECT_TRUE(open.contains("4 Chorale Dictation")) << open.join('|').toStdString();
    EXPECT_FALSE(open.contains("2 Melodic Dictation")) << open.join('|').toStdString();

    Start();
    EXPECT_EQ(Frame().findChild<QSplitter*>()->sizes().front(), 300);
    const QTreeWidget& again = *Frame().Browser();
    for (int i = 0; i < again.topLevelItemCount(); ++i) {
        const QTreeWidgetItem* top = again.topLevelItem(i);
        EXPECT_EQ(top->isExpanded(), top->text(0) == "4 Chorale Dictation")
            << top->text(0).toStdString();
    }
    // The grade of the report the program reads again.
    EXPECT_EQ(CDriveView::GradeText(Item(kStepwisePath)), first);
}

}  // namespace
