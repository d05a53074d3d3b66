// The command table: menu texts and prompts of every command.
#include "app/CommandTable.h"

#include <algorithm>

#include "notation/Note.h"

// A row's id and its name in this table, as `lorvane edit` scripts may write it.
#define COMMAND(id) id, #id

// The table is built on the first call and stays unchanged until the program ends, so this
// reference and the row pointers that FindCommand and FindCommandByName return can be kept without
// copying. Building it inside the function also lets other static objects use it during their own
// start-up, which a vector at namespace scope would not guarantee.
const std::vector<CCommandInfo>& CommandTable() {
    // Each row follows the field order of CCommandInfo: COMMAND gives the number and its spelling,
    // then come the menu text and the prompt. The macro quotes the word as written, so ID_TIE
    // becomes 5005 and "ID_TIE", and renaming an enumerator also changes the name that scripts
    // write. Rows may be reordered without harm to the id arithmetic further down, which looks at
    // the enum values alone. ID_CONTEXT_HELP and ID_HELP have ids but no row.
    static const std::vector<CCommandInfo> kTable = {
        // File
        {COMMAND(ID_EVALUATE), "&Evaluate...\tCtrl+F", "Evaluates the current exercise\nEvaluate"},
        {COMMAND(ID_EVALUATION_OPTIONS), "Eva&luation Options...",
         "Shows Evaluation Options property sheet\nEvaluation Options"},
        {COMMAND(ID_SHOW_SUMMARY), "Show S&ummary...",
         "Shows the summary of your evaluation\nShow Summary"},
        {COMMAND(ID_SHOW_REPORT), "&Show Report...", "Shows your progress report\nShow Report"},
        {COMMAND(ID_SAVE_STATE), "Sa&ve Exercise State",
         "Save the current exercise state\nSave exercise state"},
        {COMMAND(ID_NEW_PRACTICE), "New &Practice Exercise...",
         "Generates a practice exercise of the kind and level you choose\nNew Practice Exercise"},
        {COMMAND(ID_NEXT_PRACTICE), "Ne&xt Practice Exercise",
         "Generates the next practice exercise with the same settings\nNext Practice Exercise"},
        // The coach's commands.
        {COMMAND(ID_PRACTICE_NEXT_EXERCISE), "&Next Exercise\tCtrl+Shift+N",
         "Opens the coach's next exercise at your level\nNext Exercise"},
        {COMMAND(ID_PRACTICE_STAY), "&Stay at This Level",
         "Keeps the coach at your level in this kind of exercise\nStay at This Level"},
        {COMMAND(ID_COMPARE_MEASURE), "&Compare Measure",
         "Plays your measure, a pause, then the exercise's measure\nCompare Measure"},
        {COMMAND(ID_COMPARE_ALL), "Compare &All",
         "Plays your answer against the exercise measure by measure\nCompare All"},
        {COMMAND(ID_PLAY_VOICE), "Play &Voice",
         "Plays the exercise's line of the cursor's staff and layer alone\nPlay Voice"},
        {COMMAND(ID_PLAY_CADENCE), "Play Ca&dence",
         "Plays I-IV-V-I in the exercise's key\nPlay Cadence"},
        {COMMAND(ID_PRACTICE_PAGE), "Practice Pa&ge",
         "Shows your levels, results and weak spots in the view's place\nPractice Page"},
        {COMMAND(ID_CADENCE_FIRST), "Cadence &Before the Exercise",
         "Plays I-IV-V-I in the exercise's key before the exercise\nCadence Before the Exercise"},
        {COMMAND(ID_RESTORE_STATE), "&Restore Exercise State",
         "Restore an exercise you haven't completed\nRestore exercise state"},
        {COMMAND(ID_FILE_OPEN), "&Open", "Open an existing document\nOpen"},
        {COMMAND(ID_OPEN_SCORE), "&Open Score...",
         "Open a MusicXML score as a new exercise\nOpen Score"},
        {COMMAND(ID_OPEN_SCORE_ANALYSIS), "Open Score with &Analysis...",
         "Open a MusicXML score with its RomanText analysis as the exercise's analysis\nOpen "
         "Score with Analysis"},
        {COMMAND(ID_APP_EXIT), "E&xit", "Quit the application; prompts to save documents\nExit"},
        // Edit
        {COMMAND(ID_EDIT_UNDO), "&Undo\tCtrl+Z", "Undo the last action\nUndo"},
        {COMMAND(ID_UNDO_MULTIPLE), "Undo &Multiple...", "Undo multiple actions\nUndo Multiple"},
        {COMMAND(ID_EDIT_REDO), "&Redo\tCtrl+R", "Redo the previously undone action\nRedo"},
        {COMMAND(ID_REDO_MULTIPLE), "Red&o Multiple...",
         "Redo multiple undone actions\nRedo Multiple"},
        {COMMAND(ID_CLEAR_UNDO), "Clear U&ndo Stack",
         "Clears out the stack of actions to undo or redo\nClear Undo Stack"},
        {COMMAND(ID_EDIT_CUT), "Cu&t\tCtrl+X",
         "Cut the selection and put it on the Clipboard\nCut"},
        {COMMAND(ID_EDIT_COPY), "&Copy\tCtrl+C",
         "Copy the selection and put it on the Clipboard\nCopy"},
        {COMMAND(ID_EDIT_PASTE), "&Paste\tCtrl+V", "Insert Clipboard contents\nPaste"},
        {COMMAND(ID_PASTE_AFTER), "Paste &After\tCtrl+Shift+V",
         "Insert Clipboard contents after current location\nPaste After"},
        {COMMAND(ID_PASTE_REPLACE), "Paste R&eplace\tCtrl+Alt+V",
         "Replaces selected entries with Clipboard contents\nReplace Paste"},
        {COMMAND(ID_EDIT_SELECT_ALL), "Select A&ll\tCtrl+A",
         "Select the entire document\nSelect All"},
        // View
        {COMMAND(ID_TOOLBAR_STANDARD), "&Standard", "Show or hide the toolbar\nToggle ToolBar"},
        {COMMAND(ID_TOOLBAR_NOTE_VALUES), "&Note Values",
         "Show or hide the Note Values toolbar\nToggle Note Values Toolbar"},
        {COMMAND(ID_TOOLBAR_NOTE_ENTRY), "Note &Entry",
         "Show or hide the Note Entry toolbar\nToggle Note Entry Toolbar"},
        {COMMAND(ID_TOOLBAR_TUPLETS), "&Tuplets",
         "Show or hide the Tuplets toolbar\nToggle Tuplets Toolbar"},
        {COMMAND(ID_TOOLBAR_PLAYBACK), "&Playback",
         "Show or hide the Playback toolbar\nToggle Playback Toolbar"},
        {COMMAND(ID_TOOLBAR_USER_PLAYBACK), "&User Playback",
         "Show or hide the User Playback toolbar\nToggle User Playback Toolbar"},
        {COMMAND(ID_VIEW_STATUS_BAR), "&Status Bar",
         "Show or hide the status bar\nToggle StatusBar"},
        {COMMAND(ID_LAYER_1), "Layer &1\tF5", "Selects layer 1 for editing\tLayer 1"},
        {COMMAND(ID_LAYER_2), "Layer &2\tF6", "Selects layer 2 for editing\tLayer 2"},
        {COMMAND(ID_NOTATION_COLORS), "Set Notation &Colors...",
         "Set the colors used for the notation window\nSet Colors"},
        {COMMAND(ID_ANSWER_COLORS), "Set &Answer Colors...",
         "Sets colors for the answer portion of the window\nSet Answer Colors"},
        {COMMAND(ID_SHOW_PIVOTS), "Show &Pivot Points\tCtrl+P",
         "Show or hide analysis pivots\nShow Pivot Points"},
        {COMMAND(ID_SHOW_PLACEHOLDERS), "Show &Harmony Placeholders\tCtrl+D",
         "Show or hide placeholders for harmonic analysis\nShow Harmony Placeholders"},
        {COMMAND(ID_WRAP_SYSTEMS), "&Wrap Systems",
         "Wrap the measures into systems that fit the window, or show them on one line\nWrap "
         "Systems"},
        {COMMAND(ID_ZOOM_IN), "Zoom &In\tCtrl++", "Show the notation larger\nZoom In"},
        {COMMAND(ID_ZOOM_OUT), "Zoom &Out\tCtrl+-", "Show the notation smaller\nZoom Out"},
        {COMMAND(ID_ZOOM_ACTUAL), "Actual Si&ze\tCtrl+Alt+0",
         "Show the notation at its actual size\nActual Size"},
        // Note
        {COMMAND(ID_ADD_NOTE), "&Add Note\tEnter",
         "Adds a note to the end of the current measure\nAdd Note"},
        {COMMAND(ID_ADD_CHORD_NOTE), "Add &Chord Note\tCtrl+Enter",
         "Adds a note to a chord\nAdd Chord Note"},
        {COMMAND(ID_INSERT_NOTE), "&Insert Note\tShift+Enter",
         "Inserts a note at the current location\nInsert Note"},
        {COMMAND(ID_DELETE_NOTE), "&Delete Note\tBkspc",
         "Deletes the selected note(s)\nDelete Note"},
        {COMMAND(ID_VALUE_BREVE), "&Breve\t8", "Sets note value to breve\nBreve"},
        {COMMAND(ID_VALUE_WHOLE), "&Whole\t7", "Sets note value to whole\nWhole"},
        {COMMAND(ID_VALUE_HALF), "&Half\t6", "Sets note value to half\nHalf"},
        {COMMAND(ID_VALUE_QUARTER), "&Quarter\t5", "Sets note value to quarter\nQuarter"},
        {COMMAND(ID_VALUE_EIGHTH), "&Eighth\t4", "Sets note value to 8th\n8th"},
        {COMMAND(ID_VALUE_16TH), "&16th\t3", "Sets note value to 16th\n16th"},
        {COMMAND(ID_VALUE_32ND), "&32nd\t2", "Sets note value to 32nd\n32nd"},
        {COMMAND(ID_VALUE_64TH), "&64th\t1", "Sets note value to 64th\n64th"},
        {COMMAND(ID_VALUE_128TH), "1&28th\t9", "Sets note value to 128th\n128th"},
        {COMMAND(ID_REST_BREVE), "&Breve Rest\tShift+8",
         "Sets note value to breve rest\nBreve Rest"},
        {COMMAND(ID_REST_WHOLE), "&Whole Rest\tShift+7",
         "Sets note value to whole rest\nWhole Rest"},
        {COMMAND(ID_REST_HALF), "&Half Rest\tShift+6", "Sets note value to half rest\nHalf Rest"},
        {COMMAND(ID_REST_QUARTER), "&Quarter Rest\tShift+5",
         "Sets note value to quarter rest\nQuarter Rest"},
        {COMMAND(ID_REST_EIGHTH), "&Eighth Rest\tShift+4", "Sets note value to 8th rest\n8th Rest"},
        {COMMAND(ID_REST_16TH), "&16th Rest\tShift+3", "Sets note value to 16th rest\n16th Rest"},
        {COMMAND(ID_REST_32ND), "&32nd Rest\tShift+2", "Sets note value to 32nd rest\n32nd Rest"},
        {COMMAND(ID_REST_64TH), "&64th Rest\tShift+1", "Sets note value to 64th rest\n64th Rest"},
        {COMMAND(ID_REST_128TH), "1&28th Rest\tShift+9",
         "Sets note value to 128th rest\n128th Rest"},
        {COMMAND(ID_TUPLET_NONE), "&None\tCtrl+0", "No tuplet value\nNo Tuplet"},
        {COMMAND(ID_TUPLET_2), "&2\tCtrl+2", "Sets tuplet value to 2\nTuplet 2"},
        {COMMAND(ID_TUPLET_3), "&3\tCtrl+3", "Sets tuplet value to 3\nTuplet 3"},
        {COMMAND(ID_TUPLET_4), "&4\tCtrl+4", "Sets tuplet value to 4\nTuplet 4"},
        {COMMAND(ID_TUPLET_5), "&5\tCtrl+5", "Sets tuplet value to 5\nTuplet 5"},
        {COMMAND(ID_TUPLET_6), "&6\tCtrl+6", "Sets tuplet value to 6\nTuplet 6"},
        {COMMAND(ID_TUPLET_7), "&7\tCtrl+7", "Sets tuplet value to 7\nTuplet 7"},
        {COMMAND(ID_JUMP_NEXT_MEASURE), "&Jump to Next Measure",
         "Cursor jumps to next measure during note entry\nJump Next Measure"},
        {COMMAND(ID_AUTO_ENTRY), "A&uto Entry\tCtrl+E",
         "Turns on or off MIDI automatic entry\nToggle Auto Entry"},
        {COMMAND(ID_VALUE_KEYS_ENTER), "Value &Keys Enter Notes",
         "A value key or button enters a note at once; off, it only chooses the value and the "
         "letters enter the notes\nValue Keys Enter Notes"},
        {COMMAND(ID_LETTER_C), "&C\tC", "Enters a C nearest the previous note\nNote C"},
        {COMMAND(ID_LETTER_D), "&D\tD", "Enters a D nearest the previous note\nNote D"},
        {COMMAND(ID_LETTER_E), "&E\tE", "Enters an E nearest the previous note\nNote E"},
        {COMMAND(ID_LETTER_F), "&F\tF", "Enters an F nearest the previous note\nNote F"},
        {COMMAND(ID_LETTER_G), "&G\tG", "Enters a G nearest the previous note\nNote G"},
        {COMMAND(ID_LETTER_A), "&A\tA", "Enters an A nearest the previous note\nNote A"},
        {COMMAND(ID_LETTER_B), "&B\tB", "Enters a B nearest the previous note\nNote B"},
        {COMMAND(ID_FLAT), "&Flat\tF7", "Flats the selected note(s)\nFlat Note"},
        {COMMAND(ID_SHARP), "&Sharp\tF8", "Sharps the selected note(s)\nSharp Note"},
        {COMMAND(ID_DOT_UP), "&Dot Up\tF9", "Dots the selected note(s)\nDot Note Up"},
        {COMMAND(ID_DOT_DOWN), "D&ot Down\tShift+F9",
         "Un-dots the selected note(s)\nDot Note Down"},
        {COMMAND(ID_TIE), "&Tie\tF10", "Ties the selected note(s)\nTie Note"},
        {COMMAND(ID_UNTIE), "&Untie\tShift+F10", "Unties the selected note(s)\nUntie Note"},
        {COMMAND(ID_MOVE_UP), "Move U&p\tCtrl+Shift+Up",
         "Moves the selected note(s) by one line or space\nNote Up"},
        {COMMAND(ID_MOVE_DOWN), "Move Do&wn\tCtrl+Shift+Down",
         "Moves the selected note(s) by one line of space\nNote Down"},
        {COMMAND(ID_OCTAVE_UP), "O&ctave Up\tAlt+Up", "Moves the note an octave up\nOctave Up"},
        {COMMAND(ID_OCTAVE_DOWN), "Octave Dow&n\tAlt+Down",
         "Moves the note an octave down\nOctave Down"},
        {COMMAND(ID_MOVE), "&Move...\tF11", "Moves the selected note(s)\nMove Note"},
        {COMMAND(ID_SET_VALUE), "Set &Value\tCtrl+U",
         "Changes the selected note(s) to the current value\nNote Value"},
        {COMMAND(ID_ADD_ANALYSIS), "Add Anal&ysis...\tCtrl+H",
         "Adds a harmonic analysis\nAdd Analysis"},
        {COMMAND(ID_EDIT_ANALYSIS), "Edit A&nalysis\tCtrl+Shift+H",
         "Edits the selected analysis\nEdit Analysis"},
        {COMMAND(ID_DELETE_ANALYSIS), "D&elete Analysis",
         "Deletes the selected analysis\nDelete Analysis"},
        {COMMAND(ID_CONTINUOUS_ANALYSIS), "Continuous Ana&lysis",
         "Toggles continuous analysis mode on and off\nContinuous Analysis"},
        // Playback
        {COMMAND(ID_CLICK_TRACK_SETTINGS), "&Click Track Settings...",
         "Shows the Click Track settings dialog\nClick Track Settings"},
        {COMMAND(ID_MIDI_SETTINGS), "&MIDI Settings...",
         "Shows the MIDI Settings dialog\nMIDI Settings..."},
        {COMMAND(ID_DEFAULT_TEMPO), "&Default Tempo...\tCtrl+T",
         "Sets the default playback tempo\nDefault Tempo"},
        {COMMAND(ID_PLAY_DOCUMENT), "&Play Document\tSpc",
         "Plays the entire document\nPlay Document"},
        {COMMAND(ID_PLAY_RANGE), "Play Document &Range...",
         "Plays part of the document\nPlay Document Range"},
        {COMMAND(ID_PLAY_MEASURE), "Play M&easure\tCtrl+Spc",
         "Plays the currently selected measure\nPlay Current Measure"},
        {COMMAND(ID_PLAY_TONIC_TRIAD), "Play &Tonic Triad...\tCtrl+I",
         "Plays a tonic triad\nPlay Tonic Triad"},
        {COMMAND(ID_PLAY_TONIC_PITCHES), "Pl&ay Tonic Pitches...\tCtrl+L",
         "Plays three tonic pitches and shows their location\nPlay Tonic Pitches"},
        {COMMAND(ID_IDENTIFY_KEY), "&Identify Key...\tCtrl+K",
         "Identifies the key of the current document\nIdentify Key"},
        {COMMAND(ID_TONIC_OPTIONS), "Tonic &Options...",
         "Shows dialog boxes to set speed for tonic triad and pitches\nTonic Options"},
        {COMMAND(ID_STOP), "&Stop\tSpc", "Stops any current playback\nStop"},
        {COMMAND(ID_PLAY_WHILE_ENTERING), "Play &Notes While Entering",
         "Sounds each note as it is entered or changed\nPlay Notes While Entering"},
        {COMMAND(ID_PLAY_YOUR_DOCUMENT), "Play &Your Document",
         "Plays your notated version\nPlay Your Document"},
        {COMMAND(ID_PLAY_YOUR_RANGE), "P&lay Your Document Range...",
         "Plays part of your notated version\nPlay Your Doc Range"},
        {COMMAND(ID_PLAY_YOUR_MEASURE), "Play Yo&ur Measure",
         "Plays current measure in your notated version\nPlay Your Measure"},
        // Help
        {COMMAND(ID_HELP_FINDER), "&Help Topics", "List Help topics\nHelp Topics"},
        {COMMAND(ID_ABOUT_MUSIC), "About the &Music...",
         "Lists the sources, analysts and licences of the library's real music\nAbout the Music"},
        {COMMAND(ID_APP_ABOUT), "&About Lorvane Dictation...",
         "Display program information, version number and copyright\nAbout"},
        // Keys without menu items
        {COMMAND(ID_CURSOR_UP), "", ""},
        {COMMAND(ID_CURSOR_DOWN), "", ""},
        {COMMAND(ID_CURSOR_RIGHT), "", ""},
        {COMMAND(ID_CURSOR_LEFT), "", ""},
        {COMMAND(ID_CURSOR_PREV_STAFF), "", ""},
        {COMMAND(ID_CURSOR_NEXT_STAFF), "", ""},
        {COMMAND(ID_CURSOR_NEXT_MEASURE), "", ""},
        {COMMAND(ID_CURSOR_PREV_MEASURE), "", ""},
        {COMMAND(ID_CURSOR_MEASURE_START), "", ""},
        {COMMAND(ID_CURSOR_MEASURE_END), "", ""},
        {COMMAND(ID_CURSOR_SCORE_START), "", ""},
        {COMMAND(ID_CURSOR_SCORE_END), "", ""},
    };
    return kTable;
}

#undef COMMAND

// Walks the rows from the top and returns the first whose id matches, so a second row with the
// same id would never be found. Aliases are plain numbers here: ID_VALUE_FIRST is 6000 and finds
// the row of ID_VALUE_BREVE. Callers have to test for null, because ids such as ID_HELP, or a pane
// id like ID_PANE_NOTE (103), have no row.
const CCommandInfo* FindCommand(int id) {
    const auto& table = CommandTable();
    // The rows are in menu order, not sorted by id: the first four are 9000, 32777, 32782 and
    // 9001. A binary search would therefore miss some of them.
    auto it = std::find_if(table.begin(), table.end(),
                           [id](const CCommandInfo& c) { return c.nId == id; });
    return it == table.end() ? nullptr : &*it;
}

// Compares with the spelling COMMAND stored, letter for letter: "ID_TIE" finds its row, while
// "id_tie" gives null. Aliases don't work here as they do in FindCommand: "ID_VALUE_FIRST" is no
// row's spelling, so it gives null although the number 6000 is in the table.
const CCommandInfo* FindCommandByName(const std::string& name) {
    const auto& table = CommandTable();
    // Since name is a std::string, this compares characters, not addresses. A null pszName would
    // make it undefined; rows made with COMMAND have a literal there.
    auto it = std::find_if(table.begin(), table.end(),
                           [&name](const CCommandInfo& c) { return name == c.pszName; });
    return it == table.end() ? nullptr : &*it;
}

// Turns a value or rest command into its code by the distance from the first id of its block. This
// needs both blocks of the enum to run without gaps from breve to 128th, and the codes from
// NoteValue::Breve on to rise by one in the same order. A value inserted on one side only would
// shift all those after it. CommandOfValue is the inverse and rests on the same order.
int ValueOfCommand(int id) {
    // ID_VALUE_QUARTER is 6003, 3 past ID_VALUE_BREVE, so it gives NoteValue::Breve + 3. Both ends
    // belong to the range: 6008, the 128th, gives Breve + 8.
    if (id >= ID_VALUE_FIRST && id <= ID_VALUE_LAST)
        return NoteValue::Breve + (id - ID_VALUE_FIRST);
    // The rests start at 6009, right after the last note value. The distance is first applied to
    // the note codes and the result is then made a rest: 6012, the quarter rest, is 3 past 6009
    // and gives NoteValue::Rest(NoteValue::Breve + 3).
    if (id >= ID_REST_FIRST && id <= ID_REST_LAST)
        return NoteValue::Rest(NoteValue::Breve + (id - ID_REST_FIRST));
    // Callers can pass in any command and take 0 as the sign that it sets no value, which holds as
    // long as 0 is not itself a value code.
    return 0;
}

// The way back from ValueOfCommand. Notes and rests are each measured from their own breve, so
// each kind lands in its own block of ids. A code that NoteValue does not accept gives 0, which
// can't be mistaken for a command, as the lowest command id is 5000.
int CommandOfValue(int value) {
    // Breve + 3 gives 6000 + 3, ID_VALUE_QUARTER. No upper bound is tested here, so the sum relies
    // on IsNote accepting nothing past the 128th: Breve + 9 would become 6009, which is
    // ID_REST_BREVE.
    if (NoteValue::IsNote(value)) return ID_VALUE_FIRST + (value - NoteValue::Breve);
    // Notes have returned already, so a code that is still valid is taken for a rest; with the
    // tests swapped, notes could go through the rest formula. The subtraction needs rest codes to
    // be spaced like the notes: Rest(Breve + 8) then gives 6009 + 8 = 6017, ID_REST_128TH.
    if (NoteValue::IsValid(value))
        return ID_REST_FIRST + (value - NoteValue::Rest(NoteValue::Breve));
    return 0;
}

// Works like ValueOfCommand but fails with -1 instead of 0, so a test for 0 must not be carried
// over from there. Tuplet::None is a success: it says that a tuplet command was given and that it
// turns tuplets off, while -1 says that the command has nothing to do with tuplets.
int TupletOfCommand(int id) {
    if (id == ID_TUPLET_NONE) return Tuplet::None;
    // ID_TUPLET_5 is 32816, 3 past ID_TUPLET_2, and gives Tuplet::Min + 3, which is 5 when
    // counting from 2. A tuplet command added after ID_TUPLET_7 has to move ID_TUPLET_LAST along,
    // or it falls through to -1.
    if (id >= ID_TUPLET_2 && id <= ID_TUPLET_LAST) return Tuplet::Min + (id - ID_TUPLET_2);
    return -1;
}

// The way back from TupletOfCommand. Here the failure sign is 0, because the result is a command
// id and no command has that number.
int CommandOfTuplet(int tuplet) {
    if (tuplet == Tuplet::None) return ID_TUPLET_NONE;
    // The validity test guards the sum: a code beyond 7 would otherwise run past ID_TUPLET_7
    // (32818) to ids that are no tuplets. Tuplet::Min + 1 gives 32814, ID_TUPLET_3.
    if (Tuplet::IsValid(tuplet)) return ID_TUPLET_2 + (tuplet - Tuplet::Min);
    return 0;
}

// Letters count from C, not from A: ID_LETTER_C gives 0 and ID_LETTER_A, 33005, gives 5. As 0 is a
// real answer, callers must compare with -1 instead of testing the result for truth.
int LetterOfCommand(int id) {
    // The upper bound matters because ID_OCTAVE_UP, 33007, follows ID_LETTER_B directly; without
    // it that command would pass for a letter 7.
    return id >= ID_LETTER_FIRST && id <= ID_LETTER_LAST ? id - ID_LETTER_FIRST : -1;
}
