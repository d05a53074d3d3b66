// CSetTempoDlg: "Set Tempo": the default tempo on a slider from 1 to 255 beats per
// minute. A tempo outside that range is kept until the slider is moved.
#pragma once
#include <QDialog>

class QSlider;
class QLabel;

class CSetTempoDlg : public QDialog {
  public:
    CSetTempoDlg(int tempo, QWidget* parent = nullptr);
    int Tempo() const { return m_nTempo; }

    QSlider* m_pSlider;
    QLabel* m_pValue;

  private:
    int m_nTempo;
};
