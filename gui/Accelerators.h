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
