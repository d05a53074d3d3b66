// The help window.
#include "gui/HelpWindow.h"

#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Holds the user's help as one HTML text and shows it in a window that does not block the rest of
// the program. ShowHelp builds the dialog when none exists and otherwise brings the existing one
// to the front, so repeated calls do not pile up windows. The dialog deletes itself on closing,
// and g_pHelp links the calls, since it tells whether the dialog still lives. The text is a raw
// string: quotes and line breaks stand in it unescaped, but a closing parenthesis directly
// followed by a double quote would end it.
const char* const kHelp = R"(
<style>td { padding: 1px 14px 1px 0px; }</style>
<h2>Lorvane Dictation</h2>
<p>Open an exercise from the browser on the left (double click, or select it and press
Enter or Ctrl+O), listen to it, and write what you hear in the notation window.</p>
<p>A value key (5 for a quarter, 6 for a half...) enters a note at once. To choose the value
first and then type the letter names, as in notation programs, turn off <i>Note, Value Keys
Enter Notes</i>; the program keeps that choice.</p>
<h3>Listening</h3>
<table cellspacing="0">
<tr><td><b>Space</b></td><td>play the exercise; Space again stops it</td></tr>
<tr><td><b>Ctrl+Space</b></td><td>play the measure of the cursor</td></tr>
<tr><td><b>Ctrl+K</b></td><td>identify the key you hear (used by the tonic commands)</td></tr>
<tr><td><b>Ctrl+I</b>, <b>Ctrl+L</b></td><td>play the tonic triad, the tonic pitches</td></tr>
</table>
<h3>Writing notes</h3>
<table cellspacing="0">
<tr><td><b>Up</b>, <b>Down</b></td><td>move the cursor by a line or space</td></tr>
<tr><td><b>Left</b>, <b>Right</b></td><td>previous or next note</td></tr>
<tr><td><b>Ctrl+Left</b>, <b>Ctrl+Right</b></td><td>previous or next measure</td></tr>
<tr><td><b>Ctrl+Up</b>, <b>Ctrl+Down</b></td><td>previous or next staff</td></tr>
<tr><td><b>Home</b>, <b>End</b></td><td>first or last note of the measure</td></tr>
<tr><td><b>Ctrl+Home</b>, <b>Ctrl+End</b></td><td>start or end of the score</td></tr>
<tr><td><b>8 7 6 5 4 3 2 1 9</b></td><td>breve, whole, half, quarter, eighth, 16th, 32nd, 64th,
128th: with Auto Entry on the note is entered at once, unless <i>Note, Value Keys Enter
Notes</i> is off (then the key only chooses the value)</td></tr>
<tr><td><b>Shift</b> + those keys</td><td>the same values as rests</td></tr>
<tr><td><b>A B C D E F G</b></td><td>enter that note, of the current value, on the line or
space nearest the previous note, with the key signature's accidental (Auto Entry off: only
move the cursor there)</td></tr>
<tr><td><b>Alt+Up</b>, <b>Alt+Down</b></td><td>move the note an octave up or down</td></tr>
<tr><td><b>Enter</b></td><td>add a note of the current value at the cursor's pitch</td></tr>
<tr><td><b>Ctrl+Enter</b>, <b>Shift+Enter</b></td><td>add a chord note, insert a note</td></tr>
<tr><td><b>Backspace</b></td><td>delete the note</td></tr>
<tr><td><b>F7</b>, <b>F8</b></td><td>flat, sharp</td></tr>
<tr><td><b>F9</b>, <b>Shift+F9</b></td><td>add a dot, remove a dot</td></tr>
<tr><td><b>F10</b>, <b>Shift+F10</b></td><td>tie, untie</td></tr>
<tr><td><b>F11</b>, <b>Ctrl+Shift+Up/Down</b></td><td>move notes</td></tr>
<tr><td><b>F5</b>, <b>F6</b></td><td>layer 1, layer 2</td></tr>
<tr><td><b>Ctrl+2</b> ... <b>Ctrl+7</b>, <b>Ctrl+0</b></td><td>tuplets, no tuplet</td></tr>
<tr><td><b>Ctrl+H</b></td><td>add a harmonic analysis symbol</td></tr>
<tr><td><b>Ctrl+Z</b>; <b>Ctrl+R</b>, <b>Ctrl+Y</b>, <b>Ctrl+Shift+Z</b></td><td>undo; redo</td></tr>
</table>
<p>Click to place the cursor; drag, or Shift-click, to select; Ctrl-drag a note up or down
to move it. A MIDI keyboard works too: hold the keys of a note or chord and press its
value key. When the cursor's line holds no note, the note commands act on the nearest note of
the cursor's chord. Each note you enter or change sounds briefly; <i>Playback, Play Notes
While Entering</i> turns that off. The status bar shows the current layer: layer 1 is the
upper voice (stems up), layer 2 the lower.</p>
<h3>Seeing the score</h3>
<table cellspacing="0">
<tr><td><b>Ctrl+Plus</b>, <b>Ctrl+Minus</b></td><td>zoom in, zoom out (or Ctrl and the mouse
wheel)</td></tr>
<tr><td><b>Ctrl+Alt+0</b></td><td>actual size</td></tr>
</table>
<p>The measures wrap into lines that fit the window, each with its clef, key and measure
number; <i>View, Wrap Systems</i> shows them on one line instead. While the music plays, a
coloured bar and coloured notes show where it is.</p>
<h3>Evaluation</h3>
<p><b>Ctrl+F</b> evaluates your answer: the summary shows your errors and score, the
exercise is drawn beneath your answer with a mark at every error, and the result goes
into your progress report. <i>File, Save Exercise State</i> keeps an unfinished answer for
later.</p>
)";
// Becomes null by itself when the dialog is destroyed, whether by closing or along with its
// parent. A plain pointer would be left dangling there, and the next ShowHelp would use a deleted
// window.
QPointer<QDialog> g_pHelp;
}  // namespace

void ShowHelp(QWidget* parent) {
    // The parent counts only when the dialog is built: a later call with another parent shows the
    // existing window under its first one.
    if (!g_pHelp) {
        auto* dlg = new QDialog(parent);
        dlg->setWindowTitle("Lorvane Dictation Help");
        // Closing destroys the dialog instead of just hiding it, which in turn clears g_pHelp, so
        // the next call builds a new one. Escape ends the same way, as QDialog honours this
        // attribute there too.
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        auto* text = new QTextBrowser;
        text->setHtml(kHelp);
        auto* close = new QPushButton("&Close");
        QObject::connect(close, &QPushButton::clicked, dlg, &QDialog::close);
        auto* layout = new QVBoxLayout(dlg);
        // The layout is installed on the dialog, so adding the browser and the button makes them
        // its children; they are deleted with it and need no cleanup here.
        layout->addWidget(text);
        layout->addWidget(close, 0, Qt::AlignRight);
        dlg->resize(560, 600);
        g_pHelp = dlg;
    }
    // show returns at once, so the dialog must outlive this function, which is why it is on the
    // heap. For a window already open but covered by others, raise and activateWindow do the work.
    g_pHelp->show();
    g_pHelp->raise();
    g_pHelp->activateWindow();
}
