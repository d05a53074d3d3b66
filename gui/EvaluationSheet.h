// CEvaluationSheet: the "Evaluation Options" sheet with its five pages (Pitch, Rhythm,
// Voices, Solo Voices, Analysis). The pages hold a copy of the options; a page that has
// been shown hands its controls' values back when the sheet ends with OK, one that never
// was keeps the values it was given.
#pragma once
#include <QDialog>

#include "evaluate/EvaluationPages.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QTabWidget;

class CEvaluationSheet : public QDialog {
  public:
    CEvaluationSheet(const CEvaluationPageValues& values, QWidget* parent = nullptr);
    // The values after OK.
    CEvaluationPageValues Values() const;

    // Pages in order: 0 Pitch, 1 Rhythm, 2 Voices, 3 Solo Voices, 4 Analysis.
    QTabWidget* m_pTabs;
    QCheckBox* m_pPitch;
    QCheckBox* m_pIgnoreEnharmonic;
    QCheckBox* m_pRhythm;
    QComboBox* m_pRhythmLevel;
    QRadioButton* m_pAllVoices;
    QRadioButton* m_pOnlyVoices;
    QCheckBox* m_pVoices[4];
    QCheckBox* m_pSoloClefs[7];
    QComboBox* m_pSoloVoices[7];
    QCheckBox* m_pAnalysis;
    QCheckBox* m_pCadential64;
    QCheckBox* m_pRootCase;
    QCheckBox* m_pCheckKeys;
    QCheckBox* m_pPivots;

  private:
    QWidget* MakePitchPage();
    QWidget* MakeRhythmPage();
    QWidget* MakeVoicesPage();
    QWidget* MakeSolosPage();
    QWidget* MakeAnalysisPage();
    void UpdateEnabling();

    CEvaluationPageValues m_Values;
    bool m_bShown[5] = {};
};
