// The program's help: how a dictation is written and the keys that do it.
#pragma once
class QWidget;

// Shows the help window (modeless; one at a time).
void ShowHelp(QWidget* parent);
