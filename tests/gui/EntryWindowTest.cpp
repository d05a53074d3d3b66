// Fluent entry in the window, with real key presses into the view: letters, octave keys,
// the redo keys, Home and End, the reason a key did nothing, the layer pane and the sound
// of what is entered.
#include <QLabel>
#include <QTimer>

#include "app/PracticeExercises.h"
#include "gui/FadingNotice.h"
#include "notation/Measure.h"
#include "notation/Staff.h"
#include "tests/gui/WindowTestSupport.h"

namespace {
class EntryWindow : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
    }
    // "C Major, Stepwise": C4 and D4 given at the start of measure 1.
    void OpenMelody() {
        OpenFromBrowser({"2 Melodic Dictation", "1 Treble Clef", "01 C Major, Stepwise"});
    }
    void Key(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(&View(), key, mods);
        QApplication::processEvents();
    }
    // The MIDI values of layer 1 of staff 1 in a measure of the answer (from 0).
    std::vector<int> Midi(int measure) {
        std::vector<int> out;
        const CMeasure* m = Doc().m_pAnswer->GetMeasure(measure);
        for (const CNote* n : m->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>())
            out.push_back(n->m_nMidiVal);
        return out;
    }
    QString PaneText(int id) { return Frame().Pane(id)->text(); }
    const CEditCursor& Cursor() { return Doc().m_pAnswer->m_Cursor; }
};

TEST_F(EntryWindow, AMelodyEnteredByLetterNamesWithOctaveAndRedoKeys) {
    Start();
    OpenMelody();
    ASSERT_TRUE(View().hasFocus());
    // The cursor starts on the first given note, C4.
    EXPECT_EQ(Cursor().m_nPos, 0);
    EXPECT_EQ(PaneText(ID_PANE_NOTE), "Note: C");
    EXPECT_EQ(PaneText(ID_PANE_LAYER), "Layer 1 (upper)");

    Key(Qt::Key_E);
    Key(Qt::Key_C);  // measure 1 is full: on to measure 2
    Key(Qt::Key_D);
    EXPECT_EQ(Midi(0), (std::vector<int>{60, 62, 64, 60}));
    EXPECT_EQ(Midi(1), (std::vector<int>{62}));
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(Midi(1), (std::vector<int>{74}));
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(Midi(1), (std::vector<int>{62}));

    // Ctrl+Z takes the octave back; Ctrl+Y and Ctrl+Shift+Z redo like Ctrl+R.
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Midi(1), (std::vector<int>{74}));
    Key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Midi(1), (std::vector<int>{62}));
    Key(Qt::Key_Z, Qt::ControlModifier);
    Key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Midi(1), (std::vector<int>{62}));

    // The letters sounded on the program's output.
    std::vector<int> heard;
    for (const CRecordedMessage& m : m_pMidi->m_Recording.Messages())
        if ((m.message & 0xF0) == 0x90 && ((m.message >> 16) & 0x7F) > 0)
            heard.push_back((m.message >> 8) & 0x7F);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(std::vector<int>(heard.begin(), heard.begin() + 3), (std::vector<int>{64, 60, 62}));
}

TEST_F(EntryWindow, HomeEndAndTheReasonAKeyDidNothing) {
    Start();
    OpenMelody();
    Key(Qt::Key_E);
    Key(Qt::Key_C);
    Key(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(PaneText(ID_PANE_MEASURE), "Measure: 1");
    EXPECT_EQ(PaneText(ID_PANE_TIME), "Time: 0");
    Key(Qt::Key_End);
    EXPECT_EQ(PaneText(ID_PANE_TIME), "Time: 1440");
    Key(Qt::Key_Home);
    EXPECT_EQ(PaneText(ID_PANE_TIME), "Time: 0");
    Key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(PaneText(ID_PANE_MEASURE), "Measure: 8");

    // Measure 8 is empty: F8 has nothing to sharpen and the status bar says why.
    Key(Qt::Key_F8);
    EXPECT_TRUE(StatusText().startsWith("No note to sharpen")) << StatusText().toStdString();
    // A note off the cursor's line is found: the given D4 sharpened from the line of A4 is
    // refused as a given note, with its reason.
    Key(Qt::Key_Home, Qt::ControlModifier);
    Key(Qt::Key_Right);
    for (int i = 0; i < 4; ++i) Key(Qt::Key_Up);
    Key(Qt::Key_F8);
    EXPECT_EQ(StatusText(), "This note is given by the exercise and cannot be changed.");
    EXPECT_EQ(Midi(0), (std::vector<int>{60, 62, 64, 60}));
    // The Playback menu's item is on and checked.
    EXPECT_TRUE(Frame().CommandState(ID_PLAY_WHILE_ENTERING).bChecked);
}
TEST_F(EntryWindow, ANoteTooLongIsSaidWithoutABoxThatTakesTheNextKeys) {
    m_bWindowPrompts = true;
    Start();
    OpenMelody();
    // A box that opens would take the keys; it is closed again so that the test goes on.
    bool boxOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            boxOpened = true;
            box->close();
        }
    });
    closer.start(50);
    Key(Qt::Key_7);  // a whole note after the two given quarters
    EXPECT_FALSE(boxOpened);
    EXPECT_EQ(StatusText(), "This note is too long to fit in this measure.");
    ASSERT_NE(Frame().EntryNotice(), nullptr);
    EXPECT_TRUE(Frame().EntryNotice()->isVisible());
    EXPECT_EQ(Frame().EntryNotice()->text(), "This note is too long to fit in this measure.");
    EXPECT_TRUE(View().hasFocus());
    // The next key enters its note.
    Key(Qt::Key_5);
    EXPECT_EQ(Midi(0).size(), 3u);
    // The notice goes by itself.
    QTest::qWait(CFadingNotice::kShownMs + CFadingNotice::kFadeMs + 300);
    EXPECT_FALSE(Frame().EntryNotice()->isVisible());
    EXPECT_FALSE(boxOpened);
}

TEST_F(EntryWindow, AStatusMessageGoesWithTheNextCommandOrExercise) {
    Start();
    OpenMelody();
    Key(Qt::Key_E);  // E4 after the two given notes
    Key(Qt::Key_Right, Qt::ControlModifier);
    Key(Qt::Key_F8);  // measure 2 is empty
    EXPECT_TRUE(StatusText().startsWith("No note to sharpen")) << StatusText().toStdString();
    Key(Qt::Key_Left, Qt::ControlModifier);
    Key(Qt::Key_F8);  // back on E4, which becomes E sharp
    EXPECT_EQ(Midi(0).back(), 65);
    EXPECT_EQ(StatusText(), "Ready");

    // Leaving the answer without an evaluation saves it and says so, until the next command.
    m_Prompts.m_DefaultYesNoCancel = EPromptAnswer::No;
    OpenFromBrowser(
        {"2 Melodic Dictation", "1 Treble Clef", "02 G Major, Leaps in the Tonic Triad"});
    EXPECT_TRUE(StatusText().startsWith("Your unfinished answer was saved"))
        << StatusText().toStdString();
    Key(Qt::Key_G);
    Key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Doc().m_bEvaluated);
    EXPECT_FALSE(StatusText().startsWith("Your unfinished answer was saved"));

    // A key typed into the evaluated answer says why it does nothing; a new exercise
    // does not inherit that.
    Key(Qt::Key_A);
    EXPECT_TRUE(StatusText().startsWith("This answer has been evaluated"))
        << StatusText().toStdString();
    Frame().Practice().m_AskSettings = [](CGenerateSettings& s) {
        s.kind = EExerciseKind::Melody;
        s.level = 1;
        s.seed = 7;
        return true;
    };
    Frame().RunCommand(ID_NEW_PRACTICE);
    QApplication::processEvents();
    EXPECT_FALSE(Doc().m_bEvaluated);
    EXPECT_EQ(StatusText(), "Ready");
}

TEST_F(EntryWindow, TheCaretLeavesTheNoteheadUnderItAsItIs) {
    Start();
    OpenMelody();
    ASSERT_TRUE(View().hasFocus());
    ASSERT_TRUE(View().IsCaretShown());
    ASSERT_NE(Cursor().m_pNote, nullptr);  // on the first given note, C4
    const QImage with = View().viewport()->grab().toImage();
    const QRect head(View().CaretPoint(), QSize(8, 7) * View().Zoom());
    Frame().Browser()->setFocus();
    QApplication::processEvents();
    ASSERT_FALSE(View().IsCaretShown());
    const QImage without = View().viewport()->grab().toImage();
    // The caret is drawn, but not over the notehead.
    EXPECT_NE(with, without);
    int changed = 0;
    for (int y = head.top(); y <= head.bottom(); ++y)
        for (int x = head.left(); x <= head.right(); ++x)
            if (with.pixel(x, y) != without.pixel(x, y)) ++changed;
    EXPECT_EQ(changed, 0);
}

}  // namespace
