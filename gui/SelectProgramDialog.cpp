// The Select Program dialog.
#include "gui/SelectProgramDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "midi/PlaybackSettings.h"

// Shows the program names in a list where the row number is the program index, so no lookup is
// needed in either direction. m_nIndex starts as the caller's index and changes only in accept(),
// which both OK and a double-click reach. After Cancel, Index() therefore still gives the value
// passed in, even one out of range.
CSelectProgramDlg::CSelectProgramDlg(int index, QWidget* parent)
    : QDialog(parent), m_nIndex(index) {
    setWindowTitle("Select Program");
    m_pSet = new QComboBox;
    m_pSet->setEditable(true);
    m_pSet->addItem("General MIDI");
    m_pSet->setCurrentIndex(0);
    auto* label = new QLabel("&Instrument:");
    label->setBuddy(m_pSet);

    // Entries flow in columns, top to bottom, then left to right.
    m_pList = new QListWidget;
    m_pList->setFlow(QListView::TopToBottom);
    m_pList->setWrapping(true);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setUniformItemSizes(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    // Names go in by index and the list must stay unsorted, since accept() returns the row as the
    // program index.
    for (int i = 0; i < 128; ++i) m_pList->addItem(GeneralMidiProgramName(i));
    // Columns as wide as the longest name, sixteen rows; four columns in sight.
    const QFontMetrics fm = m_pList->fontMetrics();
    int widest = 0;
    for (int i = 0; i < 128; ++i)
        widest = std::max(widest, fm.horizontalAdvance(GeneralMidiProgramName(i)));
    // For example, a widest name of 150 pixels and a font height of 16 give cells of 166 by 20,
    // and a minimum list size of 672 by 344.
    const QSize cell(widest + 16, fm.height() + 4);
    m_pList->setGridSize(cell);
    m_pList->setMinimumSize(cell.width() * 4 + 8, cell.height() * 16 + 24);
    if (index >= 0 && index < 128) {
        m_pList->setCurrentRow(index);
        m_pList->scrollToItem(m_pList->item(index));
    } else {
        // An index out of range opens the list with neither a current nor a selected row, so OK
        // without a choice gives -1.
        m_pList->setCurrentRow(-1);
        m_pList->clearSelection();
    }
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSelectProgramDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* top = new QHBoxLayout;
    top->addWidget(label);
    top->addWidget(m_pSet, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_pList, 1);
    layout->addWidget(buttons);
    m_pList->setFocus();
}

void CSelectProgramDlg::accept() {
    // Reads the selection rather than the current row, because a row can be current without being
    // selected. The index is stored before the base accept() closes the dialog.
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    m_nIndex = selected.isEmpty() ? -1 : m_pList->row(selected.first());
    QDialog::accept();
}
