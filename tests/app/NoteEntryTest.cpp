// Note entry through the exercise document: the value keys and Enter filling measures,
// the cursor's advance, refusals of notes that do not fit, chords, insertion, deletion
// and notes taken from the keys held on the MIDI keyboard.
#include "tests/app/DocTestSupport.h"

namespace {
using NoteList = std::vector<std::string>;

// Entry by a value key or by Enter reports this text, while Insert has its own below. The tests
// compare the whole text, so a change of wording in the program must be made here too.
constexpr const char* kTooLong = "This note is too long to fit in this measure.";
constexpr const char* kCannotInsert = "The note is too long. It cannot be inserted.";

class NoteEntry : public CDocTest {};

// Every case reopens the document, sets both switches and the cursor, runs its commands and then
// compares the notes and the cursor. The commands alone account for the result, since all notes
// are entered on one line of the staff.
TEST_F(NoteEntry, ValueKeysAndEnterFillMeasures) {
    struct Case {
        const char* name;
        bool autoEntry;
        bool jump;
        // This counts from 0 but the expected place counts from 1, so a case starting at 2 ends in
        // "3/1/1440/0".
        int measure;  // where the cursor starts, from 0
        std::vector<int> commands;
        // Each string is start time, pitch and value. A quarter lasts 480, so a 4/4 measure holds
        // 1920; a triplet eighth lasts 240 * 2 / 3 = 160, which gives the starts 0, 160 and 320.
        NoteList notes;     // of the starting measure afterwards
        const char* where;  // measure/staff/time/pos, from 1
    };
    // Position 0 is the line of middle C, so every entered note is C4. The four quarters end at
    // 1440 + 480 = 1920 and leave no time in the measure.
    const NoteList fourQuarters{"0:C4:4", "480:C4:4", "960:C4:4", "1440:C4:4"};
    const std::vector<Case> cases = {
        {"four quarter keys, automatic entry, jump",
         true,
         true,
         0,
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         fourQuarters,
         "2/1/0/0"},
        {"value once, then Enter four times",
         false,
         true,
         0,
         {ID_VALUE_QUARTER, ID_ADD_NOTE, ID_ADD_NOTE, ID_ADD_NOTE, ID_ADD_NOTE},
         fourQuarters,
         "2/1/0/0"},
        {"full measure without jump stays on the last note",
         true,
         false,
         0,
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         fourQuarters,
         "1/1/1440/0"},
        {"last measure of the answer keeps the cursor",
         true,
         true,
         2,
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         fourQuarters,
         "3/1/1440/0"},
        {"half and two quarters",
         true,
         true,
         0,
         {ID_VALUE_HALF, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         {"0:C4:2", "960:C4:4", "1440:C4:4"},
         "2/1/0/0"},
        {"rests and a note",
         true,
         true,
         0,
         {ID_REST_QUARTER, ID_VALUE_HALF, ID_REST_QUARTER},
         {"0:r:4", "480:C4:2", "1440:r:4"},
         "2/1/0/0"},
        {"a whole note fills the measure at once",
         true,
         true,
         0,
         {ID_VALUE_WHOLE},
         {"0:C4:1"},
         "2/1/0/0"},
        {"measure not yet full: cursor on the new note",
         true,
         true,
         0,
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         {"0:C4:4", "480:C4:4"},
         "1/1/480/0"},
        {"automatic entry off: the value key only chooses",
         false,
         true,
         0,
         {ID_VALUE_HALF},
         {},
         "1/1/0/0"},
        {"eighth triplets",
         true,
         true,
         0,
         {ID_TUPLET_3, ID_VALUE_EIGHTH, ID_VALUE_EIGHTH, ID_VALUE_EIGHTH},
         {"0:C4:8", "160:C4:8", "320:C4:8"},
         "1/1/320/0"},
    };
    // One compiled exercise serves all cases; opening it again gives each case an empty answer.
    const std::string path = Compile(kThreeMeasures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        // Both switches are set after opening and in every case, so no case depends on what the
        // one before it chose.
        Doc().m_bAutoEntry = c.autoEntry;
        Answer().m_bJumpNextMeasure = c.jump;
        // Opening puts the cursor on the line of a given note or of the tonic, so the line of
        // middle C must be set here for the expected C4s.
        Place(c.measure, 0, 0, 0);
        for (int id : c.commands) ASSERT_TRUE(Run(id)) << id;
        EXPECT_EQ(Notes(c.measure), c.notes);
        EXPECT_EQ(Where(), c.where);
        // Filling the last measure must not append a new one, even with the jump switched on.
        EXPECT_EQ(Answer().GetMeasureCount(), 3);
        EXPECT_TRUE(TakeTexts().empty());
        // The exercise's cursor follows to the same measure, staff and time.
        EXPECT_EQ(ExerciseCursor().MeasureIndex(), Cursor().MeasureIndex());
        EXPECT_EQ(ExerciseCursor().m_nTime, Cursor().m_nTime);
    }
}

TEST_F(NoteEntry, ValueAndTupletItemsCarryTheCheckMark) {
    Open(kThreeMeasures);
    // With automatic entry on, the value keys below would write notes and the final check for an
    // empty measure would fail.
    Doc().m_bAutoEntry = 0;
    ASSERT_TRUE(Run({ID_VALUE_16TH, ID_TUPLET_5}));
    // Notes and rests form one list of 18 commands in which exactly one is checked. Walking the
    // whole list also catches a mark left behind on the previous choice.
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(Checked(ValueOrRestCommand(i)), ValueOrRestCommand(i) == ID_VALUE_16TH) << i;
    for (int id : kTupletCommands) EXPECT_EQ(Checked(id), id == ID_TUPLET_5) << id;
    // A rest replaces the note value as the current choice, so the mark moves from the sixteenth
    // note to the sixteenth rest. The tuplet is a separate choice and has to be cleared by its own
    // command.
    ASSERT_TRUE(Run({ID_REST_16TH, ID_TUPLET_NONE}));
    for (int i = 0; i < 18; ++i)
        EXPECT_EQ(Checked(ValueOrRestCommand(i)), ValueOrRestCommand(i) == ID_REST_16TH) << i;
    EXPECT_TRUE(Checked(ID_TUPLET_NONE));
    EXPECT_EQ(Cursor().m_nValue, NoteValue::Rest(NoteValue::Sixteenth));
    EXPECT_EQ(Cursor().m_nTuplet, 0);
    EXPECT_TRUE(Notes(0).empty());
}

// A refusal must show one message and leave the answer and the undo list as they were. Each case
// first fills part of the measure, then switches automatic entry off and tries a note that needs
// more time than is left.
TEST_F(NoteEntry, NotesThatDoNotFitAreRefusedWithTheirMessage) {
    struct Case {
        const char* name;
        std::vector<int> before;  // value keys with automatic entry, jump off
        int pos;                  // cursor position before the refused command
        int time;                 // cursor time before the refused command
        std::vector<int> refused;
        const char* message;
    };
    // The time left decides each case. Three quarters use 1440 of 1920 and leave 480, too little
    // for a half of 960; a quarter leaves 1440, too little for a whole of 1920. Insert obeys the
    // same limit: a half and a quarter leave 480, so another half cannot go in, even before the
    // existing notes.
    const std::vector<Case> cases = {
        {"fifth quarter",
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         0,
         1440,
         {ID_VALUE_QUARTER, ID_ADD_NOTE},
         kTooLong},
        {"whole after a quarter",
         {ID_VALUE_QUARTER},
         0,
         0,
         {ID_VALUE_WHOLE, ID_ADD_NOTE},
         kTooLong},
        {"half after three quarters",
         {ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER},
         0,
         960,
         {ID_VALUE_HALF, ID_ADD_NOTE},
         kTooLong},
        {"Enter on a full measure",
         {ID_VALUE_HALF, ID_VALUE_HALF},
         -2,
         960,
         {ID_ADD_NOTE},
         kTooLong},
        {"insert into a full measure",
         {ID_VALUE_HALF, ID_VALUE_HALF},
         -2,
         960,
         {ID_VALUE_QUARTER, ID_INSERT_NOTE},
         kCannotInsert},
        {"insert of a half where a quarter is left",
         {ID_VALUE_HALF, ID_VALUE_QUARTER},
         -2,
         0,
         {ID_VALUE_HALF, ID_INSERT_NOTE},
         kCannotInsert},
    };
    const std::string path = Compile(kThreeMeasures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        Doc().m_bAutoEntry = 1;
        // Without the jump the cursor stays in the first measure when the preparing notes fill it.
        Answer().m_bJumpNextMeasure = 0;
        for (int id : c.before) ASSERT_TRUE(Run(id));
        // From here a value key only chooses. Otherwise the key and the Enter after it would both
        // be refused, and two messages would appear instead of one.
        Doc().m_bAutoEntry = 0;
        Place(0, 0, c.time, c.pos);
        const std::string before = ModelDump(Answer());
        const size_t undo = UndoCount();
        const std::string undoText = Text(ID_EDIT_UNDO);
        // Run returns true for a refused entry as well, so the refusal can be seen only in the
        // message and in the unchanged state.
        for (int id : c.refused) ASSERT_TRUE(Run(id));
        EXPECT_EQ(TakeTexts(), std::vector<std::string>{c.message});
        // An empty difference means that the whole answer, not just the notes of this measure, is
        // as it was.
        EXPECT_EQ(DumpDiff(before, ModelDump(Answer())), "");
        EXPECT_EQ(UndoCount(), undo);
        // The name of the next undo step is compared too, because an equal count alone would not
        // show that one record had replaced another.
        EXPECT_EQ(Text(ID_EDIT_UNDO), undoText);
    }
}

TEST_F(NoteEntry, AddChordNoteTakesTheRhythmOfTheChord) {
    Open(kThreeMeasures);
    Place(0, 0, 0, 0);                             // entry from the line of middle C
    EXPECT_FALSE(Enabled(ID_ADD_CHORD_NOTE));      // no notes yet
    // The value key leaves the cursor on the new half, so the dot goes to that note: 960 + 480 =
    // 1440.
    ASSERT_TRUE(Run({ID_VALUE_HALF, ID_DOT_UP}));  // a dotted half C4 at 0
    Doc().m_bAutoEntry = 0;
    ASSERT_TRUE(Run(ID_VALUE_EIGHTH));  // the current value is an eighth now
    Place(0, 0, 0, 0);
    EXPECT_FALSE(Enabled(ID_ADD_CHORD_NOTE));  // the cursor is on the C4
    Place(0, 0, 0, -4);
    // The line alone gives the pitch here, four steps above middle C. The chosen eighth plays no
    // part, because a note joining a chord must last as long as the chord.
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));  // G4
    Place(0, 0, 0, -2);
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));  // E4, sorted between
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:2.", "0:E4:2.", "0:G4:2."}));
    // The duration must agree with the written value: 1440 for the dotted half, not the 240 of the
    // current eighth.
    EXPECT_EQ(NoteOf(0, 1)->m_nDuration, 1440);
    EXPECT_EQ(Where(), "1/1/0/-2");
    // The measure still has a quarter left: Enter adds the current eighth after the chord.
    ASSERT_TRUE(Run(ID_ADD_NOTE));
    // The eighth starts where the chord ends and takes its pitch from the cursor's line, -2. It
    // ends at 1440 + 240 = 1680, within the measure.
    EXPECT_EQ(Notes(0).back(), "1440:E4:8");
    EXPECT_TRUE(TakeTexts().empty());
}

TEST_F(NoteEntry, ChordNoteOnAFullMeasureIsAcceptedAndKeepsTheCursor) {
    Open(kThreeMeasures);
    Place(0, 0, 0, 0);  // entry from the line of middle C
    // The jump is off only while the measure is filled. It is on again for the chord note, so that
    // the cursor staying put is due to the chord and not to the switch.
    Answer().m_bJumpNextMeasure = 0;
    ASSERT_TRUE(Run({ID_VALUE_HALF, ID_VALUE_HALF}));
    Answer().m_bJumpNextMeasure = 1;
    Place(0, 0, 960, -3);
    // The measure has no time left, but a note that joins a chord needs none and is therefore
    // accepted.
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:2", "960:C4:2", "960:F4:2"}));
    // A note that joined a chord does not advance the cursor.
    EXPECT_EQ(Where(), "1/1/960/-3");
}

TEST_F(NoteEntry, InsertNoteMovesTheNotesFromTheCursorOn) {
    // A measure of 5/4 lasts 2400. The two halves entered below take 1920, so the inserted quarter
    // of 480 fits exactly.
    const std::string path = Compile(
        "meter 5/4\nstaff 1 clef treble\nvoices soprano\nsoprano: C4:1 r:4 | C4:1 r:4 |.\n");
    struct Case {
        const char* name;
        int time;
        NoteList notes;
    };
    // Only chords from the cursor's time on move, each by the 480 of the new quarter. Inserting at
    // 960 sends D4 to 1440 and leaves C4 at 0; inserting at 0 moves both.
    const std::vector<Case> cases = {
        {"at the second half", 960, {"0:C4:2", "960:E4:4", "1440:D4:2"}},
        {"at the first half", 0, {"0:E4:4", "480:C4:2", "1440:D4:2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        // Each pair is a duration and a position, so these are a half C4 and a half D4.
        Enter({{2, 0}, {2, -1}});
        Doc().m_bAutoEntry = 0;
        ASSERT_TRUE(Run(ID_VALUE_QUARTER));
        Place(0, 0, c.time, -2);
        ASSERT_TRUE(Run(ID_INSERT_NOTE));
        EXPECT_EQ(Notes(0), c.notes);
        EXPECT_EQ(Where(), "1/1/" + std::to_string(c.time) + "/-2");
        EXPECT_TRUE(TakeTexts().empty());
    }
}

TEST_F(NoteEntry, InsertNoteNeedsNotesInTheTrackAndIgnoresHeldKeys) {
    Open(kThreeMeasures);
    Place(0, 0, 0, 0);  // entry from the line of middle C
    EXPECT_FALSE(Enabled(ID_INSERT_NOTE));
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));
    Doc().m_bAutoEntry = 0;
    // Key 72 is C5. Add Note would take its pitch from the held key, but Insert must use the
    // cursor's line and write G4.
    m_Keys.m_Keys = {72};
    Place(0, 0, 0, -4);
    ASSERT_TRUE(Run(ID_INSERT_NOTE));
    EXPECT_EQ(Notes(0), (NoteList{"0:G4:4", "480:C4:4"}));
}

TEST_F(NoteEntry, DeleteNoteMovesTheCursorByTheChordThatRemains) {
    struct Case {
        const char* name;
        int time;
        int pos;
        NoteList notes;
        const char* where;
    };
    // Measure 1 holds a C-E-G half chord, then D4 and F4 quarters.
    const std::vector<Case> cases = {
        {"middle note of the chord",
         0,
         -2,
         {"0:C4:2", "0:G4:2", "960:D4:4", "1440:F4:4"},
         "1/1/0/-2"},
        {"single quarter after the chord",
         960,
         -1,
         {"0:C4:2", "0:E4:2", "0:G4:2", "960:F4:4"},
         "1/1/0/-1"},
        {"last quarter", 1440, -3, {"0:C4:2", "0:E4:2", "0:G4:2", "960:D4:4"}, "1/1/960/-3"},
    };
    const std::string path = Compile(kThreeMeasures);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        Answer().m_bJumpNextMeasure = 0;
        // The half and the two quarters fill the measure, 960 + 480 + 480. The two chord notes
        // added afterwards need no further time.
        Enter({{2, 0}, {4, -1}, {4, -3}});
        Place(0, 0, 0, -2);
        ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
        Place(0, 0, 0, -4);
        ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
        Place(0, 0, c.time, c.pos);
        ASSERT_TRUE(Enabled(ID_DELETE_NOTE));
        ASSERT_TRUE(Run(ID_DELETE_NOTE));
        EXPECT_EQ(Notes(0), c.notes);
        EXPECT_EQ(Where(), c.where);
    }
}

TEST_F(NoteEntry, DeletingTheOnlyChordsLeavesTheCursorAtZero) {
    Open(kThreeMeasures);
    Enter({{4, 0}, {4, -1}, {4, -2}});
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    EXPECT_EQ(Notes(0), (NoteList{"0:D4:4", "480:E4:4"}));
    // No chord comes before the deleted one, so the cursor stays at 0, where D4 now begins.
    EXPECT_EQ(Where(), "1/1/0/0");
    Place(0, 0, 480, -2);
    ASSERT_TRUE(Run(ID_DELETE_NOTE));
    // The last chord is gone, so the cursor falls back to the D4 at 0 but keeps the line of the
    // deleted E4.
    EXPECT_EQ(Where(), "1/1/0/-2");
    Place(0, 0, 480, 0);
    EXPECT_FALSE(Enabled(ID_DELETE_NOTE));  // no chord at 480
    Place(0, 0, 0, 0);
    EXPECT_TRUE(Enabled(ID_DELETE_NOTE));  // nothing at C4, but the chord's D4 is found
}

TEST_F(NoteEntry, HeldKeysBecomeTheChord) {
    struct Case {
        const char* name;
        const char* key;
        std::vector<uint8_t> keys;
        NoteList notes;
        // The cursor takes the line of the last key in the list, not of the highest note: 67, 60,
        // 64 ends on E4 at -2, while 60, 64, 67 ends on G4 at -4.
        int cursorPos;
        std::vector<int> midi;
    };
    const std::vector<Case> cases = {
        {"C major triad", "C", {60, 64, 67}, {"0:C4:4", "0:E4:4", "0:G4:4"}, -4, {60, 64, 67}},
        {"keys pressed out of order",
         "C",
         {67, 60, 64},
         {"0:C4:4", "0:E4:4", "0:G4:4"},
         -2,
         {60, 64, 67}},
        {"black key in C major is a sharp", "C", {61}, {"0:C#4:4"}, 0, {61}},
        {"black key in G major", "G", {66}, {"0:F#4:4"}, -3, {66}},
        {"black key in F major is a flat", "F", {61}, {"0:Db4:4"}, -1, {61}},
        {"the key's own flat", "F", {70}, {"0:Bb4:4"}, -6, {70}},
        {"a white key the key alters", "G", {65}, {"0:F4:4"}, -3, {65}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(std::string("meter 4/4\nkey ") + c.key +
             " major\nstaff 1 clef treble\nvoices soprano\nsoprano: C5:1 | C5:1 |.\n");
        m_Keys.m_Keys = c.keys;
        ASSERT_TRUE(Run(ID_VALUE_QUARTER));
        EXPECT_EQ(Notes(0), c.notes);
        std::vector<int> midi;
        for (const CNote* n : Answer().GetMeasure(0)->GetStaff(0)->GetLayer(0)->ElementsAs<CNote>())
            midi.push_back(n->m_nMidiVal);
        EXPECT_EQ(midi, c.midi);
        EXPECT_EQ(Cursor().m_nPos, c.cursorPos);
        EXPECT_EQ(m_Keys.m_Keys, c.keys);  // an accepted entry leaves the keys held
    }
    // The chromatic status tells how far the written note is from what the key gives.
    Open("meter 4/4\nkey F major\nstaff 1 clef treble\nvoices soprano\nsoprano: C5:1 |.\n");
    // At these lines F major gives D4 = 62 and B flat 4 = 70, so the statuses are 61 - 62 = -1, 70
    // - 70 = 0 and 71 - 70 = 1. The last two notes share one line and differ only by this status.
    m_Keys.m_Keys = {61, 70, 71};
    ASSERT_TRUE(Run(ID_VALUE_HALF));
    EXPECT_EQ(NoteOf(0, 0)->m_nChromStat, -1);  // D flat
    EXPECT_EQ(NoteOf(0, 1)->m_nChromStat, 0);   // B flat of the key
    EXPECT_EQ(NoteOf(0, 2)->m_nChromStat, 1);   // B natural: the key's flat raised
    EXPECT_EQ(Describe(*NoteOf(0, 2)), "0:B4:2");
}

TEST_F(NoteEntry, AHeldChordOnAFullMeasureIsRefusedAsAWhole) {
    Open(kThreeMeasures);
    Answer().m_bJumpNextMeasure = 0;
    ASSERT_TRUE(Run({ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER}));
    const std::string before = ModelDump(Answer());
    m_Keys.m_Keys = {60, 64, 67};
    ASSERT_TRUE(Run(ID_VALUE_QUARTER));
    // Three keys are held but a single message appears: the chord is tested as one entry, not note
    // by note.
    EXPECT_EQ(TakeTexts(), std::vector<std::string>{kTooLong});
    EXPECT_EQ(DumpDiff(before, ModelDump(Answer())), "");
    EXPECT_TRUE(m_Keys.m_Keys.empty());  // a refused entry forgets the held keys
    // The four records belong to the four quarters; the refused chord adds none.
    EXPECT_EQ(UndoCount(), 4u);
}

TEST_F(NoteEntry, AHeldChordThatFillsTheMeasureAdvancesEvenWhenJoiningAChord) {
    Open(kThreeMeasures);
    Answer().m_bJumpNextMeasure = 0;
    ASSERT_TRUE(Run({ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER, ID_VALUE_QUARTER}));
    Answer().m_bJumpNextMeasure = 1;
    // Without held keys a note joining the last chord keeps the cursor there ...
    Place(0, 0, 1440, -2);
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
    EXPECT_EQ(Where(), "1/1/1440/-2");
    // ... with held keys the full measure sends the cursor on to the next one.
    Place(0, 0, 1440, -6);
    // Held key 72 overrides the cursor's line, which would give B4. The line then follows the
    // entered C5 to -7.
    m_Keys.m_Keys = {72};
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));
    EXPECT_EQ(Notes(0).back(), "1440:C5:4");
    EXPECT_EQ(Where(), "2/1/0/-7");
}

TEST_F(NoteEntry, LayersAreFilledSeparately) {
    Open(kThreeMeasures);
    Place(0, 0, 0, 0);  // entry from the line of middle C
    ASSERT_TRUE(Run({ID_VALUE_QUARTER, ID_VALUE_QUARTER}));
    ASSERT_TRUE(Run(ID_LAYER_2));
    EXPECT_TRUE(Checked(ID_LAYER_2));
    EXPECT_FALSE(Checked(ID_LAYER_1));
    // Layer 2 is still empty, so the cursor returns from 480 to the start of the measure.
    EXPECT_EQ(Where(), "1/1/0/0");
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 2 (lower)");
    // Two steps below middle C is A3, a pitch that tells the notes of layer 2 from the C4s of
    // layer 1.
    Cursor().m_nPos = 2;
    ASSERT_TRUE(Run(ID_VALUE_HALF));
    EXPECT_EQ(Notes(0, 0, 1), (NoteList{"0:A3:2"}));
    EXPECT_EQ(Notes(0, 0, 0), (NoteList{"0:C4:4", "480:C4:4"}));
    ASSERT_TRUE(Run(ID_LAYER_1));
    EXPECT_EQ(Doc().PaneText(ID_PANE_LAYER), "Layer 1 (upper)");
    ASSERT_TRUE(Run(ID_VALUE_HALF));
    // Each layer counts its own time. The half in layer 2 takes nothing from layer 1, where the
    // two quarters end at 960 and the new half fills the rest.
    EXPECT_EQ(Notes(0, 0, 0).back(), "960:A3:2");
}
}  // namespace
