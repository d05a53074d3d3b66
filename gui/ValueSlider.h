// A horizontal slider without tick marks and the text beside it that shows its value, as
// the playback settings dialogs use them.
#pragma once

class QLabel;
class QSlider;

// The slider over low..high at value; *text receives the label that follows it.
QSlider* MakeValueSlider(int low, int high, int value, QLabel** text);
