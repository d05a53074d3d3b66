// The notation view's own keys: cursor moves, entry keys and the note and rest values,
// also where Shift turns the number row into symbols.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/CommandTable.h"
#include "gui/Accelerators.h"

namespace {

int Command(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, quint32 scan = 0) {
    QKeyEvent e(QEvent::KeyPress, key, mods, scan, 0, 0);
    return ViewKeyCommand(e);
}

TEST(ViewKeys, EveryKeyOfTheViewHasItsCommand) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        quint32 scan;
        int id;
    };
    const Case cases[] = {
        {Qt::Key_Up, Qt::NoModifier, 0, ID_CURSOR_UP},
        {Qt::Key_Down, Qt::ControlModifier, 0, ID_CURSOR_NEXT_STAFF},
        {Qt::Key_Left, Qt::ControlModifier, 0, ID_CURSOR_PREV_MEASURE},
        {Qt::Key_Right, Qt::NoModifier, 0, ID_CURSOR_RIGHT},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 0, 0},  // Move Up: a menu key
        {Qt::Key_Return, Qt::NoModifier, 0, ID_ADD_NOTE},
        {Qt::Key_Enter, Qt::KeypadModifier, 0, ID_ADD_NOTE},
        {Qt::Key_Return, Qt::ControlModifier, 0, ID_ADD_CHORD_NOTE},
        {Qt::Key_Return, Qt::ShiftModifier, 0, ID_INSERT_NOTE},
        {Qt::Key_Backspace, Qt::NoModifier, 0, ID_DELETE_NOTE},
        {Qt::Key_8, Qt::NoModifier, 0, ID_VALUE_BREVE},        // breve
        {Qt::Key_5, Qt::NoModifier, 0, ID_VALUE_QUARTER},      // quarter
        {Qt::Key_1, Qt::NoModifier, 0, ID_VALUE_64TH},         // 64th
        {Qt::Key_9, Qt::NoModifier, 0, ID_VALUE_128TH},        // 128th
        {Qt::Key_5, Qt::KeypadModifier, 0, ID_VALUE_QUARTER},  // the keypad too
        {Qt::Key_5, Qt::ShiftModifier, 0, ID_REST_QUARTER},
        {Qt::Key_Percent, Qt::ShiftModifier, 0, ID_REST_QUARTER},  // Shift+5 on a US layout
        {Qt::Key_ParenLeft, Qt::ShiftModifier, 0, ID_REST_128TH},  // Shift+9
        // An X11 number-row key counts by its place, whatever the layout prints on it.
        {Qt::Key_Ampersand, Qt::NoModifier, 10, ID_VALUE_64TH},
        {Qt::Key_Exclam, Qt::ShiftModifier, 14, ID_REST_QUARTER},
        {Qt::Key_5, Qt::ControlModifier, 0, 0},  // Ctrl+5 is a tuplet, a window key
        {Qt::Key_0, Qt::NoModifier, 0, 0},
        {Qt::Key_A, Qt::NoModifier, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Command(c.key, c.mods, c.scan), c.id) << c.key;
}

TEST(ViewKeys, WindowAcceleratorsCoverTheMenuKeys) {
    EXPECT_EQ(WindowAccelerators(ID_EVALUATE).value(0), QKeySequence("Ctrl+F"));
    EXPECT_EQ(WindowAccelerators(ID_SHARP).value(0), QKeySequence("F8"));
    EXPECT_EQ(WindowAccelerators(ID_DOT_DOWN).value(0), QKeySequence("Shift+F9"));
    EXPECT_EQ(WindowAccelerators(ID_TUPLET_4).value(0), QKeySequence("Ctrl+4"));
    EXPECT_EQ(WindowAccelerators(ID_PLAY_MEASURE).value(0), QKeySequence("Ctrl+Space"));
    // Keys the view handles itself are no window accelerators.
    EXPECT_TRUE(WindowAccelerators(ID_ADD_NOTE).isEmpty());
    EXPECT_TRUE(WindowAccelerators(ID_VALUE_BREVE).isEmpty());
}

}  // namespace
