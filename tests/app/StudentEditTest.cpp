// Editing as the student does it, on exercises of the bundled library: given notes stay
// where the exercise puts them, pasted notes are the student's own, a paste never overfills
// a measure, and the caret after a deletion stands in the deleted note's measure.
#include "edit/ClipPaste.h"
#include "edit/Clipboard.h"
#include "notation/EditCursor.h"
#include "tests/app/DocTestSupport.h"

namespace {
using Texts = std::vector<std::string>;

const char* kStepwiseExercise = "2 Melodic Dictation/1 Treble Clef.lvq/01 C Major, Stepwise.lvs";
const char* kSopranoAlto =
    "3 Two-Part Dictation/2 One Staff, Two Layers.lvq/01 Soprano and Alto in F.lvs";

class StudentEdit : public CDocTest {
  public:
    StudentEdit() { SetClipboard(&m_Clipboard); }
    ~StudentEdit() override { SetClipboard(nullptr); }

    // The soprano of "Soprano and Alto in F", measures 1 to 4, after its given A: measure 4
    // is a dotted half A and a quarter rest.
    void EnterSopranoToMeasure4() {
        ASSERT_TRUE(Doc().OnOpenDocument(CompileLibrary(kSopranoAlto, "Soprano and Alto")));
        Place(0, 0, 0, -5);
        Enter({{4, -6}, {4, -7}, {4, -5}, {2, -4}, {2, -3}, {4, -7}, {4, -8}, {4, -7}, {4, -6}});
        Enter({{2, -5}});
        ASSERT_TRUE(Run(ID_DOT_UP));
        Doc().m_bAutoEntry = 0;
        ASSERT_TRUE(Run(ID_REST_QUARTER));  // quarter rest
        ASSERT_TRUE(Run(ID_ADD_NOTE));
        ASSERT_EQ(Notes(3), (std::vector<std::string>{"0:A4:2.", "1440:r:4"}));
    }

    // "C Major, Stepwise" open, its first measures entered after the two given notes.
    void EnterMelodyToMeasure3() {
        ASSERT_TRUE(Doc().OnOpenDocument(CompileLibrary(kStepwiseExercise, "C Major, Stepwise")));
        Place(0, 0, 960, -2);
        Enter({{4, -2}, {4, 0}, {4, -1}, {4, -2}, {2, -3}, {4, -2}, {4, -3}, {4, -4}, {4, -2}});
        ASSERT_EQ(Notes(2), (Texts{"0:E4:4", "480:F4:4", "960:G4:4", "1440:E4:4"}));
        TakeTexts();
    }

    // A rubber band around the heads of the notes of one measure of staff 1, layer 1.
    void SelectMeasure(int measure) {
        const size_t count = Notes(measure).size();
        const CPoint first = HeadPoint(measure, 0);
        const CPoint last = HeadPoint(measure, static_cast<int>(count) - 1);
        Drag(CPoint{first.x - 6, first.y - 30}, CPoint{last.x + 10, last.y + 30});
    }

    CMemoryClipboard m_Clipboard;
};

TEST_F(StudentEdit, PasteCarriesWhatDoesNotFitIntoTheNextMeasures) {
    // Measure 2 (G half, F half) or its G alone, pasted before the dotted half A of measure 4:
    // what does not fit in measure 4 starts measure 5, and measure 4 is never overfilled.
    struct Case {
        const char* name;
        bool wholeMeasure;
        Texts measure4, measure5;
    };
    const Case cases[] = {
        {"G and F", true, {"0:G4:2", "960:F4:2"}, {"0:A4:2.", "1440:r:4"}},
        {"G alone", false, {"0:G4:2"}, {"0:A4:2.", "1440:r:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnterSopranoToMeasure4();
        if (c.wholeMeasure)
            SelectMeasure(1);
        else
            Click(HeadPoint(1, 0));
        ASSERT_TRUE(Run(ID_EDIT_COPY));
        Click(HeadPoint(3, 0));
        ASSERT_EQ(Where().substr(0, 6), "4/1/0/");
        ASSERT_TRUE(Run(ID_EDIT_PASTE));
        EXPECT_EQ(Notes(3), c.measure4);
        EXPECT_EQ(Notes(4), c.measure5);
        EXPECT_TRUE(TakeTexts().empty());
        for (int k = 0; k < Answer().GetMeasureCount(); ++k)
            EXPECT_GE(Answer().GetMeasure(k)->GetStaff(0)->GetLayer(0)->RemainingTime(), 0)
                << "measure " << k + 1;
    }
}

TEST_F(StudentEdit, InsertNoteNeverMovesAGivenNote) {
    ASSERT_TRUE(Doc().OnOpenDocument(CompileLibrary(kStepwiseExercise, "C Major, Stepwise")));
    // Before either given note (the C at 0, the D at 480) the insertion is refused.
    for (int time : {0, 480}) {
        SCOPED_TRACE(time);
        Place(0, 0, time, -2);
        ASSERT_TRUE(Enabled(ID_INSERT_NOTE));
        EXPECT_TRUE(Run(ID_INSERT_NOTE));
        EXPECT_EQ(TakeTexts(), Texts{kInsertMovesGivenNote});
        EXPECT_EQ(Notes(0), (Texts{"0:C4:4!", "480:D4:4!"}));
        EXPECT_EQ(UndoCount(), 0u);
    }
    // Before the student's own notes it goes in as always.
    Place(0, 0, 960, -2);
    Enter({{4, -2}, {4, 0}, {4, -1}, {4, -2}, {2, -3}});
    Place(1, 0, 480, -2);
    ASSERT_TRUE(Run(ID_DELETE_NOTE));  // room for a quarter: D, F half
    Doc().m_bAutoEntry = 0;
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));  // quarter
    Place(1, 0, 480, -4);
    ASSERT_TRUE(Run(ID_INSERT_NOTE));
    EXPECT_EQ(Notes(1), (Texts{"0:D4:4", "480:G4:4", "960:F4:2"}));
    EXPECT_TRUE(TakeTexts().empty());
}

TEST_F(StudentEdit, PastedCopiesOfGivenNotesAreTheStudentsToDelete) {
    EnterMelodyToMeasure3();
    ASSERT_TRUE(Run({ID_EDIT_SELECT_ALL, ID_EDIT_CUT}));
    EXPECT_EQ(Notes(0), (Texts{"0:C4:4!", "480:D4:4!"}));
    EXPECT_TRUE(Notes(1).empty());
    Place(0, 0, 480, -1);
    ASSERT_TRUE(Run(ID_PASTE_AFTER));
    // The copies of C and D are not given notes: drawn as the student's, and deletable.
    EXPECT_EQ(Notes(0), (Texts{"0:C4:4!", "480:D4:4!", "960:C4:4", "1440:D4:4"}));
    for (int time : {1440, 960}) {
        Place(0, 0, time, time == 960 ? 0 : -1);
        ASSERT_TRUE(Enabled(ID_DELETE_NOTE)) << time;
        ASSERT_TRUE(Run(ID_DELETE_NOTE));
    }
    EXPECT_EQ(Notes(0), (Texts{"0:C4:4!", "480:D4:4!"}));
    // The given notes themselves stay.
    Place(0, 0, 0, 0);
    Run(ID_DELETE_NOTE);
    EXPECT_EQ(Notes(0), (Texts{"0:C4:4!", "480:D4:4!"}));
}

TEST_F(StudentEdit, TheCaretAfterDeletingASelectionStandsInTheLastDeletedNotesMeasure) {
    EnterMelodyToMeasure3();
    // Every E of measures 2 and 3: the E of measure 2, then both of measure 3; the last one
    // deleted leaves the chord before it, the G at 480, as the cursor's chord.
    const CPoint from = HeadPoint(1, 1), to = HeadPoint(2, 3);
    Drag(CPoint{from.x - 5, from.y - 2}, CPoint{to.x + 5, to.y + 2});
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    EXPECT_EQ(Notes(1), (Texts{"0:D4:4", "480:F4:2"}));
    EXPECT_EQ(Notes(2), (Texts{"0:F4:4", "480:G4:4"}));
    EXPECT_EQ(Doc().PaneText(ID_PANE_MEASURE) + ", " + Doc().PaneText(ID_PANE_TIME),
              "Measure: 3, Time: 480");
    // The next chord note goes to that chord.
    Cursor().m_nPos = 0;
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
    EXPECT_EQ(Notes(2), (Texts{"0:F4:4", "480:C4:4", "480:G4:4"}));
    EXPECT_EQ(Notes(1), (Texts{"0:D4:4", "480:F4:2"}));
}
}  // namespace
