// The program's commands: ids, menu texts and status prompts, shared by the document
// (update state), the window (menus, toolbars) and the command-line tool.
#pragma once
#include <array>
#include <string>
#include <vector>

// Command ids of the menus, accelerators and toolbars.
enum ECommandId : int {
    ID_DELETE_NOTE = 5000,
    ID_SHARP = 5001,
    ID_FLAT = 5002,
    ID_DOT_UP = 5003,
    ID_DOT_DOWN = 5004,
    ID_TIE = 5005,
    ID_UNTIE = 5006,
    ID_MOVE = 5007,
    ID_MOVE_UP = 5008,
    ID_MOVE_DOWN = 5009,
    ID_SET_VALUE = 5010,
    // The note values, breve to 128th, then their rests: ValueOfCommand gives the value code.
    ID_VALUE_BREVE = 6000,
    ID_VALUE_WHOLE = 6001,
    ID_VALUE_HALF = 6002,
    ID_VALUE_QUARTER = 6003,
    ID_VALUE_EIGHTH = 6004,
    ID_VALUE_16TH = 6005,
    ID_VALUE_32ND = 6006,
    ID_VALUE_64TH = 6007,
    ID_VALUE_128TH = 6008,
    ID_REST_BREVE = 6009,
    ID_REST_WHOLE = 6010,
    ID_REST_HALF = 6011,
    ID_REST_QUARTER = 6012,
    ID_REST_EIGHTH = 6013,
    ID_REST_16TH = 6014,
    ID_REST_32ND = 6015,
    ID_REST_64TH = 6016,
    ID_REST_128TH = 6017,
    ID_VALUE_FIRST = ID_VALUE_BREVE,
    ID_VALUE_LAST = ID_VALUE_128TH,
    ID_REST_FIRST = ID_REST_BREVE,
    ID_REST_LAST = ID_REST_128TH,
    ID_ADD_ANALYSIS = 7000,
    ID_EDIT_ANALYSIS = 7010,
    ID_DELETE_ANALYSIS = 7011,
    ID_CURSOR_UP = 8000,
    ID_CURSOR_DOWN = 8001,
    ID_CURSOR_RIGHT = 8002,
    ID_CURSOR_LEFT = 8003,
    ID_CURSOR_PREV_STAFF = 8004,
    ID_CURSOR_NEXT_STAFF = 8005,
    ID_CURSOR_NEXT_MEASURE = 8006,
    ID_CURSOR_PREV_MEASURE = 8007,
    ID_EVALUATE = 9000,
    ID_SHOW_REPORT = 9001,
    ID_ADD_NOTE = 32771,
    ID_ADD_CHORD_NOTE = 32772,
    ID_INSERT_NOTE = 32774,
    ID_JUMP_NEXT_MEASURE = 32775,
    ID_EVALUATION_OPTIONS = 32777,
    ID_PLAY_YOUR_DOCUMENT = 32778,
    ID_PLAY_YOUR_RANGE = 32779,
    ID_PLAY_YOUR_MEASURE = 32780,
    ID_TOOLBAR_USER_PLAYBACK = 32781,
    ID_SHOW_SUMMARY = 32782,
    ID_LAYER_1 = 32783,
    ID_LAYER_2 = 32784,
    ID_UNDO_MULTIPLE = 32785,
    ID_REDO_MULTIPLE = 32786,
    ID_PASTE_AFTER = 32787,
    ID_PASTE_REPLACE = 32788,
    ID_CLICK_TRACK_SETTINGS = 32789,
    ID_MIDI_SETTINGS = 32790,
    ID_DEFAULT_TEMPO = 32791,
    ID_CONTINUOUS_ANALYSIS = 32792,
    ID_PLAY_DOCUMENT = 32793,
    ID_PLAY_RANGE = 32794,
    ID_PLAY_MEASURE = 32795,
    ID_SAVE_STATE = 32796,
    ID_STOP = 32797,
    ID_RESTORE_STATE = 32798,
    ID_PLAY_TONIC_TRIAD = 32799,
    ID_NOTATION_COLORS = 32800,
    ID_ANSWER_COLORS = 32801,
    ID_SHOW_PIVOTS = 32802,
    ID_IDENTIFY_KEY = 32803,
    ID_TOOLBAR_NOTE_VALUES = 32804,
    ID_TOOLBAR_NOTE_ENTRY = 32805,
    ID_TOOLBAR_TUPLETS = 32806,
    ID_TOOLBAR_PLAYBACK = 32807,
    ID_PLAY_TONIC_PITCHES = 32808,
    ID_TONIC_OPTIONS = 32809,
    ID_SHOW_PLACEHOLDERS = 32810,
    // No tuplet, then tuplets of 2 to 7: TupletOfCommand gives the tuplet code.
    ID_TUPLET_NONE = 32812,
    ID_TUPLET_2 = 32813,
    ID_TUPLET_3 = 32814,
    ID_TUPLET_4 = 32815,
    ID_TUPLET_5 = 32816,
    ID_TUPLET_6 = 32817,
    ID_TUPLET_7 = 32818,
    ID_TUPLET_LAST = ID_TUPLET_7,
    ID_AUTO_ENTRY = 32861,
    ID_CLEAR_UNDO = 32864,
    // Letter-name entry, C to B: LetterOfCommand gives the letter (0 C ... 6 B).
    ID_LETTER_C = 33000,
    ID_LETTER_D = 33001,
    ID_LETTER_E = 33002,
    ID_LETTER_F = 33003,
    ID_LETTER_G = 33004,
    ID_LETTER_A = 33005,
    ID_LETTER_B = 33006,
    ID_LETTER_FIRST = ID_LETTER_C,
    ID_LETTER_LAST = ID_LETTER_B,
    ID_OCTAVE_UP = 33007,
    ID_OCTAVE_DOWN = 33008,
    ID_PLAY_WHILE_ENTERING = 33009,
    // Cursor keys: first and last note of the measure, start and end of the score.
    ID_CURSOR_MEASURE_START = 33010,
    ID_CURSOR_MEASURE_END = 33011,
    ID_CURSOR_SCORE_START = 33012,
    ID_CURSOR_SCORE_END = 33013,
    // Whether a value key enters a note (with Auto Entry) or only chooses the value.
    ID_VALUE_KEYS_ENTER = 33014,
    // The notation view's layout and zoom.
    ID_WRAP_SYSTEMS = 33100,
    ID_ZOOM_IN = 33101,
    ID_ZOOM_OUT = 33102,
    ID_ZOOM_ACTUAL = 33103,
    // Generated practice exercises.
    ID_NEW_PRACTICE = 33300,
    ID_NEXT_PRACTICE = 33301,
    // The coach: the next exercise at the student's level, and staying at a level.
    ID_PRACTICE_NEXT_EXERCISE = 33302,
    ID_PRACTICE_STAY = 33303,
    ID_COMPARE_MEASURE = 33304,
    ID_COMPARE_ALL = 33305,
    // Hearing aids: one line alone, the cadence alone or before the exercise.
    ID_PLAY_VOICE = 33306,
    ID_PLAY_CADENCE = 33307,
    ID_CADENCE_FIRST = 33308,
    // The practice page in the view's place, or the view again.
    ID_PRACTICE_PAGE = 33309,
    ID_FILE_OPEN = 57601,
    // Opens a MusicXML score with a RomanText analysis laid on it as its harmony symbols.
    ID_OPEN_SCORE_ANALYSIS = 33400,
    // Opens a MusicXML score as a new exercise.
    ID_OPEN_SCORE = 33401,
    // Shows where the library's real music comes from: sources, analysts, licences.
    ID_ABOUT_MUSIC = 33500,
    ID_APP_ABOUT = 57664,
    ID_APP_EXIT = 57665,
    ID_HELP_FINDER = 57667,
    ID_CONTEXT_HELP = 57669,
    ID_HELP = 57670,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642,
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_TOOLBAR_STANDARD = 59392,
    ID_VIEW_STATUS_BAR = 59393,
};

// Ids of the five information panes of the status bar.
enum EPaneId : int {
    ID_PANE_NOTE = 103,
    ID_PANE_TIME,
    ID_PANE_STAFF,
    ID_PANE_MEASURE,
    ID_PANE_LAYER
};

struct CCommandInfo {
    int nId = 0;
    const char* pszName = "";      // the id's name: "ID_VALUE_QUARTER"
    const char* pszMenuText = "";  // the menu item's text with its mnemonic and key name
    const char* pszPrompt = "";    // status prompt, a line feed and the tooltip text
};

// Every command of the program, in menu order.
const std::vector<CCommandInfo>& CommandTable();
// The entry of a command id, or null.
const CCommandInfo* FindCommand(int id);
// The entry of a command by its id's name ("ID_VALUE_QUARTER"), or null.
const CCommandInfo* FindCommandByName(const std::string& name);

// The value commands from breve to 128th, the rest commands in the same order, and the tuplet
// commands from none to 7, as the menus and toolbars list them.
inline constexpr std::array<int, 9> kValueCommands = {
    ID_VALUE_BREVE, ID_VALUE_WHOLE, ID_VALUE_HALF, ID_VALUE_QUARTER, ID_VALUE_EIGHTH,
    ID_VALUE_16TH,  ID_VALUE_32ND,  ID_VALUE_64TH, ID_VALUE_128TH};
inline constexpr std::array<int, 9> kRestCommands = {
    ID_REST_BREVE, ID_REST_WHOLE, ID_REST_HALF, ID_REST_QUARTER, ID_REST_EIGHTH,
    ID_REST_16TH,  ID_REST_32ND,  ID_REST_64TH, ID_REST_128TH};
inline constexpr std::array<int, 7> kTupletCommands = {
    ID_TUPLET_NONE, ID_TUPLET_2, ID_TUPLET_3, ID_TUPLET_4, ID_TUPLET_5, ID_TUPLET_6, ID_TUPLET_7};

// The value code (note or rest, as NoteValue names them) a value command sets, or 0 for an
// id that is no value command.
int ValueOfCommand(int id);
// The value command of a note or rest value code, or 0 for a code without one.
int CommandOfValue(int value);
// The tuplet code (Tuplet::None or 2 to 7) a tuplet command sets, or -1 for an id that is no
// tuplet command.
int TupletOfCommand(int id);
// The tuplet command of a tuplet code, or 0 for a code without one.
int CommandOfTuplet(int tuplet);
// The letter (0 C, 1 D ... 6 B) a letter-entry command enters, or -1 for another id.
int LetterOfCommand(int id);
// The letter-entry commands in the order the menu lists them.
inline constexpr std::array<int, 7> kLetterCommands = {
    ID_LETTER_C, ID_LETTER_D, ID_LETTER_E, ID_LETTER_F, ID_LETTER_G, ID_LETTER_A, ID_LETTER_B};
