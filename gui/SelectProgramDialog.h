// CSelectProgramDlg: "Select Program": the 128 General MIDI program names in program
// order; OK (or a double-click) returns the selected index, -1 when none.
#pragma once
#include <QDialog>

class QComboBox;
class QListWidget;

class CSelectProgramDlg : public QDialog {
  public:
    // index: the entry selected on opening (none when out of range).
    CSelectProgramDlg(int index, QWidget* parent = nullptr);
    int Index() const { return m_nIndex; }

    QComboBox* m_pSet;
    QListWidget* m_pList;

    void accept() override;

  private:
    int m_nIndex;
};
