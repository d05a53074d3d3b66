// The program's pictures, drawn at run time: the browser's item pictures, the
// toolbar buttons (note and rest values and accidentals from the music font) and
// the program's icon.
#pragma once
#include <QIcon>

// Picture of a browser item: 0 folder, 1 exercise set, 2 exercise.
QIcon BrowserIcon(int image);
// Picture of a toolbar command; a null icon when the command has none.
QIcon CommandIcon(int id);
// The program's icon.
QIcon ProgramIcon();
