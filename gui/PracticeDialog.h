// CPracticeDlg: "New Practice Exercise": the kind, level, clef, key (or any), length and
// seed of a generated exercise. The seed starts random and can be read and changed, so an
// exercise can be made again or passed to someone else.
#pragma once
#include <QDialog>

#include "generate/GenerateSettings.h"

class QComboBox;
class QSpinBox;
class QLineEdit;

class CPracticeDlg : public QDialog {
  public:
    CPracticeDlg(const CGenerateSettings& start, QWidget* parent = nullptr);
    // The settings shown; false when the seed is not a number.
    bool Settings(CGenerateSettings& out) const;

    QComboBox* m_pKind;
    QSpinBox* m_pLevel;
    QComboBox* m_pClef;
    QComboBox* m_pKey;
    QSpinBox* m_pMeasures;
    QLineEdit* m_pSeed;

  private:
    EExerciseKind Kind() const;
    // Levels, clefs and keys follow the kind's row of the table of kinds.
    void KindChanged();
    // The key list: "any" and the keys of the modes the chosen level writes in.
    void FillKeys();
};
