// Undo and redo through the exercise document: every action restores the exact score,
// the menu texts name the action, multiple undo and redo, and clearing the stacks.
#include <functional>

#include "tests/app/DocTestSupport.h"

namespace {
using NoteList = std::vector<std::string>;

// Two measures of 4/4 on one staff with one harmony each. The soprano is the solution: the
// student's answer opens empty, so the tests enter the notes they expect.
const char* kTwoMeasures =
    "meter 4/4\n"
    "staff 1 clef treble\n"
    "voices soprano\n"
    "soprano: C4:4 D4 E4 F4 | G4:1 |.\n"
    "analysis: I:1 | V:1 |\n";

class UndoRedo : public CDocTest {
  protected:
    // Measure 1: C4 and D4 quarters, an E4-G4 quarter chord, F4; measure 2: an F4 half.
    void EnterScore() {
        // Four quarters of 480 fill the 1920 of a 4/4 measure; with this on, the fifth note goes
        // to measure 2.
        Answer().m_bJumpNextMeasure = 1;
        // Each pair is a note value and a staff position: 4 is a quarter, 2 a half; position 0 is
        // C4, -1 is D4 and so on upwards. F4 stands on both sides of the barline so that the tie
        // cases have two equal pitches to join.
        Enter({{4, 0}, {4, -1}, {4, -2}, {4, -3}, {2, -3}});
        // Place takes measure, staff, time and position, the first two counted from 0. Time 960 is
        // the third quarter, where G4 joins E4 and is expected as a quarter like it.
        Place(0, 0, 960, -4);
        ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
        ASSERT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4", "960:E4:4", "960:G4:4", "1440:F4:4"}));
    }
};

// Each case opens the exercise afresh, enters the same score, runs its setup and then the one
// command under test. Full dumps of the answer taken before and after that command are what undo
// and redo must reproduce.
TEST_F(UndoRedo, EveryActionIsTakenBackAndCarriedOutAgainExactly) {
    struct Case {
        const char* name;
        std::function<void(UndoRedo&)> setup;  // places the cursor, answers dialogs
        int command;
        const char* action;  // the name the Undo item shows
    };
    // Captures by value because the returned function runs long after the arguments of this call
    // are gone.
    auto at = [](int m, int t, int p) { return [=](UndoRedo& f) { f.Place(m, 0, t, p); }; };
    const std::vector<Case> cases = {
        {"add note", at(1, 0, -5), ID_ADD_NOTE, "Add note"},
        {"add note to chord", at(0, 480, -3), ID_ADD_CHORD_NOTE, "Add note to chord"},
        {"insert note", at(1, 0, -1), ID_INSERT_NOTE, "Insert note"},
        {"delete note moves the later notes", at(0, 480, -1), ID_DELETE_NOTE, "Delete note"},
        {"delete note of a chord", at(0, 960, -4), ID_DELETE_NOTE, "Delete note"},
        {"delete the first note", at(0, 0, 0), ID_DELETE_NOTE, "Delete note"},
        {"sharp in a chord", at(0, 960, -2), ID_SHARP, "Sharp note"},
        {"flat passing a note of the same pitch in the chord",
         [](UndoRedo& f) {
             // The chord becomes E4, F flat, G4, with the first two both at 64. The flat under
             // test takes F flat to 63, below E4, so undo has to restore the order within the
             // chord as well as the accidental.
             f.Place(0, 0, 960, -3);
             f.Run(ID_ADD_CHORD_NOTE);
             f.Place(0, 0, 960, -3);
             f.Run(ID_FLAT);  // F flat sounds as the E4 beside it
             f.Place(0, 0, 960, -3);
         },
         ID_FLAT, "Flat note"},
        {"flat", at(0, 960, -4), ID_FLAT, "Flat note"},
        {"dot", at(0, 480, -1), ID_DOT_UP, "Dot note"},
        {"undot",
         [](UndoRedo& f) {
             // There must be a dot to remove. This command leaves an undo record of its own, which
             // the test leaves out by counting only after the setup.
             f.Place(0, 0, 0, 0);
             f.Run(ID_DOT_UP);
             f.Place(0, 0, 0, 0);
         },
         ID_DOT_DOWN, "Undot note"},
        {"tie across the barline", at(0, 1440, -3), ID_TIE, "Tie note"},
        {"untie across the barline",
         [](UndoRedo& f) {
             f.Place(0, 0, 1440, -3);
             f.Run(ID_TIE);
             f.Place(0, 0, 1440, -3);
         },
         ID_UNTIE, "Untie note"},
        {"move up", at(0, 960, -2), ID_MOVE_UP, "Move note up"},
        {"move down in a chord", at(0, 960, -4), ID_MOVE_DOWN, "Move note down"},
        {"move up past a note of the same pitch",
         [](UndoRedo& f) {
             // Here E4 is the note moved: it goes up past the F flat that shares its pitch, the
             // reverse of the flat case above.
             f.Place(0, 0, 960, -3);
             f.Run(ID_ADD_CHORD_NOTE);
             f.Place(0, 0, 960, -3);
             f.Run(ID_FLAT);  // F flat after the E4 of the same pitch
             f.Place(0, 0, 960, -2);
         },
         ID_MOVE_UP, "Move note up"},
        {"move by the dialog",
         [](UndoRedo& f) {
             f.Place(0, 0, 0, 0);
             // The scripted dialog takes its answers from this list, so the answer must be in
             // place before the command runs.
             f.m_Dialogs.m_MoveAmounts = {CMoveAmount{10, true}};
         },
         ID_MOVE, "Move note"},
        {"set value",
         [](UndoRedo& f) {
             // With auto entry on, choosing a value would also enter a note; off, it only selects
             // the half that the command then gives to the C4 quarter.
             f.Doc().m_bAutoEntry = 0;
             f.Run(ID_VALUE_HALF);
             f.Place(0, 0, 0, 0);
         },
         ID_SET_VALUE, "Set note value"},
        {"held keys",
         [](UndoRedo& f) {
             // Empties measure 2 for the chord. As MIDI note numbers the keys are D4, F#4 and A4,
             // and one Add note must enter all three under a single undo record.
             f.Place(1, 0, 0, 0);
             f.Run(ID_DELETE_NOTE);
             f.m_Keys.m_Keys = {62, 66, 69};
         },
         ID_ADD_NOTE, "Add note"},
        {"add analysis",
         [](UndoRedo& f) {
             f.Place(0, 0, 480, 0);
             f.m_Dialogs.m_AnalysisTexts = {"V7"};
         },
         ID_ADD_ANALYSIS, "Add analysis"},
        {"edit analysis",
         [](UndoRedo& f) {
             f.Place(0, 0, 480, 0);
             // One answer is used per dialog: V7 by the add in this setup, vii6 by the edit under
             // test.
             f.m_Dialogs.m_AnalysisTexts = {"V7", "vii6"};
             f.Run(ID_ADD_ANALYSIS);
             f.Place(0, 0, 480, 0);
         },
         ID_EDIT_ANALYSIS, "Set analysis"},
        {"delete analysis",
         [](UndoRedo& f) {
             f.Place(0, 0, 480, 0);
             f.m_Dialogs.m_AnalysisTexts = {"V7"};
             f.Run(ID_ADD_ANALYSIS);
             f.Place(0, 0, 480, 0);
         },
         ID_DELETE_ANALYSIS, "Delete analysis"},
        {"sharp of a selection",
         [](UndoRedo& f) { f.Drag(f.StaffPoint(0, 0, 1, -30), f.StaffPoint(1, 0, 100, 60)); },
         ID_SHARP, "Sharp note"},
        {"delete of a selection",
         [](UndoRedo& f) { f.Drag(f.StaffPoint(0, 0, 1, -30), f.StaffPoint(1, 0, 100, 60)); },
         ID_DELETE_NOTE, "Delete note"},
        {"dot of a selection",
         [](UndoRedo& f) { f.Drag(f.StaffPoint(0, 0, 1, -30), f.StaffPoint(0, 0, 290, 60)); },
         ID_DOT_UP, "Dot note"},
    };
    // Compiled once; reopening the file is what gives each case an empty answer.
    const std::string path = Compile(kTwoMeasures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        // All cases share one fixture, and some setups change its state: "set value" turns auto
        // entry off and "held keys" sets keys. Without these resets the next case would enter its
        // score under the wrong conditions.
        Doc().m_bAutoEntry = 1;
        Answer().m_bContinuousAnalysis = 0;
        m_Keys.m_Keys.clear();
        EnterScore();
        c.setup(*this);
        // Taken after the setup, so records made there do not count towards the one record
        // expected from the command.
        const size_t records = UndoCount();
        const std::string before = ModelDump(Answer());
        ASSERT_TRUE(Enabled(c.command));
        ASSERT_TRUE(Run(c.command));
        const std::string after = ModelDump(Answer());
        // A command that changed nothing would pass every undo and redo comparison below.
        ASSERT_NE(before, after);
        // One command makes one record, even when it changes a whole selection or enters several
        // held keys.
        ASSERT_EQ(UndoCount(), records + 1);
        EXPECT_EQ(Text(ID_EDIT_UNDO), std::string("Undo ") + c.action + "\tCtrl+Z");
        // The second round undoes what redo has built, which shows that a record still works after
        // being carried out again.
        for (int round = 0; round < 2; ++round) {
            ASSERT_TRUE(Run(ID_EDIT_UNDO));
            EXPECT_EQ(DumpDiff(before, ModelDump(Answer())), "");
            EXPECT_EQ(Text(ID_EDIT_REDO), std::string("Redo ") + c.action + "\tCtrl+R");
            ASSERT_TRUE(Run(ID_EDIT_REDO));
            EXPECT_EQ(DumpDiff(after, ModelDump(Answer())), "");
        }
        EXPECT_TRUE(TakeTexts().empty());
        EXPECT_EQ(Doc().m_pExercise->GetMeasure(0)->m_pHarmonyTrack->GetCount(), 1);
    }
}

TEST_F(UndoRedo, UndoPutsTheCursorAtTheStartOfItsMeasureAndMarksTheDocument) {
    Open(kTwoMeasures);
    Enter({{4, 0}, {4, -1}, {4, -2}});
    ASSERT_TRUE(Doc().IsModified());
    // Cleared so that the flag seen at the end can have been set only by the undo.
    Doc().SetModifiedFlag(false);
    Place(0, 0, 960, -2);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
    // Measure/staff/time/position: the time falls from 960 to 0 while the position stays at -2.
    // The exercise's cursor has to follow.
    EXPECT_EQ(Where(), "1/1/0/-2");
    EXPECT_EQ(ExerciseWhere(), "1/1/0/-2");
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(UndoRedo, MenuTextsAndEnabling) {
    Open(kTwoMeasures);
    for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_UNDO_MULTIPLE, ID_REDO_MULTIPLE, ID_CLEAR_UNDO})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_EQ(Text(ID_EDIT_UNDO), "Undo\tCtrl+Z");
    EXPECT_EQ(Text(ID_EDIT_REDO), "Redo\tCtrl+R");
    Enter({{4, 0}});
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_UNDO_MULTIPLE));  // one record is not "multiple"
    EXPECT_TRUE(Enabled(ID_CLEAR_UNDO));
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_SHARP));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "Undo Sharp note\tCtrl+Z");
    EXPECT_TRUE(Enabled(ID_UNDO_MULTIPLE));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "Undo Add note\tCtrl+Z");
    EXPECT_EQ(Text(ID_EDIT_REDO), "Redo Sharp note\tCtrl+R");
    // Two records, one undone: each stack now holds one, too few for its multiple command.
    EXPECT_FALSE(Enabled(ID_REDO_MULTIPLE));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "Undo\tCtrl+Z");
    EXPECT_EQ(Text(ID_EDIT_REDO), "Redo Add note\tCtrl+R");
    EXPECT_TRUE(Enabled(ID_REDO_MULTIPLE));
    EXPECT_TRUE(Enabled(ID_CLEAR_UNDO));  // the redo stack holds records
    // A new action makes the undone ones stale: they are dropped.
    Enter({{2, -4}});
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
    EXPECT_EQ(Text(ID_EDIT_REDO), "Redo\tCtrl+R");
    // Both earlier actions were undone, so the half goes in at time 0 of an empty measure.
    EXPECT_EQ(Notes(0), (NoteList{"0:G4:2"}));
}

TEST_F(UndoRedo, MultipleUndoAndRedo) {
    Open(kTwoMeasures);
    Enter({{4, 0}, {4, -1}, {4, -2}});
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_SHARP));
    m_Dialogs.m_UndoCounts = {2};
    ASSERT_TRUE(Run(ID_UNDO_MULTIPLE));
    ASSERT_EQ(m_Dialogs.m_UndoLists.size(), 1u);
    // Newest first, the order in which they would be undone. A count of 2 takes back the sharp and
    // the E4, leaving C4 and D4.
    EXPECT_EQ(m_Dialogs.m_UndoLists[0],
              (std::vector<std::string>{"Sharp note", "Add note", "Add note", "Add note"}));
    EXPECT_FALSE(m_Dialogs.m_UndoRedo[0]);
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
    EXPECT_EQ(Text(ID_EDIT_REDO), "Redo Add note\tCtrl+R");
    // Cancel and zero change nothing.
    m_Dialogs.m_UndoCounts = {std::nullopt, 0};
    // The two runs use one scripted answer each: nullopt is a cancelled dialog, 0 a confirmed one
    // with nothing chosen.
    ASSERT_TRUE(Run(ID_UNDO_MULTIPLE));
    ASSERT_TRUE(Run(ID_UNDO_MULTIPLE));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
    EXPECT_EQ(UndoCount(), 2u);
    m_Dialogs.m_UndoCounts = {2};
    ASSERT_TRUE(Run(ID_REDO_MULTIPLE));
    EXPECT_TRUE(m_Dialogs.m_UndoRedo.back());
    // The redo list starts with the action undone last, so E4 returns before C4 gets its sharp
    // again.
    EXPECT_EQ(m_Dialogs.m_UndoLists.back(), (std::vector<std::string>{"Add note", "Sharp note"}));
    EXPECT_EQ(Notes(0), (NoteList{"0:C#4:4", "480:D4:4", "960:E4:4"}));
    EXPECT_EQ(RedoCount(), 0u);
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));
}

TEST_F(UndoRedo, ClearUndoStackAsksFirst) {
    const char* question =
        "This will PERMANENTLY remove all actions that are\n"
        "currently on the Undo and Redo lists.\n\nProceed?";
    Open(kTwoMeasures);
    Enter({{4, 0}, {4, -1}, {4, -2}});
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    // Taken after the undo, so it holds C4 and D4 only; clearing must touch the stacks and leave
    // this score alone.
    const std::string dump = ModelDump(Answer());

    m_Prompts.m_Answers = {EPromptAnswer::Cancel};
    ASSERT_TRUE(Run(ID_CLEAR_UNDO));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{question});
    EXPECT_EQ(UndoCount(), 2u);
    EXPECT_EQ(RedoCount(), 1u);

    m_Prompts.m_Answers = {EPromptAnswer::Ok};
    ASSERT_TRUE(Run(ID_CLEAR_UNDO));
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{question});
    EXPECT_EQ(UndoCount(), 0u);
    EXPECT_EQ(RedoCount(), 0u);
    EXPECT_EQ(DumpDiff(dump, ModelDump(Answer())), "");
    for (int id : {ID_EDIT_UNDO, ID_EDIT_REDO, ID_UNDO_MULTIPLE, ID_REDO_MULTIPLE, ID_CLEAR_UNDO})
        EXPECT_FALSE(Enabled(id)) << id;
    // The cleared notes stay in the score and can still be edited.
    Place(0, 0, 480, -1);
    // Deleting and restoring D4 shows that recording starts again normally on emptied stacks.
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
}

TEST_F(UndoRedo, ClearingAfterDeletionsReleasesTheRemovedNotesOnce) {
    // Deleted notes live in the records; clearing, undoing and redoing must neither lose
    // nor release them twice (the sanitizer pass checks the memory).
    Open(kTwoMeasures);
    Enter({{4, 0}, {4, -1}, {4, -2}, {4, -3}});
    Place(0, 0, 480, -1);
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    ASSERT_TRUE(Run(ID_EDIT_UNDO));  // C4 back, in the redo record's care now
    m_Prompts.m_Answers = {EPromptAnswer::Ok};
    ASSERT_TRUE(Run(ID_CLEAR_UNDO));
    // D4 was held only by its delete record and goes with it; C4 is back in the score and must
    // outlive its cleared record. E4 and F4 have each moved up by the deleted quarter.
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:E4:4", "960:F4:4"}));
    // Opening a document replaces the old answer and its remaining notes, so a note already
    // released by the clearing would be released again here.
    ASSERT_TRUE(Doc().OnOpenDocument(Compile(kTwoMeasures)));
    EXPECT_TRUE(Notes(0).empty());
}
}  // namespace

TEST_F(UndoRedo, TheMultipleUndoListSaysHowFarBackAShortenedHistoryReaches) {
    Open(kTwoMeasures);
    Cursor().m_Undo.m_nMaxRecords = 2;
    Enter({{4, 0}});
    m_Dialogs.m_UndoCounts = {std::nullopt};
    Enter({{4, -1}});
    ASSERT_TRUE(Run(ID_UNDO_MULTIPLE));
    // Two actions fit the limit of two records, so nothing has been dropped. The dialog is
    // cancelled, but it has already received its text.
    EXPECT_EQ(m_Dialogs.m_UndoReach.back(), "");  // the whole history is still there

    // Four actions against a limit of two: the records of C4 and D4 are dropped. The counts queued
    // next serve the undo (2) and then the redo (1).
    Enter({{4, -2}, {4, -3}});
    m_Dialogs.m_UndoCounts = {2, 1};
    ASSERT_TRUE(Run(ID_UNDO_MULTIPLE));
    EXPECT_EQ(m_Dialogs.m_UndoLists.back(), (std::vector<std::string>{"Add note", "Add note"}));
    EXPECT_EQ(m_Dialogs.m_UndoReach.back(),
              "Undo reaches back 2 actions; older actions were let go to save memory.");
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
    // C4 and D4 remain in the score, but no record is left that could take them back.
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    // The redo list is whole: it says nothing.
    ASSERT_TRUE(Run(ID_REDO_MULTIPLE));
    EXPECT_EQ(m_Dialogs.m_UndoReach.back(), "");
    // One of the two undone actions is redone: E4 returns and F4 stays out.
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4", "960:E4:4"}));
}
