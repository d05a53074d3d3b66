// CIdentifyKeyDlg: "Identify Key": the tonic from a list and major or minor.
#pragma once
#include <QDialog>

#include "analysis/KeyTables.h"

class QComboBox;
class QRadioButton;

class CIdentifyKeyDlg : public QDialog {
  public:
    // Opens on a key index (-1: none, shown as C major).
    CIdentifyKeyDlg(int keyIndex, QWidget* parent = nullptr);
    // The key index of the selected entry and mode.
    int KeyIndex() const;

    QComboBox* m_pTonic;
    QRadioButton* m_pMajor;
    QRadioButton* m_pMinor;

  private:
    void Fill(int mode, int entry);
    int m_nMode = CKeyTables::kMajorMode;
};
