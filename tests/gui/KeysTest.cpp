// The notation view's own keys: cursor moves, entry keys and the note and rest values,
// also where Shift turns the number row into symbols.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <map>
#include <vector>

#include "app/CommandTable.h"
#include "gui/Accelerators.h"
#include "gui/CommandActions.h"
#include "tests/gui/WindowTestSupport.h"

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
        // The letter names enter notes; with Shift, Ctrl or Alt they are no view keys.
        {Qt::Key_A, Qt::NoModifier, 0, ID_LETTER_A},
        {Qt::Key_C, Qt::NoModifier, 0, ID_LETTER_C},
        {Qt::Key_G, Qt::NoModifier, 0, ID_LETTER_G},
        {Qt::Key_H, Qt::NoModifier, 0, 0},
        {Qt::Key_C, Qt::ShiftModifier, 0, 0},
        {Qt::Key_F, Qt::ControlModifier, 0, 0},  // Evaluate, a window key
        {Qt::Key_Home, Qt::NoModifier, 0, ID_CURSOR_MEASURE_START},
        {Qt::Key_End, Qt::NoModifier, 0, ID_CURSOR_MEASURE_END},
        {Qt::Key_Home, Qt::ControlModifier, 0, ID_CURSOR_SCORE_START},
        {Qt::Key_End, Qt::ControlModifier, 0, ID_CURSOR_SCORE_END},
        {Qt::Key_End, Qt::ShiftModifier, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Command(c.key, c.mods, c.scan), c.id) << c.key;
}

TEST(ViewKeys, WindowAcceleratorsCoverTheMenuKeys) {
    EXPECT_EQ(WindowAccelerators(ID_EVALUATE).value(0), QKeySequence("Ctrl+F"));
    EXPECT_EQ(WindowAccelerators(ID_SHARP).value(0), QKeySequence("F8"));
    EXPECT_EQ(WindowAccelerators(ID_DOT_DOWN).value(0), QKeySequence("Shift+F9"));
    EXPECT_EQ(WindowAccelerators(ID_TUPLET_4).value(0), QKeySequence("Ctrl+4"));
    EXPECT_EQ(WindowAccelerators(ID_PLAY_MEASURE).value(0), QKeySequence("Ctrl+Space"));
    // Redo has the keys of other programs too; the octave keys clash with no other key.
    EXPECT_EQ(WindowAccelerators(ID_EDIT_REDO),
              (QList<QKeySequence>{QKeySequence("Ctrl+R"), QKeySequence("Ctrl+Y"),
                                   QKeySequence("Ctrl+Shift+Z")}));
    EXPECT_EQ(WindowAccelerators(ID_OCTAVE_UP).value(0), QKeySequence("Alt+Up"));
    EXPECT_EQ(WindowAccelerators(ID_OCTAVE_DOWN).value(0), QKeySequence("Alt+Down"));
    // Keys the view handles itself are no window accelerators.
    EXPECT_TRUE(WindowAccelerators(ID_ADD_NOTE).isEmpty());
    EXPECT_TRUE(WindowAccelerators(ID_VALUE_BREVE).isEmpty());
}

TEST(ViewKeys, NoTwoCommandsShareAKey) {
    // Every key of the window and of the view, with the commands that use it.
    std::map<QString, std::vector<int>> users;
    for (const CCommandInfo& c : CommandTable()) {
        for (const QKeySequence& key : WindowAccelerators(c.nId))
            users[key.toString()].push_back(c.nId);
    }
    for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key)
        for (Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            const int id = Command(key, mods);
            if (id != 0)
                users[QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key))).toString()]
                    .push_back(id);
        }
    for (const auto& [key, ids] : users)
        EXPECT_EQ(ids.size(), 1u) << key.toStdString() << " is used by " << ids.size();
}

// Alt and a letter choose the item of an open menu only when no other item of that menu
// has the letter: with two, the letter just moves between them.
class MenuLetters : public CWindowTest {
  protected:
    // Every item of a menu and its sub-menus has a letter no neighbour shares.
    static void ExpectOwnLetters(const QString& where, const QList<QAction*>& items) {
        std::map<QChar, QStringList> users;
        for (QAction* a : items) {
            if (a->isSeparator()) continue;
            const QChar letter = CCommandActions::MnemonicOf(a->text());
            EXPECT_FALSE(letter.isNull()) << where.toStdString() << ": " << a->text().toStdString();
            if (!letter.isNull()) users[letter] << a->text();
            if (QMenu* sub = a->menu()) {
                emit sub->aboutToShow();
                ExpectOwnLetters(where + " > " + a->text(), sub->actions());
            }
        }
        for (const auto& [letter, texts] : users)
            EXPECT_EQ(texts.size(), 1)
                << where.toStdString() << ": " << texts.join(", ").toStdString() << " share "
                << QString(letter).toStdString();
    }
};

TEST_F(MenuLetters, NoTwoItemsOfAMenuShareALetter) {
    Start(Library("2 Melodic Dictation/1 Treble Clef/01 C Major, Stepwise.lvq"));
    ExpectOwnLetters("menu bar", Frame().menuBar()->actions());
    for (QMenu* menu : Frame().ContextMenus()) {
        emit menu->aboutToShow();
        ExpectOwnLetters(menu->title(), menu->actions());
    }
    std::unique_ptr<QMenu> toolbars(static_cast<QMainWindow&>(Frame()).createPopupMenu());
    ExpectOwnLetters("toolbars", toolbars->actions());
}

TEST_F(MenuLetters, TheDescribedLettersStay) {
    Start();
    // Alt+F, X exits; Alt+N, A adds a note; the letter moved off a clash is another one.
    EXPECT_EQ(CCommandActions::MnemonicOf(Frame().Actions().Action(ID_APP_EXIT)->text()), 'x');
    EXPECT_EQ(CCommandActions::MnemonicOf(Frame().Actions().Action(ID_ADD_NOTE)->text()), 'a');
    EXPECT_EQ(CCommandActions::MnemonicOf(Frame().Actions().Action(ID_EDIT_PASTE)->text()), 'p');
    EXPECT_EQ(CCommandActions::WithMnemonic("Paste &After\tCtrl+Shift+V", 't'),
              "Pas&te After\tCtrl+Shift+V");
    EXPECT_EQ(CCommandActions::WithMnemonic("Rock && &Roll", 'o'), "R&ock && Roll");
}

}  // namespace
