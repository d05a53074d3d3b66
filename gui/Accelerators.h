// The program's keys: the accelerators of the main window (a QAction shortcut per
// command) and the keys the notation view handles itself while it has the focus
// (cursor moves, note and rest values, entry keys).
#pragma once
#include <QKeySequence>
#include <QList>

class QKeyEvent;

// The window-wide keys of a command id (empty when it has none or the view owns them).
QList<QKeySequence> WindowAccelerators(int id);
// The command id a key press in the notation view stands for, or 0.
int ViewKeyCommand(const QKeyEvent& event);
// The note command (flat, sharp, dots, ties, moves, octaves, value) whose window key this
// press is, or 0: such a key reaches the view only while its command is disabled, and the
// command then says why in the status bar.
int NoteCommandOfKey(const QKeyEvent& event);
