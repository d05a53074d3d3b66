// CMultipleUndoDlg: "Multiple Undo" / "Multiple Redo": the actions on the stack, top
// first; only a top part of the stack can be chosen, and OK takes back (or carries out
// again) that many actions. A line under the list says how far back the history reaches
// when older actions were let go.
#pragma once
#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QLabel;

class CMultipleUndoDlg : public QDialog {
  public:
    CMultipleUndoDlg(bool redo, const std::vector<std::string>& actions,
                     const std::string& reach = {}, QWidget* parent = nullptr);
    // The number of lines chosen.
    int Count() const;

    QListWidget* m_pList;
    QLabel* m_pCount;
    QLabel* m_pReach;  // hidden when the list is the whole history

  private:
    void ExtendSelection();
};
