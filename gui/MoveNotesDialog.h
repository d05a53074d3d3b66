// CMoveNotesDlg: "Move Notes": the direction and the distance (whole octaves plus an
// interval) by which the selected notes move.
#pragma once
#include <QDialog>

#include "notation/Dialogs.h"

class QRadioButton;
class QSpinBox;
class QSlider;
class QLabel;

class CMoveNotesDlg : public QDialog {
  public:
    explicit CMoveNotesDlg(QWidget* parent = nullptr);
    // The amount chosen: slider position + 7 x octaves, and the direction.
    CMoveAmount Amount() const;

    QRadioButton* m_pUp;
    QRadioButton* m_pDown;
    QSpinBox* m_pOctaves;
    QSlider* m_pInterval;
    QLabel* m_pIntervalName;
};
