// Where the Harmonic Analysis dialog opens: centred on the main window with its bottom on
// the window's bottom, inside the work area; above the score when it would cover the
// analysis line there; and in the window, clear of the line the student writes on.
#include <QLineEdit>
#include <QScreen>
#include <QTimer>

#include "gui/AnalysisDialog.h"
#include "gui/QtDialogs.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

TEST(AnalysisPlacement, BottomOfTheWindowUnlessThatCoversTheAnalysisLine) {
    const QRect work(0, 0, 1280, 1000);
    const QRect window(100, 50, 1000, 900);  // bottom 949
    const QSize dialog(300, 100);
    auto area = [](int lineTop, int lineBottom, int scoreTop) {
        return CAnalysisArea{true, lineTop, lineBottom, scoreTop};
    };
    struct Case {
        const char* name;
        QRect window;
        CAnalysisArea area;
        QPoint at;
    };
    const Case cases[] = {
        {"no line known", window, CAnalysisArea{}, {450, 850}},
        {"line above the dialog", window, area(300, 360, 120), {450, 850}},
        {"line under the dialog: above the score", window, area(880, 940, 700), {450, 600}},
        {"line touching the dialog's top edge", window, area(820, 851, 650), {450, 550}},
        {"no room above the score: below the line", window, area(860, 880, 60), {450, 880}},
        {"no room anywhere: stays at the bottom",
         QRect(100, 0, 1000, 1000),
         area(850, 950, 60),
         {450, 900}},
        {"window off the screen's bottom: kept in the work area",
         QRect(100, 400, 1000, 900),
         CAnalysisArea{},
         {450, 900}},
        {"window off the screen's right: kept in the work area",
         QRect(1100, 50, 600, 900),
         CAnalysisArea{},
         {980, 850}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CAnalysisDlg::Placement(dialog, c.window, work, c.area), c.at);
    }
}

class AnalysisDialogWindow : public CWindowTest {};

TEST_F(AnalysisDialogWindow, TheDialogKeepsClearOfTheAnalysisLine) {
    CQtDialogs dialogs;
    CDialogsScope scope(&dialogs);
    Start();
    dialogs.SetParent(&Frame());
    dialogs.m_AnalysisArea = [this] { return Frame().AnalysisArea(); };
    OpenFromBrowser(
        {"4 Chorale Dictation", "Four-Part Chorales", "01 Tonic, Subdominant and Dominant in C"});
    ASSERT_GT(Doc().m_pAnswer->GetMeasureCount(), 0);
    const QRect work = Frame().screen()->availableGeometry();

    // Tall: the line is well above the window's bottom; short: the window ends just below it.
    for (bool shortWindow : {false, true}) {
        SCOPED_TRACE(shortWindow ? "short window" : "tall window");
        if (shortWindow) {
            const CAnalysisArea area = Frame().AnalysisArea();
            Frame().resize(Frame().width(), area.nLineBottom + 40 - Frame().geometry().top());
            QApplication::processEvents();
        }
        const CAnalysisArea area = Frame().AnalysisArea();
        ASSERT_TRUE(area.bKnown);
        ASSERT_TRUE(Frame().Actions().Action(ID_ADD_ANALYSIS)->isEnabled());
        QRect placed;
        // The dialog runs its own loop: it is looked at, and closed, once it is up.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (auto* dlg = dynamic_cast<CAnalysisDlg*>(QApplication::activeModalWidget())) {
                placed = dlg->frameGeometry();
                dlg->reject();
            }
        });
        watch.start(10);
        Frame().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        View().setFocus();
        QTest::keyClick(&View(), Qt::Key_H, Qt::ControlModifier);
        watch.stop();
        ASSERT_FALSE(placed.isNull());
        EXPECT_TRUE(work.contains(placed)) << placed.top() << " " << placed.bottom();
        EXPECT_LE(std::abs(placed.center().x() - Frame().frameGeometry().center().x()), 1);
        // Clear of the line the symbol is written on.
        EXPECT_TRUE(placed.bottom() < area.nLineTop || placed.top() >= area.nLineBottom)
            << placed.top() << "-" << placed.bottom() << " line " << area.nLineTop << "-"
            << area.nLineBottom;
        if (!shortWindow) {
            EXPECT_EQ(placed.bottom(), Frame().frameGeometry().bottom());
        } else {
            EXPECT_LE(placed.bottom(), area.nScoreTop);
        }
    }
}

}  // namespace
