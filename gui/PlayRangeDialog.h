// CPlayRangeDlg: "Play Measure Range": the first and last measure to play, on two
// sliders that never cross.
#pragma once
#include <QDialog>

class QSlider;
class QLabel;

class CPlayRangeDlg : public QDialog {
  public:
    // start or end -1: the lowest or the highest measure.
    CPlayRangeDlg(int lowest, int highest, int start, int end, QWidget* parent = nullptr);
    int Start() const;
    int End() const;

    QSlider* m_pStart;
    QSlider* m_pEnd;
    QLabel* m_pStartText;
    QLabel* m_pEndText;
};
