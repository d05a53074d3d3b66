// The notation view as a student sees it: measures wrapped into systems that follow the
// window's width, clicks that find their note in any system and at any zoom, the zoom and
// the wrapping kept in the settings, and the playhead following a playback on a manual
// clock.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <cmath>
#include <memory>

#include "app/CommandTable.h"
#include "app/TesmaraApp.h"
#include "app/TesmaraDoc.h"
#include "gui/DictationApp.h"
#include "gui/MainFrame.h"
#include "gui/TesmaraView.h"
#include "midi/GlobalPlayer.h"
#include "midi/ManualClock.h"
#include "notation/Measure.h"
#include "notation/Note.h"
#include "notation/NoteTrack.h"
#include "notation/Staff.h"
#include "notation/Tempo.h"
#include "render/Playhead.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class ViewLayoutTest : public CWindowTest {
  protected:
    void SetUp() override {
        CWindowTest::SetUp();
        m_Prompts.m_DefaultYesNo = EPromptAnswer::No;
    }

    // Starts the program with a manual clock under its playback.
    void StartWithClock() {
        CStartOptions o;
        o.bSplash = false;
        o.bUsePrompts = false;
        o.strDataFolder = LORVANE_BIN_DIR;
        auto midi = std::make_unique<CRecordingMidiSystem>();
        m_pMidi = midi.get();
        o.pMidi = std::move(midi);
        auto clock = std::make_unique<CManualClock>();
        m_pClock = clock.get();
        o.pTimer = std::move(clock);
        o.pSettings = &m_Settings;
        m_App = std::make_unique<CDictationApp>(std::move(o));
        m_Prompts.m_Texts.clear();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
        QApplication::processEvents();
    }

    void OpenMelody() {
        OpenFromBrowser({"2 Melodic Dictation", "1 Treble Clef", "01 C Major, Stepwise"});
    }

    // Makes the view's viewport about a given width (the window keeps its height); the
    // width it got.
    int SetViewWidth(int width) {
        Frame().resize(Frame().width() + width - View().viewport()->width(), 600);
        QApplication::processEvents();
        return View().viewport()->width();
    }

    // The window point of a line point, worked out from the page's systems, the zoom and
    // the scroll position the way a student reads the screen.
    QPoint WindowPointOf(CPoint line) {
        const CSystemLayout& page = View().Page().Layout();
        const int k = page.SystemOfLineX(line.x);
        const CSystem& sys = page.Systems()[static_cast<size_t>(k)];
        const int pageX = line.x - sys.nLineLeft + sys.nPageLeft + sys.nHeader;
        const int pageY = line.y + sys.nTop;
        // The picture is drawn from the scroll position in page units.
        const double z = View().Zoom();
        const int left = static_cast<int>(std::floor(View().horizontalScrollBar()->value() / z));
        const int top = static_cast<int>(std::floor(View().verticalScrollBar()->value() / z));
        return QPoint(static_cast<int>(std::lround((pageX - left) * z)),
                      static_cast<int>(std::lround((pageY - top) * z)));
    }

    // The middle of a note's head in the line's coordinates.
    static CPoint HeadOf(const CMeasure& m, const CStaff& staff, const CNote& n) {
        return CPoint{m.m_nLoc[0].x + n.m_Loc.x + 5, m.m_nLoc[0].y + staff.m_nTop[0] + n.m_Loc.y};
    }

    // Scrolls a line point into the window and clicks it.
    void ClickLinePoint(CPoint line) {
        // A scroll that a zoom or an edit left pending comes first.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        QPoint at = WindowPointOf(line);
        const QRect r = View().viewport()->rect();
        if (!r.contains(at)) {
            View().verticalScrollBar()->setValue(View().verticalScrollBar()->value() + at.y() -
                                                 r.height() / 2);
            View().horizontalScrollBar()->setValue(View().horizontalScrollBar()->value() + at.x() -
                                                   r.width() / 2);
            QApplication::processEvents();
            at = WindowPointOf(line);
        }
        ASSERT_TRUE(r.contains(at)) << at.x() << "," << at.y();
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
    }

    // Clicks the first note of the first measure of a system; the cursor must land on it.
    void ExpectClickFindsNoteOfSystem(int system) {
        const CSystemLayout& page = View().Page().Layout();
        ASSERT_LT(system, static_cast<int>(page.Systems().size()));
        CMusicDoc& answer = *Doc().m_pAnswer;
        CMeasure& m = *answer.GetMeasure(page.Systems()[static_cast<size_t>(system)].nFirst);
        CStaff& staff = *m.GetStaff(0);
        POSITION p = staff.GetLayer(0)->GetHeadPosition();
        ASSERT_NE(p, nullptr);
        // The measure's second note, away from the measure's edges.
        if (p->pNext) p = p->pNext;
        CNote& note = *static_cast<CNote*>(p->pObject);
        ClickLinePoint(HeadOf(m, staff, note));
        const CEditCursor& cursor = answer.m_Cursor;
        EXPECT_EQ(cursor.m_pMeasure, &m);
        EXPECT_EQ(cursor.m_nTime, note.m_nAbsTime);
        EXPECT_EQ(cursor.m_nPos, note.m_nPos);
        EXPECT_EQ(cursor.m_pNote, &note);
    }

    CManualClock* m_pClock = nullptr;
};

}  // namespace

TEST_F(ViewLayoutTest, MeasuresPerSystemFollowTheViewsWidth) {
    Start();
    OpenMelody();
    const int count = Doc().m_pAnswer->GetMeasureCount();
    ASSERT_GE(count, 6);
    EXPECT_TRUE(View().Page().IsWrapped());
    std::vector<size_t> systems;
    for (int asked : {500, 800, 1400}) {
        const int width = SetViewWidth(asked);
        SCOPED_TRACE(width);
        const CSystemLayout& page = View().Page().Layout();
        systems.push_back(page.Systems().size());
        int next = 0;
        for (size_t k = 0; k < page.Systems().size(); ++k) {
            const CSystem& sys = page.Systems()[k];
            // Every measure once, in order, none split; each system inside the window.
            EXPECT_EQ(sys.nFirst, next);
            next = sys.nLast + 1;
            const int right = page.ToView(CPoint{sys.nLineRight - 1, 0}, static_cast<int>(k)).x;
            if (sys.nLast > sys.nFirst) {
                EXPECT_LE(right, width);
            }
        }
        EXPECT_EQ(next, count);
        // Nothing to scroll sideways: the systems fit the window.
        EXPECT_EQ(View().horizontalScrollBar()->maximum(), 0);
    }
    // Wider windows hold more measures a system.
    EXPECT_GT(systems[0], systems[1]);
    EXPECT_GT(systems[1], systems[2]);
}

TEST_F(ViewLayoutTest, ClickingANoteInTheSecondSystemPutsTheCursorOnIt) {
    Start();
    OpenMelody();
    Type(kStepwiseKeys);
    SetViewWidth(600);
    ASSERT_GE(View().Page().Layout().Systems().size(), 3u);
    ExpectClickFindsNoteOfSystem(1);
    ExpectClickFindsNoteOfSystem(2);
    ExpectClickFindsNoteOfSystem(0);
    // The caret is drawn where the note is on the screen, in its system.
    const CEditCursor& cursor = Doc().m_pAnswer->m_Cursor;
    const QPoint caret = View().CaretPoint();
    EXPECT_EQ(caret, WindowPointOf(cursor.m_ptCaret));
}

TEST_F(ViewLayoutTest, ZoomedToTwiceTheSizeClicksStillFindTheirNotes) {
    Start();
    OpenMelody();
    Type(kStepwiseKeys);
    SetViewWidth(900);
    // Zoom In step by step, once with Ctrl and the wheel.
    QWheelEvent wheel(QPointF(50, 50), View().mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View().viewport(), &wheel);
    EXPECT_EQ(m_App->App().m_View.nZoom, 110);
    while (m_App->App().m_View.nZoom < 200) Frame().RunCommand(ID_ZOOM_IN);
    QApplication::processEvents();
    ASSERT_EQ(m_App->App().m_View.nZoom, 200);
    EXPECT_DOUBLE_EQ(View().Zoom(), 2.0);
    // The page is half as wide in score units: fewer measures a system than at actual size.
    const size_t zoomed = View().Page().Layout().Systems().size();
    ExpectClickFindsNoteOfSystem(1);
    ExpectClickFindsNoteOfSystem(0);
    Frame().RunCommand(ID_ZOOM_ACTUAL);
    QApplication::processEvents();
    EXPECT_EQ(m_App->App().m_View.nZoom, 100);
    EXPECT_LT(View().Page().Layout().Systems().size(), zoomed);
    // The single line at 200 %: a click still finds its note.
    Frame().RunCommand(ID_WRAP_SYSTEMS);
    for (int i = 0; i < 5; ++i) Frame().RunCommand(ID_ZOOM_IN);
    QApplication::processEvents();
    EXPECT_FALSE(View().Page().IsWrapped());
    EXPECT_EQ(View().Page().Layout().Systems().size(), 1u);
    ExpectClickFindsNoteOfSystem(0);
    CMusicDoc& answer = *Doc().m_pAnswer;
    CMeasure& last = *answer.GetMeasure(answer.GetMeasureCount() - 1);
    CNote& note = *static_cast<CNote*>(last.GetStaff(0)->GetLayer(0)->GetHeadPosition()->pObject);
    ClickLinePoint(HeadOf(last, *last.GetStaff(0), note));
    EXPECT_EQ(answer.m_Cursor.m_pNote, &note);
}

TEST_F(ViewLayoutTest, ZoomAndWrappingAreKeptInTheSettings) {
    Start();
    EXPECT_TRUE(m_App->App().m_View.bWrapSystems);
    EXPECT_TRUE(Frame().CommandState(ID_WRAP_SYSTEMS).bChecked);
    EXPECT_FALSE(Frame().CommandState(ID_ZOOM_ACTUAL).bEnabled);
    Frame().RunCommand(ID_WRAP_SYSTEMS);
    Frame().RunCommand(ID_ZOOM_OUT);
    Frame().RunCommand(ID_ZOOM_OUT);
    EXPECT_FALSE(Frame().CommandState(ID_WRAP_SYSTEMS).bChecked);
    EXPECT_TRUE(Frame().CommandState(ID_ZOOM_ACTUAL).bEnabled);
    m_App.reset();
    EXPECT_EQ((m_Settings.m_Values[{"View", "WrapSystems"}]), 0);
    EXPECT_EQ((m_Settings.m_Values[{"View", "Zoom"}]), 75);
    // The next start comes back as it was left.
    Start();
    EXPECT_FALSE(m_App->App().m_View.bWrapSystems);
    EXPECT_EQ(m_App->App().m_View.nZoom, 75);
    EXPECT_DOUBLE_EQ(View().Zoom(), 0.75);
    // The smallest step is the end of Zoom Out.
    for (int i = 0; i < 10; ++i) Frame().RunCommand(ID_ZOOM_OUT);
    EXPECT_EQ(m_App->App().m_View.nZoom, CViewOptions::kZoomSteps.front());
    EXPECT_FALSE(Frame().CommandState(ID_ZOOM_OUT).bEnabled);
}

TEST_F(ViewLayoutTest, ThePlayheadFollowsTheManualClock) {
    StartWithClock();
    OpenMelody();
    SetViewWidth(500);
    CMusicDoc& exercise = *Doc().m_pExercise;
    // The tempo the exercise starts with: its default tempo, or its first measure's mark.
    int tempo = exercise.m_nDefaultTempo > 0 ? exercise.m_nDefaultTempo : 72;
    const CMeasure& m0 = *exercise.GetMeasure(0);
    if (POSITION p = m0.m_pTempoTrack->GetHeadPosition())
        tempo = static_cast<const CTempo*>(p->pObject)->m_nTempo;
    const double msPerTick = 60000.0 / (tempo * 480.0);
    EXPECT_LT(View().PlayheadTick(), 0);

    m_App->Player().m_bCountoff = 0;
    Frame().RunCommand(ID_PLAY_DOCUMENT);
    ASSERT_TRUE(m_App->Player().m_bPlaying.load());
    const double start = m_pClock->NowMs();
    long long previous = -1;
    for (double ms : {300.0, 1500.0, 4000.0, 9000.0}) {
        SCOPED_TRACE(ms);
        m_pClock->AdvanceTo(start + ms);
        View().UpdatePlayhead();
        const long long tick = View().PlayheadTick();
        // The first event sounds one timer period after the start.
        const double expected = (ms - m_App->Player().m_nPeriod) / msPerTick;
        EXPECT_NEAR(static_cast<double>(tick), expected, 2.0);
        EXPECT_GT(tick, previous);
        previous = tick;
        // The bar stands in the measure that holds the time, where the window shows it.
        const int measure = MeasureAtTime(*Doc().m_pAnswer, tick);
        ASSERT_GE(measure, 0);
        const QRect bar = View().PlayheadWindowRect();
        ASSERT_FALSE(bar.isEmpty());
        const CRect line = PlayheadRect(*Doc().m_pAnswer, tick);
        EXPECT_EQ(bar.topLeft(), WindowPointOf(CPoint{line.left, line.top}));
        // The view scrolled to keep it in sight.
        EXPECT_TRUE(View().viewport()->rect().contains(bar.center()));
    }
    // Stopped, the playhead goes.
    Frame().RunCommand(ID_STOP);
    View().UpdatePlayhead();
    EXPECT_LT(View().PlayheadTick(), 0);
    EXPECT_TRUE(View().PlayheadWindowRect().isEmpty());
}

TEST_F(ViewLayoutTest, ThePlayheadOfOneMeasureStartsAtThatMeasure) {
    StartWithClock();
    OpenMelody();
    m_App->Player().m_bCountoff = 0;
    // The cursor in the third measure; Ctrl+Space plays it.
    Doc().OnCommand(ID_CURSOR_NEXT_MEASURE);
    Doc().OnCommand(ID_CURSOR_NEXT_MEASURE);
    const CMeasure* third = Doc().m_pAnswer->GetMeasure(2);
    ASSERT_EQ(Doc().m_pAnswer->m_Cursor.m_pMeasure, third);
    Frame().RunCommand(ID_PLAY_MEASURE);
    ASSERT_TRUE(m_App->Player().m_bPlaying.load());
    const double start = m_pClock->NowMs();
    m_pClock->AdvanceTo(start + 200);
    View().UpdatePlayhead();
    const long long tick = View().PlayheadTick();
    EXPECT_GE(tick, third->m_nAbsTime);
    EXPECT_LT(tick, static_cast<long long>(third->m_nAbsTime) + third->Length());
    EXPECT_EQ(MeasureAtTime(*Doc().m_pAnswer, tick), 2);
    Frame().RunCommand(ID_STOP);
}
