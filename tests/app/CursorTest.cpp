// The cursor of the answer and the exercise moved together by the arrow commands, the
// cursor placed by a click, selections by rubber band and Shift-click, and the five
// status-bar panes.
#include "tests/app/DocTestSupport.h"

namespace {
// Treble and bass staff, three measures; the exercise's notes differ from what the
// student enters, so a cursor that followed the wrong track would show it.
const char* kTwoStaffs =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "staff 2 clef bass\n"
    "voices all\n"
    "1.1: C5:2 D5 | G5:1 | C5:1 |.\n"
    "2.1: C3:1 | G2:2 A2:4 B2 | C3:1 |.\n";

class CursorMoves : public CDocTest {
  protected:
    // The student's notes: four quarters in measure 1, two halves in measure 2 and a whole
    // in measure 3, all on the treble staff.
    void EnterMelody() {
        Answer().m_bJumpNextMeasure = 1;
        Enter({{4, -7}, {4, -8}, {4, -9}, {4, -10}, {2, -11}, {2, -12}, {1, -7}});
    }
};

TEST_F(CursorMoves, ArrowCommandsMoveBothCursors) {
    struct Case {
        const char* name;
        int measure, staff, time, pos;  // start, from 0
        int command;
        const char* answer;    // measure/staff/time/pos from 1
        const char* exercise;  // the exercise's cursor
    };
    const std::vector<Case> cases = {
        {"Up", 0, 0, 480, -8, ID_CURSOR_UP, "1/1/480/-9", "1/1/480/-9"},
        {"Down", 0, 0, 480, -8, ID_CURSOR_DOWN, "1/1/480/-7", "1/1/480/-7"},
        {"Right to the next chord", 0, 0, 480, -8, ID_CURSOR_RIGHT, "1/1/960/-8", "1/1/960/-8"},
        {"Right from the last chord to the next measure", 0, 0, 1440, -10, ID_CURSOR_RIGHT,
         "2/1/0/-10", "2/1/0/-10"},
        {"Right on the last chord of the last measure stays", 2, 0, 0, -7, ID_CURSOR_RIGHT,
         "3/1/0/-7", "3/1/0/-7"},
        {"Left to the previous chord", 0, 0, 960, -9, ID_CURSOR_LEFT, "1/1/480/-9", "1/1/480/-9"},
        {"Left at time 0 to the last chord of the previous measure", 2, 0, 0, -3, ID_CURSOR_LEFT,
         "2/1/960/-3", "2/1/960/-3"},
        {"Left at time 0 of the first measure stays", 0, 0, 0, -7, ID_CURSOR_LEFT, "1/1/0/-7",
         "1/1/0/-7"},
        {"Ctrl+Down to the bass staff's middle line", 0, 0, 960, -9, ID_CURSOR_NEXT_STAFF,
         "1/2/0/6", "1/2/0/6"},
        {"Ctrl+Down on the last staff: time 0, middle line", 1, 1, 960, 10, ID_CURSOR_NEXT_STAFF,
         "2/2/0/6", "2/2/0/6"},
        {"Ctrl+Up to the treble staff's middle line", 0, 1, 0, 9, ID_CURSOR_PREV_STAFF, "1/1/0/-6",
         "1/1/0/-6"},
        {"Ctrl+Up on the first staff", 0, 0, 960, -9, ID_CURSOR_PREV_STAFF, "1/1/0/-6", "1/1/0/-6"},
        {"Ctrl+Right keeps the position", 0, 0, 960, -9, ID_CURSOR_NEXT_MEASURE, "2/1/0/-9",
         "2/1/0/-9"},
        {"Ctrl+Right on the last measure", 2, 1, 0, 3, ID_CURSOR_NEXT_MEASURE, "3/2/0/3",
         "3/2/0/3"},
        // Each score's cursor goes to its own track's last chord.
        {"Ctrl+Left to the last chord", 1, 0, 960, -9, ID_CURSOR_PREV_MEASURE, "1/1/1440/-9",
         "1/1/960/-9"},
        {"Ctrl+Left on the first measure", 0, 0, 480, -9, ID_CURSOR_PREV_MEASURE, "1/1/1440/-9",
         "1/1/960/-9"},
        {"Ctrl+Left on the bass staff", 2, 1, 0, 8, ID_CURSOR_PREV_MEASURE, "2/2/0/8",
         "2/2/1440/8"},
    };
    Open(kTwoStaffs);
    EnterMelody();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(c.measure, c.staff, c.time, c.pos);
        ASSERT_TRUE(Enabled(c.command));
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Where(), c.answer);
        EXPECT_EQ(ExerciseWhere(), c.exercise);
    }
}

TEST_F(CursorMoves, AStaffChangeRedrawsOnlyWhenTheActiveStaffHasItsOwnColour) {
    Open(kTwoStaffs);
    m_App.m_Colors[CColorSet::kActiveStaff] = RGB(0, 0, 255);
    int redraws = m_Host.m_nRedraws;
    ASSERT_TRUE(Run(ID_CURSOR_NEXT_STAFF));
    EXPECT_EQ(m_Host.m_nRedraws, redraws + 1);
    redraws = m_Host.m_nRedraws;
    ASSERT_TRUE(Run(ID_CURSOR_UP));  // same staff
    EXPECT_EQ(m_Host.m_nRedraws, redraws);
    m_App.m_Colors[CColorSet::kActiveStaff] = m_App.m_Colors[CColorSet::kLines];
    ASSERT_TRUE(Run(ID_CURSOR_PREV_STAFF));  // staff changed, but drawn like the others
    EXPECT_EQ(m_Host.m_nRedraws, redraws);
    m_App.m_SourceColors[CColorSet::kActiveStaff] =
        RGB(255, 0, 0);  // the exercise's colours differ
    ASSERT_TRUE(Run(ID_CURSOR_NEXT_STAFF));
    EXPECT_EQ(m_Host.m_nRedraws, redraws + 1);
}

TEST_F(CursorMoves, AClickPlacesTheCursorOnTheStaffPositionAndChord) {
    Open(kTwoStaffs);
    EnterMelody();
    BuildLinePage();
    const CMeasure* m1 = Answer().GetMeasure(0);
    const int top2 = m1->GetStaff(1)->m_nTop[0];
    const int x480 = NoteOf(0, 1)->m_Loc.x;
    const int x960 = NoteOf(0, 2)->m_Loc.x;
    struct Case {
        const char* name;
        int staff, dx, dy;  // relative to the staff's top-left corner in measure 1
        const char* where;
    };
    const std::vector<Case> cases = {
        {"3 units above the treble staff is its top line", 0, x480, -3, "1/1/480/-10"},
        {"5 units above is the space above", 0, x480, -5, "1/1/480/-11"},
        {"middle line", 0, x480, 16, "1/1/480/-6"},
        {"bottom line of the treble staff", 0, x480, 32, "1/1/480/-2"},
        {"4 left of a chord's head still hits it", 0, x960 - 4, 16, "1/1/960/-6"},
        {"5 left of a chord's head is the chord before", 0, x960 - 5, 16, "1/1/480/-6"},
        {"left of every chord is the first chord", 0, 1, 16, "1/1/0/-6"},
        {"far right is the last chord", 0, 296, 16, "1/1/1440/-6"},
        {"bass staff top line", 1, x480, 0, "1/2/0/2"},
        {"3 above the bass staff", 1, x480, -3, "1/2/0/2"},
        {"5 above the bass staff", 1, x480, -5, "1/2/0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(1, 0, 0, 0);
        Click(StaffPoint(0, c.staff, c.dx, c.dy));
        EXPECT_EQ(Where(), c.where);
        EXPECT_EQ(ExerciseCursor().MeasureIndex(), Cursor().MeasureIndex());
        EXPECT_EQ(ExerciseCursor().StaffIndex(), Cursor().StaffIndex());
        EXPECT_EQ(ExerciseCursor().m_nTime, Cursor().m_nTime);
    }
    // Between the staffs the nearer line decides; half way the upper staff wins.
    const int middle = (32 + top2) / 2;
    Click(StaffPoint(0, 0, x480, middle));
    EXPECT_EQ(Cursor().StaffIndex(), 0);
    Click(StaffPoint(0, 0, x480, middle + 1));
    EXPECT_EQ(Cursor().StaffIndex(), 1);
    // Outside every measure nothing changes.
    Place(1, 0, 960, -3);
    Click(CPoint{2, 100});
    EXPECT_EQ(Where(), "2/1/960/-3");
}

TEST_F(CursorMoves, AClickOnANoteChoosesItsStaffBeforeTheNearestLines) {
    Open(kTwoStaffs);
    // A C5 on the bass staff stands on ledger lines close to the treble staff.
    Place(0, 1, 0, -7);
    Enter({{1, -7}});
    const CPoint head = HeadPoint(0, 0, 1);
    const CMeasure* m1 = Answer().GetMeasure(0);
    const int top2 = m1->m_nLoc[0].y + m1->GetStaff(1)->m_nTop[0];
    ASSERT_LT(head.y - (m1->m_nLoc[0].y + 32), top2 - head.y);  // nearer the treble staff
    Place(0, 0, 0, 0);
    Click(head);
    EXPECT_EQ(Where(), "1/2/0/-7");
    EXPECT_EQ(Cursor().m_pNote, NoteOf(0, 0, 1));
}

TEST_F(CursorMoves, SelectionsSetTheTargetsAndTheirMeasureNumbers) {
    Open(kTwoStaffs);
    EnterMelody();
    BuildLinePage();
    const int x960 = NoteOf(0, 2)->m_Loc.x;
    // From between the second and third note of measure 1 into measure 2.
    Drag(StaffPoint(0, 0, x960 - 6, -20), StaffPoint(1, 0, 100, 40));
    ASSERT_TRUE(Cursor().HasSelection());
    EXPECT_EQ(Cursor().m_rcSelect, ExerciseCursor().m_rcSelect);
    for (int id : {ID_ADD_NOTE, ID_ADD_CHORD_NOTE, ID_INSERT_NOTE, ID_PLAY_MEASURE})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_SHARP));
    EXPECT_EQ(Cursor().m_nFirstSel, 1);
    EXPECT_EQ(Cursor().m_nLastSel, 2);
    EXPECT_EQ(Cursor().m_pMeasure, Answer().GetMeasure(0));
    EXPECT_EQ(Cursor().m_pNote, NoteOf(0, 2));
    // A plain click empties the selection; a collection without one names no measure.
    Click(StaffPoint(2, 0, 10, 16));
    EXPECT_FALSE(Cursor().HasSelection());
    EXPECT_FALSE(ExerciseCursor().HasSelection());
    EXPECT_TRUE(Enabled(ID_ADD_NOTE));
    Cursor().CollectTargets(ID_SHARP);
    EXPECT_EQ(Cursor().m_nFirstSel, -1);
    EXPECT_EQ(Cursor().m_nLastSel, 3);
}

TEST_F(CursorMoves, ShiftClickSelectsFromTheLastClick) {
    Open(kTwoStaffs);
    EnterMelody();
    Click(StaffPoint(1, 0, 2, -20));
    Click(StaffPoint(2, 0, 200, 40), true);
    ASSERT_TRUE(Cursor().HasSelection());
    EXPECT_EQ(ExerciseCursor().m_rcSelect, Cursor().m_rcSelect);
    ASSERT_TRUE(Run(ID_DOT_UP));  // every note of measures 2 and 3 in the band
    EXPECT_EQ(Notes(1), (std::vector<std::string>{"0:G5:2.", "1440:A5:2."}));
    EXPECT_EQ(Notes(2), (std::vector<std::string>{"0:C5:1."}));
    EXPECT_EQ(Notes(0)[0], "0:C5:4");
}

TEST_F(CursorMoves, TheEmptyDocumentTakesEveryKeyAndClick) {
    for (int id : kCursorCommands) {
        ASSERT_TRUE(Run(id)) << id;  // always enabled, and harmless without a score
        EXPECT_EQ(Cursor().m_pMeasure, nullptr);
    }
    Click(CPoint{100, 100});
    Drag(CPoint{0, 0}, CPoint{500, 500});
    EXPECT_EQ(Cursor().m_pMeasure, nullptr);
    EXPECT_FALSE(Enabled(ID_ADD_NOTE));
    for (int pane = ID_PANE_NOTE; pane <= ID_PANE_LAYER; ++pane)
        EXPECT_EQ(Doc().PaneText(pane), "") << pane;
}

TEST_F(CursorMoves, StatusPanes) {
    for (int pane = ID_PANE_NOTE; pane <= ID_PANE_LAYER; ++pane)
        EXPECT_EQ(Doc().PaneText(pane), "") << pane;  // no exercise
    Open(kTwoStaffs);
    struct Case {
        int pos;
        const char* note;
    };
    const std::vector<Case> letters = {{0, "Note: C"},  {-1, "Note: D"},  {-6, "Note: B"},
                                       {-7, "Note: C"}, {-13, "Note: B"}, {1, "Note: B"},
                                       {2, "Note: A"},  {3, "Note: G"},   {6, "Note: D"},
                                       {7, "Note: C"},  {8, "Note: B"},   {20, "Note: D"}};
    for (const Case& c : letters) {
        Place(0, 0, 0, c.pos);
        EXPECT_EQ(Doc().PaneText(ID_PANE_NOTE), c.note) << c.pos;
    }
    Place(2, 1, 480, 0);
    EXPECT_EQ(Doc().PaneText(ID_PANE_TIME), "Time: 480");
    EXPECT_EQ(Doc().PaneText(ID_PANE_STAFF), "Staff: 2");
    EXPECT_EQ(Doc().PaneText(ID_PANE_MEASURE), "Measure: 3");
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 1 (upper)");
    ASSERT_TRUE(Run(ID_LAYER_2));
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 2 (lower)");
    EXPECT_EQ(Doc().PaneText(ID_PANE_TIME), "Time: 0");
    ASSERT_TRUE(Doc().OnNewDocument());
    for (int pane = ID_PANE_NOTE; pane <= ID_PANE_LAYER; ++pane)
        EXPECT_EQ(Doc().PaneText(pane), "") << pane;
}
}  // namespace
