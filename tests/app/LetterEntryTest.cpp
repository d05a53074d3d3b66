// Fluent entry through the exercise document: notes entered by letter name, octave moves,
// the cursor's line on opening, note commands that find their note, Home and End, and the
// layer chosen for a staff.
#include "app/SettingsStore.h"
#include "tests/app/DocTestSupport.h"

namespace {
using NoteList = std::vector<std::string>;

// A one-staff exercise in 4/4 over three measures, in a key, on a clef, with a melody.
std::string Melody(const std::string& key, const std::string& melody,
                   const std::string& clef = "treble") {
    return "meter 4/4\nkey " + key + "\nstaff 1 clef " + clef +
           "\nvoices soprano\nsoprano: " + melody + "\n";
}

const std::string kCMajor = Melody("C major", "C4:4 D4 E4 F4 | G4:1 | C5:1 |.");

class LetterEntry : public CDocTest {};

TEST_F(LetterEntry, LettersEnterTheNearestNoteOfTheirNameWithTheKeysAccidental) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<int> commands;
        int measure;
        NoteList notes;
    };
    const std::vector<Case> cases = {
        {"from the tonic line, each letter nearest the note before",
         kCMajor,
         {ID_LETTER_E, ID_LETTER_C, ID_LETTER_G},
         0,
         {"0:E5:4", "480:C5:4", "960:G4:4"}},
        {"G major sharpens F",
         Melody("G major", "G4:4 F#4 A4 B4 | G4:1 | G4:1 |."),
         {ID_LETTER_F, ID_LETTER_A},
         0,
         {"0:F#4:4", "480:A4:4"}},
        {"F major flattens B, E stays natural",
         Melody("F major", "F4:4 Bb4 E5 F5 | F4:1 | F4:1 |."),
         {ID_LETTER_B, ID_LETTER_E},
         0,
         {"0:Bb4:4", "480:E5:4"}},
        {"the given note is the note before",
         Melody("C major", "D5:4! C5 B4 A4 | G4:1 | C5:1 |."),
         {ID_LETTER_B, ID_LETTER_G},
         0,
         {"0:D5:4!", "480:B4:4", "960:G4:4"}},
        {"a rest is passed over, and a letter after a rest value enters a note",
         kCMajor,
         {ID_LETTER_D, ID_REST_QUARTER, ID_LETTER_C},
         0,
         {"0:D5:4", "480:r:4", "960:C5:4"}},
        {"the measure before gives the note before",
         kCMajor,
         {ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F, ID_LETTER_G, ID_LETTER_A},
         1,
         {"0:G5:4", "480:A5:4"}},
        {"a measure its given notes fill sends the first letter into the next one",
         Melody("C major", "C5:1! | G4:1 | C5:1 |."),
         {ID_LETTER_D, ID_LETTER_E},
         1,
         {"0:D5:4", "480:E5:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.source);
        for (int id : c.commands) ASSERT_TRUE(Run(id)) << id;
        EXPECT_EQ(Notes(c.measure), c.notes);
    }
}

TEST_F(LetterEntry, WithoutAutoEntryALetterOnlyMovesTheCursorsLine) {
    Open(kCMajor);
    ASSERT_TRUE(Run(ID_AUTO_ENTRY));
    ASSERT_TRUE(Run(ID_LETTER_G));
    EXPECT_EQ(Where(), "1/1/0/-4");  // G4, nearest the tonic line C5
    ASSERT_TRUE(Run(ID_LETTER_B));
    EXPECT_EQ(Where(), "1/1/0/-6");
    EXPECT_EQ(ExerciseWhere(), "1/1/0/-6");
    EXPECT_TRUE(Notes(0).empty());
    EXPECT_EQ(UndoCount(), 0u);
    ASSERT_TRUE(Run(ID_ADD_NOTE));
    EXPECT_EQ(Notes(0), (NoteList{"0:B4:4"}));
    // With Auto Entry a letter is refused where Add Note is: over a selection.
    Doc().SetSelection(CRect{0, 0, 4000, 4000});
    EXPECT_TRUE(Enabled(ID_LETTER_C));
    ASSERT_TRUE(Run(ID_AUTO_ENTRY));
    EXPECT_FALSE(Enabled(ID_LETTER_C));
}

TEST_F(LetterEntry, OctaveKeysMoveTheNoteAndTheLineWithIt) {
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_OCTAVE_UP}));
    EXPECT_EQ(Notes(0), (NoteList{"0:C6:4"}));
    EXPECT_EQ(Midi(0), (std::vector<int>{84}));
    EXPECT_EQ(Where(), "1/1/0/-14");
    ASSERT_TRUE(Run({ID_OCTAVE_DOWN, ID_OCTAVE_DOWN}));
    EXPECT_EQ(Midi(0), (std::vector<int>{60}));
    EXPECT_EQ(Where(), "1/1/0/0");
    // The next letter is placed from the moved note; Undo takes back one octave at a time.
    ASSERT_TRUE(Run(ID_LETTER_D));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4", "480:D4:4"}));
    ASSERT_TRUE(Run({ID_EDIT_UNDO, ID_EDIT_UNDO}));
    EXPECT_EQ(Notes(0), (NoteList{"0:C5:4"}));
    EXPECT_EQ(Text(ID_EDIT_UNDO), "Undo Move note\tCtrl+Z");

    // A sharp of the key stays: F#4 an octave up is F#5.
    Open(Melody("G major", "G4:1 | G4:1 | G4:1 |."));
    ASSERT_TRUE(Run({ID_LETTER_F, ID_OCTAVE_UP}));
    EXPECT_EQ(Notes(0), (NoteList{"0:F#5:4"}));
    EXPECT_EQ(Midi(0), (std::vector<int>{78}));
}

TEST_F(LetterEntry, AnOctaveKeyAfterAFullMeasureMovesTheNoteJustEntered) {
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F}));
    ASSERT_EQ(Where(), "2/1/0/-10");  // the cursor went on to measure 2
    ASSERT_TRUE(Run(ID_OCTAVE_DOWN));
    EXPECT_EQ(Notes(0), (NoteList{"0:C5:4", "480:D5:4", "960:E5:4", "1440:F4:4"}));
    EXPECT_EQ(Where(), "2/1/0/-10");
    ASSERT_TRUE(Run(ID_OCTAVE_DOWN));
    EXPECT_EQ(Notes(0).back(), "1440:F3:4");
    // The next letter continues from the moved note.
    ASSERT_TRUE(Run(ID_LETTER_G));
    EXPECT_EQ(Notes(1), (NoteList{"0:G3:4"}));

    // With nothing entered and no note at the cursor there is nothing to move, and the
    // status bar says so.
    Open(kCMajor);
    EXPECT_FALSE(Enabled(ID_OCTAVE_UP));
    m_Host.m_StatusTexts.clear();
    EXPECT_FALSE(Run(ID_OCTAVE_UP));
    ASSERT_EQ(m_Host.m_StatusTexts.size(), 1u);
    EXPECT_EQ(m_Host.m_StatusTexts[0],
              "No note to move: the cursor is on no note of layer 1 (Left and Right go from note "
              "to note).");
}

TEST_F(LetterEntry, NoteCommandsAfterAFullMeasureActOnTheNoteJustEntered) {
    struct Case {
        std::vector<int> commands;
        std::string last;  // the fourth note of measure 1 afterwards
    };
    const Case cases[] = {
        {{ID_SHARP}, "1440:F#5:4"}, {{ID_SHARP, ID_SHARP}, "1440:Fx5:4"},
        {{ID_FLAT}, "1440:Fb5:4"},  {{ID_DOT_UP, ID_DOT_DOWN, ID_DOT_UP}, "1440:F5:4."},
        {{ID_TIE}, "1440:F5:4~1"},  {{ID_TIE, ID_UNTIE}, "1440:F5:4"},
    };
    for (const Case& c : cases) {
        Open(kCMajor);
        ASSERT_TRUE(Run({ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F}));
        ASSERT_EQ(Where(), "2/1/0/-10");
        for (int id : c.commands) EXPECT_TRUE(Run(id)) << id;
        EXPECT_EQ(Notes(0).back(), c.last) << c.last;
        EXPECT_EQ(Where(), "2/1/0/-10") << c.last;  // the cursor stays where entry left it
    }
    // A tie typed before the next note ties into it when it is entered at the same pitch.
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F, ID_TIE, ID_LETTER_F}));
    EXPECT_EQ(Notes(1), (NoteList{"0:F5:4~3"}));
    // Once the cursor has moved, the commands act at the cursor again.
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F, ID_CURSOR_UP}));
    EXPECT_FALSE(Enabled(ID_SHARP));
    EXPECT_EQ(Notes(0).back(), "1440:F5:4");
}

TEST_F(LetterEntry, WithValueKeysEnterNotesOffAValueKeyOnlyChoosesTheValue) {
    Open(kCMajor);
    EXPECT_TRUE(Checked(ID_VALUE_KEYS_ENTER));  // on by default
    ASSERT_TRUE(Run(ID_VALUE_KEYS_ENTER));
    EXPECT_FALSE(Checked(ID_VALUE_KEYS_ENTER));
    // Half, then two letters: two half notes; the value key wrote nothing.
    ASSERT_TRUE(Run({ID_VALUE_HALF, ID_LETTER_C, ID_LETTER_E}));
    EXPECT_EQ(Notes(0), (NoteList{"0:C5:2", "960:E5:2"}));
    ASSERT_TRUE(Run({ID_REST_QUARTER}));
    EXPECT_TRUE(Notes(1).empty());
    // The choice is kept in the settings.
    CMemorySettings store;
    m_App.WriteSettings(store);
    CTesmaraApp next;
    next.ReadSettings(store);
    EXPECT_FALSE(next.m_bValueKeysEnter);
    ASSERT_TRUE(Run(ID_VALUE_KEYS_ENTER));
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));
    EXPECT_EQ(Notes(1), (NoteList{"0:E5:4"}));
}

TEST_F(LetterEntry, TheFirstLetterStaysNearTheStaffWhereverTheCursorsLineWent) {
    struct Case {
        int line;  // the cursor's line before the first letter (treble: B4, the middle, -6)
        int letter;
        const char* note;
    };
    const Case cases[] = {
        {-6, ID_LETTER_C, "0:C5:4"},   // on the staff: nearest the line
        {2, ID_LETTER_C, "0:C4:4"},    // two ledger lines below: still the cursor's line
        {6, ID_LETTER_D, "0:D3:4"},    // on the fourth ledger line below
        {30, ID_LETTER_C, "0:C5:4"},   // far below the score: nearest the middle line
        {-40, ID_LETTER_E, "0:E5:4"},  // far above it
    };
    for (const Case& c : cases) {
        Open(kCMajor);
        Place(0, 0, 0, c.line);
        ASSERT_TRUE(Run(c.letter));
        EXPECT_EQ(Notes(0), (NoteList{c.note})) << c.line;
    }
}

class CursorStart : public CDocTest {};

TEST_F(CursorStart, TheLineIsTheFirstGivenNoteElseTheTonicNearestTheMiddleLine) {
    struct Case {
        const char* name;
        std::string source;
        int line;  // steps from middle C, positive downward
    };
    const Case cases[] = {
        {"C major: C5 lies one step above the middle line B4", kCMajor, -7},
        {"G major: G4", Melody("G major", "G4:1 | G4:1 |."), -4},
        {"A minor: A4", Melody("a minor", "A4:1 | A4:1 |."), -5},
        {"E-flat major: E5 is three steps away, E4 four", Melody("Eb major", "Eb4:1 | Eb4:1 |."),
         -9},
        {"bass clef, F major: F3 near the middle line D3",
         Melody("F major", "F3:1 | F3:1 |.", "bass"), 4},
        {"the first given note", Melody("C major", "E5:4! D5 C5 B4 | C5:1 |."), -9},
        {"a given note of a later measure", Melody("C major", "C4:4 D4 E4 F4 | A4:1! |."), -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.source);
        EXPECT_EQ(Cursor().m_nPos, c.line);
        EXPECT_EQ(ExerciseCursor().m_nPos, c.line);
        EXPECT_EQ(Where(), "1/1/0/" + std::to_string(c.line));
    }
}

class FindTheNote : public CDocTest {};

TEST_F(FindTheNote, ACommandOffTheNotesLineActsOnTheChordsNote) {
    struct Case {
        int command;
        NoteList notes;
    };
    const Case cases[] = {
        {ID_SHARP, {"0:E#5:4"}},    {ID_FLAT, {"0:Eb5:4"}},     {ID_DOT_UP, {"0:E5:4."}},
        {ID_MOVE_UP, {"0:F5:4"}},   {ID_MOVE_DOWN, {"0:D5:4"}}, {ID_DELETE_NOTE, {}},
        {ID_OCTAVE_UP, {"0:E6:4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Open(kCMajor);
        ASSERT_TRUE(Run(ID_LETTER_E));
        Place(0, 0, 0, -2);  // E4: seven steps off the note, still its chord
        ASSERT_EQ(Cursor().m_pNote, nullptr);
        EXPECT_TRUE(Enabled(c.command));
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Notes(0), c.notes);
    }
    // Set Value takes the current value to the note found.
    Open(kCMajor);
    ASSERT_TRUE(Run(ID_LETTER_E));
    Place(0, 0, 0, 3);
    ASSERT_TRUE(Run(ID_AUTO_ENTRY));
    ASSERT_TRUE(Run({ID_VALUE_HALF, ID_SET_VALUE}));
    EXPECT_EQ(Notes(0), (NoteList{"0:E5:2"}));
}

TEST_F(FindTheNote, InAChordTheNoteNearestTheLineIsTaken) {
    struct Case {
        const char* name;
        int line;
        std::vector<int> midi;
    };
    const Case cases[] = {
        {"A4 is nearest C5", -5, {73, 76, 79}},
        {"A5 is nearest G5", -12, {72, 76, 80}},
        {"D5 lies between C5 and E5: the upper", -8, {72, 77, 79}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(kCMajor);
        m_Keys.m_Keys = {72, 76, 79};
        ASSERT_TRUE(Run(ID_VALUE_QUARTER));
        Place(0, 0, 0, c.line);
        ASSERT_TRUE(Run(ID_SHARP));
        EXPECT_EQ(Midi(0), c.midi);
        // The cursor's line went to the note it changed.
        EXPECT_EQ(Cursor().m_pNote, NoteOf(0, c.line == -5 ? 0 : c.line == -12 ? 2 : 1));
    }
}

TEST_F(FindTheNote, WhereNothingCanBeFoundTheStatusBarSaysWhy) {
    Open(Melody("C major", "D5:4! C5 B4 A4 | G4:1 | C5:1 |."));
    struct Case {
        const char* name;
        std::function<void()> place;
        int command;
        const char* status;
    };
    const Case cases[] = {
        {"an empty measure", [&] { Place(1, 0, 0, -7); }, ID_SHARP,
         "No note to sharpen: the cursor is on no note of layer 1 (Left and Right go from note to "
         "note)."},
        {"the other layer", [&] { Run(ID_LAYER_2); }, ID_DELETE_NOTE,
         "No note to delete: the cursor is on no note of layer 2 (Left and Right go from note to "
         "note)."},
        {"a selection without notes",
         [&] {
             Place(1, 0, 0, -7);
             Drag(StaffPoint(1, 0, 20, 0), StaffPoint(1, 0, 60, 30));
         },
         ID_DOT_UP, "No note to dot: the selection holds no note of layer 1."},
        {"a given note", [&] { Place(0, 0, 0, -2); }, ID_FLAT,
         "This note is given by the exercise and cannot be changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc().SetSelection(CRect{});
        Run(ID_LAYER_1);
        c.place();
        m_Host.m_StatusTexts.clear();
        Run(c.command);
        ASSERT_EQ(m_Host.m_StatusTexts.size(), 1u);
        EXPECT_EQ(m_Host.m_StatusTexts[0], c.status);
    }
    EXPECT_EQ(Notes(0), (NoteList{"0:D5:4!"}));
}

TEST_F(FindTheNote, CtrlDragMovesTheNoteUnderTheMouse) {
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_E, ID_LETTER_G}));
    Place(1, 0, 0, 0);  // the cursor far from both notes
    const CPoint head = HeadPoint(0, 0);
    BuildLinePage();
    m_View.LButtonDown(head, true, false);
    for (int dy = 1; dy <= 10; ++dy) m_View.MouseMove(CPoint{head.x, head.y - dy});
    m_View.LButtonUp(CPoint{head.x, head.y - 10});
    EXPECT_EQ(Notes(0), (NoteList{"0:G5:4", "480:G5:4"}));
}

class CursorKeys : public CDocTest {};

TEST_F(CursorKeys, HomeAndEndGoToTheMeasuresAndTheScoresEnds) {
    Open(kCMajor);
    ASSERT_TRUE(Run({ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F, ID_VALUE_HALF}));
    struct Case {
        int command;
        const char* where;  // measure/staff/time, the line stays -7
    };
    const Case cases[] = {
        {ID_CURSOR_MEASURE_END, "2/1/0"},  // measure 2 holds one half note
        {ID_CURSOR_SCORE_START, "1/1/0"},   {ID_CURSOR_MEASURE_END, "1/1/1440"},
        {ID_CURSOR_MEASURE_START, "1/1/0"}, {ID_CURSOR_SCORE_END, "3/1/0"},
        {ID_CURSOR_MEASURE_START, "3/1/0"},
    };
    Place(1, 0, 0, -7);
    for (const Case& c : cases) {
        ASSERT_TRUE(Run(c.command));
        EXPECT_EQ(Where(), std::string(c.where) + "/-7") << c.command;
        EXPECT_EQ(ExerciseWhere(), Where());
    }
    // Ctrl+End reaches the last chord of the last measure.
    Place(2, 0, 0, -7);
    ASSERT_TRUE(
        Run({ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_CURSOR_SCORE_START, ID_CURSOR_SCORE_END}));
    EXPECT_EQ(Where(), "3/1/480/-7");
}

class LayerChoice : public CDocTest {};

TEST_F(LayerChoice, AStaffWhoseExerciseNotesLieInOneLayerMakesItCurrent) {
    Open(
        "meter 4/4\nstaff 1 clef treble\nstaff 2 clef bass\nvoices all\n"
        "soprano: C5:1 | C5:1 |.\nalto: E4:1 | E4:1 |.\nbass: C3:1 | C3:1 |.\n");
    EXPECT_EQ(Answer().m_nCurrentLayer, 0);
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 1 (upper)");
    ASSERT_TRUE(Run(ID_CURSOR_NEXT_STAFF));  // the bass alone: layer 2
    EXPECT_EQ(Answer().m_nCurrentLayer, 1);
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 2 (lower)");
    EXPECT_EQ(Cursor().m_pTrack, Answer().GetMeasure(0)->GetStaff(1)->GetLayer(1));
    ASSERT_TRUE(Run(ID_CURSOR_PREV_STAFF));  // both layers: the layer stays
    EXPECT_EQ(Answer().m_nCurrentLayer, 1);
    ASSERT_TRUE(Run(ID_LAYER_1));
    // A click on the bass staff chooses its layer too; one on the same staff does not.
    Click(StaffPoint(1, 1, 40, 16));
    ASSERT_EQ(Cursor().StaffIndex(), 1);
    EXPECT_EQ(Answer().m_nCurrentLayer, 1);
    ASSERT_TRUE(Run(ID_LAYER_1));
    Click(StaffPoint(0, 1, 40, 16));
    EXPECT_EQ(Answer().m_nCurrentLayer, 0);

    // Opening an exercise whose only staff has its notes in layer 2 starts there.
    Open("meter 4/4\nstaff 1 clef treble\nvoices all\n1.2: E4:1 | E4:1 |.\n");
    EXPECT_EQ(Answer().m_nCurrentLayer, 1);
    ASSERT_TRUE(Run(ID_LETTER_E));
    EXPECT_EQ(Notes(0, 0, 1), (NoteList{"0:E5:4"}));  // nearest the tonic line C5
}
}  // namespace
