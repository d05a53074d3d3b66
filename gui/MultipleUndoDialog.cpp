// The Multiple Undo and Redo dialog.
#include "gui/MultipleUndoDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QSignalBlocker>
#include <QVBoxLayout>

// Shows a list of actions and turns every selection into an unbroken run from the first line, so
// that one number describes the choice. Each selection change goes through ExtendSelection(),
// which marks the run and updates the text below the list. The dialog only reports that number
// through Count(), and it can be 0, because OK does not ask for a selection.
CMultipleUndoDlg::CMultipleUndoDlg(bool redo, const std::vector<std::string>& actions,
                                   const std::string& reach, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(redo ? "Multiple Redo" : "Multiple Undo");
    m_pList = new QListWidget;
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (const std::string& a : actions) m_pList->addItem(QString::fromStdString(a));
    m_pCount = new QLabel("0 Actions");
    m_pReach = new QLabel(QString::fromStdString(reach));
    m_pReach->setWordWrap(true);
    m_pReach->setVisible(!reach.empty());
    connect(m_pList, &QListWidget::itemSelectionChanged, this, [this] { ExtendSelection(); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(redo ? "Actions to Redo:" : "Actions to Undo:"));
    layout->addWidget(m_pList);
    layout->addWidget(m_pReach);
    layout->addWidget(m_pCount);
    layout->addWidget(buttons);
}

void CMultipleUndoDlg::ExtendSelection() {
    // The selection runs from the first line to the line with the focus.
    const int focus = m_pList->currentRow();
    {
        // Selecting lines here would emit itemSelectionChanged again and re-enter this method, so
        // the list's signals are held back during the loop.
        QSignalBlocker block(m_pList);
        // With the focus on row 2, rows 0 to 2 are selected and the count is 3. Without a current
        // row the index is -1, and no line stays selected.
        for (int i = 0; i < m_pList->count(); ++i) m_pList->item(i)->setSelected(i <= focus);
    }
    const int n = Count();
    m_pCount->setText(QString::number(n) + (n == 1 ? " Action" : " Actions"));
}

int CMultipleUndoDlg::Count() const {
    return static_cast<int>(m_pList->selectedItems().size());
}
