// The file chooser dialogs.
#include "gui/ChooserDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the names in a list and lets one be picked. The selection decides whether OK is enabled,
// and after accept Chosen turns the selected item into its row. Rows are added in the order of
// names, so a row is also the index into the caller's vector.
CChooserDlg::CChooserDlg(const QString& title, const QString& text,
                         const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    m_pList = new QListWidget;
    for (const std::string& n : names) m_pList->addItem(QString::fromStdString(n));
    m_pOk = new QPushButton("OK");
    m_pOk->setDefault(true);
    m_pOk->setEnabled(false);
    connect(m_pOk, &QPushButton::clicked, this, &QDialog::accept);
    // A click enables OK exactly when it hit an item; the keyboard selects as well.
    connect(m_pList, &QListWidget::itemSelectionChanged, this,
            [this] { m_pOk->setEnabled(!m_pList->selectedItems().isEmpty()); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // Selecting the item first makes sure that Chosen finds it once the dialog has been
        // accepted.
        m_pList->setCurrentItem(item);
        accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_pOk);
    layout->addLayout(row);
    resize(420, 300);
}

int CChooserDlg::Chosen() const {
    const QList<QListWidgetItem*> items = m_pList->selectedItems();
    // An empty selection must be caught here, because front() needs at least one item.
    return items.isEmpty() ? -1 : m_pList->row(items.front());
}
