// The main window driven as a student drives it, on the offscreen platform: the browser
// lists the library and opens an exercise, the melody is typed with the keys, Ctrl+F
// evaluates, the summary and the report hold the result; menu states in each state of the
// document; a saved state comes back; an unreadable file leaves the window usable; Space
// plays and stops.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <filesystem>
#include <memory>

#include "app/CommandTable.h"
#include "app/SettingsStore.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/DriveView.h"
#include "gui/MainFrame.h"
#include "gui/SplashWindow.h"
#include "gui/SummaryWindow.h"
#include "gui/TesmaraView.h"
#include "midi/GlobalPlayer.h"
#include "notation/Dialogs.h"
#include "notation/Measure.h"
#include "notation/NoteTrack.h"
#include "notation/Prompts.h"
#include "notation/Staff.h"
#include "platform/MusicFont.h"
#include "platform/RecordingPort.h"
#include "progress/ProgressReport.h"
#include "tests/gui/WindowTestSupport.h"

// Texts of the window show as texts in failures.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

class WindowTest : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
    }

    // Opens "C Major, Stepwise" from the browser with a double click.
    void OpenMelody() {
        OpenFromBrowser({"2 Melodic Dictation", "1 Treble Clef", "01 C Major, Stepwise"});
    }

    // The enabled state of a command as its menu item shows it when the menu opens.
    bool MenuEnabled(int id) {
        for (QAction* top : Frame().menuBar()->actions())
            if (QMenu* menu = top->menu()) emit menu->aboutToShow();
        return Frame().Actions().Action(id)->isEnabled();
    }

    QString PaneText(int id) { return Frame().Pane(id)->text(); }
};

TEST_F(WindowTest, BrowserListsTheLibraryAndOpensAnExerciseIntoTheView) {
    Start();
    QTreeWidget& tree = *Frame().Browser();
    ASSERT_EQ(tree.topLevelItemCount(), 5);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), "1 Rhythmic Dictation");
    EXPECT_EQ(tree.topLevelItem(3)->text(0), "4 Chorale Dictation");
    EXPECT_EQ(tree.topLevelItem(4)->text(0), "5 Real Music");
    QTreeWidgetItem* set = Item({"2 Melodic Dictation", "1 Treble Clef"});
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(CDriveView::ImageOf(set), CDriveView::kSet);
    ASSERT_GE(set->childCount(), 2);
    EXPECT_EQ(set->child(0)->text(0), "01 C Major, Stepwise");
    EXPECT_LT(set->child(0)->text(0), set->child(1)->text(0));
    EXPECT_EQ(CDriveView::ImageOf(set->child(0)), CDriveView::kExercise);
    EXPECT_EQ(Frame().windowTitle(), "Untitled - Lorvane Dictation");

    OpenMelody();
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
    EXPECT_EQ(Doc().m_pAnswer->GetMeasureCount(), 8);
    EXPECT_TRUE(View().hasFocus());
    EXPECT_EQ(PaneText(ID_PANE_MEASURE), "Measure: 1");
    EXPECT_EQ(PaneText(ID_PANE_NOTE), "Note: C");
}

TEST_F(WindowTest, TheMelodyTypedWithKeysIsEvaluatedAndRecorded) {
    Start();
    OpenMelody();
    // A sharp and its undo on the way: F8 sharpens the new note, Ctrl+Z takes it back.
    Type("UU5");
    QTest::keyClick(&View(), Qt::Key_F8);
    EXPECT_TRUE(Frame().Actions().Action(ID_EDIT_UNDO)->text().startsWith("&Undo "));
    QTest::keyClick(&View(), Qt::Key_Z, Qt::ControlModifier);
    Type(kStepwiseKeys + 3);
    EXPECT_EQ(PaneText(ID_PANE_MEASURE), "Measure: 8");
    EXPECT_TRUE(MenuEnabled(ID_EVALUATE));

    QTest::keyClick(&View(), Qt::Key_F, Qt::ControlModifier);
    QApplication::processEvents();
    CEvaluationSummary* summary = Frame().Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->FieldText(1039), "0");
    EXPECT_EQ(summary->FieldText(1049), "100.00");
    EXPECT_EQ(summary->FieldText(1040), "0");
    EXPECT_EQ(summary->FieldText(1041), "0");
    EXPECT_FALSE(summary->FieldEnabled(1042));  // no analysis in this exercise
    EXPECT_EQ(summary->FieldText(1042), "");

    const CProgressReport& report = *m_App->App().m_pProgressReport;
    ASSERT_EQ(report.m_Records.size(), 1u);
    EXPECT_DOUBLE_EQ(report.m_Records[0]->m_dScore, 100.0);
    EXPECT_TRUE(std::filesystem::exists(report.m_FilePath));
    EXPECT_GT(std::filesystem::file_size(report.m_FilePath), 0u);
    EXPECT_TRUE(Frame().ToolBar(ID_TOOLBAR_USER_PLAYBACK)->isVisible());

    // Closing the summary makes "Show Summary" available again, with the same numbers.
    summary->close();
    QApplication::processEvents();
    EXPECT_TRUE(MenuEnabled(ID_SHOW_SUMMARY));
    Frame().RunCommand(ID_SHOW_SUMMARY);
    ASSERT_NE(Frame().Summary(), nullptr);
    EXPECT_EQ(Frame().Summary()->FieldText(1049), "100.00");
}

TEST_F(WindowTest, MenuItemsFollowTheDocumentsState) {
    struct Case {
        int id;
        bool empty, open, edited, evaluated;
    };
    const Case cases[] = {
        {ID_EVALUATE, false, false, true, false},
        {ID_SHOW_SUMMARY, false, false, false, false},  // the summary is open
        {ID_SAVE_STATE, false, false, true, false},
        {ID_EDIT_UNDO, false, false, true, false},
        {ID_EDIT_SELECT_ALL, false, true, true, false},
        {ID_ADD_NOTE, false, true, true, false},
        {ID_DELETE_NOTE, false, true, true, false},  // the cursor starts on a given note
        {ID_VALUE_QUARTER, false, true, true, false},
        {ID_LAYER_2, true, true, true, false},
        {ID_PLAY_DOCUMENT, false, true, true, true},
        {ID_PLAY_YOUR_DOCUMENT, false, false, false, true},
        {ID_DEFAULT_TEMPO, false, true, true, true},
        {ID_IDENTIFY_KEY, true, true, true, true},
        {ID_APP_ABOUT, true, true, true, true},
        {ID_OPEN_SCORE_ANALYSIS, true, true, true, true},
        {ID_TOOLBAR_NOTE_VALUES, true, true, true, true},
    };
    Start();
    auto check = [&](const char* state, bool Case::*column) {
        for (const Case& c : cases) EXPECT_EQ(MenuEnabled(c.id), c.*column) << state << " " << c.id;
    };
    check("empty", &Case::empty);
    OpenMelody();
    check("open", &Case::open);
    Type("UU5");
    check("edited", &Case::edited);
    Frame().RunCommand(ID_EVALUATE);
    check("evaluated", &Case::evaluated);
    EXPECT_EQ(Frame().Actions().Action(ID_TOOLBAR_NOTE_VALUES)->isChecked(), true);
}

TEST_F(WindowTest, ASavedStateComesBackWithTheExercise) {
    Start();
    OpenMelody();
    Type("UU5DD5");
    const QString folder = QDir(m_Dir.path()).filePath("data/lorvane-dictation");
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    Frame().RunCommand(ID_SAVE_STATE);
    const QStringList states = QDir(folder).entryList({"*.lvz"}, QDir::Files);
    ASSERT_EQ(states.size(), 1);
    EXPECT_TRUE(states[0].startsWith("01 C Major, Stepwise "));
    EXPECT_FALSE(MenuEnabled(ID_ADD_NOTE));
    EXPECT_FALSE(MenuEnabled(ID_EVALUATE));
    EXPECT_TRUE(MenuEnabled(ID_RESTORE_STATE));

    // Another exercise meanwhile, then the restore.
    Frame().OpenDocumentFile(QString(LORVANE_BIN_DIR) +
                             "/../exercises/library/2 Melodic Dictation/1 Treble Clef.lvq/"
                             "03 A Minor, the Raised Leading Tone.lvq");
    EXPECT_TRUE(Frame().windowTitle().startsWith("03 A Minor"));
    m_Prompts.m_Answers = {EPromptAnswer::Yes};
    Frame().RunCommand(ID_RESTORE_STATE);
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
    // The state stays until the restored answer is evaluated.
    EXPECT_EQ(QDir(folder).entryList({"*.lvz"}, QDir::Files), states);
    EXPECT_TRUE(MenuEnabled(ID_EVALUATE));
    const CStaff* staff = Doc().m_pAnswer->GetMeasure(0)->GetStaff(0);
    EXPECT_EQ(staff->GetLayer(0)->GetCount(), 4u);  // two given notes and the two typed
}

TEST_F(WindowTest, AnUnreadableFileIsReportedAndTheWindowStaysUsable) {
    const QString bad = QDir(m_Dir.path()).filePath("damaged.lvq");
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an exercise at all");
    file.close();
    Start(bad);
    QApplication::processEvents();
    ASSERT_FALSE(m_Prompts.m_Texts.empty());
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Frame().windowTitle(), "Untitled - Lorvane Dictation");
    OpenMelody();
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");

    // The same file dropped on the window: reported, and the open exercise stays.
    m_Prompts.m_Texts.clear();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(bad)});
    // A drag enters first: it makes the window the drop's target.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Frame(), &drop);
    for (int i = 0; i < 5 && m_Prompts.m_Texts.empty(); ++i) QApplication::processEvents();
    EXPECT_EQ(m_Prompts.m_Texts.size(), 1u);
    EXPECT_EQ(Frame().windowTitle(), "01 C Major, Stepwise - Lorvane Dictation");
    EXPECT_GT(m_App->Doc().m_pAnswer->GetMeasureCount(), 0);
}

TEST_F(WindowTest, SpacePlaysTheExerciseAndStopsIt) {
    Start();
    OpenMelody();
    QTest::keyClick(&View(), Qt::Key_Space);
    CGlobalPlayer& player = m_App->Player();
    EXPECT_TRUE(player.m_bPlaying.load());
    // The first note reaches the output within the first beat.
    auto noteOn = [this] {
        for (const CRecordedMessage& m : m_pMidi->m_Recording.Messages())
            if (m.message != kResetMarker && (m.message & 0xF0) == 0x90) return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(noteOn(), 3000);
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_FALSE(player.m_bPlaying.load());
    // Space again plays it from the start.
    m_pMidi->m_Recording.Clear();
    QTest::keyClick(&View(), Qt::Key_Space);
    EXPECT_TRUE(player.m_bPlaying.load());
    QTRY_VERIFY_WITH_TIMEOUT(noteOn(), 3000);
}

TEST_F(WindowTest, TheFirstPressWhileTheSplashShowsClosesItAndGoesNoFurther) {
    Start();
    OpenMelody();
    CMusicDoc& answer = *Doc().m_pAnswer;
    const int time = answer.m_Cursor.m_nTime;
    // A window accelerator (F6: layer 2), a key of the view (Right: the next chord) and a
    // click on the view (which would move the cursor): each only closes the splash.
    const std::function<void()> presses[] = {
        [this] { QTest::keyClick(&View(), Qt::Key_F6); },
        [this] { QTest::keyClick(&View(), Qt::Key_Right); },
        [this] { QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, QPoint(400, 60)); },
    };
    for (const auto& press : presses) {
        CSplashWnd::ShowSplash(&Frame());
        ASSERT_TRUE(CSplashWnd::IsShown());
        press();
        QApplication::processEvents();
        EXPECT_FALSE(CSplashWnd::IsShown());
        EXPECT_EQ(answer.m_nCurrentLayer, 0);
        EXPECT_EQ(answer.m_Cursor.m_nTime, time);
        EXPECT_EQ(PaneText(ID_PANE_MEASURE).toStdString(), "Measure: 1");
    }
    // Without the splash the same keys act.
    QTest::keyClick(&View(), Qt::Key_F6);
    EXPECT_EQ(answer.m_nCurrentLayer, 1);
}

TEST_F(WindowTest, SettingsAreWrittenAtExit) {
    m_Settings.m_Values[{"Colors", "Notes1"}] = 255;
    Start();
    EXPECT_EQ(m_App->App().m_Colors[CColorSet::kNotes1], 255u);
    m_App->App().m_nPitchSpeed = 1500;
    m_App.reset();
    // Twenty colours, two tonic durations, the output port, the view's wrapping and zoom,
    // the browser's width, whether notes sound while they are entered, whether value keys
    // enter notes and whether the cadence comes before the exercise.
    EXPECT_EQ(m_Settings.m_Values.size(), 29u);
    EXPECT_EQ((m_Settings.m_Values[{"Practice", "CadenceFirst"}]), 0);
    EXPECT_EQ((m_Settings.m_Values[{"View", "WrapSystems"}]), 1);
    EXPECT_EQ((m_Settings.m_Values[{"View", "Zoom"}]), 100);
    EXPECT_EQ((m_Settings.m_Values[{"Entry", "PlayNotes"}]), 1);
    EXPECT_EQ((m_Settings.m_Values[{"Entry", "ValueKeysEnter"}]), 1);
    EXPECT_EQ((m_Settings.m_Values[{"Tonic", "PitchSpeed"}]), 1500);
    EXPECT_EQ((m_Settings.m_Values[{"Colors", "Notes1"}]), 255);
}

}  // namespace
