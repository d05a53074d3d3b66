// Harmonic analysis typed in the window: the chorale "Tonic, Subdominant and Dominant in C"
// answered in full, its fourteen roman numerals typed with the keys into the real Harmonic
// Analysis dialog (Ctrl+H, then continuous analysis brings the dialog back chord by chord),
// drawn under the staffs and graded right by Ctrl+F.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>

#include "app/CommandTable.h"
#include "app/SettingsStore.h"
#include "app/TesmaraDoc.h"
#include "gui/AnalysisDialog.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/QtDialogs.h"
#include "gui/SummaryWindow.h"
#include "gui/TesmaraView.h"
#include "notation/Dialogs.h"
#include "notation/Harmony.h"
#include "notation/Measure.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "render/MarkDrawing.h"
#include "tests/gui/WindowTestSupport.h"

namespace {
const char kChorale[] =
    "/../exercises/library/4 Chorale Dictation/Four-Part Chorales.lvq/"
    "01 Tonic, Subdominant and Dominant in C.lvq";

// One voice of the chorale after its given first note: staff, layer and the notes as
// {duration (4 quarter, 2 half), staff position (C5 -7, C4 0, C3 7)}.
struct Voice {
    int staff, layer;
    std::vector<std::pair<int, int>> notes;
};
const Voice kVoices[] = {
    {0,
     0,
     {{4, -7},
      {4, -6},
      {4, -7},
      {4, -7},
      {4, -8},
      {2, -6},
      {4, -7},
      {4, -7},
      {4, -6},
      {4, -7},
      {4, -8},
      {4, -6},
      {2, -7}}},  // soprano
    {0,
     1,
     {{4, -5},
      {4, -4},
      {4, -4},
      {4, -5},
      {4, -5},
      {2, -4},
      {4, -4},
      {4, -5},
      {4, -4},
      {4, -4},
      {4, -5},
      {4, -4},
      {2, -4}}},  // alto
    {1,
     0,
     {{4, -3},
      {4, -1},
      {4, -2},
      {4, -2},
      {4, -3},
      {2, -1},
      {4, -2},
      {4, -3},
      {4, -3},
      {4, -2},
      {4, -3},
      {4, -3},
      {2, -2}}},  // tenor
    {1,
     1,
     {{4, 4},
      {4, 3},
      {4, 7},
      {4, 9},
      {4, 4},
      {2, 3},
      {4, 7},
      {4, 4},
      {4, 3},
      {4, 7},
      {4, 4},
      {4, 3},
      {2, 7}}},  // bass
};
const char* const kSymbols[] = {"I", "IV", "V",  "I", "vi",  "ii6", "V",
                                "I", "IV", "V7", "I", "ii6", "V7",  "I"};

class AnalysisEntry : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
        ASSERT_NO_FATAL_FAILURE(Start());
        // The real dialogs over the window; message boxes stay scripted.
        m_QtDialogs.SetParent(&Frame());
        m_pDialogsScope = std::make_unique<CDialogsScope>(&m_QtDialogs);
    }
    void TearDown() override {
        m_pDialogsScope.reset();
        CWindowTest::TearDown();
    }

    // Enters every voice through the document's commands, as the keys would.
    void EnterVoices() {
        CEditCursor& cursor = Doc().m_pAnswer->m_Cursor;
        Doc().m_bAutoEntry = 0;
        for (const Voice& v : kVoices) {
            ASSERT_TRUE(Doc().OnCommand(v.layer == 0 ? ID_LAYER_1 : ID_LAYER_2));
            cursor.SetCursor(0, v.staff, 0);
            for (auto [duration, pos] : v.notes) {
                ASSERT_TRUE(Doc().OnCommand(duration == 2 ? ID_VALUE_HALF : ID_VALUE_QUARTER));
                cursor.m_nPos = static_cast<int16_t>(pos);
                cursor.SetCursor(cursor.MeasureIndex(), cursor.StaffIndex(), cursor.m_nTime);
                ASSERT_TRUE(Doc().OnCommand(ID_ADD_NOTE));
            }
        }
        ASSERT_TRUE(Doc().OnCommand(ID_LAYER_1));
        cursor.SetCursor(0, 0, 0);
    }

    CQtDialogs m_QtDialogs;
    std::unique_ptr<CDialogsScope> m_pDialogsScope;
};

TEST_F(AnalysisEntry, NumeralsTypedInTheDialogAreDrawnAndGraded) {
    ASSERT_TRUE(m_App->Frame().OpenDocumentFile(QString(LORVANE_BIN_DIR) + kChorale));
    EnterVoices();
    ASSERT_EQ(Doc().m_pAnswer->GetMeasure(3)->GetStaff(1)->GetLayer(1)->RemainingTime(), 0);

    // Each Harmonic Analysis dialog, as it opens, gets the next symbol typed and Enter; one
    // more would be cancelled with Escape.
    std::deque<QString> symbols(std::begin(kSymbols), std::end(kSymbols));
    int dialogs = 0;
    QTimer typist;
    typist.setInterval(5);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<CAnalysisDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return;
        ++dialogs;
        if (symbols.empty()) {
            QTest::keyClick(dlg->m_pEdit, Qt::Key_Escape);
            return;
        }
        QTest::keyClicks(dlg->m_pEdit, symbols.front());
        symbols.pop_front();
        QTest::keyClick(dlg->m_pEdit, Qt::Key_Return);
    });
    typist.start();
    QTest::keyClick(&View(), Qt::Key_H, Qt::ControlModifier);
    typist.stop();
    EXPECT_TRUE(symbols.empty());
    EXPECT_EQ(dialogs, 14);  // the chain ends at the last chord, which now has its symbol

    // The symbols are parsed: the numerals are drawn and compared, not only stored.
    const auto first = Doc().m_pAnswer->GetMeasure(0)->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0]->m_strSymbol, "I");
    EXPECT_EQ(first[0]->m_Chord[0].nRoot, 33);
    EXPECT_EQ(first[1]->m_Chord[0].nRoot, 36);
    const auto second = Doc().m_pAnswer->GetMeasure(1)->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[1]->m_strSymbol, "ii6");
    EXPECT_EQ(second[1]->m_Chord[0].nRoot, 2);
    EXPECT_EQ(second[1]->m_nFigures[0][0], 6);

    // The window is active again once the last dialog has closed, as a window manager does.
    m_App->Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_App->Frame()));
    QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    CEvaluationSummary* summary = m_App->Frame().Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->FieldText(1039), "0");       // total errors
    EXPECT_EQ(summary->FieldText(1049), "100.00");  // score
}
// The program's own dialogs, as the student meets them.
class AnalysisDialogTexts : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_bWindowPrompts = true;
    }
};

TEST_F(AnalysisDialogTexts, TheDialogNamesItsChordShowsTheSyntaxAndStaysOnScreen) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Frame().OpenDocumentFile(QString(LORVANE_BIN_DIR) + kChorale));
    Doc().m_pAnswer->m_Cursor.SetCursor(1, 0, 480);
    QString place, hint;
    bool onScreen = false;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* dlg = dynamic_cast<CAnalysisDlg*>(QApplication::activeModalWidget());
        if (!dlg || !dlg->isVisible()) return;
        QTest::qWait(20);  // once it is placed
        place = dlg->PlaceText();
        hint = dlg->HintText();
        onScreen = dlg->screen()->availableGeometry().contains(dlg->frameGeometry());
        QTest::keyClick(dlg->m_pEdit, Qt::Key_Escape);
    });
    look.start();
    QTest::keyClick(&View(), Qt::Key_H, Qt::ControlModifier);
    look.stop();
    EXPECT_EQ(place, "Analysis for Measure 2, beat 2:");
    EXPECT_TRUE(hint.contains("V7")) << hint.toStdString();
    EXPECT_TRUE(hint.contains("G:ii6/V")) << hint.toStdString();
    EXPECT_TRUE(onScreen);
}

// A click on a placeholder where the page draws it writes there and leaves the cursor there.
class PlaceholderClick : public CWindowTest {};

TEST_F(PlaceholderClick, AClickOnAPlaceholderAsDrawnOpensItsDialogAndGoesThere) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Frame().OpenDocumentFile(QString(LORVANE_BIN_DIR) + kChorale));
    View().viewport()->repaint();
    QApplication::processEvents();
    CMusicDoc& exercise = *Doc().m_pExercise;
    const CMeasure* m = exercise.GetMeasure(1);
    const auto symbols = m->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_GE(symbols.size(), 2u);
    const int slot = exercise.m_nLayoutSlot;
    const CPoint at = PlaceholderLoc(*symbols[1], *m, Doc().m_pAnswer->GetMeasure(1), slot);
    const QPoint click =
        View().ToWindow(CPoint{m->m_nLoc[slot].x + at.x + 4, m->m_nLoc[slot].y + at.y + 4});
    m_Dialogs.m_AnalysisTexts = {"vi"};
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, click);
    QApplication::processEvents();
    ASSERT_EQ(m_Dialogs.m_AnalysisInitial.size(), 1u);
    const auto written = Doc().m_pAnswer->GetMeasure(1)->m_pHarmonyTrack->ElementsAs<CHarmony>();
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]->m_strSymbol, "vi");
    EXPECT_EQ(written[0]->m_nAbsTime, symbols[1]->m_nAbsTime);
    EXPECT_EQ(Doc().m_pAnswer->m_Cursor.MeasureIndex(), 1);
    EXPECT_EQ(Doc().m_pAnswer->m_Cursor.m_nTime, symbols[1]->m_nAbsTime);
}

}  // namespace
