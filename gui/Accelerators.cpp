// Accelerator table of the main window and the notation view's own keys.
#include "gui/Accelerators.h"

#include <QKeyEvent>

#include "app/CommandTable.h"
#include "notation/Note.h"

// Translates between keys and command ids in both directions, without any state of its own. One
// lookup lists the window-wide keys of a command; another turns a key press in the notation view
// into a command, by way of the modifiers, the letter names and then the digits. The third runs
// the first one backwards for the note commands, so a key changed in the table is followed there
// too. An empty list or the id 0 means that there is no match.
QList<QKeySequence> WindowAccelerators(int id) {
    switch (id) {
        case ID_EVALUATE:
            return {QKeySequence("Ctrl+F")};
        case ID_FILE_OPEN:
            return {QKeySequence("Ctrl+O")};
        case ID_PRACTICE_NEXT_EXERCISE:
            return {QKeySequence("Ctrl+Shift+N")};
        case ID_EDIT_UNDO:
            return {QKeySequence("Ctrl+Z")};
        case ID_EDIT_REDO:
            return {QKeySequence("Ctrl+R"), QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")};
        case ID_EDIT_CUT:
            return {QKeySequence("Ctrl+X")};
        case ID_EDIT_COPY:
            return {QKeySequence("Ctrl+C")};
        case ID_EDIT_PASTE:
            return {QKeySequence("Ctrl+V")};
        case ID_PASTE_AFTER:
            return {QKeySequence("Ctrl+Shift+V")};
        case ID_PASTE_REPLACE:
            return {QKeySequence("Ctrl+Alt+V")};
        case ID_EDIT_SELECT_ALL:
            return {QKeySequence("Ctrl+A")};
        case ID_LAYER_1:
            return {QKeySequence("F5")};
        case ID_LAYER_2:
            return {QKeySequence("F6")};
        case ID_SHOW_PIVOTS:
            return {QKeySequence("Ctrl+P")};
        case ID_SHOW_PLACEHOLDERS:
            return {QKeySequence("Ctrl+D")};
        case ID_TUPLET_NONE:
            return {QKeySequence("Ctrl+0")};
        // Ctrl+0 stays "No tuplet"; the actual size takes Ctrl+Alt+0.
        case ID_ZOOM_IN:
            // Where plus is the shifted equals key, Ctrl+= lets the student zoom in without
            // holding Shift.
            return {QKeySequence("Ctrl++"), QKeySequence("Ctrl+=")};
        case ID_ZOOM_OUT:
            return {QKeySequence("Ctrl+-")};
        case ID_ZOOM_ACTUAL:
            return {QKeySequence("Ctrl+Alt+0")};
        case ID_AUTO_ENTRY:
            return {QKeySequence("Ctrl+E")};
        case ID_FLAT:
            return {QKeySequence("F7")};
        case ID_SHARP:
            return {QKeySequence("F8")};
        case ID_DOT_UP:
            return {QKeySequence("F9")};
        case ID_DOT_DOWN:
            return {QKeySequence("Shift+F9")};
        case ID_TIE:
            return {QKeySequence("F10")};
        case ID_UNTIE:
            return {QKeySequence("Shift+F10")};
        case ID_MOVE_UP:
            return {QKeySequence("Ctrl+Shift+Up")};
        case ID_MOVE_DOWN:
            return {QKeySequence("Ctrl+Shift+Down")};
        case ID_MOVE:
            return {QKeySequence("F11")};
        case ID_OCTAVE_UP:
            return {QKeySequence("Alt+Up")};
        case ID_OCTAVE_DOWN:
            return {QKeySequence("Alt+Down")};
        case ID_SET_VALUE:
            return {QKeySequence("Ctrl+U")};
        case ID_ADD_ANALYSIS:
            return {QKeySequence("Ctrl+H")};
        case ID_EDIT_ANALYSIS:
            return {QKeySequence("Ctrl+Shift+H")};
        case ID_DEFAULT_TEMPO:
            return {QKeySequence("Ctrl+T")};
        case ID_PLAY_MEASURE:
            return {QKeySequence("Ctrl+Space")};
        case ID_PLAY_TONIC_TRIAD:
            return {QKeySequence("Ctrl+I")};
        case ID_PLAY_TONIC_PITCHES:
            return {QKeySequence("Ctrl+L")};
        case ID_IDENTIFY_KEY:
            return {QKeySequence("Ctrl+K")};
        case ID_HELP:
            return {QKeySequence("F1")};
        case ID_CONTEXT_HELP:
            return {QKeySequence("Shift+F1")};
        default:
            break;
    }
    // Tuplet commands carry their number as their key: a tuplet value of 3 gives Ctrl+3. Values
    // below Tuplet::Min fall through to the empty list; "No tuplet" has already been answered in
    // the switch. The text names a single key only while the value has one digit.
    if (const int tuplet = TupletOfCommand(id); tuplet >= Tuplet::Min)
        return {QKeySequence(QString("Ctrl+%1").arg(tuplet))};
    return {};
}

namespace {
// The digit a key stands for (1 to 9): the number row's hardware key where the window
// system reports one (the same key whatever the layout and Shift), else the digit or the
// shifted symbol of the number row; 0 for none.
int DigitOf(const QKeyEvent& event) {
    // X11 and Wayland report the number row's keys 1 to 9 as the hardware codes 10 to 18.
    const quint32 scan = event.nativeScanCode();
    // Code 10 gives 1 and code 18 gives 9. Keypad keys skip this test and are read by their key
    // value below.
    if (!(event.modifiers() & Qt::KeypadModifier) && scan >= 10 && scan <= 18)
        return static_cast<int>(scan) - 9;
    const int key = event.key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) return key - Qt::Key_0;
    // The symbols stand in the order of the digits on a US keyboard, so the index plus one is the
    // digit: the dollar sign at index 3 gives 4. Reordering the table would change the note values
    // entered.
    static const int kShifted[] = {Qt::Key_Exclam,    Qt::Key_At,       Qt::Key_NumberSign,
                                   Qt::Key_Dollar,    Qt::Key_Percent,  Qt::Key_AsciiCircum,
                                   Qt::Key_Ampersand, Qt::Key_Asterisk, Qt::Key_ParenLeft};
    for (int i = 0; i < 9; ++i)
        if (key == kShifted[i]) return i + 1;
    return 0;
}
}  // namespace

// Tries the named keys first, then the letters, then the digits. The mask drops the keypad
// modifier, so the keypad's Enter, arrows and digits count as unmodified keys; without it they
// would fail every comparison with NoModifier.
int ViewKeyCommand(const QKeyEvent& event) {
    const Qt::KeyboardModifiers mods =
        event.modifiers() &
        (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // True for Ctrl alone. Ctrl+Shift+Up therefore gives 0 here, which leaves it to the window's
    // move command.
    const bool ctrl = mods == Qt::ControlModifier;
    switch (event.key()) {
        case Qt::Key_Up:
            return mods == Qt::NoModifier ? ID_CURSOR_UP : ctrl ? ID_CURSOR_PREV_STAFF : 0;
        case Qt::Key_Down:
            return mods == Qt::NoModifier ? ID_CURSOR_DOWN : ctrl ? ID_CURSOR_NEXT_STAFF : 0;
        case Qt::Key_Right:
            return mods == Qt::NoModifier ? ID_CURSOR_RIGHT : ctrl ? ID_CURSOR_NEXT_MEASURE : 0;
        case Qt::Key_Left:
            return mods == Qt::NoModifier ? ID_CURSOR_LEFT : ctrl ? ID_CURSOR_PREV_MEASURE : 0;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (mods == Qt::NoModifier) return ID_ADD_NOTE;
            if (ctrl) return ID_ADD_CHORD_NOTE;
            if (mods == Qt::ShiftModifier) return ID_INSERT_NOTE;
            return 0;
        case Qt::Key_Backspace:
            return mods == Qt::NoModifier ? ID_DELETE_NOTE : 0;
        case Qt::Key_Home:
            return mods == Qt::NoModifier ? ID_CURSOR_MEASURE_START
                   : ctrl                 ? ID_CURSOR_SCORE_START
                                          : 0;
        case Qt::Key_End:
            return mods == Qt::NoModifier ? ID_CURSOR_MEASURE_END : ctrl ? ID_CURSOR_SCORE_END : 0;
        default:
            break;
    }
    // The letter names enter notes; Shift, Ctrl and Alt with them are left to others.
    if (mods == Qt::NoModifier && event.key() >= Qt::Key_A && event.key() <= Qt::Key_G) {
        // Indexed by the distance from Key_A, so the commands must stay in the order A to G: Key_C
        // is 2 and picks ID_LETTER_C.
        static const int kLetterCommand[] = {ID_LETTER_A, ID_LETTER_B, ID_LETTER_C, ID_LETTER_D,
                                             ID_LETTER_E, ID_LETTER_F, ID_LETTER_G};
        return kLetterCommand[event.key() - Qt::Key_A];
    }
    // Digits count only plain or with Shift. Ctrl with a digit belongs to the tuplets and Ctrl+0
    // commands of the window, so it must leave before the digit is read.
    if (mods != Qt::NoModifier && mods != Qt::ShiftModifier) return 0;
    const int digit = DigitOf(event);
    if (digit == 0) return 0;
    // Keys 8, 7, 6, 5, 4, 3, 2, 1, 9: breve, whole, half ... 64th, 128th.
    const int value = digit == 9 ? NoteValue::HundredTwentyEighth : NoteValue::Breve + (8 - digit);
    // Shift turns the value into a rest of the same length. Digit 5 gives Breve + 3, a quarter,
    // and Shift+5 the quarter rest; this is why DigitOf must also recognise the percent sign. The
    // sum relies on the note values following one another from the breve down.
    const bool rest = mods == Qt::ShiftModifier;
    return CommandOfValue(rest ? NoteValue::Rest(value) : value);
}

// Compares the press with the keys WindowAccelerators gives for each listed command. A note
// command added to that table is found here only if its id also joins this list.
int NoteCommandOfKey(const QKeyEvent& event) {
    static const int kNoteCommands[] = {ID_FLAT, ID_SHARP,     ID_DOT_UP,    ID_DOT_DOWN,
                                        ID_TIE,  ID_UNTIE,     ID_MOVE_UP,   ID_MOVE_DOWN,
                                        ID_MOVE, ID_SET_VALUE, ID_OCTAVE_UP, ID_OCTAVE_DOWN};
    // The modifiers are part of the comparison, so Shift+F9 finds ID_DOT_DOWN and not ID_DOT_UP,
    // whose key is plain F9.
    const QKeySequence pressed(event.keyCombination());
    for (int id : kNoteCommands)
        for (const QKeySequence& key : WindowAccelerators(id))
            if (key == pressed) return id;
    return 0;
}
