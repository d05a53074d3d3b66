// lorvane edit as a user runs it: scripts of value keys, Enter, cursor keys, clicks, held
// MIDI keys, questions and dialogs over a compiled exercise, with the printed messages, the
// status panes, the written state file and the report record checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/ToolRun.h"
#include "tests/tools/ToolTestUtil.h"

namespace {

class EditTool : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(LORVANE_BIN_DIR) + "/lorvane"))
            GTEST_SKIP() << "no lorvane";
        m_Exercise = m_Folder.Path("Melody.lvq");
        const ToolRun r = RunTool("compile " + Quote(m_Folder.Write("Melody.lvs", kToolMelody)) +
                                  " -o " + Quote(m_Exercise));
        ASSERT_EQ(r.status, 0) << r.out;
    }
    // Runs a script over the exercise; extra arguments follow.
    ToolRun Edit(const std::string& script, const std::string& extra = "") {
        return RunTool("edit " + Quote(m_Exercise) + " --script " +
                       Quote(m_Folder.Write("script.txt", script)) + " " + extra);
    }
    CToolFolder m_Folder;
    std::string m_Exercise;
};

TEST_F(EditTool, EntryRefusalUndoAndTheStatusPanes) {
    // Commands by their names in the command table (the output gives their ids).
    const ToolRun r = Edit(
        "# quarter notes with automatic entry\n"
        "ID_VALUE_QUARTER\nID_VALUE_QUARTER\nstatus\n"
        "ID_JUMP_NEXT_MEASURE\n"  // jump to the next measure off
        "ID_VALUE_QUARTER\nID_VALUE_QUARTER\nID_VALUE_QUARTER\n"
        "status\n"
        "state ID_EDIT_UNDO\n"
        "ID_EDIT_UNDO\n"
        "state ID_EDIT_UNDO\n"
        "state ID_EDIT_REDO\n"
        "ID_ADD_CHORD_NOTE\n"  // on the cursor's own note
        "ID_CURSOR_DOWN\nID_CURSOR_DOWN\nstatus\n"
        "ID_CURSOR_NEXT_MEASURE\nID_CURSOR_NEXT_MEASURE\nstatus\n"
        "ID_CURSOR_PREV_MEASURE\nstatus\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Note: C\tTime: 480\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "message: This note is too long to fit in this measure.\n"
              "Note: C\tTime: 1440\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "57643 enabled unchecked Undo Add note\tCtrl+Z\n"
              "57643 enabled unchecked Undo Add note\tCtrl+Z\n"
              "57644 enabled unchecked Redo Add note\tCtrl+R\n"
              "disabled 32772\n"
              "Note: A\tTime: 0\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "Note: A\tTime: 0\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n"
              "Note: A\tTime: 960\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n");
}

TEST_F(EditTool, ClicksHeldKeysAndTheMoveDialogWriteTheAnswer) {
    // Measure 1 starts at x 24, y 72 with its staff's top line there: a click 3 units above
    // it lands on the top line, F5.
    const std::string out = m_Folder.Path("answer.lvz");
    const ToolRun r = Edit(
        "click 60 69\n"
        "status\n"
        "6002\n"  // a half F5
        "midi 60 64 67\n"
        "6002\n"  // a C major half chord after it
        "release\n"
        "status\n"
        "8006\n"
        "midi 62\n"
        "6001\n"  // D4 whole in measure 2
        "dialog down 1 2\n"
        "5007\n"  // down an octave and a third: B2
        "status\n",
        "-o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Note: F\tTime: 0\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "Note: G\tTime: 0\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n"
              "Note: D\tTime: 0\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n");
    const ToolRun dump = RunTool("dump " + Quote(out));
    ASSERT_EQ(dump.status, 0) << dump.out;
    std::string midi;
    for (size_t at = dump.out.find("m_nMidiVal = "); at != std::string::npos;
         at = dump.out.find("m_nMidiVal = ", at + 1))
        midi += dump.out.substr(at + 13, dump.out.find('\n', at) - at - 13) + " ";
    EXPECT_EQ(midi, "77 60 64 67 47 ");
}

TEST_F(EditTool, AMelodyByLetterNamesWithOctavesAndTheNewCursorKeys) {
    const std::string out = m_Folder.Path("letters.lvz");
    const ToolRun r = Edit(
        "status\n"               // the cursor starts on the tonic nearest the middle line: C5
        "33002\n33000\n33004\n"  // E5 C5 G4, each nearest the note before
        "33007\n"                // G4 an octave up
        "33003\n"                // F5 fills the measure: on to measure 2
        "33008\n"                // the F5 just entered goes down an octave
        "status\n"
        "33012\n33011\n"  // Ctrl+Home, End
        "status\n"
        "state 33009\n"
        "33013\n"  // Ctrl+End: the empty last measure
        "33009\n"  // entered notes sound from now on
        "33001\n"  // D4, nearest the F4 of the measure before
        "state 33009\n",
        "-o " + Quote(out));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "Note: C\tTime: 0\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "Note: F\tTime: 0\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n"
              "Note: F\tTime: 1440\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "33009 enabled unchecked Play &Notes While Entering\n"
              "played: 62\n"
              "33009 enabled checked Play &Notes While Entering\n");
    const ToolRun dump = RunTool("dump " + Quote(out));
    ASSERT_EQ(dump.status, 0) << dump.out;
    std::string midi;
    for (size_t at = dump.out.find("m_nMidiVal = "); at != std::string::npos;
         at = dump.out.find("m_nMidiVal = ", at + 1))
        midi += dump.out.substr(at + 13, dump.out.find('\n', at) - at - 13) + " ";
    EXPECT_EQ(midi, "76 72 79 65 62 ");
}

TEST_F(EditTool, EvaluateRecordsTheResultInTheReport) {
    const std::string report = m_Folder.Path("student.lvr");
    const ToolRun r = Edit(
        "state 9000\n"
        "8001\n8001\n8001\n8001\n8001\n8001\n8001\n"  // from the tonic line C5 to C4
        "6003\n8000\n6003\n8000\n6003\n8000\n6003\n8000\n6001\n"
        "9000\n"
        "state 9000\n"
        "6003\n"
        "state 32778\n",
        "--report " + Quote(report));
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "9000 disabled unchecked &Evaluate...\tCtrl+F\n"
              "Total Errors: 0\n"
              "Pitch: 0\n"
              "Rhythm: 0\n"
              "Root: -\n"
              "Inversion: -\n"
              "Key: -\n"
              "Items: 10\n"
              "%: 100.00\n"
              "5 of 5 notes you had to write are right\n"
              "9000 disabled unchecked &Evaluate...\tCtrl+F\n"
              "disabled 6003: This answer has been evaluated and cannot be changed any more. "
              "Open the exercise again to answer it anew.\n"
              "32778 enabled unchecked Play &Your Document\n");
    const ToolRun dump = RunTool("dump " + Quote(report));
    ASSERT_EQ(dump.status, 0) << dump.out;
    EXPECT_NE(dump.out.find(m_Exercise), std::string::npos) << dump.out;
}

TEST_F(EditTool, ARefusedCommandSaysWhyAndLeavesTheCursorsLine) {
    const ToolRun r = Edit(
        "5000\n"  // nothing to delete yet
        "6003\n"  // a quarter C at the start of the measure
        "5001\n5001\n"
        "8000\nstatus\n"  // the line goes up to D
        "5001\n"          // a third sharp is refused: the line stays on D
        "status\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "disabled 5000: No note to delete: the cursor is on no note of layer 1 (Left and "
              "Right go from note to note).\n"
              "Note: D\tTime: 0\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n"
              "Note: D\tTime: 0\tStaff: 1\tMeasure: 1\tLayer 1 (upper)\n");
}

TEST_F(EditTool, QuestionsAndDialogsTakeTheScriptsAnswers) {
    const ToolRun r = Edit(
        "6003\n6003\n"
        "32864\n"  // unanswered: the default button, OK
        "state 57643\n"
        "6003\n"
        "answer cancel\n"
        "32864\n"
        "state 57643\n"
        "32785\n"  // one record only: Undo Multiple is disabled
        "6003\n"
        "dialog 2\n"
        "32785\n"
        "state 57644\n"
        "32791\n"  // Default Tempo cancelled
        "dialog 120\n"
        "32791\n"
        "57643\n"  // takes back nothing of the tempo: the answer's stack is empty
        "state 57643\n");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string clear =
        "question: This will PERMANENTLY remove all actions that are\\ncurrently on the Undo "
        "and Redo lists.\\n\\nProceed? -> ";
    EXPECT_EQ(r.out, clear + "ok\n" + "57643 disabled unchecked Undo\tCtrl+Z\n" + clear +
                         "cancel\n" +
                         "57643 enabled unchecked Undo Add note\tCtrl+Z\n"
                         "disabled 32785\n"
                         "57644 enabled unchecked Redo Add note\tCtrl+R\n"
                         "disabled 57643\n"
                         "57643 disabled unchecked Undo\tCtrl+Z\n");
}
}  // namespace

// A dialog value that its dialog cannot take is an error of the script: named by its line,
// found before anything runs (nothing is printed, no state file is written), exit code 1.
TEST_F(EditTool, DialogValuesThatDoNotFitTheirDialogAreScriptErrors) {
    struct Case {
        std::string script;
        int line;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"status\ndialog abc\n32791\n", 2, "'abc' does not fit the Set Tempo dialog"},
        {"status\ndialog 99999999999\n32791\n", 2, "'99999999999' does not fit the Set Tempo"},
        {"dialog -3\n32791\n", 1, "'-3' does not fit the Set Tempo dialog"},
        {"6003\n6003\ndialog two\n32785\n", 3, "'two' does not fit the Multiple Undo/Redo"},
        {"6003\n57642\ndialog sideways 1 2\n5007\n", 3, "does not fit the Move Notes"},
        {"6003\n57642\ndialog up 1 9\n5007\n", 3, "does not fit the Move Notes"},
        {"dialog major H\n32803\n", 1, "'major H' does not fit the Identify Key dialog"},
        {"dialog 1\n32799\n", 1, "'1' does not fit the Identify Key dialog"},
        // The analysis dialog takes any text; the next value goes to the tempo.
        {"dialog I\n7000\ndialog 7000\n32791\ndialog fast\n32791\n", 5, "'fast' does not fit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const std::string out = m_Folder.Path("answer.lvz");
        const ToolRun r = Edit(c.script, "-o " + Quote(out));
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_EQ(r.out.rfind(m_Folder.Path("script.txt") + ":" + std::to_string(c.line) + ": ", 0),
                  0u)
            << r.out;
        EXPECT_NE(r.out.find(c.reason), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("Note:"), std::string::npos) << "the script ran: " << r.out;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // From standard input the script is named <stdin>; no abort, whatever the value.
    const ToolRun r = RunTool("edit " + Quote(m_Exercise) + " < " +
                              Quote(m_Folder.Write("stdin.txt", "dialog abc\n32791\n")));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out.rfind("<stdin>:1: 'abc' does not fit the Set Tempo dialog", 0), 0u) << r.out;
}

// A command name the table does not have is an error of the script, found before anything
// runs; a name, like a number, stands alone on its line.
TEST_F(EditTool, UnknownCommandNamesAreScriptErrors) {
    struct Case {
        const char* script;
        int line;
        const char* reason;
    };
    const Case cases[] = {
        {"status\nID_NO_SUCH_COMMAND\n", 2, "unknown command 'ID_NO_SUCH_COMMAND'"},
        {"ID_VALUE_QUARTER 2\n", 1, "a command id stands alone on its line"},
        {"ID_VALUE_QUARTER\nstate ID_NOPE\n", 2, "unknown command 'ID_NOPE'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const ToolRun r = Edit(c.script);
        EXPECT_EQ(r.status, 1) << r.out;
        EXPECT_NE(r.out.find(m_Folder.Path("script.txt") + ":" + std::to_string(c.line) + ": " +
                             c.reason),
                  std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Note:"), std::string::npos) << "the script ran: " << r.out;
    }
}

// Where the script alone cannot tell which dialog takes a value (continuous analysis takes
// symbols for as long as the score has chords without one), the dialog checks it when it
// takes it: the script stops there with the same error and the answer is not written.
TEST_F(EditTool, AValueThatMeetsTheWrongDialogWhileRunningStopsTheScript) {
    const std::string out = m_Folder.Path("answer.lvz");
    // Two symbols for a melody of five notes, then a tempo that is not a number.
    const ToolRun r =
        Edit("status\ndialog I\ndialog V\n7000\ndialog quick\n32791\nstatus\n", "-o " + Quote(out));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("Note: C\tTime: 0"), std::string::npos) << r.out;
    EXPECT_NE(
        r.out.find(m_Folder.Path("script.txt") + ":5: 'quick' does not fit the Set Tempo dialog"),
        std::string::npos)
        << r.out;
    // The status line after the failing command never prints.
    EXPECT_EQ(r.out.find("Note:", r.out.find("Note:") + 1), std::string::npos) << r.out;
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Values that fit their dialogs still work as before.
TEST_F(EditTool, DialogValuesThatFitAreTaken) {
    const std::string out = m_Folder.Path("answer.lvz");
    const ToolRun r =
        Edit("dialog 120\n32791\ndialog minor F#\n32803\nstate 32799\n", "-o " + Quote(out));
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::exists(out));
    const ToolRun dump = RunTool("dump " + Quote(out));
    EXPECT_NE(dump.out.find("m_nDefaultTempo = 120\n"), std::string::npos) << dump.out;
}

// The playback commands play on a silent recording output at once; each prints the keys it
// sounded. The exercise is C4 D4 E4 F4 | G4.
TEST_F(EditTool, PlaybackCommandsPrintTheKeysTheySounded) {
    const ToolRun r = Edit(
        "32795\n"  // Play Measure: the cursor's measure
        "8006\n"
        "32795\n"
        "32793\n"  // Play Document
        "dialog 2 2\n"
        "32794\n"  // Play Document Range
        "dialog 1 9\n"
        "32794\n"  // a range past the last measure plays to the last
        "32794\n"  // cancelled without a value: nothing
        "state 32797\n"
        "dialog major D\n"
        "32799\n"  // the key first, then the tonic triad
        "32780\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "played: 60 62 64 65\n"
              "played: 67\n"
              "played: 60 62 64 65 67\n"
              "played: 67\n"
              "played: 60 62 64 65 67\n"
              "32797 disabled unchecked &Stop\tSpc\n"
              "played: 62 66 69 74\n"
              "disabled 32780\n");
    // A range whose first measure comes after its last does not fit the dialog.
    const ToolRun bad = Edit("dialog 2 1\n32794\n");
    EXPECT_EQ(bad.status, 1) << bad.out;
    EXPECT_NE(bad.out.find(":1: '2 1' does not fit the Play Measure Range dialog"),
              std::string::npos)
        << bad.out;
}

TEST_F(EditTool, WidthTakesClicksOnTheWrappedSystems) {
    // One 250-wide measure a system at 300 pixels; systems 208 apart (one staff and its
    // analysis room). The click lies in the second system's measure, past its clef header.
    const std::string script = "click 156 296\nstatus\n6003\n6003\nstatus\n";
    const ToolRun wrapped = Edit(script, "--width 300");
    ASSERT_EQ(wrapped.status, 0) << wrapped.out;
    EXPECT_EQ(wrapped.out,
              "Note: B\tTime: 0\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n"
              "Note: B\tTime: 480\tStaff: 1\tMeasure: 2\tLayer 1 (upper)\n");
    // Without it the same point is on the single line, in the first measure's column.
    const ToolRun line = Edit(script);
    ASSERT_EQ(line.status, 0) << line.out;
    EXPECT_NE(line.out.find("Measure: 1"), std::string::npos) << line.out;
    // A width that is no number of pixels is refused before anything is read.
    const ToolRun bad = Edit(script, "--width narrow");
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.out.find("--width"), std::string::npos);
}

namespace {
// The Evaluation Options sheet through the script: an exercise that leaves its options open
// lets the student switch pitch off, and the grade and its record say so; a locked one keeps
// the sheet closed.
TEST(EditToolOptions, ANarrowedGradeIsMarkedAndALockedExerciseKeepsItsOptions) {
    CToolFolder dir;
    const std::string open = dir.Path("open.lvq"), locked = dir.Path("locked.lvq");
    ASSERT_EQ(RunTool("compile " + Quote(dir.Write("open.lvs", kToolMelody)) + " -o " + Quote(open))
                  .status,
              0);
    ASSERT_EQ(
        RunTool("compile " +
                Quote(dir.Write("locked.lvs", std::string(kToolMelody) + "option editable no\n")) +
                " -o " + Quote(locked))
            .status,
        0);
    // Every pitch a step off the melody's, the rhythm right.
    const std::string notes =
        "8001\n8001\n8001\n8001\n8001\n8001\n8001\n8001\n8001\n"
        "6003\n8000\n6003\n8000\n6003\n8000\n6003\n8000\n6001\n";
    struct Case {
        std::string exercise;
        const char* shown;  // what the summary says after the percentage
        const char* record;
    };
    const Case cases[] = {
        {open,
         "%: 100.00\n5 of 5 notes you had to write are right\n"
         "Graded with reduced options: rhythm only.\n",
         "rhythm, sop (reduced options: rhythm only)"},
        {locked, "%: 50.00\n0 of 5 notes you had to write are right\n", "pitch, rhythm, sop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exercise);
        const std::string report = dir.Path("student.lvr");
        std::filesystem::remove(report);
        const ToolRun r =
            RunTool("edit " + Quote(c.exercise) + " --script " +
                    Quote(dir.Write("script.txt", "dialog pitch no\n32777\n" + notes + "9000\n")) +
                    " --report " + Quote(report));
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("disabled 32777") != std::string::npos, c.exercise == locked) << r.out;
        const ToolRun dump = RunTool("dump " + Quote(report));
        EXPECT_NE(dump.out.find(std::string("m_Options = \"") + c.record + "\""), std::string::npos)
            << dump.out;
    }
}
}  // namespace
