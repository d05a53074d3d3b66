// The note-modification commands through the exercise document: accidentals, dots,
// ties, moves by step or by the Move Notes dialog, the current value, and the given
// notes that refuse every one of them.
#include "tests/app/DocTestSupport.h"

namespace {
using NoteList = std::vector<std::string>;

// The lower-case word before "major" is all that varies, so a test chooses which accidentals the
// staff gives by itself. Both measures hold one whole C5, which is not marked as given, so the
// answer starts without notes and has room for two measures of entries.
std::string KeyExercise(const std::string& key) {
    return "meter 4/4\nkey " + key +
           " major\nstaff 1 clef treble\nvoices soprano\nsoprano: C5:1 | C5:1 |.\n";
}

class NoteModification : public CDocTest {};

// Runs each row on a freshly opened exercise: enter the notes, put the cursor on one, run the
// commands, then compare the notes, their pitches, the undo records and the cursor. A new command
// variant needs only a new row.
TEST_F(NoteModification, EachCommandOnTheNoteAtTheCursor) {
    struct Case {
        const char* name;
        const char* key;
        // Positions fall as the pitch rises: 0 is C4, -2 is E4, -3 is F4. The key adds its
        // accidental, so {4, -3} is a quarter F4 in C major but F#4 in G major, which one Flat
        // then turns into F4.
        std::vector<std::pair<int, int>> notes;  // entered: {duration, position}
        // Counted in ticks from the start of the measure, 480 to a quarter, so the second of two
        // quarters is at 480.
        int time;                                // the cursor on this note ...
        int pos;
        std::vector<int> commands;  // ... runs these
        // One answer for the Move Notes dialog; nullopt cancels it. The number counts steps from
        // the unison, so 1 is a second, 4 a fifth and 9 an octave and a third: nine steps down
        // from E4 is C3. The flag is true for up.
        std::vector<std::optional<CMoveAmount>> moves;
        NoteList expect;
        // A rest keeps the pitch of the note it replaced: the last row expects "r" at 480 and
        // still 65 here.
        std::vector<int> midi;
        // A refused or cancelled command leaves no record, so three sharps of which the last is
        // refused give 2. Choosing a value leaves none either, but a move by a unison leaves one.
        size_t records;  // undo records the commands left
        // A move by one step takes the cursor along, from -2 to -3 for E4 to F4, also when it
        // comes from the dialog. After a larger move the cursor is expected where it was.
        int cursorPos;
    };
    // A dot adds half of what was added before it: one dot makes a quarter 480 + 240 = 720 ticks,
    // which is why the next note moves to 720. In "dot down" two dots are put on and one taken
    // off, so one dot remains but three records.
    const std::vector<Case> cases = {
        {"sharp", "C", {{4, -2}}, 0, -2, {ID_SHARP}, {}, {"0:E#4:4"}, {65}, 1, -2},
        {"third sharp refused at a double sharp",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_SHARP, ID_SHARP, ID_SHARP},
         {},
         {"0:Ex4:4"},
         {66},
         2,
         -2},
        {"flat", "C", {{4, -2}}, 0, -2, {ID_FLAT}, {}, {"0:Eb4:4"}, {63}, 1, -2},
        {"third flat refused at a double flat",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_FLAT, ID_FLAT, ID_FLAT},
         {},
         {"0:Ebb4:4"},
         {62},
         2,
         -2},
        {"flat on the key's sharp", "G", {{4, -3}}, 0, -3, {ID_FLAT}, {}, {"0:F4:4"}, {65}, 1, -3},
        {"dot up moves the next note",
         "C",
         {{4, -2}, {4, -3}},
         0,
         -2,
         {ID_DOT_UP},
         {},
         {"0:E4:4.", "720:F4:4"},
         {64, 65},
         1,
         -2},
        {"three dots, a fourth refused",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_DOT_UP, ID_DOT_UP, ID_DOT_UP, ID_DOT_UP},
         {},
         {"0:E4:4..."},
         {64},
         3,
         -2},
        {"dot down",
         "C",
         {{4, -2}, {4, -3}},
         0,
         -2,
         {ID_DOT_UP, ID_DOT_UP, ID_DOT_DOWN},
         {},
         {"0:E4:4.", "720:F4:4"},
         {64, 65},
         3,
         -2},
        {"dot down refused without a dot",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_DOT_DOWN},
         {},
         {"0:E4:4"},
         {64},
         0,
         -2},
        {"move up E4 to F4", "C", {{4, -2}}, 0, -2, {ID_MOVE_UP}, {}, {"0:F4:4"}, {65}, 1, -3},
        {"move up keeps the sharp",
         "C",
         {{4, -3}},
         0,
         -3,
         {ID_SHARP, ID_MOVE_UP},
         {},
         {"0:G#4:4"},
         {68},
         2,
         -4},
        {"move down E4 to D4", "C", {{4, -2}}, 0, -2, {ID_MOVE_DOWN}, {}, {"0:D4:4"}, {62}, 1, -1},
        {"G major: E4 up is the key's F sharp",
         "G",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE_UP},
         {},
         {"0:F#4:4"},
         {66},
         1,
         -3},
        {"G major: F sharp down is E4",
         "G",
         {{4, -3}},
         0,
         -3,
         {ID_MOVE_DOWN},
         {},
         {"0:E4:4"},
         {64},
         1,
         -2},
        {"F major: A4 up is the key's B flat",
         "F",
         {{4, -5}},
         0,
         -5,
         {ID_MOVE_UP},
         {},
         {"0:Bb4:4"},
         {70},
         1,
         -6},
        {"Move Notes: down an octave and a third",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE},
         {CMoveAmount{9, false}},
         {"0:C3:4"},
         {48},
         1,
         -2},
        {"Move Notes: up a fifth",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE},
         {CMoveAmount{4, true}},
         {"0:B4:4"},
         {71},
         1,
         -2},
        {"Move Notes: a second moves like Move Up",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE},
         {CMoveAmount{1, true}},
         {"0:F4:4"},
         {65},
         1,
         -3},
        {"Move Notes: unison changes nothing but is recorded",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE},
         {CMoveAmount{0, true}},
         {"0:E4:4"},
         {64},
         1,
         -2},
        {"Move Notes cancelled",
         "C",
         {{4, -2}},
         0,
         -2,
         {ID_MOVE},
         {std::nullopt},
         {"0:E4:4"},
         {64},
         0,
         -2},
        {"set value to the current half",
         "C",
         {{4, -2}, {4, -3}},
         0,
         -2,
         {ID_VALUE_HALF, ID_SET_VALUE},
         {},
         {"0:E4:2", "960:F4:4"},
         {64, 65},
         1,
         -2},
        {"set value to a quarter rest",
         "C",
         {{4, -2}, {4, -3}},
         480,
         -3,
         {ID_REST_QUARTER, ID_SET_VALUE},
         {},
         {"0:E4:4", "480:r:4"},
         {64, 65},
         1,
         -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(KeyExercise(c.key));
        Answer().m_bJumpNextMeasure = 0;
        for (auto [d, p] : c.notes) Enter({{d, p}});
        // Turned off after the entries, so that the value and rest keys in the rows only choose a
        // value for Set Value and do not enter anything themselves.
        Doc().m_bAutoEntry = 0;
        Place(0, 0, c.time, c.pos);
        m_Dialogs.m_MoveAmounts = c.moves;
        // Taken after the entries, which leave undo records of their own, so the difference below
        // counts the commands alone.
        const size_t before = UndoCount();
        for (int id : c.commands) {
            // The command must be enabled even where the row expects a refusal: a note at the
            // cursor is enough for that, and the limit is met only when the command runs.
            ASSERT_TRUE(Enabled(id)) << id;
            Run(id);
        }
        EXPECT_EQ(Notes(0), c.expect);
        EXPECT_EQ(Midi(0), c.midi);
        EXPECT_EQ(UndoCount() - before, c.records);
        EXPECT_EQ(Cursor().m_nPos, c.cursorPos);
        // Refusals are silent: neither the fourth dot nor the third sharp may show a message.
        EXPECT_TRUE(TakeTexts().empty());
    }
}

// A move carries over the distance from what the key gives, not the accidental itself. In G major
// E sharp is one above the key's E; moved to F, where the key gives F sharp (66), one above is 67.
TEST_F(NoteModification, MovesKeepTheChromaticStatus) {
    Open(KeyExercise("G"));
    Enter({{4, -2}});
    Place(0, 0, 0, -2);
    ASSERT_TRUE(Run(ID_SHARP));    // E sharp: one above what the key gives
    ASSERT_TRUE(Run(ID_MOVE_UP));  // F: the key gives F sharp, so F double sharp
    const CNote* n = NoteOf(0, 0);
    EXPECT_EQ(Describe(*n), "0:Fx4:4");
    EXPECT_EQ(n->m_nMidiVal, 67);
    // Still 1 although the note is now a double sharp, because the value is measured from the
    // key's F sharp.
    EXPECT_EQ(n->m_nChromStat, 1);
    EXPECT_EQ(Cursor().m_pNote, n);  // the cursor followed the note
}

// The notes of a chord are listed by sounding pitch, not by staff position, so an accidental can
// make two of them change places. Both directions are tried, and the tie between them.
TEST_F(NoteModification, SharpAndFlatKeepTheChordInPitchOrder) {
    Open(KeyExercise("C"));
    Enter({{2, 0}});
    // No note stands here yet: the added chord note takes the cursor's position, D4, and the time
    // of the C4 already there.
    Place(0, 0, 0, -1);
    ASSERT_TRUE(Run(ID_ADD_CHORD_NOTE));  // C4 and D4
    Place(0, 0, 0, -1);
    ASSERT_TRUE(Run(ID_FLAT));
    ASSERT_TRUE(Run(ID_FLAT));
    ASSERT_TRUE(Run(ID_FLAT));  // refused: D double flat is the lowest
    // D double flat sounds as C4: equal pitches keep their places.
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:2", "0:Dbb4:2"}));
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_SHARP));  // C sharp (61) passes the D double flat (60)
    EXPECT_EQ(Notes(0), (NoteList{"0:Dbb4:2", "0:C#4:2"}));
    EXPECT_EQ(Midi(0), (std::vector<int>{60, 61}));
    Place(0, 0, 0, 0);
    ASSERT_TRUE(Run(ID_FLAT));
    // On the way the C is natural (60) and level with the D double flat, so only the second flat,
    // at 59, forces it back to the front.
    ASSERT_TRUE(Run(ID_FLAT));  // C flat: 59, below the D double flat again
    EXPECT_EQ(Notes(0), (NoteList{"0:Cb4:2", "0:Dbb4:2"}));
    EXPECT_EQ(Midi(0), (std::vector<int>{59, 60}));
}

// The suffix tells a note's part in a tie: ~1 starts one, ~3 ends one, and ~2 ends one and starts
// the next. The entries fill measure 1 with four quarters, so its last F4 (1440) is followed by
// the half F4 of measure 2.
TEST_F(NoteModification, TieAcrossTheBarlineAndUntie) {
    Open(KeyExercise("C"));
    Enter({{4, 0}, {4, -1}, {4, -2}, {4, -3}, {2, -3}, {2, -4}});
    Place(0, 0, 1440, -3);
    ASSERT_TRUE(Run(ID_TIE));
    EXPECT_EQ(Notes(0).back(), "1440:F4:4~1");
    EXPECT_EQ(Notes(1), (NoteList{"0:F4:2~3", "960:G4:2"}));
    // A tie to a note of another pitch stays open.
    Place(1, 0, 0, -3);
    ASSERT_TRUE(Run(ID_TIE));
    EXPECT_EQ(Notes(1), (NoteList{"0:F4:2~2", "960:G4:2"}));
    // Untie takes away the tie that leaves the note, not the one that reaches it, so the F4 goes
    // from ~2 back to ~3.
    ASSERT_TRUE(Run(ID_UNTIE));
    EXPECT_EQ(Notes(1), (NoteList{"0:F4:2~3", "960:G4:2"}));
    Place(0, 0, 1440, -3);
    // Removing the tie at its start must clear its end in the next measure too.
    ASSERT_TRUE(Run(ID_UNTIE));
    EXPECT_EQ(Notes(0).back(), "1440:F4:4");
    EXPECT_EQ(Notes(1), (NoteList{"0:F4:2", "960:G4:2"}));
}

TEST_F(NoteModification, DotFillingTheMeasureOnTheLastChordAdvances) {
    struct Case {
        const char* name;
        bool jump;
        // For example a quarter and a half are 480 + 960 = 1440 ticks; the dot on the half adds
        // the 480 that are lacking from 1920. In the last row the dotted half comes first, and the
        // measure is full as well, but the cursor stays.
        std::vector<std::pair<int, int>> notes;  // a quarter short of the full measure
        int time;                                // the note dotted
        int pos;
        // Measure and staff counted from 1, then the time in ticks and the staff position.
        const char* where;
    };
    const std::vector<Case> cases = {
        {"last chord fills the measure", true, {{4, 0}, {2, -1}}, 480, -1, "2/1/0/-1"},
        {"without jump the cursor stays", false, {{4, 0}, {2, -1}}, 480, -1, "1/1/480/-1"},
        {"a dot on an earlier chord does not advance", true, {{2, 0}, {4, -1}}, 0, 0, "1/1/0/0"},
    };
    const std::string path = Compile(KeyExercise("C"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        for (auto [d, p] : c.notes) Enter({{d, p}});
        Answer().m_bJumpNextMeasure = c.jump;
        Place(0, 0, c.time, c.pos);
        ASSERT_TRUE(Run(ID_DOT_UP));
        // All three rows must end with a full measure; otherwise a cursor that stayed would prove
        // nothing about the jump.
        EXPECT_EQ(Answer().GetMeasure(0)->GetStaff(0)->GetLayer(0)->RemainingTime(), 0);
        EXPECT_EQ(Where(), c.where);
    }
}

TEST_F(NoteModification, SetValueFillingTheMeasureOnTheLastChordAdvancesAsEntryDoes) {
    const std::string path = Compile(KeyExercise("C"));
    ASSERT_TRUE(Doc().OnOpenDocument(path));
    Enter({{2, 0}, {4, -1}});  // a half and a quarter: a quarter short
    Doc().m_bAutoEntry = 0;    // the value key only chooses the value
    Place(0, 0, 960, -1);
    // The quarter at 960 becomes a half and ends at 1920, the full measure, so the cursor has to
    // go on to measure 2 and keep its position on D4.
    ASSERT_TRUE(Run({CommandOfValue(NoteValue::Half), ID_SET_VALUE}));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:2", "960:D4:2"}));
    EXPECT_EQ(Where(), "2/1/0/-1");
    // The next note goes into measure 2, as after typing a half note there.
    m_Prompts.m_Texts.clear();
    // Uses the half still chosen and the cursor where Set Value left it; had the cursor stayed in
    // measure 1, this note would not be the D4 expected in measure 2.
    ASSERT_TRUE(Run(ID_ADD_NOTE));
    EXPECT_TRUE(m_Prompts.m_Texts.empty());
    EXPECT_EQ(Notes(1), (NoteList{"0:D4:2"}));
}

// The "!" marks C4 as given, so it stands in the answer from the start while D4, E4 and F4 do not.
// The exercise is opened again for each command, so that no command can hide behind what an
// earlier one did.
TEST_F(NoteModification, GivenNotesRefuseEveryCommand) {
    const std::string path = Compile(
        "meter 4/4\nstaff 1 clef treble\nvoices soprano\n"
        "soprano: C4:4! D4 E4 F4 | G4:1 |.\n");
    for (int id : {ID_DELETE_NOTE, ID_SHARP, ID_FLAT, ID_DOT_UP, ID_DOT_DOWN, ID_TIE, ID_UNTIE,
                   ID_MOVE, ID_MOVE_UP, ID_MOVE_DOWN, ID_SET_VALUE}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(Doc().OnOpenDocument(path));
        Doc().m_bAutoEntry = 0;
        // A value other than the given quarter, so that Set Value would show if it were carried
        // out.
        ASSERT_TRUE(Run(ID_VALUE_HALF));
        Place(0, 0, 0, 0);
        ASSERT_EQ(Notes(0), NoteList{"0:C4:4!"});
        ASSERT_TRUE(Enabled(id));  // the given note is the note at the cursor
        // A real move, up a third: a cancelled dialog or a unison would leave the note alone even
        // without the refusal. Only Move uses it.
        m_Dialogs.m_MoveAmounts = {CMoveAmount{2, true}};
        const std::string before = ModelDump(Answer());
        Run(id);
        // Compares the whole answer, not just the one note, and the checks below make sure that
        // the refusal leaves no undo record, no modified mark and nothing to evaluate.
        EXPECT_EQ(DumpDiff(before, ModelDump(Answer())), "");
        EXPECT_EQ(UndoCount(), 0u);
        EXPECT_FALSE(Doc().IsModified());
        EXPECT_FALSE(Enabled(ID_EVALUATE));
        EXPECT_TRUE(TakeTexts().empty());
    }
}

TEST_F(NoteModification, ASelectionChangesEveryNoteButTheGivenOne) {
    Open(
        "meter 4/4\nstaff 1 clef treble\nvoices soprano\n"
        "soprano: C4:4! D4 E4 F4 | G4:1 |.\n");
    // The three entries fill the measure, and with the jump on the cursor would go on to the next
    // one.
    Answer().m_bJumpNextMeasure = 0;
    Enter({{4, -1}, {4, -2}, {4, -3}});
    // The rectangle takes in the notes of the first measure, so Sharp works on the selection
    // instead of on the note at the cursor.
    Drag(StaffPoint(0, 0, 1, -40), StaffPoint(0, 0, 298, 60));
    ASSERT_TRUE(Enabled(ID_SHARP));
    ASSERT_TRUE(Run(ID_SHARP));
    EXPECT_EQ(Notes(0), (NoteList{"0:C4:4!", "480:D#4:4", "960:E#4:4", "1440:F#4:4"}));
    EXPECT_EQ(UndoCount(), 4u);  // three entries and one Sharp
    // The change emptied the selection.
    EXPECT_FALSE(Cursor().HasSelection());
}
}  // namespace
